#pragma once

#include <QString>

#include "platform/links/url_opener.h"

namespace links {

// Opens URLs with the desktop's handler for their scheme (xdg-open and friends). A scheme other than http and
// https that no application is registered for ("tel" on most desktops) is refused, not handed on.
//
// A run may name a browser program of its own for web pages instead (the run command's payment window, which
// trusts the run's certificate authority): $QUENDERHOFS_WEB_BROWSER, unset by default. It is started with the URL
// as its one argument.
class DesktopURLOpener final : public URLOpener {
public:
    static constexpr const char* browserVariable = "QUENDERHOFS_WEB_BROWSER";

    explicit DesktopURLOpener(QString browserProgram = {}) : browserProgram_(std::move(browserProgram)) {}
    // The program named by $QUENDERHOFS_WEB_BROWSER, or none.
    static QString browserFromEnvironment();

    bool open(const QUrl& url) override;

private:
    QString browserProgram_;
};

}  // namespace links
