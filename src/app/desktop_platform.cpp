#include "app/desktop_platform.h"
#include "app/writes_first.h"

#include <QFile>

#include "platform/bundle/bundle.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/keychain/libsecret_keychain.h"
#include "platform/links/desktop_url_opener.h"
#include "design/images/image_decoding.h"
#include "platform/net/curl_transport.h"
#include "platform/notify/dbus_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/wall_clock.h"

struct DesktopPlatform::Parts {
    explicit Parts(QList<QSslCertificate> extraCAs)
        : transport(net::TrustConfiguration{std::move(extraCAs), false}, net::CurlTransport::defaultMaxResponseBytes),
          imageTransport(transport, maxImageFileBytes),
          defaults(defaults::FileUserDefaults::standardPath()),
          bundle(bundle::Bundle::forApplication()) {
        defaults.coalesceWrites(executor.get());
    }

    std::unique_ptr<rt::QtExecutor> executor = std::make_unique<rt::QtExecutor>();
    rt::SystemWallClock wallClock;
    // The system's authorities are read at the first request, so a start with nothing to fetch never reads them.
    net::CurlTransport transport;
    // Pictures have their own size cap (10,000,000 bytes), far above the service answers' one, and share the
    // service's connections: its published pictures come from its own origin.
    net::CurlTransport imageTransport;
    defaults::FileUserDefaults defaults;
    keychain::LibsecretKeychain keychain;
    // What the store and the image loader see: settings changes reach the file before anything leaves.
    WritesFirstTransport orderedTransport{transport, [this] { defaults.flush(); }};
    WritesFirstTransport orderedImageTransport{imageTransport, [this] { defaults.flush(); }};
    WritesFirstKeychain orderedKeychain{keychain, [this] { defaults.flush(); }};
    notify::DBusNotifier notifier;
    push::NoPushProvider push;
    links::DesktopURLOpener urlOpener{links::DesktopURLOpener::browserFromEnvironment()};
    bundle::Bundle bundle;
};

DesktopPlatform::DesktopPlatform(QList<QSslCertificate> extraCAs, QString cachesDirectory)
    : parts_(std::make_unique<Parts>(std::move(extraCAs))) {
    Parts& p = *parts_;
    platform_ = std::make_unique<Platform>(Platform{*p.executor, p.wallClock, p.orderedTransport, p.defaults,
                                                    p.orderedKeychain, p.notifier, p.push, p.urlOpener, p.bundle,
                                                    &p.orderedImageTransport, std::move(cachesDirectory)});
}

DesktopPlatform::~DesktopPlatform() { shutDown(); }

void DesktopPlatform::shutDown() {
    // Quitting: what the last turns changed is written now, and whatever comes later at once.
    parts_->defaults.coalesceWrites(nullptr);
    parts_->executor.reset();
}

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
