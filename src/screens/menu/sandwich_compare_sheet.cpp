// The compare sheet: its choice rules, its selection mode and its comparison mode.
#include <QSet>

#include "design/components/deli_primary_button_style.h"
#include "design/images/food_image.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "platform/text/comparison.h"
#include "platform/text/trimming.h"
#include "screens/item/item_detail_view.h"
#include "screens/menu/menu_sheets.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/scroll.h"
#include "ui/views.h"

// Lets a customer pick menu items and then read them one under another in full. body() puts one of
// two columns in a navigation stack, and showingComparison decides which: the searchable list of
// rows to tick, or the cards of the chosen items. A pick goes through toggleSelection into the
// caller's list by way of the selectionIDs binding, while the count, the limit and the cards come
// from offeredSelectionIDs, which checks that list against items. The query and the mode belong to
// the sheet, the choice to the caller and the favourites to the store.
QStringList menuRowKeys(const QList<MenuItem>& items) {
    QStringList keys;
    keys.reserve(items.size());
    QHash<QString, int> seen;
    for (const MenuItem& item : items) {
        // A first lookup inserts 0, and the postfix increment hands back the count before this
        // item, so n is 0 for the first item with an id.
        const int n = seen[item.id]++;
        // Three items with the id "a" get the keys "a", "a#1" and "a#2". The keys stand in the
        // order of the items, so a caller can pair them by index.
        keys.append(n == 0 ? item.id : item.id + QLatin1Char('#') + QString::number(n));
    }
    return keys;
}

// Inside the parentheses the names mean the parameters, which hide the members, so each argument
// is moved into the member of the same name.
SandwichCompareSheet::SandwichCompareSheet(QList<MenuItem> items, ui::Binding<QStringList> selectionIDs)
    : items(std::move(items)), selectionIDs(std::move(selectionIDs)) {}

// Replaces the items and the binding and leaves query and showingComparison alone, so a rebuild of
// the caller does not throw the customer out of a search or a comparison.
void SandwichCompareSheet::update(QList<MenuItem> newItems, ui::Binding<QStringList> newSelectionIDs) {
    items = std::move(newItems);
    selectionIDs = std::move(newSelectionIDs);
}

// The store is looked up in the environment at each call and not kept in a member.
AppStore& SandwichCompareSheet::store() const { return environmentObject<AppStore>(); }

// MARK: Choice rules

QStringList SandwichCompareSheet::offeredSelectionIDs() const {
    // The ids go into a set first, so checking each chosen id does not walk the whole menu again.
    QSet<QString> offered;
    for (const MenuItem& item : items) offered.insert(item.id);
    QStringList ids;
    // Walking the choice and not the menu is what keeps the picking order. With items a, b, c and
    // the choice c, x, a, c the result is c, a: x is not offered and the second c is a repeat.
    for (const QString& id : selectionIDs.get())
        if (offered.contains(id) && !ids.contains(id)) ids.append(id);
    return ids;
}

QList<MenuItem> SandwichCompareSheet::selectedItems() const {
    // Goes through the choice in its own order and looks each id up in items, so the cards follow
    // the picking order and not the menu's.
    QList<MenuItem> chosen;
    for (const QString& id : offeredSelectionIDs())
        for (const MenuItem& item : items)
            if (item.id == id) {
                // The first item with the id is taken and the inner loop ends, so a menu that
                // repeats an id still gives one card for it.
                chosen.append(item);
                break;
            }
    return chosen;
}

QList<MenuItem> SandwichCompareSheet::searchResults() const {
    // A blank query, spaces included, lists all the items. Any other query is matched as typed,
    // without trimming, and an item is found when its name, category or description contains it.
    const QString& q = query.get();
    if (text::isBlank(q)) return items;
    QList<MenuItem> found;
    for (const MenuItem& item : items)
        if (text::localizedCaseInsensitiveContains(item.name, q) ||
            text::localizedCaseInsensitiveContains(item.category, q) ||
            text::localizedCaseInsensitiveContains(item.description, q))
            found.append(item);
    return found;
}

// Reads the caller's list directly. For an item out of items this gives the same answer as
// offeredSelectionIDs, without building the set of offered ids for each row.
bool SandwichCompareSheet::isSelected(const MenuItem& item) const { return selectionIDs.get().contains(item.id); }

// A chosen item is never blocked, so a full choice can still be reduced. The >= also covers a
// caller's list that already names more than three offered items.
bool SandwichCompareSheet::isBlocked(const MenuItem& item) const {
    return selectionCount() >= selectionLimit && !isSelected(item);
}

void SandwichCompareSheet::toggleSelection(const QString& id) {
    // Works on a copy: the caller's list changes only through selectionIDs.set below.
    QStringList ids = selectionIDs.get();
    if (ids.contains(id)) {
        // Taking an item out comes before the limit check, so it works with three items chosen.
        // The other ids stay as they are, in their order.
        ids.removeOne(id);
        selectionIDs.set(ids);
        return;
    }
    // With a, x, b chosen and x no longer offered, picking c stores a, b, c. The limit is measured
    // on a, b, so the stale x does not use up a place.
    QStringList offered = offeredSelectionIDs();
    // With three offered items chosen the press changes nothing and the caller's list is not
    // written. The rows are disabled by the same rule in isBlocked; this check holds for a call
    // from elsewhere too.
    if (offered.size() >= selectionLimit) return;
    // Ids of items no longer offered are left out here, so the list never holds more than three.
    offered.append(id);
    selectionIDs.set(offered);
}

// Runs when the sheet appears and judges the choice by the items held at that moment, so an empty
// items list empties the caller's choice as well. Ids that go stale later stay in the list until
// the next pick and are skipped by offeredSelectionIDs meanwhile.
void SandwichCompareSheet::pruneSelection() {
    QSet<QString> offered;
    for (const MenuItem& item : items) offered.insert(item.id);
    QStringList kept;
    for (const QString& id : selectionIDs.get())
        if (offered.contains(id)) kept.append(id);
    selectionIDs.set(kept);
}

// Changes the mode alone. The choice and the query stay, so going back to edit shows the same
// search with the same rows ticked.
void SandwichCompareSheet::setShowingComparison(bool showing) { showingComparison = showing; }

void SandwichCompareSheet::clearQuery() { query = QString(); }

// Calls the action that body() stored, so body() must have run first; the buttons that lead here
// are made by that same build.
void SandwichCompareSheet::dismissSheet() { dismissAction_(); }

// Goes straight to the store and does not touch the choice: a heart pressed on a card leaves the
// comparison as it is.
void SandwichCompareSheet::toggleFavorite(const QString& id) { store().toggleFavorite(id); }

// MARK: Frame

ui::View SandwichCompareSheet::body() {
    // Fetched at every build and kept in a member, because the Close and Done handlers run later,
    // outside body().
    dismissAction_ = dismiss();
    return ui::NavigationStack(rootContent());
}

ui::View SandwichCompareSheet::rootContent() {
    // The title follows the same flag that content() and toolbarContent() read, so title, buttons
    // and column change together.
    const bool comparing = showingComparison.get();
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(), content()})
        .navigationTitle(comparing ? QStringLiteral("Compare items") : QStringLiteral("Choose items"))
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .toolbar(toolbarContent())
        .navigationDestination<MenuItem>([](const MenuItem& item) { return itemDetailScreen(item); })
        .onAppear([this] { pruneSelection(); });
}

// Just one of the two columns is built at a time; the hidden one costs nothing and holds no state
// that could be lost, since query and choice live outside it.
ui::View SandwichCompareSheet::content() { return showingComparison.get() ? comparisonColumn() : selectionColumn(); }

std::vector<ui::ToolbarItem> SandwichCompareSheet::toolbarContent() {
    // The leading place is filled in both modes, and what its button does depends on the mode.
    // Done joins it only during a comparison.
    std::vector<ui::ToolbarItem> toolbar{ui::ToolbarItem{ui::ToolbarPlacement::leading, cancellationButton()}};
    if (showingComparison.get()) toolbar.push_back(ui::ToolbarItem{ui::ToolbarPlacement::trailing, doneButton()});
    return toolbar;
}

ui::View SandwichCompareSheet::cancellationButton() {
    // During a comparison this button leads back to the selection and does not close the sheet;
    // closing from there is what Done is for.
    if (showingComparison.get())
        return ui::Button(QStringLiteral("Edit"), [this] { setShowingComparison(false); });
    return ui::Button(QStringLiteral("Close"), [this] { dismissSheet(); });
}

ui::View SandwichCompareSheet::doneButton() {
    return ui::Button(ui::Text(QStringLiteral("Done")).font(ui::Font::body().weight(ui::FontWeight::semibold)),
                      [this] { dismissSheet(); });
}

// MARK: Selection mode

ui::View SandwichCompareSheet::selectionColumn() {
    // The compare button sits in a bottom inset of the scroll view and not in the list, so it
    // stays in reach however long the menu is. It has a background of its own because rows scroll
    // behind it.
    ui::View pinned = ruledAlong(ui::VStack(ui::HAlign::center, 0, {compareButton()})
                                     .padding(ui::EdgeInsets{12, 16, 12, 16})
                                     .background(ui::ColorView(backgroundColor()).ignoresSafeArea()),
                                 ui::Edge::top, borderColor(), thickRuleWidth());
    return ui::ScrollView(selectionList(), ui::Axis::vertical, true)
        .safeAreaInset(ui::Edge::bottom, pinned, 0, ui::HAlign::center);
}

ui::View SandwichCompareSheet::selectionList() {
    // Searched once and kept: searchResults works afresh at each call, and the keys and rows below
    // must be paired by index from one and the same list.
    const QList<MenuItem> results = searchResults();
    ui::View rows;
    if (results.isEmpty()) {
        rows = ui::Text(QStringLiteral("No menu items match this search."))
                   .font(runningTextFont())
                   .foreground(mutedForegroundColor())
                   .fixedSize(false, true)
                   .padding(16);
    } else {
        // Bare item ids would give two rows the same identity in a menu that repeats an id. The
        // repeat numbers count within the results, not within the whole menu.
        const QStringList keys = menuRowKeys(results);
        std::vector<ui::View> children;
        children.reserve(results.size());
        for (qsizetype i = 0; i < results.size(); ++i) children.push_back(selectionRow(results[i]).id(keys[i]));
        rows = ui::Group(std::move(children));
    }
    // The search field has a fixed id, so its identity does not depend on the rows below it, which
    // change with each keystroke. The bottom padding leaves room after the last row.
    return ui::LazyVStack(ui::HAlign::leading, 0, {selectionHeader(), searchField().id(QStringLiteral("compare-search")), rows})
        .padding(ui::Edges::bottom, 84);
}

ui::View SandwichCompareSheet::selectionHeader() const {
    // The 3 in the counter and the "two or three" in the text below are written out, so a change
    // of selectionLimit has to be carried over to both by hand.
    ui::View titleRow = ui::HStack(
        ui::VAlign::firstTextBaseline, std::nullopt,
        {ui::Text(QStringLiteral("COMPARE MENU ITEMS"))
             .font(displayFont(28))
             .fixedSize(false, true)
             .accessibilityHeader()
             .layoutPriority(1),
         ui::Spacer(),
         ui::Text(QStringLiteral("%1 / 3").arg(selectionCount()))
             .font(ui::Font::headline().monospacedDigit())
             .foreground(accentColor())
             .fixedSize()});
    ui::View column = ui::VStack(
        ui::HAlign::leading, 6,
        {titleRow, ui::Text(QStringLiteral("Choose two or three items. The comparison shows the menu name, category, "
                                           "price and complete description."))
                       .font(runningTextFont())
                       .foreground(mutedForegroundColor())
                       .fixedSize(false, true)});
    return ruledAlong(column.padding(16).maxWidth(ui::Alignment::leading()).background(
                          ui::ColorView(panelFill()).ignoresSafeArea()),
                      ui::Edge::bottom, borderColor(), thickRuleWidth());
}

ui::View SandwichCompareSheet::searchField() {
    // The clear button depends on isEmpty, while searchResults tests for blank: a query of spaces
    // lists all the items but still offers the button to remove the spaces.
    ui::View clear = query->isEmpty()
                         ? ui::View()
                         : ui::Button(ui::SystemImage(QStringLiteral("xmark")).foreground(foregroundColor()),
                                      [this] { clearQuery(); })
                               .buttonStyle(ui::plainButtonStyle())
                               .accessibilityLabel(QStringLiteral("Clear comparison search"));
    ui::FrameLimits tall;
    tall.minHeight = 50;
    ui::View row = ui::HStack(ui::VAlign::center, 9,
                              {ui::SystemImage(QStringLiteral("magnifyingglass")),
                               ui::TextField(QStringLiteral("Search menu"), ui::bind(query))
                                   .textInputAutocapitalization(ui::Capitalization::never)
                                   .autocorrectionDisabled(),
                               clear})
                       .padding(ui::Edges::horizontal, 12)
                       .padding(ui::Edges::vertical, 10)
                       .frame(tall)
                       .background(panelFill());
    return outlined(row, borderColor(), thinStrokeWidth()).padding(16);
}

ui::View SandwichCompareSheet::selectionRow(const MenuItem& item) {
    // Both flags are worked out once here and used for the look, the disabled state and the spoken
    // hint, so these cannot disagree within one build.
    const bool selected = isSelected(item);
    const bool blocked = isBlocked(item);
    // The handler keeps a copy of the id and not the item: item refers to an element of a list
    // local to selectionList, which is gone by the time of a press.
    return ui::Button(selectionRowLabel(item, selected), [this, id = item.id] { toggleSelection(id); })
        .buttonStyle(ui::plainButtonStyle())
        .disabled(blocked)
        .opacity(blocked ? 0.42 : 1)
        // The hint says what a press does now: a chosen row is taken out again.
        .accessibilityHint(blocked    ? QStringLiteral("Remove another item before selecting this one")
                           : selected ? QStringLiteral("Removes this item from the comparison")
                                      : QStringLiteral("Selects this item for comparison"))
        .accessibilityChoice(ui::ChoiceKind::checkBox, selected);
}

// The parameter hides the method of the same name, so the label shows the state selectionRow
// passed in and does not ask again.
ui::View SandwichCompareSheet::selectionRowLabel(const MenuItem& item, bool isSelected) const {
    ui::View texts = ui::VStack(
        ui::HAlign::leading, 3,
        {ui::Text(text::uppercased(item.name))
             .font(displayFont(17))
             .multilineTextAlignment(ui::TextAlignment::leading)
             .fixedSize(false, true),
         ui::Text(text::uppercased(item.category) + QStringLiteral(" / ") + item.priceDisplay)
             .font(codeFont())
             .foreground(mutedForegroundColor())
             .fixedSize(false, true)});
    // The mark's shape differs as well as its colour, so a chosen row can be told without relying
    // on colour.
    ui::View mark = isSelected ? ui::SystemImage(QStringLiteral("checkmark.square.fill")).foreground(accentColor())
                               : ui::SystemImage(QStringLiteral("square")).foreground(mutedForegroundColor());
    ui::View row = ui::HStack(ui::VAlign::center, 12,
                              {ui::View(FoodImage(item.imageName, ui::ContentMode::fill)).frame(68, 68).clipped(),
                               texts.layoutPriority(1), ui::Spacer(), mark.font(ui::Font::title3())})
                       .padding(ui::Edges::horizontal, 16)
                       .padding(ui::Edges::vertical, 11)
                       .maxWidth(ui::Alignment::leading())
                       .background(ui::ColorView(isSelected ? backgroundColor().opacity(0.24) : panelFill())
                                       .ignoresSafeArea());
    return ruledAlong(row, ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth()).contentShape();
}

ui::View SandwichCompareSheet::compareButton() {
    // Counts offered items only, so the number on the button is the number of cards comparisonView
    // will make.
    const qsizetype n = selectionCount();
    return ui::Button(QStringLiteral("COMPARE %1 ITEMS").arg(n), [this] { setShowingComparison(true); })
        .buttonStyle(DeliPrimaryButtonStyle())
        .disabled(n < 2);
}

// MARK: Comparison mode

ui::View SandwichCompareSheet::comparisonColumn() { return ui::ScrollView(comparisonView(), ui::Axis::vertical, true); }

ui::View SandwichCompareSheet::comparisonView() {
    // Taken afresh at each build, so an item that leaves items during a comparison loses its card.
    const QList<MenuItem> chosen = selectedItems();
    std::vector<ui::View> cards;
    cards.reserve(chosen.size());
    // The plain id is enough as a key here, without menuRowKeys, because selectedItems gives each
    // id once.
    for (const MenuItem& item : chosen) cards.push_back(comparisonCard(item).id(item.id));
    ui::FrameLimits wide;
    wide.maxWidth = ui::infinity;
    wide.minHeight = 52;
    ui::View edit = outlined(ui::Button(ui::Text(QStringLiteral("EDIT SELECTION"))
                                            .font(labelFont(13))
                                            .foreground(accentColor())
                                            .frame(wide)
                                            .padding(ui::Edges::vertical, 8)
                                            .contentShape(),
                                        [this] { setShowingComparison(false); })
                                 .buttonStyle(ui::plainButtonStyle()),
                             borderColor(), themeBorderWidth())
                        .padding(16);
    // The edit button comes after the cards and does the same as the toolbar's Edit, so the end of
    // long descriptions also has a way back.
    return ui::LazyVStack(ui::HAlign::leading, 0, {comparisonHeader(), ui::Group(std::move(cards)), edit})
        .padding(ui::Edges::bottom, 24);
}

ui::View SandwichCompareSheet::comparisonHeader() const {
    ui::View column = ui::VStack(
        ui::HAlign::leading, 6,
        {ui::Text(QStringLiteral("ITEM COMPARISON")).font(displayFont(30)).fixedSize(false, true).accessibilityHeader(),
         ui::Text(QStringLiteral("The complete menu descriptions are shown without shortening or added classifications."))
             .font(runningTextFont())
             .foreground(mutedForegroundColor())
             .fixedSize(false, true)});
    return ruledAlong(column.padding(16).maxWidth(ui::Alignment::leading()).background(panelFill()), ui::Edge::bottom,
                      borderColor(), thickRuleWidth());
}

// The card's link carries the item itself. The navigationDestination for MenuItem in rootContent
// turns it into the item screen, pushed on the stack that body() makes, so it opens within the
// sheet.
ui::View SandwichCompareSheet::comparisonCard(const MenuItem& item) {
    ui::View top = ui::HStack(ui::VAlign::top, 12,
                              {ui::View(FoodImage(item.imageName, ui::ContentMode::fill)).frame(92, 92).clipped(),
                               comparisonTitles(item).layoutPriority(1), ui::Spacer(), favoriteButton(item)});
    // Every card has one: the name says which item it opens.
    ui::View link = ui::NavigationLink(viewItemLabel(), item)
                        .buttonStyle(ui::plainButtonStyle())
                        .accessibilityLabel(QStringLiteral("View ") + item.name);
    ui::View column = ui::VStack(ui::HAlign::leading, 12, {top, descriptionBlock(item), link});
    return ruledAlong(column.padding(16).maxWidth(ui::Alignment::leading()).background(panelFill()), ui::Edge::bottom,
                      borderColor(), thickRuleWidth());
}

ui::View SandwichCompareSheet::comparisonTitles(const MenuItem& item) const {
    ui::View price = ui::Text(item.priceDisplay).font(displayFont(20)).foreground(accentColor());
    // A resolved price is fixed in width and height and is not squeezed by its neighbours. Other
    // price text is fixed in height only, so it can wrap within the card.
    price = item.priceResolved ? price.fixedSize(true, true) : price.fixedSize(false, true);
    // The last entry is an empty view for an item without a variable price, so the starting price
    // note shows just where the price can vary.
    return ui::VStack(
        ui::HAlign::leading, 4,
        {ui::Text(text::uppercased(item.name)).font(displayFont(22)).fixedSize(false, true).accessibilityHeader(),
         ui::Text(text::uppercased(item.category)).font(codeFont()).foreground(mutedForegroundColor()).fixedSize(false, true),
         price,
         item.variablePrice
             ? ui::Text(QStringLiteral("STARTING PRICE")).font(codeFont()).foreground(mutedForegroundColor())
             : ui::View()});
}

ui::View SandwichCompareSheet::favoriteButton(const MenuItem& item) {
    const bool favorite = store().favoriteIDs->contains(item.id);
    // As in selectionRow, the handler holds a copy of the id and no reference to the item. The
    // spoken label names what a press will do, not the present state.
    return ui::Button(favoriteHeartLabel(item), [this, id = item.id] { toggleFavorite(id); })
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityLabel(favorite ? QStringLiteral("Remove from saved items") : QStringLiteral("Save item"));
}

ui::View SandwichCompareSheet::favoriteHeartLabel(const MenuItem& item) const {
    // Reads the same store list as favoriteButton, so the heart's shape and the button's spoken
    // label agree.
    const bool favorite = store().favoriteIDs->contains(item.id);
    return outlined(ui::SystemImage(favorite ? QStringLiteral("heart.fill") : QStringLiteral("heart"))
                        .foreground(accentColor())
                        .frame(42, 42)
                        .contentShape(),
                    borderColor(), thinStrokeWidth());
}

ui::View SandwichCompareSheet::descriptionBlock(const MenuItem& item) const {
    // No line limit is set, in keeping with the header's promise that descriptions are shown
    // without shortening.
    return ui::VStack(ui::HAlign::leading, 5,
                      {ui::Text(QStringLiteral("MENU DESCRIPTION")).font(labelFont(11)).tracking(0.5),
                       ui::Text(item.description)
                           .font(ui::Font::body().weight(ui::FontWeight::semibold))
                           .foreground(mutedForegroundColor())
                           .lineLimit(std::nullopt)
                           .fixedSize(false, true)});
}

ui::View SandwichCompareSheet::viewItemLabel() const {
    ui::FrameLimits tall;
    // A minimum and not a fixed height, so the row can grow with larger text.
    tall.minHeight = 44;
    return ui::HStack(ui::VAlign::center, std::nullopt,
                      {ui::Text(QStringLiteral("VIEW ITEM")).font(labelFont(12)), ui::Spacer(),
                       ui::SystemImage(QStringLiteral("arrow.right"))})
        .foreground(accentColor())
        .frame(tall)
        .padding(ui::Edges::vertical, 6)
        .contentShape();
}
