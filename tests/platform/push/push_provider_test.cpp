#include "platform/push/no_push_provider.h"
#include "platform/push/test_push_provider.h"
#include "platform/runtime/manual_executor.h"

#include <gtest/gtest.h>

#include <memory>

using push::TestPushProvider;

namespace {

struct Recorder {
    QList<QByteArray> tokens;
    int failures = 0;
    QList<QVariantMap> taps;

    void attach(push::PushProvider& provider) {
        provider.onToken = [this](QByteArray token) { tokens.append(token); };
        provider.onRegistrationFailed = [this] { ++failures; };
        provider.onTappedPayload = [this](QVariantMap payload) { taps.append(payload); };
    }
};

}  // namespace

TEST(NoPushProvider, RegisteringYieldsNothing) {
    rt::ManualExecutor executor;
    push::NoPushProvider provider;
    Recorder recorder;
    recorder.attach(provider);
    provider.registerForRemote();
    executor.advanceUntilIdle();
    provider.unregisterForRemote();
    EXPECT_TRUE(recorder.tokens.isEmpty());
    EXPECT_EQ(recorder.failures, 0);
}

// The token arrives on a later turn, as from a real service: code that registers and then reads the stored token
// must not find it there yet.
TEST(TestPushProvider, IssuesTheTokenOnTheNextTurnAfterRegistering) {
    rt::ManualExecutor executor;
    TestPushProvider provider(executor);
    Recorder recorder;
    recorder.attach(provider);

    provider.registerForRemote();
    EXPECT_TRUE(recorder.tokens.isEmpty());
    executor.runUntilIdle();
    ASSERT_EQ(recorder.tokens, QList<QByteArray>{TestPushProvider::defaultToken()});
    EXPECT_EQ(TestPushProvider::defaultToken().size(), 32);
    EXPECT_TRUE(provider.isRegistered());

    provider.changeToken("new-token");
    executor.runUntilIdle();
    EXPECT_EQ(recorder.tokens.last(), QByteArray("new-token"));
}

TEST(TestPushProvider, NothingArrivesAfterUnregisteringOrDestruction) {
    rt::ManualExecutor executor;
    Recorder recorder;
    {
        TestPushProvider provider(executor);
        recorder.attach(provider);
        provider.registerForRemote();
        provider.unregisterForRemote();
        executor.runUntilIdle();
        EXPECT_TRUE(recorder.tokens.isEmpty());
        EXPECT_FALSE(provider.isRegistered());

        provider.changeToken("while-unregistered");
        executor.runUntilIdle();
        EXPECT_TRUE(recorder.tokens.isEmpty());

        provider.registerForRemote();  // the queued delivery outlives the provider below
    }
    executor.runUntilIdle();
    EXPECT_TRUE(recorder.tokens.isEmpty());
}

TEST(TestPushProvider, RefusedRegistrationReportsAFailureInsteadOfAToken) {
    rt::ManualExecutor executor;
    TestPushProvider provider(executor);
    Recorder recorder;
    recorder.attach(provider);
    provider.setFailRegistration(true);
    provider.registerForRemote();
    executor.runUntilIdle();
    EXPECT_EQ(recorder.failures, 1);
    EXPECT_TRUE(recorder.tokens.isEmpty());
    EXPECT_FALSE(provider.isRegistered());
}

TEST(TestPushProvider, DeliversTappedPayloadsAsGiven) {
    rt::ManualExecutor executor;
    TestPushProvider provider(executor);
    Recorder recorder;
    recorder.attach(provider);
    const QVariantMap payload{{"event", "order_ready"}, {"order_id", 42}, {"aps", QVariantMap{{"sound", "default"}}}};
    provider.deliverTap(payload);
    EXPECT_EQ(recorder.taps, QList<QVariantMap>{payload});
}
