#include "payment_window/payment_window.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/web/engine/in_app_profile.h"
#include "platform/web/engine/trusted_page.h"

namespace {

constexpr auto kAppScheme = u"quenderhofs-order";

// Every web page loads here (a payment provider may pass through pages of its own); the app's links leave.
web::NavigationDecision decide(const QUrl& url) {
    using Action = web::NavigationDecision::Action;
    const QString scheme = url.scheme();
    if ((scheme == u"https" || scheme == u"http") && !url.host().isEmpty()) return {Action::load, url};
    if (scheme == kAppScheme) return {Action::openOutside, url};
    return {Action::refuse, {}};
}

}  // namespace

PaymentWindow::PaymentWindow(QList<QSslCertificate> extraAuthorities, HandToApp handToApp)
    : handToApp_(std::move(handToApp)),
      profile_(web::makeInAppProfile(QStringLiteral("PaymentWindow"), {}, {})),
      address_(new QLabel(this)),
      view_(new QWebEngineView(this)) {
    setWindowTitle(QStringLiteral("Secure payment"));
    resize(480, 760);
    page_ = new web::TrustedPage(profile_.get(), decide, std::move(extraAuthorities), view_);
    view_->setPage(page_);
    // Where the page is, as any browser shows it: a payment page is only as good as its address.
    address_->setContentsMargins(12, 6, 12, 6);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(page_, &QWebEnginePage::urlChanged, address_,
            [this](const QUrl& url) { address_->setText(url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment)); });
    connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title.isEmpty() ? QStringLiteral("Secure payment") : title);
    });
    connect(page_, &web::TrustedPage::openOutside, this, [this](const QUrl& url) { follow(url); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(address_);
    layout->addWidget(view_, 1);
}

// The page goes before its profile.
PaymentWindow::~PaymentWindow() { delete view_; }

void PaymentWindow::open(const QUrl& url) { page_->follow(url); }

void PaymentWindow::follow(const QUrl& appLink) {
    if (handToApp_ && handToApp_(appLink)) {
        close();
        return;
    }
    address_->setText(QStringLiteral("The app did not answer. Return to Quenderhof's Deli to see your order."));
}
