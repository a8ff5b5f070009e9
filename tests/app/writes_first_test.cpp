#include "app/writes_first.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/defaults/file_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "support/fake_transport.h"

namespace {

// What the settings file holds when something leaves the process: read at that very moment.
QByteArray fileNow(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

rt::Task<void> sendOne(net::Transport& transport) {
    net::HTTPRequest request;
    request.url = QUrl(QStringLiteral("https://deli.test/api/checkouts"));
    (void)co_await transport.send(std::move(request));
}

// The store changes the bag and then sends the checkout, or stores the attempt in the keychain: the file must
// already hold the change when the request leaves or the keychain changes, or a crash in between would find the
// service or the keychain ahead of the bag.
TEST(WritesFirst, PendingSettingsReachTheFileBeforeARequestOrAKeychainWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    rt::ManualExecutor executor;
    defaults::FileUserDefaults settings(path);
    settings.coalesceWrites(&executor);
    const auto writePending = [&settings] { settings.flush(); };

    QList<QByteArray> seenBySend;
    testsupport::FakeTransport network;
    network.setHandler([&](const net::HTTPRequest&) -> net::TransportResult {
        seenBySend.append(fileNow(path));
        return net::HTTPResponse{200, "{}", {}};
    });
    WritesFirstTransport transport(network, writePending);

    ASSERT_TRUE(settings.set(QStringLiteral("quenderhofs.connected.cart"), QStringLiteral("two reubens")));
    EXPECT_TRUE(settings.hasPendingWrite());
    rt::TaskHandle sent = rt::spawn(executor, sendOne(transport));
    executor.runUntilIdle();
    ASSERT_TRUE(sent.isDone());
    ASSERT_EQ(seenBySend.size(), 1);
    EXPECT_TRUE(seenBySend[0].contains("two reubens")) << seenBySend[0].constData();

    QList<QByteArray> seenByKeychain;
    keychain::MemoryKeychain memory;
    // The inner wrapper's hook runs just before the keychain itself changes: a look at the file then.
    WritesFirstKeychain recording(memory, [&] { seenByKeychain.append(fileNow(path)); });
    WritesFirstKeychain keychain(recording, writePending);
    // The keychain's calls run on an executor of their own, so that only the wrapper can write the file.
    rt::ManualExecutor keychainTurns;
    ASSERT_TRUE(settings.set(QStringLiteral("quenderhofs.connected.cart"), QStringLiteral("locked bag")));
    const QString service = QStringLiteral("svc");
    const QString attempt = QStringLiteral("connected-checkout-attempt");
    ASSERT_TRUE(rt::runSync(keychainTurns, keychain.write(service, attempt, QStringLiteral("{}"))));
    ASSERT_TRUE(settings.set(QStringLiteral("quenderhofs.connected.cart"), QStringLiteral("empty bag")));
    ASSERT_TRUE(rt::runSync(keychainTurns, keychain.remove(service, attempt)));
    ASSERT_EQ(seenByKeychain.size(), 2);
    EXPECT_TRUE(seenByKeychain[0].contains("locked bag"));
    EXPECT_TRUE(seenByKeychain[1].contains("empty bag"));
    // Reads change nothing and write nothing.
    ASSERT_TRUE(settings.set(QStringLiteral("quenderhofs.connected.cart"), QStringLiteral("later")));
    (void)rt::runSync(keychainTurns, keychain.read(service, attempt));
    EXPECT_TRUE(settings.hasPendingWrite());
}

}  // namespace
