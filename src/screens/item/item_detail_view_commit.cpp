// The primary button: its title, when it is disabled, the price it shows, and the commit that writes the
// configuration into the bag or into a saved usual.
#include "design/components/deli_primary_button_style.h"
#include "design/components/deli_value_row.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "model/money.h"
#include "platform/text/casing.h"
#include "platform/text/currency.h"
#include "platform/text/trimming.h"
#include "screens/item/item_detail_view.h"
#include "screens/item/item_style.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

std::optional<std::int64_t> ItemDetailView::unitPriceCents() const {
    const std::optional<std::int64_t> delta = optionDeltaCents();
    if (!delta) return std::nullopt;
    const std::optional<std::int64_t> sum = checkedAdd(item.priceCents, *delta);
    if (!sum) return std::nullopt;
    return std::max<std::int64_t>(0, *sum);
}

bool ItemDetailView::isPricingResolved() const { return item.isPricingResolved(selectedOptionIDs()); }

QString ItemDetailView::primaryActionTitle() const {
    AppStore& s = store();
    if (!editingUsual && !s.canEditCart()) return QStringLiteral("Finish current checkout");
    if (!editingLine && s.cart->size() >= AppStore::cartLineLimit) return QStringLiteral("Order has 20 item lines");
    if (item.isSoldOut) return QStringLiteral("Sold out");
    const QStringList missing = missingGroupNames();
    if (missing.size() == 1) {
        const QString name = text::trimmed(missing.first());
        if (text::lowercased(name).startsWith(QStringLiteral("choose "))) return name;
        return QStringLiteral("Choose ") + name;
    }
    if (missing.size() >= 2)
        return QStringLiteral("Choose ") + QString::number(missing.size()) + QStringLiteral(" required options");
    if (item.selectionValidationMessage(selectedOptionIDs())) return QStringLiteral("Review custom choices");
    if (editingUsual) return QStringLiteral("Update My Usual");
    if (!editingLine) return QStringLiteral("Add to bag");
    return QStringLiteral("Update bag");
}

bool ItemDetailView::isPrimaryActionDisabled() const {
    AppStore& s = store();
    if (item.isSoldOut) return true;
    // A missing group keeps the button enabled, so that a tap leads the customer to it.
    if (item.selectionValidationMessage(selectedOptionIDs()) && missingGroups().isEmpty()) return true;
    if (!editingUsual && !s.canEditCart()) return true;
    if (!editingLine && s.cart->size() > AppStore::cartLineLimit - 1) return true;
    return false;
}

ui::View ItemDetailView::priceRow() const {
    const bool resolved = isPricingResolved();
    const std::optional<std::int64_t> unit = unitPriceCents();
    const std::optional<std::int64_t> total = unit ? checkedMultiply(*unit, quantity.get()) : std::nullopt;
    // A total that cannot be represented is no price at all; the model never calls it resolved either.
    const QString value = resolved && total ? text::formatUSD(*total) : QStringLiteral("Price to confirm");
    return DeliValueRow(primaryActionTitle(), value, labelFont(14), labelFont(14), resolved);
}

ui::View ItemDetailView::bottomBar(const ScrollRequest& scrollRequest) {
    ui::View error = ui::Empty();
    if (saveError.get())
        error = ui::Text(*saveError.get())
                    .font(bodyBoldFont())
                    .foreground(accentColor())
                    .fixedSize(false, true)
                    .maxWidth(ui::Alignment::leading());
    ui::View button = ui::Button(priceRow(), [this, scrollRequest] { commitSelection(scrollRequest); })
                          .buttonStyle(DeliPrimaryButtonStyle())
                          .disabled(isPrimaryActionDisabled());
    return ui::Group({error, button});
}

CartLine ItemDetailView::makeLine(const QUuid& id, const QStringList& optionIDs, const QString& trimmedNote) const {
    CartLine line;
    line.id = id;
    line.menuItemID = item.id;
    line.name = item.name;
    line.imageName = item.imageName;
    line.unitPriceCents = unitPriceCents().value_or(0);
    line.quantity = quantity.get();
    line.optionIDs = optionIDs;
    line.selections = selectionSummaries();
    line.note = trimmedNote;
    line.pricingResolved = item.isPricingResolved(optionIDs);
    return line;
}

std::optional<QString> ItemDetailView::commitProblem(const QStringList& optionIDs, const QString& trimmedNote) const {
    // The screen builds bag lines itself, so it holds them to the model's line checks: a restored line or a menu
    // that changed while the screen was open must not slip past them.
    const QHash<QString, MenuItem> current = menuItemsByID(store().menu.get());
    const auto live = current.constFind(item.id);
    const QString soldOut = item.name + QStringLiteral(" is sold out right now.");
    if (live != current.cend() && live->isSoldOut) return soldOut;
    if (const std::optional<MenuItem::LineProblem> problem = item.cartLineProblem(quantity.get(), optionIDs, trimmedNote)) {
        switch (problem->kind) {
        case MenuItem::LineProblem::Kind::soldOut:
            return soldOut;
        case MenuItem::LineProblem::Kind::quantity:
            return QStringLiteral("Choose a quantity from 1 to 20.");
        case MenuItem::LineProblem::Kind::note:
            return QStringLiteral("Kitchen notes are limited to 180 characters.");
        case MenuItem::LineProblem::Kind::optionCount:
            return QStringLiteral("That is too many choices for one line. Remove some and try again.");
        case MenuItem::LineProblem::Kind::selection:
            return problem->message;
        }
    }
    if (!unitPriceCents()) return QStringLiteral("This price cannot be worked out. Review your choices.");
    return std::nullopt;
}

void ItemDetailView::commitSelection(const ScrollRequest& scrollRequest) {
    // One commit per screen: the confirmation stays up until the screen closes, and taps meanwhile do nothing.
    if (showAdded) return;
    saveError = std::nullopt;
    if (const QList<MenuOptionGroup> missing = missingGroups(); !missing.isEmpty()) {
        if (scrollRequest) scrollRequest(missing.first());
        return;
    }
    const QString trimmedNote = text::trimmed(note.get());
    const QStringList optionIDs = selectedOptionIDs();
    AppStore& s = store();

    if (editingUsual) {
        if (std::optional<QString> message = s.updateUsual(editingUsual->id, quantity.get(), optionIDs, trimmedNote)) {
            saveError = message;
            return;
        }
        finishCommit();
        return;
    }

    if (std::optional<QString> problem = commitProblem(optionIDs, trimmedNote)) {
        saveError = problem;
        return;
    }
    // The store reads the lock, checks the line limit, changes the bag and persists it, in that order.
    const std::optional<QUuid> replacing = editingLine ? std::optional<QUuid>(editingLine->id) : std::nullopt;
    const CartLine line = makeLine(replacing ? *replacing : QUuid::createUuid(), optionIDs, trimmedNote);
    if (std::optional<QString> refused = s.placeLine(line, replacing)) {
        saveError = refused;
        return;
    }
    finishCommit();
}

void ItemDetailView::finishCommit() {
    // The page shows the toast and its keyed task closes the screen a moment later.
    ui::withAnimation([&] { showAdded = true; });
}
