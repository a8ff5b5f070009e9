// The rules of MenuItem that work on a selection: price confirmation, validation and the bag-line factory.
#include <QSet>

#include "model/menu/menu_item.h"
#include "model/money.h"
#include "platform/text/casing.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"

namespace {

// Counts of a selection, and the options that own their id: when groups repeat an option id, only the
// first in menu order is counted, so that one chosen id never counts twice.
struct SelectionCounts {
    QHash<QString, std::int64_t> byID;
    QSet<const MenuOption*> owners;

    SelectionCounts(const MenuItem& item, const QStringList& optionIDs) {
        for (const auto& id : optionIDs) ++byID[id];
        QSet<QString> seen;
        for (const auto& group : item.optionGroups)
            for (const auto& option : group.options)
                if (!seen.contains(option.id)) {
                    seen.insert(option.id);
                    owners.insert(&option);
                }
    }

    std::int64_t ofID(const QString& id) const { return byID.value(id, 0); }
    std::int64_t of(const MenuOption& option) const { return owners.contains(&option) ? ofID(option.id) : 0; }

    std::int64_t totalOf(const MenuOptionGroup& group) const {
        std::int64_t total = 0;
        // Counts are bounded by the selection's length, so the total cannot overflow.
        for (const auto& option : group.options) total += of(option);
        return total;
    }
};

const QString kSubstitute = QStringLiteral("substitute");
const QString kAdd = QStringLiteral("add");
const QString kOmit = QStringLiteral("omit");

}  // namespace

bool MenuItem::isPricingResolved(const QStringList& optionIDs) const {
    if (!priceResolved) return false;
    const auto byID = optionsByID();
    for (const auto& id : optionIDs) {
        const auto found = byID.constFind(id);
        if (found == byID.cend()) return false;
        if (!found->priceDeltaCents) return false;
        if (found->priceStatus == u"unknown") return false;
        if (found->availabilityStatus == u"needs_confirmation") return false;
        if (!found->orderable) return false;
    }
    const SelectionCounts counts(*this, optionIDs);
    for (const auto& group : optionGroups) {
        if (group.expandedSelection && !group.expandedSelectionApproved && group.sourceSelectionMax &&
            counts.totalOf(group) > *group.sourceSelectionMax)
            return false;
    }
    // A price that cannot be represented is never confirmed.
    return unitPriceCents(optionIDs).has_value();
}

std::optional<QString> MenuItem::selectionValidationMessage(const QStringList& optionIDs) const {
    const auto byID = optionsByID();
    for (const auto& id : optionIDs)
        if (!byID.contains(id)) return QStringLiteral("One or more choices are no longer available.");

    for (const auto& id : optionIDs) {
        const auto& option = *byID.constFind(id);
        if (!option.isAvailable()) return option.name + QStringLiteral(" is sold out or no longer available.");
    }

    const SelectionCounts counts(*this, optionIDs);
    for (const auto& group : optionGroups) {
        const auto total = counts.totalOf(group);
        if (total < group.selectionMin || total > group.selectionMax)
            return QStringLiteral("Review ") + text::lowercased(group.name) + QStringLiteral(".");

        for (const auto& set : group.exclusiveOptionSets) {
            std::int64_t chosen = 0;
            for (const auto& id : set) chosen += counts.ofID(id);
            if (chosen <= 1) continue;
            QStringList names;
            for (const auto& id : set) {
                const auto found = byID.constFind(id);
                if (counts.ofID(id) >= 1 && found != byID.cend()) names.append(found->name);
            }
            return QStringLiteral("Choose one: ") + names.join(QStringLiteral(" or ")) + QStringLiteral(".");
        }

        for (const auto& option : group.options) {
            const auto c = counts.of(option);
            if (c > 1 && group.displayKind() != MenuOptionGroup::DisplayType::quantitySelect)
                return QStringLiteral("Select ") + option.name + QStringLiteral(" only once.");
            if (option.selectionMax && c > *option.selectionMax)
                return QStringLiteral("Review the quantity for ") + option.name + QStringLiteral(".");
        }
    }

    bool breadSubstituted = false;
    QHash<QString, QSet<QString>> actionsByIngredient;
    for (const auto& id : optionIDs) {
        const auto& option = *byID.constFind(id);
        if (!option.action) continue;
        const auto& action = *option.action;
        if (action == kSubstitute && option.ingredientKind == QStringLiteral("bread")) {
            if (breadSubstituted) return QStringLiteral("Choose only one bread.");
            breadSubstituted = true;
        }
        if (!option.ingredientID || (action != kAdd && action != kOmit && action != kSubstitute)) continue;
        auto& taken = actionsByIngredient[*option.ingredientID];
        if (taken.contains(action) || (action == kOmit && !taken.isEmpty()) || taken.contains(kOmit))
            return QStringLiteral("Review ") + option.name +
                   QStringLiteral(". The same ingredient cannot be added twice or added and removed together.");
        taken.insert(action);
    }
    return std::nullopt;
}

std::optional<MenuItem::LineProblem> MenuItem::cartLineProblem(std::int64_t quantity, const QStringList& optionIDs,
                                                               const QString& note) const {
    using Kind = LineProblem::Kind;
    if (isSoldOut) return LineProblem{Kind::soldOut, {}};
    if (quantity < 1 || quantity > maxQuantity) return LineProblem{Kind::quantity, {}};
    if (text::graphemeCount(text::trimmed(note)) > maxNoteLength) return LineProblem{Kind::note, {}};
    if (optionIDs.size() > maxOptionIDs) return LineProblem{Kind::optionCount, {}};
    if (std::optional<QString> message = selectionValidationMessage(optionIDs))
        return LineProblem{Kind::selection, *message};
    return std::nullopt;
}

std::optional<CartLine> MenuItem::makeCartLine(std::int64_t quantity, const QStringList& optionIDs,
                                               const QString& note) const {
    if (cartLineProblem(quantity, optionIDs, note)) return std::nullopt;
    const QString trimmedNote = text::trimmed(note);

    const auto unitPrice = unitPriceCents(optionIDs);
    if (!unitPrice) return std::nullopt;

    const SelectionCounts counts(*this, optionIDs);
    QStringList selections;
    for (const auto& group : optionGroups)
        for (const auto& option : group.options) {
            const auto c = counts.of(option);
            if (c == 1) selections.append(option.name);
            if (c > 1) selections.append(option.name + QStringLiteral(" \u00D7 ") + QString::number(c));
        }

    CartLine line;
    line.id = QUuid::createUuid();
    line.menuItemID = id;
    line.name = name;
    line.imageName = imageName;
    line.unitPriceCents = *unitPrice;
    line.quantity = quantity;
    line.optionIDs = optionIDs;
    line.selections = selections;
    line.note = trimmedNote;
    line.pricingResolved = isPricingResolved(optionIDs);
    return line;
}
