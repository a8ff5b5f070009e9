#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <memory>

#include "platform/platform.h"

namespace rt {
class QtExecutor;
}

// The real platform parts of a desktop run: the Qt-loop executor on the boot-time clock, HTTPS over libcurl, the
// defaults file, the Secret Service keychain, desktop notifications, no remote push, the desktop's URL handler,
// the app's bundle and the folder downloaded pictures are kept in. Main thread only; needs the QApplication.
class DesktopPlatform {
public:
    // Extra certificate authorities the transport trusts besides the system's (a local test service's CA), and the
    // folder downloaded pictures are kept in (none: pictures are not downloaded).
    explicit DesktopPlatform(QList<QSslCertificate> extraCAs = {}, QString cachesDirectory = {});
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // Reads the PEM certificates named by $QUENDERHOFS_EXTRA_CA_FILE; none when it is unset or unreadable.
    static QList<QSslCertificate> extraCAsFromEnvironment();

    const Platform& platform() const { return *platform_; }
    // Destroys the tasks still suspended on the executor, while the store they work on still exists. Nothing
    // may use the platform afterwards.
    void shutDown();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Platform> platform_;
};
