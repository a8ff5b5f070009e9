#pragma once

#include <QTemporaryDir>
#include <memory>

#include "design/images/food_image_loader.h"
#include "design_test_support.h"
#include "platform/bundle/bundle.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/test_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/wall_clock.h"
#include "store/app_store.h"
#include "support/fake_transport.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace designtest {

// In-memory platform parts on the given executor (installed for their lifetime); the defaults are the theme store,
// so a test's theme and the store's persisted state live in one place.
template <class Executor>
struct StorePlatform {
    Platform platform() {
        return Platform{executor, wallClock, transport, theme.store, keychain, notifier, push, opener, bundle};
    }

    ThemeStore theme;
    Executor executor;
    rt::ExecutorScope scope{executor};
    rt::FixedWallClock wallClock{Date{787000000}};
    testsupport::FakeTransport transport;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::TestPushProvider push{executor};
    links::RecordingURLOpener opener;
    bundle::Bundle bundle = bundle::Bundle::withInfo({});
};

// An unconfigured store on in-memory parts whose defaults also hold the theme, and a test driver showing `content`
// with the store, the theme and an image loader without network or cache handed down.
struct StoreScreen : StorePlatform<rt::ManualExecutor> {
    explicit StoreScreen(std::function<ui::View()> content) {
        store = std::make_shared<AppStore>(platform());
        loader = std::make_shared<FoodImageLoader>(transport, bundle, std::nullopt);
        host = std::make_unique<ui::TestHost>(executor, [this, content] {
            return ui::NavigationStack(content())
                .environmentObject(store)
                .environmentObject(loader)
                .environmentObject(theme.source);
        });
    }
    ~StoreScreen() { host.reset(); }

    void rebuild() {
        host->tree().setNeedsRebuild();
        host->settle();
    }

    std::shared_ptr<AppStore> store;
    std::shared_ptr<FoodImageLoader> loader;
    std::unique_ptr<ui::TestHost> host;
};

inline CartLine bagLine(std::int64_t quantity, std::optional<bool> pricingResolved = true) {
    CartLine line;
    line.id = QUuid::createUuid();
    line.menuItemID = QStringLiteral("italian-beef");
    line.name = QStringLiteral("Italian Beef");
    line.unitPriceCents = 1195;
    line.quantity = quantity;
    line.pricingResolved = pricingResolved;
    return line;
}

inline APIStatus openStatus(std::int64_t prepMinutes) {
    return APIStatus{true, QStringLiteral("Open for pickup"), true, true, std::nullopt, prepMinutes};
}

}  // namespace designtest
