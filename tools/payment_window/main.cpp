// quenderhofs-payment-window: a browser window for tools/run-app.sh. The app starts it for web pages when
// $QUENDERHOFS_WEB_BROWSER names it; it trusts the authority in $QUENDERHOFS_EXTRA_CA_FILE (the run's) and hands
// the payment's return link to the running app ($QUENDERHOFS_INSTANCE_NAME, or the default instance). With
// $QUENDERHOFS_PAYMENT_WINDOW_LOG set, whatever it and its engine say goes to the end of that file.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSslCertificate>
#include <QUrl>
#include <cstdio>

#include "payment_window/payment_window.h"
#include "platform/links/single_instance.h"
#include "platform/web/engine/in_app_profile.h"

namespace {

// The engine (Chromium) writes to the standard error from threads of its own: its start-up settings, and an error
// for every page of the run's authority, which it cannot verify on its own before the window accepts it. None of
// that is for the terminal of the run command, which names the file.
void sendMessagesTo(const QByteArray& path) {
    const int log = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) return;  // then they stay where they were
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
}

}  // namespace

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
    if (const QByteArray log = qgetenv("QUENDERHOFS_PAYMENT_WINDOW_LOG"); !log.isEmpty()) sendMessagesTo(log);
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
