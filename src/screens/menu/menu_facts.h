#pragma once
// What the Menu tab works out from one menu list and keeps while the store holds that list: the category
// choices, the ids, the texts in their compared forms and the list rows. A keystroke then only runs the filter
// over the kept forms; nothing else is made again per item.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "model/menu/menu_item.h"
#include "platform/text/comparison.h"
#include "screens/menu/menu_home_view.h"
#include "ui/view.h"

// A menu item's row in the list (without its key).
ui::View menuListRow(const MenuItem& item);

// An item's texts in the forms the search and the description terms compare them in.
struct MenuHomeView::ItemForms {
    QString name;
    QString description;
    QString category;
    QString foldedDescription;
};

struct MenuHomeView::MenuFacts {
    // The list all this belongs to; held, so a changed list never shares its buffer.
    const QList<MenuItem> menu;
    QStringList categories;
    // Where each id first stands, and the first item named "Chicago Dog" in any case (the featured fallback).
    QHash<QString, qsizetype> firstByID;
    std::optional<qsizetype> chicagoDog;
    // Whether an item's id is also another item's: only such rows need a numbered key.
    std::vector<char> sharedID;
    // By position: the compared forms (each kind made the first time a filter needs it), and the list rows
    // made so far.
    std::vector<ItemForms> forms;
    mutable std::vector<ui::View> rows;

    explicit MenuFacts(const QList<MenuItem>& list)
        : menu(list), categories(categoriesOf(list)), sharedID(std::size_t(list.size())), rows(std::size_t(list.size())) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto known = firstByID.constFind(list[i].id);
            if (known == firstByID.cend()) firstByID.insert(list[i].id, i);
            else sharedID[std::size_t(i)] = sharedID[std::size_t(*known)] = 1;
            if (!chicagoDog && text::caseInsensitiveEquals(list[i].name, u"Chicago Dog")) chicagoDog = i;
        }
    }

    // The list row of the item at `position`, made once for this list.
    ui::View row(qsizetype position) const {
        ui::View& kept = rows[std::size_t(position)];
        if (kept.isEmpty()) kept = menuListRow(menu[position]);
        return kept;
    }

    const MenuItem* first(const QString& id) const {
        const auto at = firstByID.constFind(id);
        return at == firstByID.cend() ? nullptr : &menu[*at];
    }

    bool describes(const QList<MenuItem>& list) const {
        return list.constData() == menu.constData() && list.size() == menu.size();
    }

    // Makes the forms a filter needs; forms made under another locale are made again.
    void prepareForms(const text::TextSearch& search, bool needsLocalized, bool needsFolded) {
        if (hasLocalized && !(search == localized)) hasLocalized = false;
        if ((!needsLocalized || hasLocalized) && (!needsFolded || hasFolded)) return;
        forms.resize(std::size_t(menu.size()));
        const bool makeLocalized = needsLocalized && !hasLocalized;
        const bool makeFolded = needsFolded && !hasFolded;
        QHash<QString, QString> categoryForms;  // a few categories shared by many items
        const text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
        for (qsizetype i = 0; i < menu.size(); ++i) {
            const MenuItem& item = menu[i];
            ItemForms& f = forms[std::size_t(i)];
            if (makeLocalized) {
                f.name = search.form(item.name);
                f.description = search.form(item.description);
                auto known = categoryForms.constFind(item.category);
                if (known == categoryForms.cend()) known = categoryForms.insert(item.category, search.form(item.category));
                f.category = *known;
            }
            if (makeFolded) {
                f.foldedDescription = folded.form(item.description);
                if (f.foldedDescription == f.description) f.foldedDescription = f.description;  // one buffer
            }
        }
        if (makeLocalized) {
            localized = search;
            hasLocalized = true;
        }
        hasFolded = hasFolded || makeFolded;
    }

    static QStringList categoriesOf(const QList<MenuItem>& menu);

private:
    text::TextSearch localized = text::TextSearch::caseAndDiacriticInsensitive();  // meaningful once hasLocalized
    bool hasLocalized = false;
    bool hasFolded = false;
};
