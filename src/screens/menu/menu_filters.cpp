// Which menu items the tab lists, the category choices, the filter counts and the texts that describe them.
#include <QHash>
#include <QSet>
#include <algorithm>

#include "platform/text/casing.h"
#include "platform/text/comparison.h"
#include "platform/text/trimming.h"
#include "screens/menu/menu_facts.h"
#include "screens/menu/menu_home_view.h"
#include "store/app_store.h"

// The five tests with the terms split and brought into their compared forms once, so a long menu is filtered
// with one fold per needle and none per item.
struct MenuHomeView::Filter {
    // Item forms and the search text must be made by the same kind of search. This object is
    // therefore also handed to `prepareForms`, which drops kept forms made by a different one.
    text::TextSearch localized = text::TextSearch::localizedCaseInsensitive();
    text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
    QString searchText;
    QString category;
    QStringList includeTerms;
    QStringList excludeTerms;
    std::optional<std::int64_t> maxStartingPriceCents;
    // How the category is tested, decided once rather than by comparing names for every item.
    enum class CategoryTest { any, popular, named } categoryTest;

    // Members are initialised in the order they are declared, and `categoryTest` is worked out
    // from the `category` member, so it must stay declared after it. The body then replaces the
    // raw search and terms with their compared forms.
    explicit Filter(const MenuHomeView& view)
        : searchText(view.searchText.get()),
          category(view.category.get()),
          includeTerms(ingredientTerms(view.includeIngredients.get())),
          excludeTerms(ingredientTerms(view.excludeIngredients.get())),
          maxStartingPriceCents(view.maxStartingPriceCents.get()),
          categoryTest(category == popularCategory ? CategoryTest::popular
                       : category != allCategory   ? CategoryTest::named
                                                   : CategoryTest::any) {
        // Used as typed: a search of one space is a real search.
        if (!searchText.isEmpty()) searchText = localized.form(searchText);
        for (QString& term : includeTerms) term = folded.form(term);
        for (QString& term : excludeTerms) term = folded.form(term);
    }

    // Whether `other` lets the same items through any menu.
    bool sameTests(const Filter& other) const {
        // Compares the converted texts, so two spellings with the same form count as one filter.
        // Terms are compared in order: "rye, ham" and "ham, rye" count as different, which costs
        // one more filtering but gives no wrong list. `folded` is left out because each filter
        // makes it the same way.
        return localized == other.localized && searchText == other.searchText && category == other.category &&
               includeTerms == other.includeTerms && excludeTerms == other.excludeTerms &&
               maxStartingPriceCents == other.maxStartingPriceCents;
    }

    bool searches() const { return !searchText.isEmpty(); }
    bool hasTerms() const { return !includeTerms.isEmpty() || !excludeTerms.isEmpty(); }
    // Whether any test but the search can fail.
    bool testsBesidesSearch() const {
        return categoryTest != CategoryTest::any || hasTerms() || maxStartingPriceCents.has_value();
    }

    // The search passes if any one of the three texts holds it. Forms that belong to an unused
    // test may be empty, since that test is skipped or has no terms to loop over.
    bool matches(const MenuItem& item, const ItemForms& forms) const {
        using text::TextSearch;
        if (searches() && !TextSearch::formContains(forms.name, searchText) &&
            !TextSearch::formContains(forms.description, searchText) &&
            !TextSearch::formContains(forms.category, searchText))
            return false;
        return matchesBesidesSearch(item, forms);
    }

    // The four tests after the search.
    bool matchesBesidesSearch(const MenuItem& item, const ItemForms& forms) const {
        using text::TextSearch;
        // The popular choice looks at the item's flag and not at its category name. A named choice
        // needs the exact name, including case.
        if (categoryTest == CategoryTest::popular) {
            if (!item.isPopular) return false;
        } else if (categoryTest == CategoryTest::named && item.category != category) {
            return false;
        }
        // All include terms must be found, while a single exclude term found is enough to drop the
        // item.
        for (const QString& term : includeTerms)
            if (!TextSearch::formContains(forms.foldedDescription, term)) return false;
        for (const QString& term : excludeTerms)
            if (TextSearch::formContains(forms.foldedDescription, term)) return false;
        // Once a limit is set, an item without a confirmed price fails whatever its `priceCents`
        // says. The limit itself is included: with 1500, an item at 1500 passes and one at 1501
        // does not.
        if (maxStartingPriceCents && (!item.priceResolved || item.priceCents > *maxStartingPriceCents)) return false;
        return true;
    }
};

// Splits at commas and line breaks, trims each piece and drops the empty ones. For "onion, bacon,"
// the cuts at 5 and 12 give "onion" and "bacon", and the end at 13 gives an empty piece that is
// skipped.
QStringList MenuHomeView::ingredientTerms(const QString& text) {
    QStringList terms;
    qsizetype start = 0;
    // The loop runs one past the last character so that the end of the text closes the last term.
    // The size test must come first, as there is no character to read there.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u',' && text[i] != u'\n') continue;
        const QString term = text::trimmed(QStringView(text).sliced(start, i - start));
        if (!term.isEmpty()) terms.append(term);
        start = i + 1;
    }
    return terms;
}

// Tests one item without the kept forms, splitting and folding the filter texts at each call, so
// whole lists go through `listedPositions` instead. The four strings must live until the test
// returns, because `ItemForms` only holds views into them.
bool MenuHomeView::matches(const MenuItem& item) const {
    const Filter filter(*this);
    const bool searches = filter.searches();
    const QString name = searches ? filter.localized.form(item.name) : QString();
    const QString description = searches ? filter.localized.form(item.description) : QString();
    const QString itemCategory = searches ? filter.localized.form(item.category) : QString();
    const QString folded = filter.hasTerms() ? filter.folded.form(item.description) : QString();
    return filter.matches(item, {name, description, itemCategory, folded});
}

// Filters anew at each call and neither reads nor fills the recent lists.
std::vector<qsizetype> MenuHomeView::listedPositions() const { return listedPositions(Filter(*this)); }

// The lists of the last two filters over the menu: a key that brings the search back to what it was a key ago
// (a letter typed and taken back, or the other way round) finds its list without filtering the menu again.
struct MenuHomeView::RecentLists {
    // The positions are indexes into the menu held by `facts`, so the two belong together and mean
    // nothing with another menu.
    struct Entry {
        std::shared_ptr<const MenuFacts> facts;
        Filter filter;
        std::shared_ptr<const std::vector<qsizetype>> positions;
    };
    std::vector<Entry> entries;  // the latest first
};

std::shared_ptr<const std::vector<qsizetype>> MenuHomeView::recentListedPositions() const {
    Filter filter(*this);
    // Called for its effect: it brings `facts_` up to date with the store, which the comparison
    // below relies on.
    facts();
    if (!recentLists_) recentLists_ = std::make_shared<RecentLists>();
    std::vector<RecentLists::Entry>& entries = recentLists_->entries;
    // Lists of another menu go, and the facts they hold with them.
    std::erase_if(entries, [&](const RecentLists::Entry& entry) { return entry.facts != facts_; });
    const auto known = std::find_if(entries.begin(), entries.end(),
                                    [&](const RecentLists::Entry& entry) { return entry.filter.sameTests(filter); });
    // A reused list moves to the front so that the other one is dropped next. After "ry", "rye"
    // and back to "ry", the order changes from rye, ry to ry, rye, and typing the "e" again still
    // finds its list.
    if (known != entries.end()) {
        std::rotate(entries.begin(), known, known + 1);
        return entries.front().positions;
    }
    // The list must be made before the next line moves `filter` away. It is shared, so a caller
    // can keep it after its entry is dropped.
    auto positions = std::make_shared<const std::vector<qsizetype>>(listedPositions(filter));
    entries.insert(entries.begin(), RecentLists::Entry{facts_, std::move(filter), positions});
    if (entries.size() > 2) entries.pop_back();
    return positions;
}

// Takes the cheapest of three routes: no texts at all, terms only, or a search over the joined
// texts. Each one yields ascending positions, so the menu's order is kept.
std::vector<qsizetype> MenuHomeView::listedPositions(const Filter& filter) const {
    MenuFacts& f = facts();
    const QList<MenuItem>& menu = f.menu;
    std::vector<qsizetype> listed;
    listed.reserve(std::size_t(menu.size()));
    if (!filter.searches() && !filter.hasTerms()) {
        // No text to compare: the other tests need no forms.
        for (qsizetype i = 0; i < menu.size(); ++i)
            if (filter.matches(menu[i], {})) listed.push_back(i);
        return listed;
    }
    // Must run before `formsAt` and `forEachSearchHit`, which read the spans it fills. Only the
    // kinds of form this filter uses are asked for.
    f.prepareForms(filter.localized, filter.searches(), filter.hasTerms());
    if (!filter.searches()) {
        for (qsizetype i = 0; i < menu.size(); ++i)
            if (filter.matchesBesidesSearch(menu[i], f.formsAt(i))) listed.push_back(i);
        return listed;
    }
    // The search is already settled for each hit, so only the other tests remain, and with none of
    // them set the forms are not even looked up.
    const bool others = filter.testsBesidesSearch();
    f.forEachSearchHit(filter.searchText, [&](qsizetype i) {
        if (!others || filter.matchesBesidesSearch(menu[i], f.formsAt(i))) listed.push_back(i);
    });
    return listed;
}

QList<MenuItem> MenuHomeView::filteredItems() const {
    const MenuFacts& f = facts();
    QList<MenuItem> items;
    for (qsizetype position : listedPositions()) items.append(f.menu[position]);
    return items;
}

// Makes new facts when the store holds another list, and otherwise returns the kept ones. They are
// replaced and not changed in place, so recent lists can tell an old menu by its pointer. A
// returned reference should not be held across a menu change, as the old facts may then be freed.
MenuHomeView::MenuFacts& MenuHomeView::facts() const {
    const QList<MenuItem>& menu = store().menu.get();
    if (!facts_ || !facts_->describes(menu)) facts_ = std::make_shared<MenuFacts>(menu);
    return *facts_;
}

// Items in a category left out here still appear under `allCategory`, which tests no category.
bool MenuHomeView::isListedCategory(const QString& name) {
    // A category called "All" would repeat the "All categories" choice and select nothing: it is not offered.
    return !name.isEmpty() && name != allCategory && !text::caseInsensitiveEquals(name, popularCategory);
}

QStringList MenuHomeView::categories() const { return facts().categories; }

// Puts `allCategory` first, then `popularCategory` if some item is popular, then the names in
// sorted order. Items in Soups, Bagels and Soups, one of them popular, give those two choices
// followed by Bagels and Soups.
QStringList MenuHomeView::MenuFacts::categoriesOf(const QList<MenuItem>& menu) {
    QStringList choices{allCategory};
    QStringList names;
    QSet<QString> seen;
    bool anyPopular = false;
    for (const MenuItem& item : menu) {
        // Noted before the repeat check below, or a popular item in an already seen category would
        // be missed.
        anyPopular = anyPopular || item.isPopular;
        if (seen.contains(item.category)) continue;
        seen.insert(item.category);
        if (isListedCategory(item.category)) names.append(item.category);
    }
    if (anyPopular) choices.append(popularCategory);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return text::localizedCaseInsensitiveCompare(a, b) < 0; });
    return choices + names;
}

// Gives 0 to 3: a term field counts once however many terms it holds, and not at all if it has
// only commas and blanks. A price limit with "onion, bacon" excluded counts 2.
int MenuHomeView::activeFilterCount() const {
    int count = maxStartingPriceCents->has_value() ? 1 : 0;
    if (!ingredientTerms(includeIngredients.get()).isEmpty()) ++count;
    if (!ingredientTerms(excludeIngredients.get()).isEmpty()) ++count;
    return count;
}

// Also covers the search and the category, which the count on the filter button leaves out. A
// search of one space counts here, just as it does in `Filter`.
bool MenuHomeView::hasAnyMenuFilter() const {
    return !searchText->isEmpty() || category.get() != allCategory || activeFilterCount() > 0;
}

// Resets the five values `Filter` reads, after which `hasAnyMenuFilter` is false. The comparison
// choice is left alone.
void MenuHomeView::clearAllFilters() {
    searchText = QString();
    category = allCategory;
    includeIngredients = QString();
    excludeIngredients = QString();
    maxStartingPriceCents = std::nullopt;
}

QString MenuHomeView::resultsTitle() const {
    return category.get() == allCategory ? QStringLiteral("MENU") : text::uppercased(category.get());
}

QString MenuHomeView::resultsCountText(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QString MenuHomeView::filterLabel() const {
    const int count = activeFilterCount();
    return count == 0 ? QStringLiteral("FILTER") : QStringLiteral("FILTER ") + QString::number(count);
}

// Only the shown text differs. The choice itself stays `allCategory`, which the filter compares
// against.
QString MenuHomeView::categoryOptionText(const QString& choice) {
    return choice == allCategory ? QStringLiteral("All categories") : choice;
}

// Counts the chosen ids that the current menu still has, each once. With a, a and x chosen and
// only a on the menu, the result is 1. An empty choice returns before any facts are made.
qsizetype MenuHomeView::comparisonCount() const {
    if (comparisonIDs->isEmpty()) return 0;
    const MenuFacts& f = facts();
    QSet<QString> counted;
    for (const QString& id : comparisonIDs.get())
        if (f.first(id)) counted.insert(id);
    return counted.size();
}
