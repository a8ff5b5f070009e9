// Typing into the Menu tab's search field and the filter sheet's two term fields key by key in the real window,
// as a customer does: every character arrives, the field keeps its editor and the keyboard focus while the list
// below it changes, and the search bar stays at the top of the list while its field has the focus.
#include <QCoreApplication>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "menu_screen_harness.h"
#include "support/store_arranger.h"
#include "ui/testing/window_test_host.h"

using testsupport::arrange;

namespace menutest {
namespace {

using namespace std::chrono_literals;
using ui::byKey;
using ui::byLabel;
using ui::byPlaceholder;
using ui::byRole;
using ui::byText;

const char* kSearch = "Search menu or ingredient";
const char* kInclude = "Example: pastrami, Swiss";
const char* kExclude = "Example: onion, bacon";

// The Menu tab at the root of its navigation stack in the real window, on the harness's in-memory store.
class MenuTyping : public ::testing::Test {
protected:
    MenuTyping() {
        arrange(fixture.store->menu, deliMenu() + longMenu(20));
        auto v = view;
        auto s = fixture.store;
        window = std::make_unique<ui::WindowTestHost>(fixture.executor, [v, s] {
            return ui::NavigationStack(ui::componentView(std::type_index(typeid(MenuHomeView)), [v] { return v; }, {}, {}))
                .environmentObject(s);
        });
    }
    ~MenuTyping() override { window.reset(); }

    ui::WindowTestHost& w() { return *window; }
    // How far the search bar stands below the top of the list's visible region.
    double barBelowListTop() {
        return w().find(byKey(MenuHomeView::searchAnchorID)).frame().y - w().find(byRole(ui::Role::scrollView)).frame().y;
    }
    // The mouse wheel over the list, as a person scrolls it.
    void scrollList(double dy) {
        const ui::Rect list = w().find(byRole(ui::Role::scrollView)).frame();
        const QPointF at(list.x + list.width / 2, list.y + list.height / 2);
        for (double left = dy; std::abs(left) >= 1; left -= std::clamp(left, -120.0, 120.0)) {
            const int step = int(std::clamp(left, -120.0, 120.0));
            QWheelEvent wheel(at, w().window().mapToGlobal(at), QPoint(0, -step), QPoint(), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&w().window(), &wheel);
            w().settle();
        }
    }
    bool searchFieldFocused() { return w().focusedField() == w().find(byPlaceholder(kSearch)).element()->id; }
    QString countLine() const {
        return QStringLiteral("%1 menu items match the current search and filters.").arg(view->filteredItems().size());
    }

    StoreFixture fixture;
    std::shared_ptr<MenuHomeView> view = std::make_shared<MenuHomeView>();
    std::unique_ptr<ui::WindowTestHost> window;
};

// One key at a time: after each the editor holds every key so far, the list below has changed to match, and the
// bar sits at the top of the list (the hero above it scrolled away at the first key).
TEST_F(MenuTyping, TheSearchFieldKeepsEveryKeyAndTheBarStaysOnTopWhileTheListChanges) {
    const double unscrolled = barBelowListTop();
    ASSERT_GT(unscrolled, 20);  // the hero stands above the bar
    const QWidget* editor = w().editor(byPlaceholder(kSearch));
    ASSERT_NE(editor, nullptr);

    const QString word = QStringLiteral("sandwich 1");
    QList<qsizetype> counts;
    for (qsizetype i = 0; i < word.size(); ++i) {
        w().typeKeys(byPlaceholder(kSearch), word.mid(i, 1));
        const QString typed = word.left(i + 1);
        EXPECT_EQ(w().editorText(byPlaceholder(kSearch)), typed);
        EXPECT_EQ(view->searchText.get(), typed);
        EXPECT_EQ(w().editor(byPlaceholder(kSearch)), editor) << typed.toStdString();
        EXPECT_TRUE(searchFieldFocused()) << typed.toStdString();
        EXPECT_NEAR(barBelowListTop(), 0, 1) << typed.toStdString();
        counts << view->filteredItems().size();
        EXPECT_TRUE(w().exists(byText(MenuHomeView::resultsCountText(counts.back())))) << typed.toStdString();
    }
    // "s" matches the deli's sandwiches and the generated ones; "sandwich 1" only Sandwich 1 and 10 to 19.
    EXPECT_GT(counts.front(), counts.back());
    EXPECT_EQ(counts.back(), 11);
    EXPECT_TRUE(w().find(byText("SANDWICH 10")).isVisible());
    EXPECT_FALSE(w().exists(byText("SANDWICH 2")));

    // Deleting key by key widens the list again in the same editor (the hot and cold sandwiches are back).
    for (int i = 0; i < 2; ++i) w().pressKey(Qt::Key_Backspace);
    EXPECT_EQ(view->searchText.get(), "sandwich");
    EXPECT_EQ(view->filteredItems().size(), 24);
    EXPECT_NEAR(barBelowListTop(), 0, 1);

    // A search that matches nothing shows the empty block right under the heading. The column is now shorter
    // than the window, so the list cannot hold the bar at its top (no on-screen keyboard takes room here): it
    // shows as much of the column as fits, and the field keeps its editor and the focus.
    w().typeKeys(byPlaceholder(kSearch), QStringLiteral("x\u00E9"));
    EXPECT_EQ(w().editorText(byPlaceholder(kSearch)), QStringLiteral("sandwichx\u00E9"));
    EXPECT_TRUE(w().find(byText("NO ITEMS FOUND")).isVisible());
    EXPECT_EQ(w().editor(byPlaceholder(kSearch)), editor);
    EXPECT_TRUE(searchFieldFocused());
    EXPECT_LE(barBelowListTop(), unscrolled + 1);
    // The next keys bring the results back, and the bar to the top with them.
    for (int i = 0; i < 2; ++i) w().pressKey(Qt::Key_Backspace);
    EXPECT_EQ(view->filteredItems().size(), 24);
    EXPECT_NEAR(barBelowListTop(), 0, 1);
    EXPECT_TRUE(searchFieldFocused());
}

// Scrolled away, the top bar's SEARCH button brings the bar back over 0.22 seconds and only then gives it the
// keyboard: the first key typed lands in the field without a click.
TEST_F(MenuTyping, BackToTheSearchThenTypingGoesStraightIntoTheField) {
    scrollList(2400);
    ASSERT_FALSE(view->isSearchVisible.get());
    w().tap(byLabel("Back to menu search"));
    w().advance(250ms);
    ASSERT_TRUE(view->isSearchVisible.get());
    ASSERT_TRUE(searchFieldFocused());
    EXPECT_NEAR(barBelowListTop(), 0, 1);

    w().typeKeys(byPlaceholder(kSearch), QStringLiteral("sandwich 1"));
    EXPECT_EQ(view->searchText.get(), "sandwich 1");
    EXPECT_TRUE(w().find(byText("11 items")).isVisible());
    EXPECT_TRUE(searchFieldFocused());
    EXPECT_NEAR(barBelowListTop(), 0, 1);
}

// The filter sheet's two term fields are bound to the tab: each key changes the count line in the sheet and the
// list behind it, while the field keeps its editor and focus. Return starts a new line, which also separates terms.
TEST_F(MenuTyping, TheTermFieldsKeepEveryKeyWhileTheCountFollows) {
    w().tap(byRole(ui::Role::button, "FILTER"));
    ASSERT_TRUE(w().exists(byText("Menu filters")));
    const QWidget* include = w().editor(byPlaceholder(kInclude));
    ASSERT_NE(include, nullptr);

    const QString terms = QStringLiteral("bread, fill");
    QList<qsizetype> counts;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        w().typeKeys(byPlaceholder(kInclude), terms.mid(i, 1));
        EXPECT_EQ(w().editor(byPlaceholder(kInclude)), include);
        EXPECT_EQ(view->includeIngredients.get(), terms.left(i + 1));
        EXPECT_TRUE(w().exists(byText(countLine()))) << terms.left(i + 1).toStdString();
        counts << view->filteredItems().size();
    }
    // "b" keeps the bacon, beef and basil sandwiches besides the generated ones; "bread, fill" only those.
    EXPECT_GT(counts.front(), counts.back());
    EXPECT_EQ(counts.back(), 20);
    EXPECT_TRUE(w().exists(byRole(ui::Role::button, "CLEAR ALL FILTERS")));

    // Two lines, each a term; the field grows with them and the list empties at the second one.
    const double oneLine = w().find(byPlaceholder(kExclude)).frame().height;
    w().typeKeys(byPlaceholder(kExclude), QStringLiteral("onion\n"));
    EXPECT_EQ(view->filteredItems().size(), 20);
    EXPECT_GT(w().find(byPlaceholder(kExclude)).frame().height, oneLine);
    w().typeKeys(byPlaceholder(kExclude), QStringLiteral("filling"));
    EXPECT_EQ(view->excludeIngredients.get(), "onion\nfilling");
    EXPECT_EQ(MenuHomeView::ingredientTerms(view->excludeIngredients.get()), (QStringList{"onion", "filling"}));
    EXPECT_EQ(w().editorText(byPlaceholder(kExclude)), "onion\nfilling");
    EXPECT_TRUE(view->filteredItems().isEmpty());
    EXPECT_TRUE(w().exists(byText(countLine())));
    // The include field still holds what was typed into it.
    EXPECT_EQ(w().editorText(byPlaceholder(kInclude)), terms);
}

}  // namespace
}  // namespace menutest
