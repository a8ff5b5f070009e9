#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "app/quenderhofs_app.h"
#include "model/orders/order_status.h"
#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/test_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/wall_clock.h"
#include "support/fake_transport.h"
#include "ui/testing/test_host.h"

namespace apptest {

inline constexpr char16_t kServiceBase[] = u"https://deli.example/api";
// Two order ids of the right shape.
inline const QString kOrderA = QStringLiteral("QD-0123456789ABCDEF0123");
inline const QString kOrderB = QStringLiteral("QD-ABCDEF0123456789ABCD");

// The in-memory platform on a given executor: a scripted network that answers nothing (unreachable) unless
// told, and an information file naming a service or none.
struct TestPlatformParts {
    TestPlatformParts(rt::Executor& executor, bool configured);

    Platform platform();

    rt::Executor& executor;
    rt::FixedWallClock wallClock;
    testsupport::FakeTransport transport;
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::TestPushProvider push;
    links::RecordingURLOpener urlOpener;
    bundle::Bundle bundle;
};

// How many requests went to a path below the service base ("config", "site-content", "orders/QD-...").
int requestCount(const testsupport::FakeTransport& transport, const QString& path);
// Every request path below the service base, in order.
QStringList requestPaths(const testsupport::FakeTransport& transport);

// Stores an order the app keeps, with its lookup token, as a previous run would have left it.
void storeKeptOrders(TestPlatformParts& parts, const QStringList& ids, OrderStatus status = OrderStatus::received);
// Puts lines into the bag: `count` items in total.
void fillBag(QuenderhofsAppApp& app, int count);

// The app with its window content in the test driver (virtual time, deterministic text).
class AppHarness {
public:
    explicit AppHarness(bool configured = true, ScenePhase initialPhase = ScenePhase::active);
    ~AppHarness();

    ui::TestHost& host() { return *host_; }
    rt::ManualExecutor& executor() { return host_->executor(); }
    TestPlatformParts& parts() { return *parts_; }
    QuenderhofsAppApp& app() { return *app_; }
    AppStore& store() { return app_->store(); }

    // Puts the window content up (the start-up task starts) or takes it away (the task is cancelled).
    void showWindow();
    void closeWindow();

private:
    std::shared_ptr<std::function<ui::View()>> content_ = std::make_shared<std::function<ui::View()>>();
    std::unique_ptr<ui::TestHost> host_;
    std::unique_ptr<TestPlatformParts> parts_;
    std::unique_ptr<QuenderhofsAppApp> app_;
};

}  // namespace apptest
