// The Menu tab with 1,000 and 10,000 generated items, offscreen: a key typed into its search field until the
// window has painted the frame that shows the filtered list, and opening the tab until its first frame. Beside
// each, a plain Qt Widgets window (a line edit over a list widget) that filters the same items the same way.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/net/transport.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/wall_clock.h"
#include "platform/text/comparison.h"
#include "screens/menu/menu_home_view.h"
#include "store/app_store.h"
#include "support/store_arranger.h"
#include "ui/host/host_window.h"
#include "ui/presentation.h"

using testsupport::arrange;

namespace {

class NoNetwork final : public net::Transport {
public:
    rt::Task<net::TransportResult> send(net::HTTPRequest) override {
        co_return std::unexpected(net::TransportError{net::TransportError::Kind::unreachable, {}});
    }
};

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

const char* const kFillings[] = {"pastrami", "corned beef", "turkey", "roast beef", "ham", "salami",
                                 "chicken", "tuna", "egg", "mozzarella", "cheddar", "jalapeño"};
const char* const kCategories[] = {"Hot sandwiches", "Cold sandwiches", "Salads", "Soups", "Sides", "Drinks"};

QList<MenuItem> generatedMenu(int count) {
    QList<MenuItem> menu;
    menu.reserve(count);
    for (int i = 0; i < count; ++i) {
        MenuItem m;
        m.id = QStringLiteral("item-%1").arg(i);
        const QString filling = QString::fromUtf8(kFillings[i % 12]);
        m.name = QStringLiteral("%1 No. %2").arg(filling, QString::number(i));
        m.category = QString::fromUtf8(kCategories[i % 6]);
        m.description = QStringLiteral("House %1 with %2 on rye, pickles and mustard.")
                            .arg(filling, QString::fromUtf8(kFillings[(i * 7 + 3) % 12]));
        m.priceCents = 600 + (i * 37) % 1400;
        m.priceDisplay = QStringLiteral("$%1.%2").arg(m.priceCents / 100).arg(m.priceCents % 100, 2, 10, QLatin1Char('0'));
        m.isPopular = i % 17 == 0;
        menu << m;
    }
    return menu;
}

void waitForFrame(ui::HostWindow& window, std::uint64_t before, benchmark::State& state) {
    for (int turn = 0; window.framesPainted() == before; ++turn) {
        if (turn == 100000) {
            state.SkipWithError("no painted frame");
            return;
        }
        QCoreApplication::processEvents();
    }
}

struct MenuWindow {
    Parts parts;
    std::shared_ptr<AppStore> store;
    std::unique_ptr<ui::HostWindow> window = std::make_unique<ui::HostWindow>();

    explicit MenuWindow(int count) {
        store = std::make_shared<AppStore>(parts.platform());
        arrange(store->menu, generatedMenu(count));
        window->tree().rootEnvironment().setObject(store);
    }
    void open(const QString& key) {
        window->setRoot([key] { return ui::NavigationStack(ui::KeyedScreen<MenuHomeView>(key)); });
    }
    QLineEdit* searchEditor() {
        for (auto* edit : window->findChildren<QLineEdit*>())
            if (edit->placeholderText() == QStringLiteral("Search menu or ingredient")) return edit;
        return nullptr;
    }
    // Shows the window at phone size with the tab opened under `key`.
    void show(const QString& key) {
        window->resize(390, 844);
        open(key);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        window->activateWindow();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->updateNow();
    }
    // The search field's editor with the keyboard focus; null (the run skipped) when there is none.
    QLineEdit* focusedSearch(benchmark::State& state) {
        QLineEdit* search = searchEditor();
        if (!search) {
            state.SkipWithError("no search field editor");
            return nullptr;
        }
        search->setFocus();
        QCoreApplication::processEvents();
        return search;
    }
};

// Alternates one letter and its deletion. With the second argument 0 the letter is "p", which every generated
// description holds (the list stays as it is); with 1 it is "b", which about a third of the items hold (the list
// narrows to them and widens again with every key).
void keystrokes(benchmark::State& state, QWidget* editor, const std::function<std::uint64_t()>& frames,
                const std::function<void(std::uint64_t)>& wait) {
    const bool narrows = state.range(1) != 0;
    state.SetLabel(narrows ? "list narrows to 1/3" : "list stays whole");
    bool type = true;
    for (auto _ : state) {
        const std::uint64_t before = frames();
        QTest::keyClick(editor, type ? (narrows ? Qt::Key_B : Qt::Key_P) : Qt::Key_Backspace);
        type = !type;
        wait(before);
    }
}

void BM_MenuTab_KeystrokeToPaintedFrame(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("menu"));
    QLineEdit* search = m.focusedSearch(state);
    if (!search) return;
    keystrokes(state, search, [&] { return m.window->framesPainted(); },
               [&](std::uint64_t before) { waitForFrame(*m.window, before, state); });
}

// The first key typed into a freshly opened tab: what the screen prepares for searching on first need is in it.
void BM_MenuTab_FirstKeystrokeToPaintedFrame(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("warm-up"));
    int opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::uint64_t before = m.window->framesPainted();
        m.open(QString::number(++opened));
        waitForFrame(*m.window, before, state);
        QLineEdit* search = m.focusedSearch(state);
        if (!search) return;
        state.ResumeTiming();
        before = m.window->framesPainted();
        QTest::keyClick(search, Qt::Key_B);
        waitForFrame(*m.window, before, state);
    }
}

// A fresh screen each time (its state starts anew), built, laid out and painted into the window.
void BM_MenuTab_OpenToFirstFrame(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("warm-up"));
    int opened = 0;
    for (auto _ : state) {
        const std::uint64_t before = m.window->framesPainted();
        m.open(QString::number(++opened));
        waitForFrame(*m.window, before, state);
    }
}

// The same items in a line edit over a list widget, filtered with the same search comparison per keystroke.
class WidgetsMenu : public QWidget {
public:
    explicit WidgetsMenu(const QList<MenuItem>& items) : items_(items) {
        auto* layout = new QVBoxLayout(this);
        search = new QLineEdit(this);
        search->setPlaceholderText(QStringLiteral("Search menu or ingredient"));
        list = new QListWidget(this);
        list->setUniformItemSizes(true);
        for (const MenuItem& item : items_)
            list->addItem(item.name.toUpper() + QLatin1Char('\n') + item.category + QStringLiteral(" · ") + item.priceDisplay);
        layout->addWidget(search);
        layout->addWidget(list);
        list->viewport()->installEventFilter(this);
        connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { filter(text); });
    }
    void filter(const QString& text) {
        list->setUpdatesEnabled(false);
        for (int i = 0; i < items_.size(); ++i) {
            const MenuItem& item = items_[i];
            const bool shown = text.isEmpty() || text::localizedCaseInsensitiveContains(item.name, text) ||
                               text::localizedCaseInsensitiveContains(item.description, text) ||
                               text::localizedCaseInsensitiveContains(item.category, text);
            list->setRowHidden(i, !shown);
        }
        list->setUpdatesEnabled(true);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++frames;
        return QWidget::eventFilter(watched, event);
    }

    QLineEdit* search = nullptr;
    QListWidget* list = nullptr;
    std::uint64_t frames = 0;

private:
    QList<MenuItem> items_;
};

void waitForWidgetsFrame(WidgetsMenu& w, std::uint64_t before, benchmark::State& state) {
    for (int turn = 0; w.frames == before; ++turn) {
        if (turn == 100000) {
            state.SkipWithError("no painted frame");
            return;
        }
        QCoreApplication::processEvents();
    }
}

void BM_QtWidgetsList_KeystrokeToPaintedFrame(benchmark::State& state) {
    WidgetsMenu w(generatedMenu(int(state.range(0))));
    w.resize(390, 844);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.activateWindow();
    w.search->setFocus();
    QCoreApplication::processEvents();
    keystrokes(state, w.search, [&] { return w.frames; },
               [&](std::uint64_t before) { waitForWidgetsFrame(w, before, state); });
}

void BM_QtWidgetsList_OpenToFirstFrame(benchmark::State& state) {
    const QList<MenuItem> items = generatedMenu(int(state.range(0)));
    for (auto _ : state) {
        WidgetsMenu w(items);
        w.resize(390, 844);
        w.show();
        waitForWidgetsFrame(w, 0, state);
    }
}

BENCHMARK(BM_MenuTab_KeystrokeToPaintedFrame)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtWidgetsList_KeystrokeToPaintedFrame)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTab_FirstKeystrokeToPaintedFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTab_OpenToFirstFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtWidgetsList_OpenToFirstFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
