#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/menu/menu_item.h"
#include "platform/observation/observable.h"
#include "ui/component.h"
#include "ui/graphics/font.h"
#include "ui/scroll.h"
#include "ui/view.h"

class AppStore;
struct SiteSection;

// The Menu tab's screen: the hero, the search bar, the category menu with the filter sheet, a summary of active
// filters, the pickup strip, the results with the compare sheet, and a closing note, under a pinned bar with the
// logo (or a way back to the search) and the bag button. Rows push the item screen.
class MenuHomeView final : public ui::Component {
public:
    static inline const QString searchAnchorID = QStringLiteral("menu-search");
    static inline const QString allCategory = QStringLiteral("All");
    static inline const QString popularCategory = QStringLiteral("Popular");
    // How long the scroll back to the search bar runs; the keyboard waits for the bar until then.
    static constexpr double revealDurationSeconds = 0.22;

    MenuHomeView();
    ~MenuHomeView() override;

    ui::View body() override;

    // Screen state.
    ui::Published<QString> searchText{this};
    ui::Published<QString> category{this, allCategory};
    ui::Published<QString> includeIngredients{this};
    ui::Published<QString> excludeIngredients{this};
    ui::Published<std::optional<std::int64_t>> maxStartingPriceCents{this};
    ui::Published<QStringList> comparisonIDs{this};
    ui::Published<bool> isShowingFilters{this, false};
    ui::Published<bool> isShowingComparison{this, false};
    ui::Published<bool> isSearchVisible{this, true};
    ui::Published<bool> shouldFocusSearchOnReveal{this, false};
    // Written by the scroll view as the customer scrolls; kept outside the published state so that scrolling
    // does not rebuild the screen. The screen's own writes go with a change that rebuilds it.
    std::optional<QString> menuScrollPosition;
    ui::Published<bool> isSearchFocused{this, false};
    // Counts the scrolls back to the search bar; each one drops its pending focus if the bar never came back.
    ui::Published<std::uint64_t> revealCount{this, 0};

    // Operations.
    void clearAllFilters();
    void clearSearch();
    void showFilters();
    void showComparison();
    void closeSheets();
    void revealSearch(const ui::ScrollProxy& proxy);
    void searchBarAppeared();
    void searchBarDisappeared();
    void searchTextChanged();
    // A write of the screen's own to the scroll position: the list brings that element to the top.
    void moveMenuScrollPosition(const QString& id);
    // The end of a scroll back to the search bar: a bar that did not come back takes no keyboard later.
    void revealEnded(std::uint64_t reveal);

    // Search and filter rules.
    static QStringList ingredientTerms(const QString& text);
    bool matches(const MenuItem& item) const;
    QList<MenuItem> filteredItems() const;
    QStringList categories() const;
    static bool isListedCategory(const QString& name);
    int activeFilterCount() const;
    bool hasAnyMenuFilter() const;
    // Texts derived from the filters.
    QString resultsTitle() const;
    static QString resultsCountText(qsizetype count);
    QString filterLabel() const;
    static QString categoryOptionText(const QString& choice);
    // Chosen items still on the menu: what the COMPARE label counts.
    qsizetype comparisonCount() const;

    // Site panels.
    const MenuItem* featuredItem() const;
    const MenuItem* builderItem() const;
    bool showsFeatured() const;
    bool showsFilmTile() const;
    bool showsFeaturedTile() const;
    bool showsBuilderTile() const;
    bool showsInterlude(qsizetype resultCount) const;
    bool isHeroHidden() const;
    QString heroHeadline() const;
    QString heroEyebrowText() const;
    QString heroSubheadText() const;
    QString searchPlaceholder() const;

    // View pieces.
    ui::View screenContent(const ui::ScrollProxy& proxy);
    ui::View scrollContainer();
    ui::View listStack();
    ui::View menuList();
    ui::View topBar(const ui::ScrollProxy& proxy);
    ui::View topBarLeading(const ui::ScrollProxy& proxy);
    ui::View searchButtonLabel() const;
    ui::View heroBlock();
    ui::View heroContent();
    ui::View heroEyebrow() const;
    ui::View heroSubhead() const;
    ui::View searchBar();
    ui::View searchBarContent();
    ui::View categoryFilterRow();
    std::vector<ui::View> categoryFilterRowContent();
    ui::View categoryMenu();
    ui::View filterButton();
    ui::View activeFilterSummary();
    ui::View activeFilterSummaryHeader();
    ui::View activeFilterRow(const QString& label, const QString& value) const;
    ui::View resultsHeadingBlock(qsizetype resultCount);
    ui::View resultsHeading(qsizetype resultCount) const;
    ui::View resultsHeadingRow(qsizetype resultCount);
    ui::View resultsHeadingColumn(qsizetype resultCount);
    ui::View compareButton();
    ui::View itemRow(qsizetype offset, const MenuItem& item, bool interludeHere);
    ui::View emptyResults();
    ui::View menuNote() const;
    ui::View interlude();
    ui::View filmTile();
    ui::View filmTileText() const;
    ui::View featuredTile(const MenuItem& item);
    ui::View featuredTileText(const MenuItem& item) const;
    ui::View builderTile(const MenuItem& item);
    ui::View builderTileText() const;
    ui::View itemDestination(const MenuItem& item) const;
    ui::View filterSheet();
    ui::View compareSheet();

private:
    struct Filter;
    struct ItemForms;
    struct MenuFacts;
    AppStore& store() const;
    // What the screen works out from the store's menu list, kept until the store holds another list.
    MenuFacts& facts() const;
    // Where the listed items stand in the menu, in order.
    std::vector<qsizetype> listedPositions() const;
    std::vector<qsizetype> listedPositions(const Filter& filter) const;
    // The same, found among the lists of the last filters when one of them was this one.
    std::shared_ptr<const std::vector<qsizetype>> recentListedPositions() const;
    const SiteSection* homeSection(const QString& id) const;
    bool isHomeSectionHidden(const QString& id) const;
    std::optional<QString> homeSectionLayout(const QString& id) const;
    QString homeFieldText(const QString& section, const QString& field, const QString& fallback,
                          qsizetype maxLength) const;
    ui::View withLayout(const QString& section, ui::View view) const;

    // The filtered list of this rebuild (positions in the menu), worked out once for every part that needs it,
    // and shared with the rows made from it.
    std::shared_ptr<const std::vector<qsizetype>> listed_ = std::make_shared<const std::vector<qsizetype>>();
    // The list's rows as last made and the listed items they were made for: handed to the list again while the
    // same items are listed (a keystroke that leaves the list as it was), so it need not look at each row.
    struct ListedRows;
    struct ListedItemRows;
    std::shared_ptr<const ListedRows> listedRows_;
    mutable std::shared_ptr<MenuFacts> facts_;
    struct RecentLists;
    mutable std::shared_ptr<RecentLists> recentLists_;
    // Lets a deferred focus task see whether the screen is still there.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
