/*
 * Builds a repeatable menu, puts it into a store shown by a real window, and drives that window
 * with wheel events while counting painted frames. The constructor fills the store, show() then
 * opens the tab and records its scroll view, and the scroll methods work on that recorded id, so
 * show() has to come first. Collected screen times end up as medians in the benchmark's counters.
 */
#include "menu_bench_support.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "screens/menu/menu_home_view.h"
#include "support/store_arranger.h"
#include "ui/presentation.h"

namespace menubench {

namespace {

// The literals 12 and 6 in generatedMenu are the lengths of these two tables and must change with
// them.
const char* const kFillings[] = {"pastrami", "corned beef", "turkey", "roast beef", "ham", "salami",
                                 "chicken", "tuna", "egg", "mozzarella", "cheddar", "jalapeño"};
const char* const kCategories[] = {"Hot sandwiches", "Cold sandwiches", "Salads", "Soups", "Sides", "Drinks"};

// Takes a copy because nth_element reorders it. An even count gives the upper middle: the third
// smallest of four.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

QList<MenuItem> generatedMenu(int count) {
    QList<MenuItem> menu;
    menu.reserve(count);
    for (int i = 0; i < count; ++i) {
        MenuItem m;
        m.id = QStringLiteral("item-%1").arg(i);
        const QString filling = QString::fromUtf8(kFillings[i % 12]);
        m.name = QStringLiteral("%1 No. %2").arg(filling, QString::number(i));
        m.category = QString::fromUtf8(kCategories[i % 6]);
        // The second filling differs from the first for every item: 7i + 3 and i differ by 6i + 3,
        // which is odd and so no multiple of 12.
        m.description = QStringLiteral("House %1 with %2 on rye, pickles and mustard.")
                            .arg(filling, QString::fromUtf8(kFillings[(i * 7 + 3) % 12]));
        // Prices run from 600 to 1999 cents. Item 38 costs 600 + 1406 % 1400 = 606, shown as $6.06
        // thanks to the two-digit padding.
        m.priceCents = 600 + (i * 37) % 1400;
        m.priceDisplay = QStringLiteral("$%1.%2").arg(m.priceCents / 100).arg(m.priceCents % 100, 2, 10, QLatin1Char('0'));
        m.isPopular = i % 17 == 0;
        menu << m;
    }
    return menu;
}

MenuWindow::MenuWindow(int count) {
    store = std::make_shared<AppStore>(parts.platform());
    testsupport::arrange(store->menu, generatedMenu(count));
    window->tree().rootEnvironment().setObject(store);
}

void MenuWindow::open(const QString& key) {
    window->setRoot([key] { return ui::NavigationStack(ui::KeyedScreen<MenuHomeView>(key)); });
}

void MenuWindow::show(const QString& key) {
    window->resize(kWindowWidth, kWindowHeight);
    open(key);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    window->activateWindow();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    window->updateNow();
    // Left until the layout has settled, since the search compares content heights.
    scroller = findScrollView();
}

QLineEdit* MenuWindow::searchEditor() {
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (edit->placeholderText() == QStringLiteral("Search menu or ingredient")) return edit;
    return nullptr;
}

QLineEdit* MenuWindow::focusedSearch(benchmark::State& state) {
    QLineEdit* search = searchEditor();
    if (!search) {
        state.SkipWithError("no search field editor");
        return nullptr;
    }
    search->setFocus();
    QCoreApplication::processEvents();
    return search;
}

std::uint64_t MenuWindow::findScrollView() const {
    // The tab's own scroll view: the tallest content.
    std::uint64_t id = 0;
    // Below zero, so that even an empty scroll view is chosen over none; with none the id stays 0.
    double tallest = -1;
    window->tree().forEachElement([&](const ui::Element& e) {
        if (e.kind != ui::NodeKind::scrollView) return;
        const double height = window->tree().scrollContentSize(e.id).height;
        if (height > tallest) {
            tallest = height;
            id = e.id;
        }
    });
    return id;
}

double MenuWindow::scrollOffset() const { return window->tree().scrollOffset(scroller).y; }

double MenuWindow::contentHeight() const { return window->tree().scrollContentSize(scroller).height; }

// One pixel of slack absorbs rounding: content 5000 high counts as scrolled out from offset 4155,
// not 4156.
bool MenuWindow::atBottom() const { return scrollOffset() + kWindowHeight + 1 >= contentHeight(); }

bool MenuWindow::scrollOneScreen() {
    // Read before the event is sent, so a frame painted during sendEvent also counts.
    const std::uint64_t before = window->framesPainted();
    const QPointF at(kWindowWidth / 2.0, kWindowHeight * 0.6);
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(0, -kScreen), QPoint(), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &wheel);
    return waitForFrame([this] { return window->framesPainted(); }, before);
}

void MenuWindow::scrollToTop() {
    window->tree().setScrollOffset(scroller, {});
    // A paint left pending here could end the next scrollOneScreen wait early, as that accepts any
    // new frame.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    window->updateNow();
}

bool waitForFrame(const std::function<std::uint64_t()>& frames, std::uint64_t before) {
    for (int turn = 0; frames() == before; ++turn) {
        // The limit counts turns of the event loop, not time.
        if (turn == 100000) return false;
        QCoreApplication::processEvents();
    }
    return true;
}

void waitForFrame(const std::function<std::uint64_t()>& frames, std::uint64_t before, benchmark::State& state) {
    if (!waitForFrame(frames, before)) state.SkipWithError("no painted frame");
}

void ScrollTimes::report(benchmark::State& state, double addedMegabytes, double addedHeapMegabytes) const {
    const std::size_t n = milliseconds.size();
    const auto block = [&](std::size_t from) {
        // Pulls the start back so the block holds fifty screens: of 120, top is 0-49, middle
        // 35-84, bottom 70-119. With fifty or fewer, all three cover the whole list.
        from = std::min(from, n > 50 ? n - 50 : 0);
        return median({milliseconds.begin() + std::ptrdiff_t(from),
                       milliseconds.begin() + std::ptrdiff_t(std::min(n, from + 50))});
    };
    double total = 0;
    for (double ms : milliseconds) total += ms;
    state.counters["screens"] = double(n);
    state.counters["total_s"] = total / 1000;
    state.counters["top_ms"] = block(0);
    // The test keeps the unsigned subtraction from wrapping on short lists.
    state.counters["middle_ms"] = block(n / 2 > 25 ? n / 2 - 25 : 0);
    state.counters["bottom_ms"] = block(n);
    state.counters["added_MB"] = addedMegabytes;
    state.counters["heap_MB"] = addedHeapMegabytes;
}

}  // namespace menubench
