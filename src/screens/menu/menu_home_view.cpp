// The Menu tab's screen: its frame, the pinned top bar, the column of the list and the search bar's machinery.
#include "screens/menu/menu_home_view.h"

#include <QHash>
#include <algorithm>
#include <chrono>

#include "design/components/cart_toolbar_button.h"
#include "design/images/deli_logo_view.h"
#include "design/panels/deli_panel_border.h"
#include "design/components/menu_item_row.h"
#include "design/panels/owner_section_layout.h"
#include "design/components/pickup_strip.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/runtime/sleep.h"
#include "platform/runtime/task_handle.h"
#include "platform/text/currency.h"
#include "screens/item/item_detail_view.h"
#include "screens/menu/menu_facts.h"
#include "screens/menu/menu_sheets.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/views.h"

namespace {

// The unlimited maximum lets a control stretch over the width it is offered, and the minimum
// height is a floor rather than a fixed size, so larger text can still make the control taller.
ui::FrameLimits wideAndAtLeast(double minHeight) {
    ui::FrameLimits limits;
    limits.maxWidth = ui::infinity;
    limits.minHeight = minHeight;
    return limits;
}

// Sets the height's floor alone and leaves the width as it is, which suits the SEARCH button: it
// stays as wide as its label.
ui::FrameLimits atLeast(double minHeight) {
    ui::FrameLimits limits;
    limits.minHeight = minHeight;
    return limits;
}

// A list row with a scope of its own: what it reads (favourites, theme) re-evaluates the rows alone, and a row
// kept from the last keystroke is not evaluated again when the list around it changes.
class MenuListRow final : public ui::Component {
public:
    // The row takes the item by value and keeps its own copy, so it does not depend on the menu
    // facts that the item was read from staying in place.
    explicit MenuListRow(MenuItem item) : item_(std::move(item)) {}
    void update(MenuItem item) { item_ = std::move(item); }
    ui::View body() override { return MenuItemRow(item_); }

private:
    MenuItem item_;
};

}  // namespace

// The one way to make an item's row: the on-demand source and itemRow both come through here, so
// the third item looks the same with the interlude under it as without.
ui::View menuListRow(const MenuItem& item) { return ui::Screen<MenuListRow>(item); }

namespace {

// Lets the current update finish, then gives the search field the keyboard, unless the screen went away.
rt::Task<void> focusSearchAfterUpdate(MenuHomeView* view, std::weak_ptr<int> alive) {
    // The screen may be destroyed during this wait, and view is a plain pointer. The token is a
    // by-value parameter, so it lives with the coroutine and can be asked before view is touched
    // again.
    co_await rt::yield();
    if (alive.expired()) co_return;
    // Focus is given once per request: clearing the flag right after means that the next time the
    // bar scrolls into view it does not bring up the keyboard.
    view->isSearchFocused = true;
    view->shouldFocusSearchOnReveal = false;
}

// Waits out the scroll back to the search bar, then tells the screen it ended.
rt::Task<void> endRevealAfterScroll(MenuHomeView* view, std::uint64_t reveal) {
    // The task also runs when the screen first shows, with the count still at 0. No scroll back
    // has been asked for then, so there is nothing to end.
    if (reveal == 0) co_return;
    // Ending the wait before the bar has come into view would clear the focus request too soon,
    // and the SEARCH button would scroll without opening the keyboard. A longer scroll animation
    // needs a longer wait here.
    co_await rt::sleep(std::chrono::milliseconds(220));
    view->revealEnded(reveal);
}

}  // namespace

MenuHomeView::MenuHomeView() = default;
MenuHomeView::~MenuHomeView() = default;

AppStore& MenuHomeView::store() const { return environmentObject<AppStore>(); }

// MARK: Operations

void MenuHomeView::clearSearch() { searchText = QString(); }

void MenuHomeView::showFilters() { isShowingFilters = true; }

void MenuHomeView::showComparison() { isShowingComparison = true; }

// Run when the store's transient presentation revision changes, so both flags are lowered without
// asking which sheet is up.
void MenuHomeView::closeSheets() {
    isShowingFilters = false;
    isShowingComparison = false;
}

// The flag is raised before the scroll starts, because the search bar may appear while the scroll
// is running and searchBarAppeared reads the flag at that moment. If the bar never appears,
// revealEnded takes the request back.
void MenuHomeView::revealSearch(const ui::ScrollProxy& proxy) {
    shouldFocusSearchOnReveal = true;
    moveMenuScrollPosition(searchAnchorID);
    ui::withAnimation(ui::Animation::easeOut(revealDurationSeconds),
                      [&] { proxy.scrollTo(searchAnchorID, ui::UnitPoint::top(), true); });
    // The count is the id of the task in screenContent, so raising it starts a fresh wait for this
    // scroll. The first tap takes it from 0 to 1, and endRevealAfterScroll later reports back with
    // 1.
    revealCount = revealCount.get() + 1;
}

// Withdraws the focus request of a scroll that did not bring the bar back. If the button is tapped
// twice, the wait for reveal 1 finds the count at 2 and leaves the newer request alone.
void MenuHomeView::revealEnded(std::uint64_t reveal) {
    // A later scroll back has its own wait; a bar that came back has taken its focus already.
    if (reveal != revealCount.get() || isSearchVisible.get()) return;
    // Without this a request that came to nothing would linger, and scrolling up by hand much
    // later would suddenly open the keyboard.
    shouldFocusSearchOnReveal = false;
}

void MenuHomeView::searchBarAppeared() {
    // Set before the early return, because the top bar needs it to swap the SEARCH button for the
    // logo whether or not focus was asked for.
    isSearchVisible = true;
    // Spawning needs an executor on the current thread; without one the request stays pending and
    // no task is started.
    if (!shouldFocusSearchOnReveal.get() || !rt::hasCurrentExecutor()) return;
    rt::spawn(focusSearchAfterUpdate(this, lifetime_));
}

// Makes the top bar offer the SEARCH button in the logo's place.
void MenuHomeView::searchBarDisappeared() { isSearchVisible = false; }

// While the user types, the list is held at the search bar, so a shrinking or growing result list
// does not carry the field away. A change of text without focus leaves the scroll position where
// it is.
void MenuHomeView::searchTextChanged() {
    if (isSearchFocused.get()) moveMenuScrollPosition(searchAnchorID);
}

// The position is a plain value, so assigning it does not update the screen by itself. An
// unchanged id returns early and saves an evaluation; an unset position differs from each id and
// goes through.
void MenuHomeView::moveMenuScrollPosition(const QString& id) {
    if (menuScrollPosition == id) return;
    menuScrollPosition = id;
    publishChange();  // the scroll view follows at the next layout
}

// MARK: Frame

ui::View MenuHomeView::body() {
    // Has to come first: menuList and the filter sheet both read through listed_, and the result
    // count, the rows and the interlude of one evaluation must come from the same positions.
    listed_ = recentListedPositions();
    return ui::ScrollViewReader([this](const ui::ScrollProxy& proxy) { return screenContent(proxy); });
}

ui::View MenuHomeView::screenContent(const ui::ScrollProxy& proxy) {
    AppStore& s = store();
    // The top bar is a safe area inset, so the list starts below it while the bar itself stays
    // put, and the system's navigation bar is hidden in its favour. The proxy is passed on to the
    // bar because its SEARCH button is what scrolls the list.
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(), scrollContainer()})
        .navigationDestination<MenuItem>([this](const MenuItem& item) { return itemDestination(item); })
        .safeAreaInset(ui::Edge::top, topBar(proxy), 0, ui::HAlign::center)
        .navigationBarHidden(true)
        .navigationBarTitleInline()
        .sheet(ui::bind(isShowingFilters), [this] { return filterSheet(); })
        .sheet(ui::bind(isShowingComparison), [this] { return compareSheet(); })
        .onChange(s.transientPresentationRevision.get(), [this] { closeSheets(); })
        .task(revealCount.get(), [this, reveal = revealCount.get()] { return endRevealAfterScroll(this, reveal); });
}

ui::View MenuHomeView::scrollContainer() {
    // The setter stores the position without publishing a change. Ordinary scrolling therefore
    // does not re-evaluate the screen, while moves made by the screen go through
    // moveMenuScrollPosition, which does publish.
    ui::Binding<std::optional<QString>> position{[this] { return menuScrollPosition; },
                                                 [this](std::optional<QString> top) { menuScrollPosition = std::move(top); }};
    return ui::ScrollView(listStack(), position, true)
        .scrollDismissesKeyboardInteractively()
        .onChange(searchText.get(), [this] { searchTextChanged(); });
}

ui::View MenuHomeView::listStack() {
    return ui::LazyVStack(ui::HAlign::leading, 0, {menuList()})
        .padding(ui::Edges::horizontal, 16)
        .padding(ui::Edges::bottom, 24);
}

// What the last evaluation without an interlude produced, kept so that menuList can hand out the
// same view again. Facts and positions are the key it is checked against, and results is valid
// only for that pair.
struct MenuHomeView::ListedRows {
    std::shared_ptr<const MenuFacts> facts;
    std::shared_ptr<const std::vector<qsizetype>> positions;
    ui::View results;
};

// The listed items as the list's rows, made as the list needs them. Keys as menuRowKeys gives them: an id shared
// by several items is numbered in list order. The rows keep the listed positions (the screen's own, shared) and
// the numbers of the few rows whose id an earlier row has; a key and the identity slot of its id come from the
// menu's facts when asked, so a keystroke that changes a long list neither copies nor hashes every id again, and
// a long list keeps nothing per row but its position.
struct MenuHomeView::ListedItemRows final : ui::RowSource {
    // Shared ownership keeps the menu alive for as long as the list holds these rows, even after
    // the screen has moved on to newer facts.
    std::shared_ptr<const MenuFacts> facts;
    std::shared_ptr<const std::vector<qsizetype>> positions;
    std::vector<std::pair<std::uint32_t, int>> copies;  // (row, its number) where the number is not 0, by row
    // This is a position in the menu, not a row number, which is why make compares it with the
    // looked-up position. The initial -1 matches no item.
    qsizetype interludeAt = -1;  // the item whose row carries the interlude, made already
    ui::View interludeRow;

    ListedItemRows(std::shared_ptr<const MenuFacts> f, std::shared_ptr<const std::vector<qsizetype>> listed)
        : facts(std::move(f)), positions(std::move(listed)) {
        QHash<QString, int> seen;  // only ids that several items have
        // For listed ids A, B, A, A the copies become (2, 1) and (3, 2): the first A counts as 0
        // and is not recorded, and B is skipped before any hashing. Rows are visited in ascending
        // order, which leaves copies sorted as the search in copyOf needs.
        for (std::size_t i = 0; i < positions->size(); ++i) {
            const qsizetype at = (*positions)[i];
            if (!facts->ids.isShared(at)) continue;
            if (const int copy = seen[facts->menu[at].id]++; copy > 0) copies.emplace_back(std::uint32_t(i), copy);
        }
    }
    int copyOf(std::size_t index) const {
        // With no repeated ids, the search is skipped altogether.
        if (copies.empty()) return 0;
        // Finds the first entry at or after the row, which is a hit only if the row is equal. With
        // (2, 1) and (3, 2), row 1 lands on the entry for 2 and gives 0, row 3 gives 2, and row 4
        // reaches the end and gives 0.
        const auto at = std::lower_bound(copies.begin(), copies.end(), index,
                                         [](const std::pair<std::uint32_t, int>& c, std::size_t row) { return c.first < row; });
        return at != copies.end() && at->first == index ? at->second : 0;
    }

    std::size_t size() const override { return positions->size(); }
    // The first row of an id keeps the plain id and later ones get a suffix, so A listed three
    // times gives A, A#1 and A#2. Two rows with one key could not be told apart by the list.
    QString key(std::size_t index) const override {
        const QString& id = facts->menu[(*positions)[index]].id;
        const int copy = copyOf(index);
        return copy > 0 ? QString(id + QLatin1Char('#') + QString::number(copy)) : id;
    }
    // The slot stands for the plain id, which belongs to the first row that has it. A later copy
    // reports none, or two rows would claim one identity.
    std::optional<std::uint64_t> slot(std::size_t index) const override {
        if (copyOf(index) > 0) return std::nullopt;
        return facts->idSlot((*positions)[index]);
    }
    // Comparing the shared pointers first avoids walking two long position lists that are one and
    // the same. Different facts count as different keys without a closer look. The interlude plays
    // no part, since it changes what the third row shows but not its key.
    bool sameKeys(const ui::RowSource& other) const override {
        // The keys follow from the menu and the positions alone.
        if (const auto* same = dynamic_cast<const ListedItemRows*>(&other))
            return same->facts == facts && (same->positions == positions || *same->positions == *positions);
        return RowSource::sameKeys(other);
    }
    // Called for a single row when the list needs it, so the cost of a long menu is spread over
    // scrolling. Only the interlude's row is handed out ready made.
    ui::View make(std::size_t index) const override {
        const qsizetype at = (*positions)[index];
        return at == interludeAt ? interludeRow : menuListRow(facts->menu[at]);
    }
};

ui::View MenuHomeView::menuList() {
    const qsizetype count = qsizetype(listed_->size());
    // Decided once, as the answer settles both whether the kept rows may be reused and whether the
    // third row is built differently.
    const bool interludeShown = showsInterlude(count);
    ui::View results;
    if (count > 0) {
        facts();  // made for the store's list now, and held by the rows below
        // Takes a share in the facts after the call above has brought them up to date; reading
        // facts_ before that call could pick up those of an older menu.
        std::shared_ptr<const MenuFacts> f = facts_;
        // Without the interlude, the rows depend on nothing but the listed items.
        if (!interludeShown && listedRows_ && listedRows_->facts == f && *listedRows_->positions == *listed_) {
            // Same facts and equal positions mean equal rows, so the earlier view is returned as
            // it was. This is the case when a keystroke changes the search text but not which
            // items match.
            results = listedRows_->results;
            listed_ = listedRows_->positions;  // one copy of the same positions
        } else {
            auto source = std::make_shared<ListedItemRows>(f, listed_);
            // The third row carries the interlude, made now; the others are made as the list needs them.
            if (interludeShown) {
                // Index 2 is the third row. It is in range because showsInterlude has already
                // refused fewer than four results.
                source->interludeAt = (*listed_)[2];
                // Has to be made here because the interlude reads the screen's texts, tiles and
                // theme, and the row source holds no reference to the screen.
                source->interludeRow = itemRow(2, f->menu[source->interludeAt], true);
            }
            // The source is given away here, so the interlude fields must be filled in before this
            // line.
            results = ui::RowsOnDemand(std::move(source));
            // Rows with an interlude are not kept: its texts and tiles can change while facts and
            // positions stay equal, and the comparison above would not notice. Storing null also
            // drops the rows kept earlier.
            listedRows_ = interludeShown ? nullptr : std::make_shared<const ListedRows>(ListedRows{f, listed_, results});
        }
    } else {
        // The kept rows are left untouched here, so a search that finds nothing and is then
        // corrected can still get its former rows back.
        results = emptyResults().id(QStringLiteral("menu-empty"));
    }
    // A fixed list of places: a block that comes and goes never moves the search field's place.
    return ui::Group({
        heroBlock().id(QStringLiteral("menu-hero")),
        searchBar(),
        categoryFilterRow().padding(ui::Edges::top, 8).id(QStringLiteral("menu-categories")),
        activeFilterCount() >= 1 ? activeFilterSummary().id(QStringLiteral("menu-active-filters")) : ui::View(),
        hasAnyMenuFilter() ? ui::View() : ui::View(PickupStrip()).padding(ui::Edges::top, 8).id(QStringLiteral("menu-pickup")),
        resultsHeadingBlock(count).id(QStringLiteral("menu-results")),
        results,
        menuNote().id(QStringLiteral("menu-note")),
    });
}

// Serves the links that carry a MenuItem as their value, among them the featured and the builder
// tile.
ui::View MenuHomeView::itemDestination(const MenuItem& item) const { return itemDetailScreen(item); }

// MARK: Top bar

ui::View MenuHomeView::topBar(const ui::ScrollProxy& proxy) {
    // The leading part takes the spare width, which holds the cart button at the far edge whether
    // the logo or the SEARCH button is showing. The background reaches up into the top safe area,
    // so list rows do not show through above the bar.
    ui::View row = ui::HStack(ui::VAlign::center, 12,
                              {topBarLeading(proxy).maxWidth(ui::Alignment::leading()), CartToolbarButton()})
                       .padding(ui::Edges::horizontal, 16)
                       .frame(atLeast(CartToolbarButton::barHeight))
                       .background(ui::ColorView(backgroundColor()).ignoresSafeArea(ui::Edges::top));
    return ruledAlong(row, ui::Edge::bottom, borderColor(), thickRuleWidth());
}

ui::View MenuHomeView::topBarLeading(const ui::ScrollProxy& proxy) {
    // With the search bar in view there is nothing to go back to, so the logo is shown. It is made
    // transparent rather than removed while the cart is open, which keeps its 156 by 86 place in
    // the bar.
    if (isSearchVisible.get()) {
        AppStore& s = store();
        return ui::View(DeliLogoView(s.api.siteAssetURL(s.siteContent->site.logo)))
            .frame(156, 86, ui::Alignment::leading())
            .opacity(s.isCartPresented.get() ? 0 : 1);
    }
    // The proxy is captured by value because the action runs long after this function and its
    // reference parameter are gone.
    return ui::Button(searchButtonLabel(), [this, proxy] { revealSearch(proxy); })
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityLabel(QStringLiteral("Back to menu search"));
}

ui::View MenuHomeView::searchButtonLabel() const {
    ui::View label = ui::Label(QStringLiteral("SEARCH"), QStringLiteral("magnifyingglass"))
                         .font(labelFont(11))
                         .lineLimit(1)
                         .padding(ui::Edges::horizontal, 12)
                         .frame(atLeast(48))
                         .foreground(foregroundColor())
                         .background(panelFill());
    return outlined(label, borderColor(), thinStrokeWidth());
}

// MARK: Hero and search bar

ui::View MenuHomeView::heroBlock() {
    // menuList still gives this empty view the hero's place, so hiding the section does not shift
    // the blocks after it.
    if (isHeroHidden()) return ui::View();
    return withLayout(QStringLiteral("hero"), ui::VStack(ui::HAlign::leading, 7, {heroContent()}))
        .padding(ui::Edges::top, 4);
}

ui::View MenuHomeView::searchBar() {
    // The id must be the one that revealSearch scrolls to and that the scroll position is set to.
    // It is attached outside the top padding, so the 8 points above the field belong to the target
    // as well.
    return searchBarContent()
        .padding(ui::Edges::top, 8)
        .id(searchAnchorID)
        // The bar's disappearance also runs when the whole screen goes, after this object may be gone.
        .onAppear([this, alive = std::weak_ptr<int>(lifetime_)] {
            // The weak token does not keep the screen alive; it only tells whether the captured
            // pointer may still be used.
            if (!alive.expired()) searchBarAppeared();
        })
        .onDisappear([this, alive = std::weak_ptr<int>(lifetime_)] {
            if (!alive.expired()) searchBarDisappeared();
        });
}

ui::View MenuHomeView::searchBarContent() {
    const QString placeholder = searchPlaceholder();
    // Focus moves both ways through one value: a tap in the field writes it, and
    // focusSearchAfterUpdate sets it to bring up the keyboard.
    ui::Binding<bool> focus{[this] { return isSearchFocused.get(); }, [this](bool on) { isSearchFocused = on; }};
    // The clear button exists only while there is text, with an empty view in its place otherwise,
    // so the field keeps its position in the row when the first letter is typed.
    ui::View clear = searchText->isEmpty()
                         ? ui::View()
                         : ui::Button(ui::SystemImage(QStringLiteral("xmark")).foreground(foregroundColor()).frame(44, 44),
                                      [this] { clearSearch(); })
                               .buttonStyle(ui::plainButtonStyle())
                               .accessibilityLabel(QStringLiteral("Clear menu search"));
    ui::View row = ui::HStack(ui::VAlign::center, 10,
                              {ui::SystemImage(QStringLiteral("magnifyingglass")).font(ui::Font::system(bodyTextStyle()).bold()),
                               ui::TextField(placeholder, ui::bind(searchText))
                                   .promptColor(mutedForegroundColor())
                                   .focused(focus)
                                   .textInputAutocapitalization(ui::Capitalization::never)
                                   .autocorrectionDisabled(),
                               clear})
                       .padding(ui::Edges::horizontal, 10)
                       .frame(wideAndAtLeast(52))
                       .background(panelFill());
    return outlined(row, borderColor(), themeBorderWidth());
}

// MARK: Category menu and filter button

ui::View MenuHomeView::categoryFilterRow() {
    // At accessibility sizes the column is used without measuring. At other sizes the row is tried
    // first and checked for width alone.
    if (ui::isAccessibilitySize(environment().dynamicTypeSize))
        return ui::VStack(ui::HAlign::center, 8, categoryFilterRowContent());
    // The two share the row equally, so the row fits only while half of it holds the wider one whole: on a
    // narrow window the category reads in full in the column rather than cut short in the row.
    return ui::ViewThatFits({ui::EqualWidthHStack(ui::VAlign::center, 8, categoryFilterRowContent()),
                             ui::VStack(ui::HAlign::center, 8, categoryFilterRowContent())},
                            true, false);
}

std::vector<ui::View> MenuHomeView::categoryFilterRowContent() { return {categoryMenu(), filterButton()}; }

ui::View MenuHomeView::categoryMenu() {
    const QString current = category.get();
    std::vector<ui::MenuAction> options;
    for (const QString& choice : categories()) {
        ui::MenuAction option;
        option.title = categoryOptionText(choice);
        // The category's name is copied into the action, because the loop's reference is gone by
        // the time an option is picked.
        option.action = [this, choice] { category = choice; };
        // Marks the option that equals the current category, so at most the matching entries carry
        // the tick.
        if (choice == current) option.symbol = QStringLiteral("checkmark");
        options.push_back(std::move(option));
    }
    ui::View label = ui::HStack(ui::VAlign::center, std::nullopt,
                                {ui::Text(categoryOptionText(current))
                                     .font(ui::Font::system(bodyTextStyle()).bold())
                                     .lineLimit(1)
                                     .fixedSize(false, true),
                                 ui::Spacer(), ui::SystemImage(QStringLiteral("chevron.up.chevron.down"))})
                         .foreground(foregroundColor())
                         .padding(ui::Edges::horizontal, 12)
                         .frame(wideAndAtLeast(48))
                         .background(panelFill());
    return ui::Menu(DeliPanelBorder(themeBorderWidth()).body(label), std::move(options))
        .accessibilityLabel(QStringLiteral("Menu category"))
        .accessibilityValue(current);
}

ui::View MenuHomeView::filterButton() {
    // One active filter is enough to change the button's background, the same threshold at which
    // menuList adds the summary of active filters.
    const bool active = activeFilterCount() >= 1;
    ui::View label = ui::HStack(ui::VAlign::center, 8,
                                {ui::SystemImage(QStringLiteral("line.3.horizontal.decrease")),
                                 ui::Text(filterLabel()).font(labelFont(12)), ui::Spacer()})
                         .padding(ui::Edges::horizontal, 12)
                         .frame(wideAndAtLeast(48))
                         .foreground(foregroundColor())
                         .background(active ? backgroundColor() : panelFill());
    return ui::Button(outlined(label, borderColor(), thinStrokeWidth()), [this] { showFilters(); })
        .buttonStyle(ui::plainButtonStyle());
}

// MARK: Active filters

ui::View MenuHomeView::activeFilterSummary() {
    // The fields are split into terms before the test for emptiness, so the rows follow from the
    // terms found and not from the raw text.
    const QStringList includes = ingredientTerms(includeIngredients.get());
    const QStringList excludes = ingredientTerms(excludeIngredients.get());
    const std::optional<std::int64_t> maximum = maxStartingPriceCents.get();
    // Each row is present only if its filter is. The price is tested for being set, not for its
    // amount, so a maximum of 0 would still be listed.
    ui::View column =
        ui::VStack(ui::HAlign::leading, 7,
                   {activeFilterSummaryHeader(),
                    includes.isEmpty() ? ui::View() : activeFilterRow(QStringLiteral("INCLUDES"), includes.join(u", ")),
                    excludes.isEmpty() ? ui::View() : activeFilterRow(QStringLiteral("EXCLUDES"), excludes.join(u", ")),
                    maximum ? activeFilterRow(QStringLiteral("STARTING PRICE"), QStringLiteral("Up to ") + text::formatUSD(*maximum))
                            : ui::View()})
            .padding(12)
            .maxWidth(ui::Alignment::leading())
            .background(panelFill());
    // The full-strength rule on top and the fainter one below enclose the panel. The last padding
    // comes after both, so the space of 8 lies above the upper rule and not inside it.
    return ruledAlong(ruledAlong(column, ui::Edge::top, borderColor(), thinStrokeWidth()), ui::Edge::bottom,
                      borderColor().opacity(0.58), thinStrokeWidth())
        .padding(ui::Edges::top, 8);
}

// CLEAR calls the same operation as the filter sheet and the CLEAR ALL button of the empty
// results.
ui::View MenuHomeView::activeFilterSummaryHeader() {
    return ui::HStack(ui::VAlign::center, std::nullopt,
                      {ui::Text(QStringLiteral("ACTIVE FILTERS")).font(labelFont(11)), ui::Spacer(),
                       ui::Button(ui::Text(QStringLiteral("CLEAR")).font(labelFont(10)).foreground(accentColor()),
                                  [this] { clearAllFilters(); })
                           .buttonStyle(ui::plainButtonStyle())});
}

// The label's fixed width of 86 makes the values of all the rows start at the same place, and a
// long list of ingredients wraps within its own column.
ui::View MenuHomeView::activeFilterRow(const QString& label, const QString& value) const {
    return ui::HStack(ui::VAlign::firstTextBaseline, 9,
                      {ui::Text(label)
                           .font(ui::Font::footnote().design(ui::FontDesign::monospaced).bold())
                           .foreground(accentColor())
                           .frame(86, std::nullopt, ui::Alignment::leading()),
                       ui::Text(value)
                           .font(runningTextFont())
                           .foreground(mutedForegroundColor())
                           .fixedSize(false, true)
                           .layoutPriority(1),
                       ui::Spacer()});
}

// MARK: Results heading

ui::View MenuHomeView::resultsHeadingBlock(qsizetype resultCount) {
    ui::View heading = ui::isAccessibilitySize(environment().dynamicTypeSize) ? resultsHeadingColumn(resultCount)
                                                                             : resultsHeadingRow(resultCount);
    // Room below as well as above, so the COMPARE outline and the count never run into the rule under them.
    ui::View ruled = ruledAlong(ruledAlong(heading.padding(ui::Edges::top, 10).padding(ui::Edges::bottom, 10), ui::Edge::top,
                                           borderColor(), thickRuleWidth()),
                                ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
    // This space lies outside the rules and sets the whole block off from what is above it, unlike
    // the paddings of 10 between the rules.
    return ruled.padding(ui::Edges::top, 12);
}

ui::View MenuHomeView::resultsHeading(qsizetype resultCount) const {
    return ui::VStack(ui::HAlign::leading, 2,
                      // The tab shows no navigation title: the results heading is its title.
                      {ui::Text(resultsTitle()).font(displayFont(27)).fixedSize(false, true).accessibilityHeader(1),
                       ui::Text(resultsCountText(resultCount))
                           .font(ui::Font::footnote().design(ui::FontDesign::monospaced).bold())
                           .foreground(mutedForegroundColor())});
}

// The button's label stretches without limit, so in the row it is capped at 144 to leave room for
// the title. When title and button still do not fit side by side, the column is used.
ui::View MenuHomeView::resultsHeadingRow(qsizetype resultCount) {
    ui::FrameLimits narrow;
    narrow.maxWidth = 144;
    return ui::ViewThatFits({ui::HStack(ui::VAlign::center, 10,
                                        {resultsHeading(resultCount), ui::Spacer(4), compareButton().frame(narrow)}),
                             resultsHeadingColumn(resultCount)},
                            true, false);
}

// No cap here: the button has a line to itself and may take its full width.
ui::View MenuHomeView::resultsHeadingColumn(qsizetype resultCount) {
    return ui::VStack(ui::HAlign::leading, 6, {resultsHeading(resultCount), compareButton()});
}

ui::View MenuHomeView::compareButton() {
    // The number appears only once something is picked: 0 gives COMPARE, 2 gives COMPARE 2. The
    // background changes at the same point.
    const qsizetype picked = comparisonCount();
    ui::View label = ui::HStack(ui::VAlign::center, 8,
                                {ui::SystemImage(QStringLiteral("rectangle.on.rectangle")),
                                 ui::Text(picked == 0 ? QStringLiteral("COMPARE")
                                                      : QStringLiteral("COMPARE ") + QString::number(picked))
                                     .font(labelFont(12))
                                     .lineLimit(1)
                                     .fixedSize(false, true)})
                         .padding(ui::Edges::horizontal, 12)
                         .frame(wideAndAtLeast(48))
                         .foreground(foregroundColor())
                         .background(picked > 0 ? backgroundColor() : panelFill());
    return ui::Button(outlined(label, borderColor(), thinStrokeWidth()), [this] { showComparison(); })
        .buttonStyle(ui::plainButtonStyle());
}

// MARK: Rows, empty block and note

ui::View MenuHomeView::itemRow(qsizetype, const MenuItem& item, bool interludeHere) {
    // The row number plays no part in the result; the flag alone decides.
    if (!interludeHere) return menuListRow(item);
    // The interlude is stacked into the item's own row instead of getting a row to itself, so the
    // number of rows stays equal to the number of listed positions and the keys need no exception.
    return ui::VStack(ui::HAlign::leading, 0,
                      {menuListRow(item),
                       ui::VStack(ui::HAlign::leading, 10, {interlude()}).padding(ui::Edges::vertical, 10)});
}

ui::View MenuHomeView::emptyResults() {
    // CLEAR ALL is offered only when there is something to clear. If the list is empty without any
    // filter, EDIT FILTERS stands alone.
    const bool anyFilter = hasAnyMenuFilter();
    ui::View actions = ui::HStack(
        ui::VAlign::center, 18,
        {ui::Button(ui::Text(QStringLiteral("EDIT FILTERS")).font(labelFont(12)).foreground(accentColor()),
                    [this] { showFilters(); })
             .buttonStyle(ui::plainButtonStyle()),
         anyFilter ? ui::Button(ui::Text(QStringLiteral("CLEAR ALL")).font(labelFont(12)).foreground(accentColor()),
                                [this] { clearAllFilters(); })
                         .buttonStyle(ui::plainButtonStyle())
                   : ui::View()});
    ui::View column = ui::VStack(ui::HAlign::leading, 10,
                                 {ui::Text(QStringLiteral("NO ITEMS FOUND")).font(displayFont(23)).fixedSize(false, true).accessibilityHeader(),
                                  ui::Text(QStringLiteral("Try changing the search, category or description filters."))
                                      .font(runningTextFont())
                                      .foreground(mutedForegroundColor())
                                      .fixedSize(false, true),
                                  actions})
                          .maxWidth(ui::Alignment::leading())
                          .padding(ui::Edges::vertical, 34);
    // Only a lower rule is drawn, as the results heading directly above already ends in one.
    return ruledAlong(column, ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

// Follows the rows and the empty block alike. The text is fixed here and does not come from the
// published page.
ui::View MenuHomeView::menuNote() const {
    return ui::HStack(ui::VAlign::top, 9,
                      {ui::Text(QStringLiteral("NOTE")).font(labelFont(10)).foreground(accentColor()),
                       ui::Text(QStringLiteral("Prices and availability may change. Please contact the deli directly "
                                               "with allergy questions before ordering."))
                           .font(runningTextFont())
                           .foreground(mutedForegroundColor())
                           .fixedSize(false, true)
                           .layoutPriority(1)})
        .padding(ui::Edges::vertical, 20);
}

// MARK: Sheets

ui::View MenuHomeView::filterSheet() {
    // The filters are handed over as bindings, so a change in the sheet lands in the screen's own
    // state. The result count is a plain number, taken from the positions that body last set.
    return ui::Screen<MenuFilterSheet>(store().menu.get(), qsizetype(listed_->size()), hasAnyMenuFilter(),
                                       std::function<void()>([this] { clearAllFilters(); }), ui::bind(includeIngredients),
                                       ui::bind(excludeIngredients), ui::bind(maxStartingPriceCents));
}

ui::View MenuHomeView::compareSheet() {
    // The picked ids are bound as well, so what is changed in the sheet is the screen's own
    // selection and not a copy of it.
    return ui::Screen<SandwichCompareSheet>(store().menu.get(), ui::bind(comparisonIDs));
}
