#pragma once

#include "platform/links/url_opener.h"

#include <QList>

namespace links {

// Records what would have been opened; accepts or refuses as the test says.
class RecordingURLOpener final : public URLOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return accepts;
    }

    QList<QUrl> opened;
    bool accepts = true;
};

}  // namespace links
