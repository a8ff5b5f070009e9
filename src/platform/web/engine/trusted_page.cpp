/*
 * Turns a decision about a main-frame URL into a load, an openOutside signal or nothing. The
 * page's own navigations arrive in acceptNavigationRequest; a new window's arrive through
 * createWindow, whose catcher passes the first URL to follow(). Both paths call `decide_`, which
 * must therefore hold a function. A load started by follow(), or queued after an upgrade to https,
 * comes back through acceptNavigationRequest and is decided again there.
 */
#include "platform/web/engine/trusted_page.h"

#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

#include "platform/web/certificate_trust.h"

namespace web {

namespace {

// A pop-up's stand-in: never shown, it takes the first navigation the new window would make, lets the page that
// opened it follow that URL (in place, or outside), and goes.
class PopUpCatcher final : public QWebEnginePage {
public:
    // The opener is also the parent, so a catcher that never receives a navigation is freed with
    // the page that opened it.
    explicit PopUpCatcher(TrustedPage* opener) : QWebEnginePage(opener->profile(), opener), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && !caught_) {
            // deleteLater() waits for the event loop, so another request can still arrive before
            // the catcher is gone; the flag keeps it from being followed too.
            caught_ = true;
            opener_->follow(url);
            deleteLater();
        }
        return false;
    }

private:
    TrustedPage* opener_;
    bool caught_ = false;
};

}  // namespace

TrustedPage::TrustedPage(QWebEngineProfile* profile, Decide decide, QList<QSslCertificate> extraAuthorities,
                         QObject* parent)
    : QWebEnginePage(profile, parent), decide_(std::move(decide)), extraAuthorities_(std::move(extraAuthorities)) {
    connect(this, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError& error) { checkCertificate(error); });
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

void TrustedPage::checkCertificate(const QWebEngineCertificateError& error) {
    // Answering is not const, so it goes through a copy, which refers to the same pending error.
    QWebEngineCertificateError answer = error;
    if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
        chainIsTrustedBy(error.certificateChain(), error.url().host(), extraAuthorities_))
        answer.acceptCertificate();
    else
        answer.rejectCertificate();
}

bool TrustedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame) return true;
    const NavigationDecision decision = decide_(url);
    switch (decision.action) {
    case NavigationDecision::Action::load:
        // This comparison ends the upgrade: an http link differs from its https form and is turned
        // down, then the queued load asks again with the https URL, which comes back unchanged and
        // passes.
        if (decision.url == url) return true;
        // The https form of a plain-http link: followed once this request has been turned down.
        QMetaObject::invokeMethod(this, [this, target = decision.url] { load(target); }, Qt::QueuedConnection);
        return false;
    case NavigationDecision::Action::openOutside:
        Q_EMIT openOutside(decision.url);
        return false;
    case NavigationDecision::Action::refuse:
        return false;
    }
    return false;
}

void TrustedPage::follow(const QUrl& url) {
    const NavigationDecision decision = decide_(url);
    if (decision.action == NavigationDecision::Action::load) load(decision.url);
    else if (decision.action == NavigationDecision::Action::openOutside) Q_EMIT openOutside(decision.url);
}

QWebEnginePage* TrustedPage::createWindow(WebWindowType) { return new PopUpCatcher(this); }

}  // namespace web
