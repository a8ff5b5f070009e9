#include "app/desktop_platform.h"

#include <QFile>

#include "platform/bundle/bundle.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/keychain/libsecret_keychain.h"
#include "platform/links/desktop_url_opener.h"
#include "platform/net/qt_transport.h"
#include "platform/notify/dbus_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/wall_clock.h"

namespace {

// Reading the system's certificate authorities takes a good part of a start-up: the HTTPS transport is made at
// its first request, which comes after the window is up (and never when no service is configured).
class DeferredTransport final : public net::Transport {
public:
    explicit DeferredTransport(net::TrustConfiguration trust) : trust_(std::move(trust)) {}

    rt::Task<net::TransportResult> send(net::HTTPRequest request) override {
        if (!transport_) transport_ = std::make_unique<net::QtTransport>(trust_);
        return transport_->send(std::move(request));
    }

private:
    net::TrustConfiguration trust_;
    std::unique_ptr<net::QtTransport> transport_;
};

}  // namespace

struct DesktopPlatform::Parts {
    explicit Parts(QList<QSslCertificate> extraCAs)
        : transport(net::TrustConfiguration{std::move(extraCAs), false}),
          defaults(defaults::FileUserDefaults::standardPath()),
          bundle(bundle::Bundle::forApplication()) {}

    std::unique_ptr<rt::QtExecutor> executor = std::make_unique<rt::QtExecutor>();
    rt::SystemWallClock wallClock;
    DeferredTransport transport;
    defaults::FileUserDefaults defaults;
    keychain::LibsecretKeychain keychain;
    notify::DBusNotifier notifier;
    push::NoPushProvider push;
    links::DesktopURLOpener urlOpener;
    bundle::Bundle bundle;
};

DesktopPlatform::DesktopPlatform(QList<QSslCertificate> extraCAs)
    : parts_(std::make_unique<Parts>(std::move(extraCAs))),
      platform_(std::make_unique<Platform>(Platform{*parts_->executor, parts_->wallClock, parts_->transport,
                                                    parts_->defaults, parts_->keychain, parts_->notifier,
                                                    parts_->push, parts_->urlOpener, parts_->bundle})) {}

DesktopPlatform::~DesktopPlatform() { shutDown(); }

void DesktopPlatform::shutDown() { parts_->executor.reset(); }

QList<QSslCertificate> DesktopPlatform::extraCAsFromEnvironment() {
    const QString path = qEnvironmentVariable("QUENDERHOFS_EXTRA_CA_FILE");
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read the extra certificate authorities in %s", qPrintable(path));
        return {};
    }
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}
