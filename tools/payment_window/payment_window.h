#pragma once

#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QWebEngineProfile;
class QWebEngineView;

namespace web {
class TrustedPage;
}

// A browser window for a run against the loopback service: web pages on the app's own engine, trusting the run's
// certificate authority besides the system's. The app's own links ("quenderhofs-order:", where the hosted payment
// page returns to) are handed to the app, and the window closes: the payment is over. Anything else that is not a
// web page goes nowhere.
class PaymentWindow final : public QWidget {
public:
    using HandToApp = std::function<bool(const QUrl&)>;

    PaymentWindow(QList<QSslCertificate> extraAuthorities, HandToApp handToApp);
    ~PaymentWindow() override;

    void open(const QUrl& url);
    QWebEngineView* view() const { return view_; }

private:
    void follow(const QUrl& appLink);

    HandToApp handToApp_;
    std::unique_ptr<QWebEngineProfile> profile_;
    QLabel* address_;
    QWebEngineView* view_;
    web::TrustedPage* page_;
};
