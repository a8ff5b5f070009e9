/*
 * Builds menu items and saved usuals as plain values and puts them into the store of a screen
 * harness that the fixture owns. A test fills the store through the fixture, shows the tab, then
 * queries or taps the returned host. Changes made after the tab is shown do not settle the host
 * themselves, so tests call settle() before they look again.
 */
#pragma once
// The Saved tab on the screens' harness, with a small menu: a plain club, a reuben that needs its bread, a soup.
#include "screens/saved/favorites_view.h"
#include "screens/screen_harness.h"
#include "support/store_arranger.h"

namespace screentest {

using testsupport::arrange;

inline MenuOption savedOption(const QString& id, const QString& name) {
    MenuOption o;
    o.id = id;
    o.name = name;
    o.priceDeltaCents = 0;
    return o;
}

inline MenuItem menuItem(const QString& id, const QString& name, std::int64_t cents) {
    MenuItem m;
    m.id = id;
    m.name = name;
    m.category = QStringLiteral("Sandwiches");
    m.description = name + QStringLiteral(" as the deli makes it.");
    m.priceCents = cents;
    // Cents become dollars with two fixed decimals: 1450 / 100.0 is 14.5, shown as "$14.50".
    m.priceDisplay = QStringLiteral("$%1").arg(cents / 100.0, 0, 'f', 2);
    return m;
}

inline MenuItem reuben() {
    MenuItem m = menuItem(QStringLiteral("reuben"), QStringLiteral("Reuben"), 1450);
    MenuOptionGroup bread;
    bread.id = QStringLiteral("bread");
    bread.name = QStringLiteral("Bread");
    bread.displayType = QStringLiteral("single-select");
    bread.selectionMin = 1;
    bread.selectionMax = 1;
    bread.options = {savedOption(QStringLiteral("rye"), QStringLiteral("Rye")),
                     savedOption(QStringLiteral("sourdough"), QStringLiteral("Sourdough"))};
    m.optionGroups = {bread};
    return m;
}

inline QList<MenuItem> savedMenu() {
    return {menuItem(QStringLiteral("club"), QStringLiteral("Club"), 1200), reuben(),
            menuItem(QStringLiteral("soup"), QStringLiteral("Chicken Soup"), 650)};
}

// A usual as the bag's "save as usual" leaves it.
inline SavedUsual usualOf(const MenuItem& item, const QString& name, QStringList optionIDs = {}, std::int64_t quantity = 1,
                          const QString& note = {}) {
    SavedUsual u;
    // A fresh id keeps two usuals of one item apart; tests find a card by this id as its key.
    u.id = QUuid::createUuid();
    u.name = name;
    // The result is dereferenced unchecked, so the choices must yield a line: a reuben is passed
    // its bread, such as {"rye"}.
    u.line = *item.makeCartLine(quantity, optionIDs, note);
    return u;
}

// Every text inside the view with that key, in order.
inline QStringList textsIn(ui::TestHost& host, const QString& key) {
    QStringList texts;
    // A std::function, so that the lambda can call itself by reference.
    std::function<void(const ui::Element*)> walk = [&](const ui::Element* e) {
        if (!e->placed) return;  // the arrangement a "first that fits" did not choose
        if (e->kind == ui::NodeKind::text) texts << e->title;
        for (const ui::Element* k : e->children) walk(k);
    };
    if (const ui::Element* e = host.find(ui::byKey(key)).element()) walk(e);
    return texts;
}

class SavedTab : public ::testing::Test {
protected:
    SavedTab() { arrange(h.st().menu, savedMenu()); }
    // Each call replaces the harness's host, so a reference from an earlier call dangles.
    ui::TestHost& showTab(ui::Size window = {390, 844}) {
        return h.show([] { return ui::Screen<FavoritesView>(); }, window);
    }
    // The set drops order and duplicates.
    void favor(QStringList ids) { arrange(h.st().favoriteIDs, QSet<QString>(ids.begin(), ids.end())); }
    void save(QList<SavedUsual> usuals) { arrange(h.st().savedUsuals, usuals); }
    // Positions follow savedMenu() until a test rearranges the menu: 1 is the reuben.
    MenuItem menu(int i) { return h.st().menu->at(i); }

    ScreenHarness h;
};

}  // namespace screentest
