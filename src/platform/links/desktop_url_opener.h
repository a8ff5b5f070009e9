#pragma once

#include "platform/links/url_opener.h"

namespace links {

// Opens URLs with the desktop's handler for their scheme (xdg-open and friends).
class DesktopURLOpener final : public URLOpener {
public:
    bool open(const QUrl& url) override;
};

}  // namespace links
