#include "store/app_store.h"
#include "store/keychain_text.h"

#include <QFile>

#include "model/menu/bundled_menu.h"
#include "platform/bundle/bundle.h"
#include "platform/json/reader.h"
#include "platform/keychain/keychain_result.h"
#include "platform/runtime/wall_clock.h"
#include "platform/text/trimming.h"
#include "service/api_client.h"
#include "storage/secure_store.h"

namespace {

QList<MenuItem> loadCatalogue(const bundle::Bundle& bundle) {
    const std::optional<QString> path = bundle.pathForResource(QStringLiteral("catalogue"), QStringLiteral("json"));
    if (!path) return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return {};
    return BundledMenu::loadItems(bytes).value_or(QList<MenuItem>{});
}

AppStore::SecureSave refusedAtOnce(SecureStoreError error) {
    AppStore::SecureSave refused;
    refused.resolve(std::unexpected(error));
    return refused;
}

template <class T>
AppStore::SecureSave saveRecord(SecureStore& store, const T& record, const QString& account) {
    const QByteArray bytes = encodeStoredRecord(record);
    // The writer gives nothing for a value it cannot encode (a non-finite number); nothing is written then.
    if (bytes.isEmpty()) return refusedAtOnce(SecureStoreError::invalidEncoding());
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) return refusedAtOnce(SecureStoreError::invalidEncoding());
    return store.save(text, account);
}

}  // namespace

AppStore::AppStore(const Platform& platform)
    : client_(std::make_unique<const APIClient>(platform.bundle, platform.transport)),
      api(*client_),
      defaults(platform.defaults),
      platform_(platform),
      secureStore_(std::make_unique<SecureStore>(platform.keychain, platform.executor)) {
    menu.set(loadCatalogue(platform.bundle));
}

AppStore::~AppStore() = default;

APIStatus AppStore::startStatus() {
    return APIStatus{false, QStringLiteral("Menu available"), false, false, std::nullopt, 20};
}

APIStatus AppStore::unavailableStatus() {
    return APIStatus{false, QStringLiteral("Online pickup ordering is unavailable."), false, false, std::nullopt, 20};
}

PickupAvailability AppStore::startPickupAvailability() {
    PickupAvailability availability;
    availability.mode = QStringLiteral("off");
    availability.timezone = QStringLiteral("America/Chicago");
    return availability;
}

PickupAvailability AppStore::fallbackPickupAvailability() {
    PickupAvailability availability = startPickupAvailability();
    availability.statusMessage =
        QStringLiteral("Current pickup slots could not be loaded. The deli will confirm the estimate before payment.");
    return availability;
}

Date AppStore::now() const { return platform_.wallClock.now(); }

const MenuItem* AppStore::menuItem(const QString& id) const {
    for (const MenuItem& item : menu.get())
        if (item.id == id) return &item;
    return nullptr;
}

rt::Task<std::optional<CheckoutAttempt>> AppStore::loadSecureAttempt(QString account) {
    co_return decodeKeychainText<CheckoutAttempt>(co_await secureStore_->read(account), decodeCheckoutAttempt);
}

rt::Task<std::optional<PendingCheckout>> AppStore::loadSecurePending(QString account) {
    co_return decodeKeychainText<PendingCheckout>(co_await secureStore_->read(account), decodePendingCheckout);
}

rt::Task<std::optional<CustomerContact>> AppStore::loadSecureContact(QString account) {
    co_return decodeKeychainText<CustomerContact>(co_await secureStore_->read(account), decodeCustomerContact);
}

AppStore::SecureSave AppStore::saveSecure(const CheckoutAttempt& attempt, const QString& account) {
    return saveRecord(*secureStore_, attempt, account);
}

AppStore::SecureSave AppStore::saveSecure(const PendingCheckout& pending, const QString& account) {
    return saveRecord(*secureStore_, pending, account);
}

rt::Task<std::expected<void, SecureStoreError>> AppStore::saveSecureContact(CustomerContact contact, QString account) {
    const std::weak_ptr<int> life = life_;
    co_await restored();
    if (life.expired()) co_return std::expected<void, SecureStoreError>{};
    if (account == contactAccount && contactUnreadable_ && contact == CustomerContact{}) {
        // The stored contact was hidden from us at start-up, so the empty one shown meanwhile is no answer to
        // write over it. Look again: still hidden, leave it; readable now, adopt it.
        const keychain::ReadResult stored = co_await secureStore_->readResult(account);
        if (life.expired() || stored.isUnavailable()) co_return std::expected<void, SecureStoreError>{};
        contactUnreadable_ = false;
        if (std::optional<CustomerContact> restored =
                decodeKeychainText<CustomerContact>(stored.valueIfFound(), decodeCustomerContact)) {
            customerContact = *restored;
            co_return std::expected<void, SecureStoreError>{};
        }
    }
    const std::expected<void, SecureStoreError> saved = co_await saveRecord(*secureStore_, contact, account);
    if (!life.expired() && saved && account == contactAccount) contactUnreadable_ = false;
    co_return saved;
}

rt::Task<std::optional<QString>> AppStore::lookupToken(QString orderID) {
    std::optional<QString> token = co_await secureStore_->read(orderID);
    lookupTokenFound_.insert(orderID, token.has_value());
    co_return token;
}

QString trimmedText(const std::optional<QString>& text, const QString& fallback, qsizetype maxLength) {
    if (!text) return fallback;
    return text::trimmedText(*text, fallback, maxLength);
}
