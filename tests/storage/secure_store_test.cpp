/*
 * Runs the secure store's save, read and remove against two keychains: an in-memory one in virtual
 * time, and the session's libsecret one on the Qt event loop. The in-memory tests wrap a
 * completion in a task and run it on a manual executor, so a five-second answer costs no real
 * time. Where order matters, the operations are asked for first, the clock is then moved in steps,
 * and the keychain's list of changes is compared after each step. The last test needs a keyring
 * that is running and unlocked.
 */
#include "platform/keychain/libsecret_keychain.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "storage/secure_store.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Change = keychain::MemoryKeychain::Change;

// Expected for locked, unreachable and wrongly encoded alike; only the status inside the error
// tells the first two apart.
const QString sentence = QStringLiteral(
    "Secure checkout recovery could not be saved on this device. Your bag remains saved; no order was submitted.");
const QString contact = QStringLiteral("connected-customer-contact");

// Turns a completion into a task, the form runSync is given here. The completion is taken by value
// and so lives in the coroutine's frame, which lets the caller's object go before the result
// arrives.
template <class T>
rt::Task<T> awaited(rt::Completion<T> completion) {
    co_return co_await completion;
}

// The store's operations on an in-memory keychain, in virtual time.
class SecureStoreTest : public ::testing::Test {
protected:
    // Also takes a completion asked for earlier: move it in once its work has been driven forward,
    // and its result comes out.
    template <class T>
    T settle(rt::Completion<T> completion) {
        return rt::runSync(executor, awaited(std::move(completion)));
    }

    // The order of these members matters: the store is constructed from the other two, and reverse
    // destruction ends it before them.
    rt::ManualExecutor executor;
    keychain::MemoryKeychain keychain;
    SecureStore store{keychain, executor};
};

TEST_F(SecureStoreTest, SavesReplacesReadsAndDeletes) {
    EXPECT_EQ(settle(store.read(contact)), std::nullopt);
    ASSERT_TRUE(settle(store.save("first", contact)));
    ASSERT_TRUE(settle(store.save("second", contact)));
    EXPECT_EQ(settle(store.read(contact)), QString("second"));
    // One entry after two saves: the second replaced the first and did not add to it.
    EXPECT_EQ(keychain.size(), 1u);
    EXPECT_TRUE(keychain.contains(SecureStore::serviceName, contact));

    // Neither removal is waited for. The read below is asked later on the same account, so it
    // answers after both.
    store.remove(contact);
    store.remove(contact);  // absent: nothing to report
    EXPECT_EQ(settle(store.read(contact)), std::nullopt);
}

TEST_F(SecureStoreTest, RefusedSavesFailWithOneSentence) {
    struct Case {
        keychain::MemoryKeychain::State state;
        std::int32_t status;
    };
    for (const Case& c : {Case{keychain::MemoryKeychain::State::locked, SecureStore::statusInteractionNotAllowed},
                          Case{keychain::MemoryKeychain::State::unreachable, SecureStore::statusNotAvailable}}) {
        keychain.setState(c.state);
        const auto result = settle(store.save("token", "QD-0123456789ABCDEF0123"));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), SecureStore::SecureStoreError::unavailable(c.status));
        EXPECT_EQ(result.error().errorDescription(), sentence);
    }
    EXPECT_EQ(SecureStore::SecureStoreError::invalidEncoding().errorDescription(), sentence);
}

TEST_F(SecureStoreTest, LockedKeychainReadsAsAbsentButCanBeToldApart) {
    // Put straight into the keychain while it is still open; the lock comes afterwards. An empty
    // result from read therefore does not prove that nothing is stored, and code that needs the
    // difference has to use readResult.
    keychain.put(SecureStore::serviceName, contact, "{\"name\":\"Ada\"}");
    keychain.setState(keychain::MemoryKeychain::State::locked);
    EXPECT_EQ(settle(store.read(contact)), std::nullopt);
    EXPECT_TRUE(settle(store.readResult(contact)).isUnavailable());
}

// A slow keychain: each operation answers five seconds after it starts. Operations on one account wait for the
// ones asked before them and take effect in that order; operations on other accounts go on meanwhile.
TEST_F(SecureStoreTest, EachAccountKeepsTheOrderItsOperationsWereAskedIn) {
    keychain.setDelay(5s);
    const QString token = QStringLiteral("QD-0123456789ABCDEF0123");
    rt::Completion<SecureStore::SaveResult> first = store.save("first", contact);
    store.remove(contact);
    rt::Completion<SecureStore::SaveResult> second = store.save("second", contact);
    rt::Completion<std::optional<QString>> readBack = store.read(contact);
    rt::Completion<SecureStore::SaveResult> other = store.save("token", token);

    // Starts the first operation of each account at 0 s. On the contact's account the save then
    // ends at 5 s, the removal at 10 s, the second save at 15 s and the read at 20 s; the token's
    // save ends at 5 s as well.
    executor.runUntilIdle();
    executor.advance(5s);
    const QString service = SecureStore::serviceName;
    EXPECT_EQ(keychain.changes(), (std::vector<Change>{{Change::Kind::write, service, contact, "first"},
                                                       {Change::Kind::write, service, token, "token"}}))
        << "the other account's save ran beside the first";
    // Now at 15 s: the removal and the second save have landed, which makes four changes, while
    // the read is still under way.
    executor.advance(10s);
    EXPECT_EQ(keychain.changes().size(), 4u);
    EXPECT_EQ(keychain.changes().back(), (Change{Change::Kind::write, SecureStore::serviceName, contact, "second"}));
    EXPECT_EQ(keychain.changes()[2], (Change{Change::Kind::remove, SecureStore::serviceName, contact, {}}));
    executor.advance(5s);
    EXPECT_EQ(settle(std::move(readBack)), QString("second")) << "the read waited for the saves asked before it";
    EXPECT_TRUE(settle(std::move(first)));
    EXPECT_TRUE(settle(std::move(other)));
}

// Nobody waiting for a save does not stop it: the task that asked may be gone, the keychain still gets the text.
TEST_F(SecureStoreTest, ASaveNobodyWaitsForStillTakesEffect) {
    keychain.setDelay(5s);
    // The store is passed as a parameter, not captured. A parameter is kept in the coroutine's
    // frame, whereas captures would die with the temporary lambda at the end of this statement.
    rt::TaskHandle caller = rt::spawn(executor, [](SecureStore& s) -> rt::Task<void> {
        (void)co_await s.save("kept", contact);
    }(store));
    // Lets the caller get as far as asking for the save; cancelled before that, it might have
    // asked for nothing.
    executor.runUntilIdle();
    caller.cancel();
    executor.runUntilIdle();
    EXPECT_TRUE(caller.wasCancelled());
    executor.advance(5s);
    EXPECT_EQ(keychain.value(SecureStore::serviceName, contact), QString("kept"));
}

// The real keychain of the test session (an unlocked gnome-keyring on a private bus), whose answers arrive on
// the event loop.
TEST(SecureStoreWithSystemKeychain, RoundTripsUnderItsServiceName) {
    rt::QtExecutor executor;
    rt::ExecutorScope scope(executor);
    keychain::LibsecretKeychain keychain;
    SecureStore store(keychain, executor);
    // Generic because save, read and readResult complete with different types.
    const auto settle = [](auto completion) { return rt::runInEventLoop(awaited(std::move(completion)), 20s); };
    // Twenty upper-case hex digits after the prefix, new on each run, so an entry left by an
    // earlier run cannot be mistaken for this one.
    const QString account = "QD-" + QUuid::createUuid().toString(QUuid::Id128).left(20).toUpper();
    ASSERT_TRUE(settle(store.save("lookup-token-1", account))) << "is the test keyring running?";
    // The check mark is outside ASCII, so this also shows that the text's encoding survives the
    // round trip.
    ASSERT_TRUE(settle(store.save("lookup-token-2 ✓", account)));
    EXPECT_EQ(settle(store.read(account)), QString("lookup-token-2 ✓"));
    // Asks the keychain itself, past the store, to show under which service name and account the
    // entry is filed.
    EXPECT_EQ(rt::runInEventLoop(keychain.read(SecureStore::serviceName, account), 20s).value(),
              QString("lookup-token-2 ✓"));
    store.remove(account);
    // Uses readResult because read would give the same empty answer for a keychain that cannot be
    // reached.
    EXPECT_TRUE(settle(store.readResult(account)).isAbsent());
}

}  // namespace
