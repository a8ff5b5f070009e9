#pragma once
// What the Menu tab works out from one menu list and keeps while the store holds that list: the category
// choices, the ids and the texts in their compared forms. A keystroke then only runs the filter over the kept
// forms; nothing else is made again per item.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/menu/menu_item.h"
#include "platform/text/comparison.h"
#include "screens/menu/menu_home_view.h"
#include "screens/menu/menu_id_index.h"
#include "ui/node.h"
#include "ui/view.h"

// A menu item's row in the list (without its key).
ui::View menuListRow(const MenuItem& item);

// An item's texts in the forms the search and the description terms compare them in.
struct MenuHomeView::ItemForms {
    QStringView name;
    QStringView description;
    QStringView category;
    QStringView foldedDescription;
};

struct MenuHomeView::MenuFacts {
    // The list all this belongs to; held, so a changed list never shares its buffer.
    const QList<MenuItem> menu;
    QStringList categories;
    // Where each id first stands, which ids several items share (only such rows need a numbered key), and the
    // first item named "Chicago Dog" in any case (the featured fallback).
    MenuIDIndex ids;
    std::optional<qsizetype> chicagoDog;

    explicit MenuFacts(const QList<MenuItem>& list) : menu(list), categories(categoriesOf(list)), ids(list) {
        for (qsizetype i = 0; i < list.size() && !chicagoDog; ++i)
            if (text::caseInsensitiveEquals(list[i].name, u"Chicago Dog")) chicagoDog = i;
    }

    // The identity slot of the item's id as a row key, made once for the whole menu on first need: a long list
    // is keyed again at every keystroke that changes it, and hashing every id again each time would cost more
    // than the rest of the list's rebuild.
    std::uint64_t idSlot(qsizetype position) const {
        if (idSlots.empty()) {
            idSlots.reserve(std::size_t(menu.size()));
            for (const MenuItem& item : menu) idSlots.push_back(ui::keySlot(item.id));
        }
        return idSlots[std::size_t(position)];
    }

    const MenuItem* first(const QString& id) const {
        const std::optional<qsizetype> at = ids.find(menu, id);
        return at ? &menu[*at] : nullptr;
    }

    bool describes(const QList<MenuItem>& list) const {
        return list.constData() == menu.constData() && list.size() == menu.size();
    }

    // Makes the forms a filter needs; forms made under another locale are made again. All forms of a kind
    // share one buffer.
    void prepareForms(const text::TextSearch& search, bool needsLocalized, bool needsFolded) {
        if (hasLocalized && !(search == localized)) hasLocalized = false;
        const bool makeLocalized = needsLocalized && !hasLocalized;
        const bool makeFolded = needsFolded && !hasFolded;
        if (!makeLocalized && !makeFolded) return;
        spans.resize(std::size_t(menu.size()));
        qsizetype descriptions = 0;
        qsizetype names = 0;
        for (const MenuItem& item : menu) {
            descriptions += item.description.size();
            names += item.name.size();
        }
        const auto append = [](const text::TextSearch& by, const QString& text, QString& buffer) {
            const qsizetype at = buffer.size();
            by.appendForm(text, buffer);
            return Span{at, buffer.size() - at};
        };
        if (makeLocalized) {
            localizedForms.clear();
            localizedForms.reserve(names + descriptions + descriptions / 8 + 64);
            QHash<QString, Span> categorySpans;  // a few categories shared by many items
            for (qsizetype i = 0; i < menu.size(); ++i) {
                const MenuItem& item = menu[i];
                Spans& f = spans[std::size_t(i)];
                f.name = append(search, item.name, localizedForms);
                f.description = append(search, item.description, localizedForms);
                auto known = categorySpans.constFind(item.category);
                if (known == categorySpans.cend())
                    known = categorySpans.insert(item.category, append(search, item.category, localizedForms));
                f.category = *known;
            }
            this->categorySpans = categorySpans.values();
            localized = search;
            hasLocalized = true;
        }
        if (makeFolded) {
            const text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
            foldedForms.clear();
            foldedForms.reserve(descriptions + descriptions / 8 + 64);
            for (qsizetype i = 0; i < menu.size(); ++i)
                spans[std::size_t(i)].foldedDescription = append(folded, menu[i].description, foldedForms);
            hasFolded = true;
        }
    }

    // The forms of the item at `position`, as far as they are made.
    ItemForms formsAt(qsizetype position) const {
        const Spans& f = spans[std::size_t(position)];
        const auto in = [](const QString& buffer, Span s) { return QStringView(buffer).sliced(s.at, s.size); };
        return {hasLocalized ? in(localizedForms, f.name) : QStringView(),
                hasLocalized ? in(localizedForms, f.description) : QStringView(),
                hasLocalized ? in(localizedForms, f.category) : QStringView(),
                hasFolded ? in(foldedForms, f.foldedDescription) : QStringView()};
    }

    // Calls `found(position)`, in menu order, for each item whose name, description or category holds the
    // search form `needle` (the localized forms must be made). One pass runs over all the names and descriptions
    // at once and looks at an item's texts only where the needle occurs, so a key that narrows a long list does
    // not search every text on its own.
    template <class Found>
    void forEachSearchHit(QStringView needle, Found&& found) const {
        using text::TextSearch;
        const QStringView all(localizedForms);
        const auto in = [&](Span s) { return all.sliced(s.at, s.size); };
        // The few categories are searched once each; an item's category is then a lookup.
        std::vector<qsizetype> hitCategories;
        for (const Span& c : categorySpans)
            if (TextSearch::formContains(in(c), needle)) hitCategories.push_back(c.at);
        std::sort(hitCategories.begin(), hitCategories.end());
        qsizetype hit = all.indexOf(needle);
        for (qsizetype i = 0; i < qsizetype(spans.size()); ++i) {
            const Spans& f = spans[std::size_t(i)];
            const qsizetype end = f.description.at + f.description.size;
            bool holds = !hitCategories.empty() &&
                         std::binary_search(hitCategories.begin(), hitCategories.end(), f.category.at);
            while (!holds && hit >= 0 && hit < end) {
                if (hit < f.name.at) {
                    hit = all.indexOf(needle, f.name.at);
                    continue;
                }
                // Only a match inside one text counts, with that text's own end (a match running from a name
                // into its description is none).
                const Span text = hit < f.description.at ? f.name : f.description;
                holds = hit + needle.size() <= text.at + text.size &&
                        TextSearch::formMatchesAt(in(text), hit - text.at, needle);
                if (!holds) hit = all.indexOf(needle, hit + 1);
            }
            if (!holds) continue;
            found(i);
            if (hit >= 0 && hit < end) hit = all.indexOf(needle, end);
        }
    }

    static QStringList categoriesOf(const QList<MenuItem>& menu);

private:
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Spans {
        Span name, description, category, foldedDescription;
    };
    text::TextSearch localized = text::TextSearch::caseAndDiacriticInsensitive();  // meaningful once hasLocalized
    bool hasLocalized = false;
    bool hasFolded = false;
    QString localizedForms;
    QString foldedForms;
    std::vector<Spans> spans;
    QList<Span> categorySpans;  // each category's localized form once
    mutable std::vector<std::uint64_t> idSlots;
};
