#include "platform/notify/memory_notifier.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"

#include <gtest/gtest.h>

using notify::MemoryNotifier;
using notify::NotificationRequest;

TEST(MemoryNotifier, AnswersAuthorisationAsTold) {
    rt::ManualExecutor executor;
    MemoryNotifier notifier;
    EXPECT_TRUE(rt::runSync(executor, notifier.requestAuthorization()));
    notifier.authorization = MemoryNotifier::Authorization::denied;
    EXPECT_FALSE(rt::runSync(executor, notifier.requestAuthorization()));
    notifier.authorization = MemoryNotifier::Authorization::fails;
    EXPECT_THROW(rt::runSync(executor, notifier.requestAuthorization()), notify::AuthorizationFailed);
    EXPECT_EQ(notifier.authorizationRequests, 3);
}

TEST(MemoryNotifier, RecordsPostsAndTapsOnlyWhatWasPosted) {
    rt::ManualExecutor executor;
    MemoryNotifier notifier;
    QStringList taps;
    notifier.onTapped = [&](QString identifier) { taps.append(identifier); };

    const NotificationRequest ready{"quenderhofs-ready-QD-1", "Order #7 is ready", "Pick it up.", true};
    EXPECT_TRUE(rt::runSync(executor, notifier.post(ready)));
    notifier.acceptsPosts = false;
    EXPECT_FALSE(rt::runSync(executor, notifier.post({"other", "t", "b", false})));
    EXPECT_EQ(notifier.posted, QList<NotificationRequest>{ready});

    EXPECT_FALSE(notifier.tap("other"));
    EXPECT_TRUE(notifier.tap("quenderhofs-ready-QD-1"));
    EXPECT_EQ(taps, QStringList{"quenderhofs-ready-QD-1"});
}
