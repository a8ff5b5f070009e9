#pragma once

#include "platform/links/url_opener.h"

namespace links {

// Opens URLs with the desktop's handler for their scheme (xdg-open and friends). A scheme other than http and
// https that no application is registered for ("tel" on most desktops) is refused, not handed on.
class DesktopURLOpener final : public URLOpener {
public:
    bool open(const QUrl& url) override;
};

}  // namespace links
