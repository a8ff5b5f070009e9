// quenderhofs-payment-window: a browser window for tools/run-app.sh. The app starts it for web pages when
// $QUENDERHOFS_WEB_BROWSER names it; it trusts the authority in $QUENDERHOFS_EXTRA_CA_FILE (the run's) and hands
// the payment's return link to the running app ($QUENDERHOFS_INSTANCE_NAME, or the default instance).
#include <QApplication>
#include <QSslCertificate>
#include <QUrl>
#include <cstdio>

#include "payment_window/payment_window.h"
#include "platform/links/single_instance.h"
#include "platform/web/engine/in_app_profile.h"

int main(int argc, char** argv) {
    // A program of the engine's own: its contexts share with the window's from the start, and it renders as the
    // app's in-app browser does.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    web::renderInSoftware();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenderhofs-payment-window"));
    const QStringList arguments = QCoreApplication::arguments();
    const QUrl url = arguments.size() == 2 ? QUrl(arguments[1], QUrl::StrictMode) : QUrl();
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        std::fprintf(stderr, "usage: quenderhofs-payment-window https://...\n");
        return 2;
    }
    const QString caFile = qEnvironmentVariable("QUENDERHOFS_EXTRA_CA_FILE");
    const QList<QSslCertificate> authorities = caFile.isEmpty() ? QList<QSslCertificate>()
                                                                : QSslCertificate::fromPath(caFile, QSsl::Pem);
    const QString instanceName = qEnvironmentVariable("QUENDERHOFS_INSTANCE_NAME");
    PaymentWindow window(authorities, [instanceName](const QUrl& link) {
        links::SingleInstance app(instanceName.isEmpty() ? links::SingleInstance::defaultServerName() : instanceName);
        return app.handOff({link.toString(QUrl::FullyEncoded)});
    });
    window.show();
    window.open(url);
    return QApplication::exec();
}
