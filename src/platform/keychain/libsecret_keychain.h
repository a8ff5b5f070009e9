#pragma once

#include "platform/keychain/keychain.h"

namespace keychain {

// The desktop keychain over the Secret Service (gnome-keyring, KWallet's bridge, ...), one item per service and
// account under the attributes "service" and "account". Calls are synchronous D-Bus round trips (about a
// millisecond for a lookup once the session is open), short enough for the main thread. It never asks the user
// to unlock anything: a locked item or collection is reported as such.
class LibsecretKeychain final : public Keychain {
public:
    // Label prefix shown to the user in keychain managers, e.g. "Quenderhof's Deli".
    explicit LibsecretKeychain(QString labelPrefix = QStringLiteral("Quenderhof's Deli"));

    ReadResult read(const QString& service, const QString& account) override;
    WriteResult write(const QString& service, const QString& account, const QString& value) override;
    WriteResult remove(const QString& service, const QString& account) override;

private:
    QString labelPrefix_;
};

}  // namespace keychain
