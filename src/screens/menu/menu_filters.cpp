// Which menu items the tab lists, the category choices, the filter counts and the texts that describe them.
#include <QHash>
#include <QSet>
#include <algorithm>

#include "platform/text/casing.h"
#include "platform/text/comparison.h"
#include "platform/text/trimming.h"
#include "screens/menu/menu_home_view.h"
#include "store/app_store.h"

// An item's texts in the forms the search and the description terms compare them in.
struct MenuHomeView::ItemForms {
    QString name;
    QString description;
    QString category;
    QString foldedDescription;
};

// The menu's texts in their compared forms, kept across keystrokes: made again only for another menu list or
// another locale. Each kind is made the first time a filter needs it.
struct MenuHomeView::SearchIndex {
    QList<MenuItem> menu;  // the list the forms belong to; held, so a changed list never shares its buffer
    text::TextSearch localized = text::TextSearch::localizedCaseInsensitive();
    bool hasLocalized = false;
    bool hasFolded = false;
    std::vector<ItemForms> forms;

    bool belongsTo(const QList<MenuItem>& list, const text::TextSearch& search) const {
        return list.constData() == menu.constData() && list.size() == menu.size() && search == localized;
    }

    void prepare(bool needsLocalized, bool needsFolded) {
        if ((!needsLocalized || hasLocalized) && (!needsFolded || hasFolded)) return;
        forms.resize(std::size_t(menu.size()));
        QHash<QString, QString> categories;  // a few categories shared by many items
        const text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
        for (qsizetype i = 0; i < menu.size(); ++i) {
            const MenuItem& item = menu[i];
            ItemForms& f = forms[std::size_t(i)];
            if (needsLocalized && !hasLocalized) {
                f.name = localized.form(item.name);
                f.description = localized.form(item.description);
                auto known = categories.constFind(item.category);
                if (known == categories.cend()) known = categories.insert(item.category, localized.form(item.category));
                f.category = *known;
            }
            if (needsFolded && !hasFolded) {
                f.foldedDescription = folded.form(item.description);
                if (f.foldedDescription == f.description) f.foldedDescription = f.description;  // one buffer
            }
        }
        hasLocalized = hasLocalized || needsLocalized;
        hasFolded = hasFolded || needsFolded;
    }
};

// The five tests with the terms split and brought into their compared forms once, so a long menu is filtered
// with one fold per needle and none per item.
struct MenuHomeView::Filter {
    text::TextSearch localized = text::TextSearch::localizedCaseInsensitive();
    text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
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
          maxStartingPriceCents(view.maxStartingPriceCents.get()) {
        // Used as typed: a search of one space is a real search.
        if (!searchText.isEmpty()) searchText = localized.form(searchText);
        for (QString& term : includeTerms) term = folded.form(term);
        for (QString& term : excludeTerms) term = folded.form(term);
    }

    bool searches() const { return !searchText.isEmpty(); }
    bool hasTerms() const { return !includeTerms.isEmpty() || !excludeTerms.isEmpty(); }

    ItemForms formsOf(const MenuItem& item) const {
        ItemForms f;
        if (searches()) {
            f.name = localized.form(item.name);
            f.description = localized.form(item.description);
            f.category = localized.form(item.category);
        }
        if (hasTerms()) f.foldedDescription = folded.form(item.description);
        return f;
    }

    bool matches(const MenuItem& item, const ItemForms& forms) const {
        using text::TextSearch;
        if (searches() && !TextSearch::formContains(forms.name, searchText) &&
            !TextSearch::formContains(forms.description, searchText) &&
            !TextSearch::formContains(forms.category, searchText))
            return false;
        if (category == popularCategory) {
            if (!item.isPopular) return false;
        } else if (category != allCategory && item.category != category) {
            return false;
        }
        for (const QString& term : includeTerms)
            if (!TextSearch::formContains(forms.foldedDescription, term)) return false;
        for (const QString& term : excludeTerms)
            if (TextSearch::formContains(forms.foldedDescription, term)) return false;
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

bool MenuHomeView::matches(const MenuItem& item) const {
    const Filter filter(*this);
    return filter.matches(item, filter.formsOf(item));
}

QList<MenuItem> MenuHomeView::filteredItems() const {
    const Filter filter(*this);
    const QList<MenuItem>& menu = store().menu.get();
    if (!filter.searches() && !filter.hasTerms()) {
        // No text to compare: the other tests need no forms.
        QList<MenuItem> passing;
        passing.reserve(menu.size());
        for (const MenuItem& item : menu)
            if (filter.matches(item, {})) passing.append(item);
        return passing;
    }
    if (!searchIndex_ || !searchIndex_->belongsTo(menu, filter.localized)) {
        searchIndex_ = std::make_shared<SearchIndex>();
        searchIndex_->menu = menu;
        searchIndex_->localized = filter.localized;
    }
    searchIndex_->prepare(filter.searches(), filter.hasTerms());
    QList<MenuItem> passing;
    passing.reserve(menu.size());
    for (qsizetype i = 0; i < menu.size(); ++i)
        if (filter.matches(menu[i], searchIndex_->forms[std::size_t(i)])) passing.append(menu[i]);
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
