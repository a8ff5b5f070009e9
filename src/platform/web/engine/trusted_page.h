#pragma once

#include <QList>
#include <QSslCertificate>
#include <QWebEnginePage>
#include <functional>

#include "platform/web/navigation_policy.h"

namespace web {

// A page that shows trusted content only. Its main frame goes where `decide` allows; everything else is handed
// on through openOutside (links, redirects, scripts, pop-ups alike) or refused. Frames inside a page, pictures,
// styles and scripts load as a browser would. No pop-up windows, downloads, full screen, protocol handlers or
// permissions (camera, location, notifications). A certificate passes when the engine trusts it or, failing
// only on its authority, when it leads to one of `extraAuthorities`; any other certificate error refuses the page.
class TrustedPage : public QWebEnginePage {
    Q_OBJECT
public:
    using Decide = std::function<NavigationDecision(const QUrl&)>;

    TrustedPage(QWebEngineProfile* profile, Decide decide, QList<QSslCertificate> extraAuthorities,
                QObject* parent = nullptr);

    // Where a navigation (or a pop-up's first one) would go.
    NavigationDecision decide(const QUrl& url) const { return decide_(url); }
    // Shows the page `decide` allows for `url` here, or hands it on; what a pop-up or a link leads to.
    void follow(const QUrl& url);

Q_SIGNALS:
    void openOutside(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void checkCertificate(const class QWebEngineCertificateError& error);

    Decide decide_;
    QList<QSslCertificate> extraAuthorities_;
};

}  // namespace web
