#pragma once

// What the Menu tab benchmarks share: a generated menu, the real Menu tab in a window over an in-memory store,
// the widget window they are measured beside (menu_list_view.h), and waits for painted frames.

#include <QLineEdit>
#include <QList>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/bench_common.h"
#include "model/menu/menu_item.h"
#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/net/transport.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/wall_clock.h"
#include "store/app_store.h"
#include "ui/host/host_window.h"

namespace menubench {

using benchcommon::NoNetwork;
using benchcommon::heapMegabytes;
using benchcommon::residentMegabytes;

struct Parts {
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::SystemWallClock wallClock;
    NoNetwork transport;
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener urlOpener;
    bundle::Bundle bundle = bundle::Bundle::withInfo(json::Value::object());

    Platform platform() {
        return Platform{executor, wallClock, transport, defaults, keychain, notifier, push, urlOpener, bundle};
    }
};

// Sandwiches, salads and drinks with names, categories, descriptions and prices; every 17th is popular.
QList<MenuItem> generatedMenu(int count);

// The window's size in both windows: a phone's.
inline constexpr int kWindowWidth = 390, kWindowHeight = 844;
// One screen scrolled at a time: the window's height less what stays pinned above the list.
inline constexpr int kScreen = kWindowHeight - 60;

// The real Menu tab in a navigation stack, over a store holding the generated menu.
struct MenuWindow {
    Parts parts;
    std::shared_ptr<AppStore> store;
    std::unique_ptr<ui::HostWindow> window = std::make_unique<ui::HostWindow>();

    explicit MenuWindow(int count);
    void open(const QString& key);
    // Shows the window at phone size with the tab opened under `key`.
    void show(const QString& key);
    QLineEdit* searchEditor();
    // The search field's editor with the keyboard focus; null (the run skipped) when there is none.
    QLineEdit* focusedSearch(benchmark::State& state);
    // The tab's scroll view, found once it is shown (finding it walks the whole tree).
    std::uint64_t scroller = 0;
    std::uint64_t findScrollView() const;
    double scrollOffset() const;
    double contentHeight() const;
    // One screen down with the wheel, as a person scrolls, until the frame that shows it is painted; false when
    // none was.
    bool scrollOneScreen();
    // Back to the top, untimed.
    void scrollToTop();
    bool atBottom() const;
};

// Runs the event loop until the count `frames` gives has moved past `before`; false when it never does.
bool waitForFrame(const std::function<std::uint64_t()>& frames, std::uint64_t before);
// The same, skipping the run when no frame comes.
void waitForFrame(const std::function<std::uint64_t()>& frames, std::uint64_t before, benchmark::State& state);

// Each screen's time of one scroll through a list, and what they come to: the medians of the first, middle and
// last fifty screens.
struct ScrollTimes {
    std::vector<double> milliseconds;
    void report(benchmark::State& state, double addedMegabytes, double addedHeapMegabytes) const;
};

}  // namespace menubench
