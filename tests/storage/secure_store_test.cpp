#include "platform/keychain/libsecret_keychain.h"
#include "platform/keychain/memory_keychain.h"
#include "storage/secure_store.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QString sentence = QStringLiteral(
    "Secure checkout recovery could not be saved on this device. Your bag remains saved; no order was submitted.");

TEST(SecureStore, SavesReplacesReadsAndDeletes) {
    keychain::MemoryKeychain keychain;
    SecureStore store(keychain);
    EXPECT_EQ(store.read("connected-customer-contact"), std::nullopt);
    ASSERT_TRUE(store.save("first", "connected-customer-contact"));
    ASSERT_TRUE(store.save("second", "connected-customer-contact"));
    EXPECT_EQ(store.read("connected-customer-contact"), QString("second"));
    EXPECT_EQ(keychain.size(), 1u);
    EXPECT_TRUE(keychain.contains(SecureStore::serviceName, "connected-customer-contact"));

    store.remove("connected-customer-contact");
    store.remove("connected-customer-contact");  // absent: nothing to report
    EXPECT_EQ(store.read("connected-customer-contact"), std::nullopt);
}

TEST(SecureStore, RefusedSavesFailWithOneSentence) {
    keychain::MemoryKeychain keychain;
    SecureStore store(keychain);
    struct Case {
        keychain::MemoryKeychain::State state;
        std::int32_t status;
    };
    for (const Case& c : {Case{keychain::MemoryKeychain::State::locked, SecureStore::statusInteractionNotAllowed},
                          Case{keychain::MemoryKeychain::State::unreachable, SecureStore::statusNotAvailable}}) {
        keychain.setState(c.state);
        const auto result = store.save("token", "QD-0123456789ABCDEF0123");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), SecureStore::SecureStoreError::unavailable(c.status));
        EXPECT_EQ(result.error().errorDescription(), sentence);
    }
    EXPECT_EQ(SecureStore::SecureStoreError::invalidEncoding().errorDescription(), sentence);
}

TEST(SecureStore, LockedKeychainReadsAsAbsentButCanBeToldApart) {
    keychain::MemoryKeychain keychain;
    keychain.put(SecureStore::serviceName, "connected-customer-contact", "{\"name\":\"Ada\"}");
    keychain.setState(keychain::MemoryKeychain::State::locked);
    SecureStore store(keychain);
    EXPECT_EQ(store.read("connected-customer-contact"), std::nullopt);
    EXPECT_TRUE(store.readResult("connected-customer-contact").isUnavailable());
}

// The real keychain of the test session (an unlocked gnome-keyring on a private bus).
TEST(SecureStoreWithSystemKeychain, RoundTripsUnderItsServiceName) {
    keychain::LibsecretKeychain keychain;
    SecureStore store(keychain);
    const QString account = "QD-" + QUuid::createUuid().toString(QUuid::Id128).left(20).toUpper();
    ASSERT_TRUE(store.save("lookup-token-1", account)) << "is the test keyring running?";
    ASSERT_TRUE(store.save("lookup-token-2 ✓", account));
    EXPECT_EQ(store.read(account), QString("lookup-token-2 ✓"));
    EXPECT_EQ(keychain.read(SecureStore::serviceName, account).value(), QString("lookup-token-2 ✓"));
    store.remove(account);
    EXPECT_TRUE(store.readResult(account).isAbsent());
}

}  // namespace
