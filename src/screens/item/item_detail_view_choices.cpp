// The tap rules of option rows and the rows themselves: single, multiple and quantity choices, exclusive sets
// and the reset of optional choices.
#include <algorithm>

#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "design/theme/style_terms.h"
#include "platform/text/currency.h"
#include "screens/item/item_detail_view.h"
#include "screens/item/item_style.h"
#include "ui/controls.h"
#include "ui/views.h"

namespace {

using DisplayType = MenuOptionGroup::DisplayType;

}  // namespace

// Caps a quantity group at 20 but not below its own minimum, so the group can still be satisfied:
// a range of 1 to 50 gives 20, while 25 to 50 gives 25. Other kinds use their stated maximum
// unchanged.
std::int64_t ItemDetailView::groupSelectionLimit(const MenuOptionGroup& group) const {
    if (group.displayKind() == DisplayType::quantitySelect)
        return std::max(group.selectionMin, std::min(practicalOptionLimit, group.selectionMax));
    return group.selectionMax;
}

// Without a maximum of its own an option may reach 20; a maximum of 3 gives 3, and one of 50 gives
// 20. This limits one option only, and mayGrow adds the limit of the group.
std::int64_t ItemDetailView::optionQuantityCap(const MenuOption& option) {
    return option.selectionMax ? std::min(practicalOptionLimit, *option.selectionMax) : practicalOptionLimit;
}

// Everything that is not single-select takes the multiple path. Quantity rows do not come through
// here, since their stepper calls changeOptionQuantity.
void ItemDetailView::toggleOption(const MenuOption& option, const MenuOptionGroup& group) {
    if (group.displayKind() == DisplayType::singleSelect) selectSingleOption(option, group);
    else toggleMultipleOption(option, group);
}

// Clears the whole group and then sets the tapped option, so switching needs one tap and leaves no
// second choice behind.
void ItemDetailView::selectSingleOption(const MenuOption& option, const MenuOptionGroup& group) {
    // Read before the loop below zeroes the group; afterwards there would be no telling a second
    // tap from a first.
    const bool wasChosen = count(option) > 0;
    // A sold-out option cannot be newly chosen, but one that is already chosen passes, so an
    // edited line can still give it up.
    if (!isOptionAvailable(option) && !wasChosen) return;
    for (const MenuOption& other : group.options) setCount(other.id, 0);
    clearExclusivePeers(option, group);
    // A group that may stay empty lets the customer take the choice back; one with a minimum keeps it.
    if (wasChosen && group.selectionMin == 0) return;
    // Also reached when the chosen option of a group with a minimum is tapped again: the loop has
    // just zeroed it, and this puts it back.
    setCount(option.id, 1);
}

void ItemDetailView::toggleMultipleOption(const MenuOption& option, const MenuOptionGroup& group) {
    // Removal comes before the availability and limit tests, so a sold-out option or a full group
    // never prevents it. The count goes straight to zero, whatever it was.
    if (count(option) > 0) {
        setCount(option.id, 0);
        return;
    }
    if (!isOptionAvailable(option)) return;
    // Tested before peers are cleared: at the limit a peer cannot replace the chosen one in one tap.
    if (selectedCount(group) >= groupSelectionLimit(group)) return;
    // Cleared only once the choice is certain to go in, so a refused tap leaves the peers as they
    // were.
    clearExclusivePeers(option, group);
    setCount(option.id, 1);
}

// All three must hold: available, below its own cap and with room left in the group. An option at
// 2 of 3 still cannot grow when its group stands at 5 of 5. The row uses the answer to disable the
// plus button, and changeOptionQuantity asks again at the tap.
bool ItemDetailView::mayGrow(const MenuOption& option, const MenuOptionGroup& group) const {
    return isOptionAvailable(option) && count(option) < optionQuantityCap(option) &&
           selectedCount(group) < groupSelectionLimit(group);
}

// Only the sign of the step is read: a negative one takes away a single unit, and any other value
// tries to add one.
void ItemDetailView::changeOptionQuantity(const MenuOption& option, const MenuOptionGroup& group, int step) {
    if (step < 0) {
        // Stops at zero and skips mayGrow, so units of an option that has since sold out can still
        // be removed.
        setCount(option.id, std::max<std::int64_t>(count(option) - 1, 0));
        return;
    }
    // Tested against the state at the time of the tap, since the drawn button reflects the state
    // when the row was built.
    if (!mayGrow(option, group)) return;
    clearExclusivePeers(option, group);
    setCount(option.id, count(option) + 1);
}

// An option may belong to several sets, and the peers of each are cleared: with sets {a, b} and
// {a, c}, choosing a zeroes both b and c. Callers set the option's own count afterwards; this
// leaves it alone.
void ItemDetailView::clearExclusivePeers(const MenuOption& option, const MenuOptionGroup& group) {
    for (const QStringList& set : group.exclusiveOptionSets) {
        if (!set.contains(option.id)) continue;
        for (const QString& peer : set)
            if (peer != option.id) setCount(peer, 0);
    }
}

// Brings optional customization groups back to the menu's suggestions, not to empty. Groups with a
// minimum and groups not marked as customization keep their choices.
void ItemDetailView::resetOptionalChoices() {
    for (const MenuOptionGroup& group : customizationGroups()) {
        if (group.selectionMin != 0) continue;
        // Each option is zeroed before the suggestions go in, so nothing the customer added
        // survives beside them.
        for (const MenuOption& option : group.options) setCount(option.id, 0);
        for (const QString& id : group.preselectedOptionIDs) {
            // The same test as at first showing: the suggested option must be in this group and
            // available, or the group goes without it.
            const auto found = std::find_if(group.options.cbegin(), group.options.cend(),
                                            [&](const MenuOption& o) { return o.id == id; });
            if (found != group.options.cend() && isOptionAvailable(*found)) setCount(id, 1);
        }
    }
}

// Adds a plus from one cent upwards; zero and negative amounts are passed on just as formatUSD
// writes them.
QString ItemDetailView::formattedPriceDelta(std::int64_t cents) {
    const QString amount = text::formatUSD(cents);
    return cents >= 1 ? QStringLiteral("+") + amount : amount;
}

namespace {

// What stands at the end of an option row. Only the price case shows an amount, and trailingKind
// gives it only when there is a price to read.
enum class Trailing { soldOut, price, none, toConfirm };

// The order of the tests decides the result: a sold-out option says so even if its price is
// unknown too, and a zero price shows nothing only once it is confirmed.
Trailing trailingKind(const MenuOption& option) {
    if (!option.isAvailable()) return Trailing::soldOut;
    // All four must hold, so a known price alone is not enough: an option at 75 cents whose
    // availability needs confirmation still reads as to be confirmed. The last test also
    // guarantees the value read in the return below.
    const bool confirmed = option.priceStatus != u"unknown" && option.availabilityStatus != u"needs_confirmation" &&
                           option.orderable && option.priceDeltaCents.has_value();
    if (!confirmed) return Trailing::toConfirm;
    return *option.priceDeltaCents == 0 ? Trailing::none : Trailing::price;
}

// The trailing text of a row; quantity rows say "each" and use a quieter weight for the price.
ui::View trailingText(const MenuOption& option, bool quantityRow) {
    switch (trailingKind(option)) {
    case Trailing::soldOut:
        return ui::Text(QStringLiteral("Sold out")).font(bodyBoldFont()).foreground(accentColor());
    case Trailing::toConfirm:
        return ui::Text(QStringLiteral("Price to confirm"))
            .font(bodyBoldFont())
            .foreground(accentColor());
    case Trailing::none:
        return ui::Empty();
    case Trailing::price:
        break;
    }
    // Only the price case leaves the switch without returning, so the delta is known to be present
    // and not zero.
    const QString delta = ItemDetailView::formattedPriceDelta(*option.priceDeltaCents);
    if (quantityRow)
        return ui::Text(delta + QStringLiteral(" each"))
            .font(runningTextFont())
            .foreground(mutedForegroundColor());
    return ui::Text(delta)
        .font(ui::Font::footnote().monospacedDigit().bold())
        .foreground(mutedForegroundColor());
}

}  // namespace

// Chooses the kind of row by the group's display kind; it has to agree with groupSelectionLimit,
// which applies the cap of 20 to the same kind.
ui::View ItemDetailView::optionRow(const MenuOption& option, const MenuOptionGroup& group) {
    if (group.displayKind() == DisplayType::quantitySelect) return quantityOptionRow(option, group);
    return toggleOptionRow(option, group);
}

ui::View ItemDetailView::toggleOptionRow(const MenuOption& option, const MenuOptionGroup& group) {
    const bool isSelected = count(option) >= 1;
    const bool isUnavailable = !isOptionAvailable(option);
    // Mirrors the refusal in toggleMultipleOption, so a tap that would do nothing shows as
    // disabled: with a limit of 2 and two chosen, the third is blocked. Single-select is exempt
    // because a tap there replaces the choice.
    const bool blockedByLimit =
        group.displayKind() != DisplayType::singleSelect && selectedCount(group) >= groupSelectionLimit(group) && !isSelected;
    // A chosen option can always be tapped to take it away.
    const bool disabled = (isUnavailable && !isSelected) || blockedByLimit;
    // The action holds copies of the option and group, because the references passed in may be
    // gone by the time of the tap.
    return ui::Button(optionLabel(option, isSelected, isUnavailable).contentShape(),
                      [this, option, group] { toggleOption(option, group); })
        .buttonStyle(ui::plainButtonStyle())
        .disabled(disabled)
        .opacity(disabled ? 0.52 : 1)
        .accessibilityHint(isUnavailable ? QStringLiteral("This choice is currently sold out") : QString())
        .accessibilityChoice(group.displayKind() == DisplayType::singleSelect ? ui::ChoiceKind::radio
                                                                              : ui::ChoiceKind::checkBox,
                             isSelected);
}

ui::View ItemDetailView::optionLabel(const MenuOption& option, bool isSelected, bool /*isUnavailable*/) const {
    return ui::HStack(ui::VAlign::center, 10,
                      {ui::SystemImage(isSelected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"))
                           .foreground(accentColor()),
                       ui::Text(option.name)
                           .foreground(foregroundColor())
                           .multilineTextAlignment(ui::TextAlignment::leading)
                           .fixedSize(false, true)
                           .layoutPriority(1),
                       ui::Spacer(), trailingText(option, false)})
        .frame(ui::FrameLimits{.minHeight = 48});
}

// The count and the permission to grow are worked out here and handed to the stepper, so its
// number and both buttons show the same moment.
ui::View ItemDetailView::quantityOptionRow(const MenuOption& option, const MenuOptionGroup& group) {
    return ui::HStack(ui::VAlign::center, 10,
                      {ui::VStack(ui::HAlign::leading, 2,
                                  {ui::Text(option.name).foreground(foregroundColor()), quantityOptionLabel(option)}),
                       ui::Spacer(), optionQuantityStepper(option, group, count(option), mayGrow(option, group))})
        .padding(ui::Edges::vertical, 2);
}

ui::View ItemDetailView::quantityOptionLabel(const MenuOption& option) const { return trailingText(option, true); }

// The parameters count and mayGrow hide the member functions of the same names, so in this body
// they are plain values. The button actions go through changeOptionQuantity, which reads the
// current state again.
ui::View ItemDetailView::optionQuantityStepper(const MenuOption& option, const MenuOptionGroup& group,
                                               std::int64_t count, bool mayGrow) {
    const double stroke = thinStrokeWidth();
    const ui::Color border = borderColor();
    // Disabled only at zero; neither selling out nor a group minimum stops the customer from
    // lowering the quantity.
    ui::View minus = ui::Button(ui::SystemImage(QStringLiteral("minus")).foreground(accentColor()).frame(44, 44).contentShape(),
                                [this, option, group] { changeOptionQuantity(option, group, -1); })
                         .accessibilityLabel(QStringLiteral("Decrease ") + option.name + QStringLiteral(" quantity"))
                         .disabled(count == 0);
    // The label names the option along with the number, since a bare figure read aloud would not
    // say which quantity it belongs to.
    ui::View shown = outlined(ui::Text(QString::number(count))
                                  .font(ui::Font::footnote().monospacedDigit().bold())
                                  .frame(44, 44),
                              border, stroke)
                         .accessibilityLabel(option.name + QStringLiteral(" quantity ") + QString::number(count))
                         .accessibilityAnnouncement();
    // Disabled as soon as one of the conditions in mayGrow fails, so it can go inactive because of
    // choices made in other rows of the group.
    ui::View plus = ui::Button(ui::SystemImage(QStringLiteral("plus")).foreground(accentColor()).frame(44, 44).contentShape(),
                               [this, option, group] { changeOptionQuantity(option, group, +1); })
                        .accessibilityLabel(QStringLiteral("Increase ") + option.name + QStringLiteral(" quantity"))
                        .disabled(!mayGrow);
    return outlined(ui::HStack(ui::VAlign::center, 0, {minus, shown, plus}), border, stroke)
        .buttonStyle(ui::plainButtonStyle())
        .tint(accentColor());
}
