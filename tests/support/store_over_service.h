#pragma once
// What every test that runs the store against the loopback service sets up alike: the information file that names
// the service, the bundle read from it, and a keychain that holds none of the store's items.
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "model/stored_list.h"
#include "platform/keychain/keychain.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/keychain_now.h"

namespace testsupport {

// Writes `<folder>/Info.json` naming `apiBaseURL`, as an installed app's information file does.
inline bool writeInfoFile(const QString& folder, const std::string& apiBaseURL) {
    QFile info(QDir(folder).filePath(QStringLiteral("Info.json")));
    if (!info.open(QIODevice::WriteOnly)) return false;
    info.write(QStringLiteral(R"({"OrderingAPIBaseURL":"%1"})").arg(QString::fromStdString(apiBaseURL)).toUtf8());
    return info.flush();
}

// That information file and an empty resources folder, read as the app's bundle; nothing when the file cannot be
// written.
inline std::unique_ptr<bundle::Bundle> serviceBundle(const QString& folder, const std::string& apiBaseURL) {
    if (!writeInfoFile(folder, apiBaseURL)) return nullptr;
    QDir(folder).mkpath(QStringLiteral("resources"));
    return std::make_unique<bundle::Bundle>(QDir(folder).filePath(QStringLiteral("Info.json")),
                                            QDir(folder).filePath(QStringLiteral("resources")));
}

// Removes the store's own keychain items and those under every order id the service made, so that none from an
// earlier run leaks in and none of this run stays behind.
inline void forgetStoreItems(keychain::Keychain& keychain, const std::vector<std::string>& orderIDs) {
    for (const QString& account : {AppStore::attemptAccount, AppStore::pendingAccount, AppStore::contactAccount})
        (void)keychainNow(keychain.remove(SecureStore::serviceName, account));
    for (const std::string& id : orderIDs)
        (void)keychainNow(keychain.remove(SecureStore::serviceName, QString::fromStdString(id)));
}

// A returning customer: the contact of an earlier checkout is in the keychain, so that checkout needs no typing.
inline bool rememberContact(keychain::Keychain& keychain, const CustomerContact& contact) {
    const QString text = QString::fromUtf8(encodeStoredRecord(contact));
    return keychainNow(keychain.write(SecureStore::serviceName, AppStore::contactAccount, text)).has_value();
}

}  // namespace testsupport
