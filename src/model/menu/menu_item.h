#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/cart/cart_line.h"
#include "model/menu/menu_option_group.h"

// One entry of the menu, with the rules that work on a selection of its options. A selection is an
// ordered list of option ids; an id that occurs n times means that option chosen n times.
struct MenuItem {
    QString id;
    QString name;
    std::optional<QString> shortName;
    QString category;
    std::int64_t priceCents = 0;
    bool priceResolved = true;
    QString priceDisplay;
    bool variablePrice = false;
    QString description;
    QString imageName;
    bool isPopular = false;
    bool isVegetarian = false;
    bool isGlutenFree = false;
    QStringList allergens;
    QList<MenuOptionGroup> optionGroups;
    bool isSoldOut = false;

    static constexpr std::int64_t maxQuantity = 20;
    static constexpr qsizetype maxOptionIDs = 400;
    static constexpr qsizetype maxNoteLength = 180;

    // Every option of every group by id. When groups repeat an id, the first in menu order is the one
    // found, here and by every rule below.
    QHash<QString, MenuOption> optionsByID() const;

    // Sum of the deltas of the chosen options (each repeat again; unknown ids and absent deltas add
    // nothing), or nothing when the sum leaves the 64-bit range.
    std::optional<std::int64_t> optionDeltaCents(const QStringList& optionIDs) const;
    // Base price plus the deltas, raised to at least 0; nothing when the sum overflows.
    std::optional<std::int64_t> unitPriceCents(const QStringList& optionIDs) const;

    bool isPricingResolved(const QStringList& optionIDs) const;
    std::optional<QString> selectionValidationMessage(const QStringList& optionIDs) const;

    // What keeps a selection from becoming a bag line, the first that holds in this order: the item is sold out,
    // the quantity is outside 1 to 20, the note trimmed is longer than 180 characters, the selection holds more
    // than 400 ids, the selection is invalid (with the validation's message). A price that cannot be worked out
    // is not among them: whoever prices the line checks its own price.
    struct LineProblem {
        enum class Kind { soldOut, quantity, note, optionCount, selection };
        Kind kind = Kind::selection;
        QString message;  // the validation message; `selection` only

        bool operator==(const LineProblem&) const = default;
    };
    std::optional<LineProblem> cartLineProblem(std::int64_t quantity, const QStringList& optionIDs,
                                               const QString& note) const;
    // A line only when there is no line problem and the unit price can be worked out.
    std::optional<CartLine> makeCartLine(std::int64_t quantity, const QStringList& optionIDs,
                                         const QString& note) const;

    bool operator==(const MenuItem&) const = default;
};

size_t qHash(const MenuItem& item, size_t seed = 0);

// The menu's items by id. A menu that repeats an id keeps the first in menu order, like every look-up.
QHash<QString, MenuItem> menuItemsByID(const QList<MenuItem>& menu);

// The member-named JSON form; its groups are in the menu JSON form.
json::Value encode(const MenuItem& item);
std::optional<MenuItem> decodeMenuItem(const json::Value& value);
