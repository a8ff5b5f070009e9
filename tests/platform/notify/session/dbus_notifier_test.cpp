#include "platform/notify/dbus_notifier.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "support/fake_notification_server.h"

#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using notify::DBusNotifier;
using notify::NotificationRequest;
using testsupport::FakeNotificationServer;

namespace {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(2);
    }
    return true;
}

const NotificationRequest kReady{"quenderhofs-ready-QD-0123456789ABCDEF0123", "Order #12 is ready",
                                 "Pick it up at Quenderhof's Deli, 418 S Main Street.", true};

class DBusNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        notifier.onTapped = [this](QString identifier) { taps.append(identifier); };
    }

    bool post(const NotificationRequest& request) { return rt::runInEventLoop(notifier.post(request)); }
    uint lastId() const { return server.notifications().constLast().id; }

    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    FakeNotificationServer server;
    DBusNotifier notifier;
    QStringList taps;
};

}  // namespace

TEST_F(DBusNotifierTest, PostsTheTextsWithAClickActionAndTheRequestedSound) {
    EXPECT_TRUE(rt::runInEventLoop(notifier.requestAuthorization()));
    ASSERT_TRUE(post(kReady));
    ASSERT_TRUE(post({"quiet", "Title", "Body", false}));

    ASSERT_EQ(server.notifications().size(), 2);
    const auto& loud = server.notifications()[0];
    EXPECT_EQ(loud.appName, "Quenderhof's Deli");
    EXPECT_EQ(loud.summary, kReady.title);
    EXPECT_EQ(loud.body, kReady.body);
    EXPECT_EQ(loud.replacesId, 0u);
    EXPECT_TRUE(loud.actions.contains("default"));
    EXPECT_EQ(loud.actions.size() % 2, 0);  // key and label pairs
    EXPECT_EQ(loud.hints.value("sound-name"), "message-new-instant");
    EXPECT_FALSE(loud.hints.contains("suppress-sound"));
    EXPECT_EQ(loud.hints.value("desktop-entry"), "com.quenderhofsdeli.Deli");

    const auto& quiet = server.notifications()[1];
    EXPECT_FALSE(quiet.hints.contains("sound-name"));
    EXPECT_EQ(quiet.hints.value("suppress-sound"), true);
}

TEST_F(DBusNotifierTest, TheSameIdentifierReplacesItsNotificationUntilItIsClosed) {
    ASSERT_TRUE(post(kReady));
    const uint first = lastId();
    ASSERT_TRUE(post(kReady));
    EXPECT_EQ(server.notifications().constLast().replacesId, first);
    ASSERT_TRUE(post({"other", "Other", "Body", false}));
    EXPECT_EQ(server.notifications().constLast().replacesId, 0u);
    const uint other = lastId();
    EXPECT_NE(other, first);

    // Once closed, the old id means nothing: the next post is a new notification. The click on "other" marks
    // the point where the close has been seen, since signals arrive in order.
    server.closeNotification(first);
    server.invokeAction(other, "default");
    ASSERT_TRUE(pumpUntil([&] { return !taps.isEmpty(); }));
    ASSERT_TRUE(post(kReady));
    EXPECT_EQ(server.notifications().constLast().replacesId, 0u);
}

TEST_F(DBusNotifierTest, ReportsAClickOnItsOwnNotificationByIdentifier) {
    ASSERT_TRUE(post(kReady));
    const uint id = lastId();

    server.invokeAction(id, "snooze");       // another action than the click itself
    server.invokeAction(id + 100, "default");  // someone else's notification
    server.invokeAction(id, "default");
    ASSERT_TRUE(pumpUntil([&] { return !taps.isEmpty(); }));
    EXPECT_EQ(taps, QStringList{kReady.identifier});
}

// Under a name of its own, which no other test program can be holding.
TEST(DBusNotifierWithoutServer, EverythingAnswersFalseUntilAServerAppears) {
    rt::QtExecutor executor;
    rt::ExecutorScope scope(executor);
    const QString name = "org.quenderhof.test.Notifications.n" + QUuid::createUuid().toString(QUuid::Id128);
    DBusNotifier notifier(QDBusConnection::sessionBus(), "Quenderhof's Deli", name);
    EXPECT_FALSE(rt::runInEventLoop(notifier.requestAuthorization()));
    EXPECT_FALSE(rt::runInEventLoop(notifier.post(kReady)));

    FakeNotificationServer server({"actions"}, name);
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(rt::runInEventLoop(notifier.requestAuthorization()));
    server.setFailNotify(true);
    EXPECT_FALSE(rt::runInEventLoop(notifier.post(kReady)));
    server.setFailNotify(false);
    EXPECT_TRUE(rt::runInEventLoop(notifier.post(kReady)));
}

// A server that reads markup in the body would otherwise swallow "<...>" and mangle "&".
TEST(DBusNotifierMarkup, BodyIsEscapedOnlyForServersThatReadMarkup) {
    rt::QtExecutor executor;
    rt::ExecutorScope scope(executor);
    const NotificationRequest request{"id", "Fish & <Chips>", "Fish & <Chips>", false};
    for (const bool markup : {false, true}) {
        FakeNotificationServer server(markup ? QStringList{"actions", "body", "body-markup"}
                                             : QStringList{"actions", "body"});
        ASSERT_TRUE(server.start());
        DBusNotifier notifier;
        ASSERT_TRUE(rt::runInEventLoop(notifier.post(request)));
        EXPECT_EQ(server.notifications().constLast().summary, "Fish & <Chips>");
        EXPECT_EQ(server.notifications().constLast().body, markup ? "Fish &amp; &lt;Chips&gt;" : "Fish & <Chips>");
    }
}

TEST(DBusNotifierLifetime, APostInFlightSurvivesTheNotifierGoingAway) {
    rt::QtExecutor executor;
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    auto notifier = std::make_unique<DBusNotifier>();
    auto posting = [](DBusNotifier& n) -> rt::Task<void> { (void)co_await n.post(kReady); };
    const rt::TaskHandle handle = rt::spawn(executor, posting(*notifier));
    ASSERT_TRUE(pumpUntil([&] { return !server.notifications().isEmpty() || handle.isDone(); }));
    notifier.reset();
    EXPECT_TRUE(pumpUntil([&] { return handle.isDone(); }));
    EXPECT_FALSE(handle.error());
}
