/*
 * Builds the Saved screen from two lists in the store, the menu items whose ids are favourites and
 * the saved usuals, and turns taps into store calls or into presentation state. Nothing derived is
 * cached: body, the empty-state test, the list and the switch each ask favoriteItems and
 * visibleCollection again, so they agree on what is shown. The screen's own fields drive the
 * sheets, the dialog and the rename alert: a handler sets a field, body's bindings present from
 * it, and clearing the field dismisses. The usual cards placed in the list set those same fields
 * from their actions.
 */
#include "screens/saved/favorites_view.h"

#include "design/components/cart_toolbar_button.h"
#include "design/components/empty_state.h"
#include "design/components/menu_item_row.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "screens/item/item_detail_view.h"
#include "screens/menu/menu_sheets.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/scroll.h"
#include "ui/views.h"

namespace {

// One row per collection, read in both directions. The text is also what the picker and the
// heading show, so changing it here changes the parsed value and the visible title together.
constexpr struct {
    FavoritesView::Collection collection;
    const char16_t* raw;
} kCollections[] = {
    {FavoritesView::Collection::usuals, u"My Usuals"},
    {FavoritesView::Collection::favorites, u"Favorites"},
};

}  // namespace

QString FavoritesView::rawValue(Collection collection) {
    for (const auto& c : kCollections)
        if (c.collection == collection) return QString::fromUtf16(c.raw);
    // Reached only by a value that has no row in the table; a new enumerator needs its row there
    // or its title comes out empty.
    return {};
}

// The match is exact, case included: "Favorites" gives favorites, while "favorites" gives nullopt.
std::optional<FavoritesView::Collection> FavoritesView::collectionFromRawValue(QStringView raw) {
    for (const auto& c : kCollections)
        if (raw == QStringView(c.raw)) return c.collection;
    return std::nullopt;
}

AppStore& FavoritesView::store() const { return environmentObject<AppStore>(); }

// Walks the menu rather than the ids, so the result is in menu order and an id whose item is not
// on the current menu is left out. With ids {a, x} and a menu of b, a, the result is just a.
QList<MenuItem> FavoritesView::favoriteItems() const {
    const AppStore& s = store();
    QList<MenuItem> items;
    for (const MenuItem& item : s.menu.get())
        if (s.favoriteIDs->contains(item.id)) items.append(item);
    return items;
}

// Falls back to the list that holds something without writing to collection, so the customer's
// choice survives. If usuals is chosen and the last one goes, favorites shows; when a usual is
// saved again, the screen is back on usuals. With both empty it answers favorites.
FavoritesView::Collection FavoritesView::visibleCollection() const {
    if (store().savedUsuals->isEmpty()) return Collection::favorites;
    if (favoriteItems().isEmpty()) return Collection::usuals;
    return collection.get();
}

ui::View FavoritesView::body() {
    AppStore& s = store();
    const ui::Binding<std::optional<SavedUsual>> editedUsual = ui::bind(usualToEdit);
    return ui::ZStack({savedContent()})
        .navigationTitle(s.siteContent->navigationLabel(QStringLiteral("saved"), QStringLiteral("Saved")))
        .navigationBarTitleInline()
        .navigationDestination<MenuItem>([](const MenuItem& item) { return itemDetailScreen(item); })
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}})
        .toolbarHeight(CartToolbarButton::barHeight)
        .toolbarBackground(backgroundColor())
        .sheet(ui::bind(isShowingComparison), [this] { return compareSheet(); })
        .sheet<SavedUsual>(
            editedUsual, [](const SavedUsual& usual) { return usual.id.toString(); },
            [this](const SavedUsual& usual) { return editSheet(usual); })
        .onChange(s.transientPresentationRevision.get(), [this] { closeTransientPresentations(); })
        .confirmationDialog(QStringLiteral("Remove all favorites?"), ui::bind(isConfirmingClear),
                            {ui::AlertAction{QStringLiteral("Clear favorites"), ui::ButtonRole::destructive,
                                             [this] { clearFavoritesAction(); }},
                             ui::AlertAction{QStringLiteral("Cancel"), ui::ButtonRole::cancel, {}}})
        .alertWithField(QStringLiteral("Rename My Usual"), ui::isPresent(ui::bind(editingUsual)),
                        QStringLiteral("Usual name"), ui::bind(editedUsualName), renameAlertActions(),
                        QStringLiteral("Choose a name for this sandwich."));
}

ui::View FavoritesView::savedContent() {
    // Favourites count here only while their items are on the menu, so ids alone do not keep the
    // empty state away.
    const bool nothingSaved = favoriteItems().isEmpty() && store().savedUsuals->isEmpty();
    return ui::ZStack({
        ui::ColorView(backgroundColor()).ignoresSafeArea(),
        nothingSaved
            ? ui::View(EmptyState(QStringLiteral("bookmark"), QStringLiteral("Nothing saved yet"),
                                  QStringLiteral("Save menu items with the heart, or save a fully customized sandwich "
                                                 "from your bag as My Usual."),
                                  QStringLiteral("Browse menu"), [this] { store().selectTab(0); }))
            : ui::ScrollView(savedList(), ui::Axis::vertical, true),
    });
}

// Both groups are built on each pass and one is placed. As savedContent comes here only when
// something is saved, favorites is visible only with at least one item, and the clear button never
// stands under an empty list.
ui::View FavoritesView::savedList() {
    AppStore& s = store();
    const QList<MenuItem> favorites = favoriteItems();
    const bool showsFavorites = visibleCollection() == Collection::favorites;
    const ui::Font bodyFont = ui::Font::system(bodyTextStyle());
    // A comparison needs two items, so with a single favourite the button gives way to an empty
    // view.
    ui::View favoriteRows = ui::Group({
        favorites.size() >= 2
            ? ui::Button(ui::Label(QStringLiteral("Compare favorites"), QStringLiteral("rectangle.on.rectangle"))
                             .font(bodyFont.bold())
                             .frame(ui::FrameLimits{.minHeight = 44}),
                         [this] { compareAction(); })
            : ui::View(),
        ui::ForEach(favorites, [](const MenuItem& item) { return item.id; },
                    [](const MenuItem& item) { return ui::View(MenuItemRow(item)); }),
        ui::Button(ui::Text(QStringLiteral("Clear favorites"))
                       .font(bodyFont.weight(ui::FontWeight::semibold))
                       .frame(ui::FrameLimits{.minHeight = 44}),
                   [this] { askToClearAction(); }, ui::ButtonRole::destructive),
    });
    ui::View usualRows = ui::Group({
        ui::Text(QStringLiteral("Saved with your ingredients, notes and quantity."))
            .font(runningTextFont())
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
        usualMessage.get() ? ui::Text(*usualMessage.get()).font(bodyFont.bold()).fixedSize(false, true) : ui::View(),
        ui::ForEach(s.savedUsuals.get(), [](const SavedUsual& usual) { return usual.id.toString(); },
                    [this](const SavedUsual& usual) { return usualCard(usual); }),
    });
    return ui::LazyVStack(ui::HAlign::leading, 8,
                          {collectionSwitch().id(QStringLiteral("collection")),
                           showsFavorites ? favoriteRows : ui::View(), showsFavorites ? ui::View() : usualRows})
        .padding(ui::EdgeInsets{12, 16, 12, 16});
}

ui::View FavoritesView::collectionSwitch() {
    // The same two tests as in visibleCollection: when both lists hold something, that method
    // returns collection unchanged, so the picker can be bound to the field directly and still
    // match the rows below it.
    if (!favoriteItems().isEmpty() && !store().savedUsuals->isEmpty()) {
        std::vector<ui::PickerOption<Collection>> options;
        for (Collection c : allCollections) options.push_back({c, rawValue(c)});
        // At accessibility text sizes the two titles may not fit side by side in segments, so the
        // picker becomes a menu.
        const ui::PickerStyle style = ui::isAccessibilitySize(environment().dynamicTypeSize) ? ui::PickerStyle::menu
                                                                                             : ui::PickerStyle::segmented;
        return ui::Picker(QStringLiteral("Saved collection"), ui::bind(collection), options, style)
            .frame(ui::FrameLimits{.minHeight = 44})
            .padding(ui::Edges::bottom, 4);
    }
    return ui::Text(rawValue(visibleCollection())).font(displayFont(26)).accessibilityHeader();
}

void FavoritesView::compareAction() { isShowingComparison = true; }

// Removes nothing yet: the flag opens body's dialog, and only the destructive button there goes on
// to clearFavoritesAction.
void FavoritesView::askToClearAction() { isConfirmingClear = true; }

void FavoritesView::clearFavoritesAction() {
    // The ids picked for comparison live in this screen and outlast the sheet, so they are emptied
    // along with the favourites they point to.
    comparisonIDs = QStringList{};
    store().clearFavorites();
}

ui::View FavoritesView::compareSheet() {
    // The favourites of the moment the sheet is built, so it follows later changes of the hearts.
    return ui::Screen<SandwichCompareSheet>(favoriteItems(), ui::bind(comparisonIDs));
}

// Looks the item up again by id because the usual carries only its own bag line, and the item
// screen needs the menu's present item as well as the usual being edited.
ui::View FavoritesView::editSheet(const SavedUsual& usual) {
    for (const MenuItem& item : store().menu.get())
        if (item.id == usual.line.menuItemID)
            return ui::NavigationStack(itemDetailScreen(item, std::nullopt, usual));
    // The item left the menu after EDIT SANDWICH was tapped: an empty sheet, which closes like any other.
    return ui::View();
}

// Resets just the four fields that present something. The chosen collection, the compared ids and
// the message above the cards stay as they were.
void FavoritesView::closeTransientPresentations() {
    isShowingComparison = false;
    isConfirmingClear = false;
    editingUsual = std::nullopt;
    usualToEdit = std::nullopt;
}

// The usual is copied into the Save action when the list is built, because editingUsual is already
// empty by the time the button acts. The name is not copied; saveRenameAction reads it from the
// field when it runs.
std::vector<ui::AlertAction> FavoritesView::renameAlertActions() {
    return {
        ui::AlertAction{QStringLiteral("Cancel"), ui::ButtonRole::cancel, [this] { editingUsual = std::nullopt; }},
        ui::AlertAction{QStringLiteral("Save"), ui::ButtonRole::none,
                        [this, usual = editingUsual.get()] { saveRenameAction(usual); }, isRenameSaveDisabled()},
    };
}

// A name of spaces alone is refused even when it is short enough. Length is counted in graphemes,
// so an accented letter made of two code points counts once.
bool FavoritesView::isRenameSaveDisabled() const {
    // The store trims the name; the limit counts the text as typed, spaces at the ends included.
    return text::isBlank(editedUsualName.get()) || text::graphemeCount(editedUsualName.get()) > SavedUsual::maxNameLength;
}

// Only the id is taken from the copy, so a change made to the usual's other contents while the
// alert was open is not written back over.
void FavoritesView::saveRenameAction(const std::optional<SavedUsual>& usual) {
    if (!usual) return;
    // A refused name (the usual was deleted meanwhile) closes the alert without a word.
    if (store().renameUsual(usual->id, editedUsualName.get())) editingUsual = std::nullopt;
}
