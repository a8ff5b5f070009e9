#pragma once

#include <QUrl>

namespace links {

// Hands a URL to the system (browser, maps, phone). The answer says whether the system accepted it; what
// happens afterwards is outside the app.
class URLOpener {
public:
    virtual ~URLOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};

}  // namespace links
