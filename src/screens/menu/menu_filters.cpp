// Which menu items the tab lists, the category choices, the filter counts and the texts that describe them.
#include <QSet>
#include <algorithm>

#include "platform/text/casing.h"
#include "platform/text/comparison.h"
#include "platform/text/trimming.h"
#include "screens/menu/menu_home_view.h"
#include "store/app_store.h"

// The five tests with the terms split once, so a long menu is filtered with one split per text, not per item.
struct MenuHomeView::Filter {
    QString searchText;
    QString category;
    QStringList includeTerms;
    QStringList excludeTerms;
    std::optional<std::int64_t> maxStartingPriceCents;

    explicit Filter(const MenuHomeView& view)
        : searchText(view.searchText.get()),
          category(view.category.get()),
          includeTerms(ingredientTerms(view.includeIngredients.get())),
          excludeTerms(ingredientTerms(view.excludeIngredients.get())),
          maxStartingPriceCents(view.maxStartingPriceCents.get()) {}

    bool matches(const MenuItem& item) const {
        // Used as typed: a search of one space is a real search.
        if (!searchText.isEmpty() && !text::localizedCaseInsensitiveContains(item.name, searchText) &&
            !text::localizedCaseInsensitiveContains(item.description, searchText) &&
            !text::localizedCaseInsensitiveContains(item.category, searchText))
            return false;
        if (category == popularCategory) {
            if (!item.isPopular) return false;
        } else if (category != allCategory && item.category != category) {
            return false;
        }
        for (const QString& term : includeTerms)
            if (!text::caseAndDiacriticInsensitiveContains(item.description, term)) return false;
        for (const QString& term : excludeTerms)
            if (text::caseAndDiacriticInsensitiveContains(item.description, term)) return false;
        if (maxStartingPriceCents && (!item.priceResolved || item.priceCents > *maxStartingPriceCents)) return false;
        return true;
    }
};

QStringList MenuHomeView::ingredientTerms(const QString& text) {
    QStringList terms;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u',' && text[i] != u'\n') continue;
        const QString term = text::trimmed(QStringView(text).sliced(start, i - start));
        if (!term.isEmpty()) terms.append(term);
        start = i + 1;
    }
    return terms;
}

bool MenuHomeView::matches(const MenuItem& item) const { return Filter(*this).matches(item); }

QList<MenuItem> MenuHomeView::filteredItems() const {
    const Filter filter(*this);
    const QList<MenuItem>& menu = store().menu.get();
    QList<MenuItem> passing;
    passing.reserve(menu.size());
    for (const MenuItem& item : menu)
        if (filter.matches(item)) passing.append(item);
    return passing;
}

bool MenuHomeView::isListedCategory(const QString& name) {
    // A category called "All" would repeat the "All categories" choice and select nothing: it is not offered.
    return !name.isEmpty() && name != allCategory && !text::caseInsensitiveEquals(name, popularCategory);
}

QStringList MenuHomeView::categories() const {
    const QList<MenuItem>& menu = store().menu.get();
    QStringList choices{allCategory};
    QStringList names;
    QSet<QString> seen;
    bool anyPopular = false;
    for (const MenuItem& item : menu) {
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

int MenuHomeView::activeFilterCount() const {
    int count = maxStartingPriceCents->has_value() ? 1 : 0;
    if (!ingredientTerms(includeIngredients.get()).isEmpty()) ++count;
    if (!ingredientTerms(excludeIngredients.get()).isEmpty()) ++count;
    return count;
}

bool MenuHomeView::hasAnyMenuFilter() const {
    return !searchText->isEmpty() || category.get() != allCategory || activeFilterCount() > 0;
}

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

QString MenuHomeView::categoryOptionText(const QString& choice) {
    return choice == allCategory ? QStringLiteral("All categories") : choice;
}

qsizetype MenuHomeView::comparisonCount() const {
    if (comparisonIDs->isEmpty()) return 0;
    QSet<QString> onMenu;
    for (const MenuItem& item : store().menu.get()) onMenu.insert(item.id);
    QSet<QString> counted;
    for (const QString& id : comparisonIDs.get())
        if (onMenu.contains(id)) counted.insert(id);
    return counted.size();
}
