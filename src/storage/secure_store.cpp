#include "storage/secure_store.h"

QString SecureStoreError::errorDescription() const {
    if (orderMayExist) {
        return QStringLiteral(
            "Secure order lookup could not be saved on this device. Your order may already be placed; retrying "
            "checkout uses the same order key and will not place it twice.");
    }
    return QStringLiteral(
        "Secure checkout recovery could not be saved on this device. Your bag remains saved; no order was "
        "submitted.");
}

std::optional<QString> SecureStore::read(const QString& account) const {
    return readResult(account).valueIfFound();
}

keychain::ReadResult SecureStore::readResult(const QString& account) const {
    return keychain_.read(serviceName, account);
}

std::expected<void, SecureStore::SecureStoreError> SecureStore::save(const QString& text, const QString& account) {
    const keychain::WriteResult result = keychain_.write(serviceName, account, text);
    if (result) return {};
    switch (result.error().kind) {
    case keychain::Failure::Kind::unreachable:
        return std::unexpected(SecureStoreError::unavailable(statusNotAvailable));
    case keychain::Failure::Kind::locked:
        return std::unexpected(SecureStoreError::unavailable(statusInteractionNotAllowed));
    case keychain::Failure::Kind::failed:
        break;
    }
    return std::unexpected(SecureStoreError::unavailable(statusFailed));
}

void SecureStore::remove(const QString& account) {
    (void)keychain_.remove(serviceName, account);
}
