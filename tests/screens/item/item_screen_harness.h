/*
 * Builds a sample menu item, cart lines and saved usuals for the item screen tests, hosts the
 * screen over in-memory services and reads the outcome back from the element tree. A test makes an
 * `ItemScreen`, calls `present` or `pushScreen` to build the host, then drives that host and looks
 * up rows and groups by their ids. The hosted view shares the store and the `Opener` with the
 * test, so a commit shows in the store and a close in the opener's flags. Before one of those two
 * calls there is no host to use.
 */
#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <ostream>

#include "model/cart/saved_usual.h"
#include "model/menu/menu_item.h"
#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/json/value.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/wall_clock.h"
#include "screens/item/item_detail_view.h"
#include "store/app_store.h"
#include "support/element_search.h"
#include "support/fake_transport.h"
#include "support/store_arranger.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// beside QString. Inside `itemtest` it would not be found, and failed comparisons would lose the
// quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace itemtest {

using testsupport::arrange;

// A delta of 0 makes the option free. `std::nullopt` leaves its price unset, which is not the same
// thing; the fried egg is built that way.
inline MenuOption option(const QString& id, const QString& name, std::optional<std::int64_t> delta = 0) {
    MenuOption o;
    o.id = id;
    o.name = name;
    o.priceDeltaCents = delta;
    return o;
}

// Fills in only what the groups have in common. The customization flag, preselected options and
// exclusive sets keep their defaults until the caller changes the returned group.
inline MenuOptionGroup group(const QString& id, const QString& name, const QString& displayType, std::int64_t min,
                             std::int64_t max, QList<MenuOption> options) {
    MenuOptionGroup g;
    g.id = id;
    g.name = name;
    g.displayType = displayType;
    g.selectionMin = min;
    g.selectionMax = max;
    g.options = std::move(options);
    return g;
}

// A sandwich with one group of each kind: a required bread, a required spread, optional cheese with an exclusive
// pair, counted extras and removals.
inline MenuItem sandwich() {
    MenuItem m;
    m.id = QStringLiteral("reuben");
    m.name = QStringLiteral("Reuben");
    m.category = QStringLiteral("Hot sandwiches");
    // The cents and the display text are set separately and neither is derived from the other, so
    // a new price has to change both. Tests also look for "$12.00" on the page.
    m.priceCents = 1200;
    m.priceDisplay = QStringLiteral("$12.00");
    m.description = QStringLiteral("Corned beef, sauerkraut and Swiss on grilled rye.");
    m.imageName = QStringLiteral("reuben.jpg");

    MenuOptionGroup bread = group(QStringLiteral("bread"), QStringLiteral("Bread"), QStringLiteral("single-select"), 1, 1,
                                  {option(QStringLiteral("rye"), QStringLiteral("Rye")),
                                   option(QStringLiteral("sourdough"), QStringLiteral("Sourdough"), 50),
                                   option(QStringLiteral("gf-bread"), QStringLiteral("Gluten-free bread"), 200)});
    // Addressed by position: index 2 is the gluten-free bread. Reordering the list above would
    // mark another bread as sold out.
    bread.options[2].soldOut = true;

    // Needs at least one choice, like the bread, but allows two and takes part in the ingredient
    // search. A line is complete only when both groups have a choice, for example rye and mustard.
    MenuOptionGroup spread = group(QStringLiteral("spread"), QStringLiteral("Spread"), QStringLiteral("multi-select"), 1, 2,
                                   {option(QStringLiteral("russian"), QStringLiteral("Russian dressing")),
                                    option(QStringLiteral("mustard"), QStringLiteral("Brown mustard")),
                                    option(QStringLiteral("thousand"), QStringLiteral("Thousand island"))});
    spread.customization = true;

    MenuOptionGroup cheese = group(QStringLiteral("cheese"), QStringLiteral("Cheese"), QStringLiteral("multi-select"), 0, 2,
                                   {option(QStringLiteral("swiss"), QStringLiteral("Swiss"), 150),
                                    option(QStringLiteral("cheddar"), QStringLiteral("Cheddar"), 100),
                                    option(QStringLiteral("provolone"), QStringLiteral("Provolone"), 0)});
    cheese.customization = true;
    cheese.preselectedOptionIDs = {QStringLiteral("provolone")};
    // The maximum of 2 would by itself admit Swiss together with Cheddar. Only this set marks them
    // as alternatives; either still fits beside the preselected provolone.
    cheese.exclusiveOptionSets = {{QStringLiteral("swiss"), QStringLiteral("cheddar")}};

    MenuOptionGroup extras = group(QStringLiteral("extras"), QStringLiteral("Extras"), QStringLiteral("quantity-select"), 0, 50,
                                   {option(QStringLiteral("pickles"), QStringLiteral("Pickles"), 50),
                                    option(QStringLiteral("bacon"), QStringLiteral("Bacon"), 200),
                                    option(QStringLiteral("egg"), QStringLiteral("Fried egg"), std::nullopt)});
    extras.customization = true;
    // Pickles get a limit of 3 of their own, well under the group's 50, so a test can tell the
    // option's limit from the group's.
    extras.options[0].selectionMax = 3;

    MenuOptionGroup remove = group(QStringLiteral("remove"), QStringLiteral("Remove"), QStringLiteral("multi-select"), 0, 4,
                                   {option(QStringLiteral("no-kraut"), QStringLiteral("No sauerkraut")),
                                    option(QStringLiteral("no-onion"), QStringLiteral("No onion"))});
    remove.customization = true;
    // Deliberately different from the name: "red" occurs only here, which lets a search match by
    // ingredient and not by name.
    remove.options[1].ingredientID = QStringLiteral("red-onion");

    // The groups are copied into the item at this point, so changes to the local variables have to
    // come before it.
    m.optionGroups = {bread, spread, cheese, extras, remove};
    return m;
}

inline CartLine lineOf(const MenuItem& item, QStringList optionIDs, std::int64_t quantity = 1, QString note = {}) {
    CartLine l;
    l.id = QUuid::createUuid();
    l.menuItemID = item.id;
    l.name = item.name;
    l.imageName = item.imageName;
    // The item's base price without any option deltas: a line with sourdough still says 1200, not
    // 1250. Tests that need a priced line should not take it from here.
    l.unitPriceCents = item.priceCents;
    l.quantity = quantity;
    l.optionIDs = std::move(optionIDs);
    l.note = std::move(note);
    // Marks the price as settled whatever the item's own `priceResolved` says.
    l.pricingResolved = true;
    return l;
}

// A usual saved for `item`, as the store keeps it.
inline SavedUsual usualOf(const MenuItem& item, QStringList optionIDs, std::int64_t quantity = 1) {
    SavedUsual u;
    u.id = QUuid::createUuid();
    u.name = QStringLiteral("Friday lunch");
    // Goes through the item's own `makeCartLine`, unlike `lineOf`, which fills the fields by hand.
    // The result is dereferenced unchecked, so the options and quantity must be ones for which a
    // line is returned.
    u.line = *item.makeCartLine(quantity, optionIDs, {});
    return u;
}

// The theme's default colours, as the customer sees them without a published theme.
inline ui::Color accent() { return ui::Color::fromHex(u"#631723"); }
// Written out here and not read from the theme, so a changed default colour makes the tests fail.
// The opacity is part of the colour being compared.
inline ui::Color mutedText() { return ui::Color::fromHex(u"#181A17").opacity(0.72); }

using testsupport::below;
using testsupport::textsBelow;

// An option row as a person reads it: its check mark, whether it can be tapped, how strongly it is drawn.
struct Row {
    // Borrowed from the host's tree and not owned, so a `Row` must not outlive the host. It may be
    // null when the option is not on the page.
    const ui::Element* element = nullptr;
    const ui::Element* button() const { return below(element, ui::NodeKind::button); }
    bool chosen() const {
        const ui::Element* mark = below(element, ui::NodeKind::symbol);
        // Judged by the symbol's name. A row with another symbol, or with none, counts as not
        // chosen.
        return mark && mark->as<ui::SymbolNode>().name == QStringLiteral("checkmark.square.fill");
    }
    bool enabled() const { return button() && button()->isEnabled(); }
    double opacity() const {
        const ui::Element* t = below(element, ui::NodeKind::text);
        // A row without text reads as 0, the same as one drawn fully transparent.
        return t ? t->opacity : 0;
    }
    QStringList texts() const { return textsBelow(element); }
    QString hint() const {
        std::vector<const ui::Element*> queue{element};
        // A breadth-first walk, so the hint nearest the row's root wins. The loop uses an index
        // because the vector grows while it is read, and a null `element` ends it before the first
        // access.
        for (std::size_t i = 0; element && i < queue.size(); ++i) {
            if (queue[i]->kind == ui::NodeKind::accessibility && queue[i]->as<ui::AccessibilityNode>().hint)
                return *queue[i]->as<ui::AccessibilityNode>().hint;
            for (const ui::Element* k : queue[i]->children) queue.push_back(k);
        }
        return {};
    }
};

inline Row row(ui::TestHost& host, const QString& optionID) { return Row{host.find(ui::byKey(optionID)).element()}; }

// The texts of a group's header: upper-cased name, requirement label, selection summary.
inline QStringList groupHeader(ui::TestHost& host, const QString& groupID) {
    const ui::Element* section = host.find(ui::byKey(groupID)).element();
    // Relies on the header being the first button found in the section, ahead of the buttons in
    // the option rows. `toggleGroup` depends on the same order.
    const ui::Element* disclosure = below(section, ui::NodeKind::button);
    return textsBelow(disclosure);
}

inline bool groupIsOpen(ui::TestHost& host, const QString& groupID) {
    const ui::Element* section = host.find(ui::byKey(groupID)).element();
    const ui::Element* disclosure = below(section, ui::NodeKind::disclosure);
    // Reads the state of the disclosure and not which rows are visible. A section without a
    // disclosure also gives false, so a test for a folded group may want to check that the group
    // exists too.
    return disclosure && disclosure->as<ui::DisclosureNode>().isExpanded.get();
}

inline void toggleGroup(ui::TestHost& host, const QString& groupID) {
    const ui::Element* section = host.find(ui::byKey(groupID)).element();
    const ui::Element* header = below(section, ui::NodeKind::button);
    // Records the failure and returns without tapping; the calling test carries on with its next
    // statement.
    if (!header) {
        ADD_FAILURE() << "no header for " << groupID.toStdString();
        return;
    }
    // Taps this very element and not a text, because a group's name could match elsewhere on the
    // page. The second argument describes the element in words.
    host.tap(testsupport::theElement(header, QStringLiteral("the header of ") + groupID));
}

// The screen's opener in tests: a sheet raised by a flag, as the bag and the saved tab present the screen.
class Opener : public ui::ObservableObject {
public:
    // Starts true, so the sheet is up as soon as the host is built. The flag is bound to the
    // sheet, and `isOpen` reads it to learn whether the screen has closed itself.
    ui::Published<bool> isPresented{this, true};
    ui::Published<bool> isPushed{this, false};
};

// An item screen on an in-memory store and virtual time, presented in a sheet by `Opener`.
class ItemScreen {
public:
    // The services are members with initialisers or default constructors, so they are all ready
    // before this body hands them to the store.
    ItemScreen() {
        store = std::make_shared<AppStore>(
            Platform{storeExecutor, wallClock, transport, defaults, keychain, notifier, push, opener, bundle});
    }

    ui::TestHost& present(const MenuItem& item, std::optional<CartLine> line = std::nullopt,
                          std::optional<SavedUsual> usual = std::nullopt, ui::Size window = {390, 844}) {
        // A menu that already has the item is left as the test arranged it; otherwise the menu is
        // set up with this item alone.
        if (!store->menu->contains(item)) arrange(store->menu, QList<MenuItem>{item});
        // The view builder captures shared pointers and copies, not `this`, so it keeps the store
        // and the opener alive by itself.
        auto shell = sheet;
        auto s = store;
        // Calling this again replaces the host, after which references returned earlier are no
        // longer valid.
        host = std::make_unique<ui::TestHost>(
            [shell, s, item, line, usual] {
                return ui::Text(QStringLiteral("Underneath"))
                    .sheet(ui::bind(shell->isPresented), [item, line, usual] { return itemDetailScreen(item, line, usual); })
                    .environmentObject(s)
                    .environmentObject(shell);
            },
            window);
        host->settle();
        return *host;
    }

    // The screen pushed onto a navigation stack by a flag, as the menu tab opens a requested item.
    ui::TestHost& pushScreen(const MenuItem& item, std::optional<CartLine> line = std::nullopt) {
        if (!store->menu->contains(item)) arrange(store->menu, QList<MenuItem>{item});
        // Both flags are set before the host exists, so its first build already shows the screen
        // on the stack. In this mode `isOpen()` is false throughout; tests read `isPushed`
        // instead.
        sheet->isPresented = false;
        sheet->isPushed = true;
        auto shell = sheet;
        auto s = store;
        host = std::make_unique<ui::TestHost>([shell, s, item, line] {
            return ui::NavigationStack(ui::Text(QStringLiteral("Menu home"))
                                           .navigationDestination(ui::bind(shell->isPushed),
                                                                  [item, line] { return itemDetailScreen(item, line); }))
                .environmentObject(s)
                .environmentObject(shell);
        });
        host->settle();
        return *host;
    }

    ui::TestHost& h() { return *host; }
    bool isOpen() const { return sheet->isPresented.get(); }

    rt::ManualExecutor storeExecutor;
    // A fixed time, so results do not depend on the day the tests run.
    rt::FixedWallClock wallClock{Date{787000000}};
    testsupport::FakeTransport transport;
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    bundle::Bundle bundle = bundle::Bundle::withInfo(json::Value::object());
    std::shared_ptr<AppStore> store;
    std::shared_ptr<Opener> sheet = std::make_shared<Opener>();
    // Declared last so that it is destroyed first: the views go before the store, and the store
    // before the services it was built from. Keep this order when adding members.
    std::unique_ptr<ui::TestHost> host;
};

}  // namespace itemtest
