/*
 * Builds the bag screen from the store's cart, menu and service status, and sends the customer's
 * changes back to the store. body() wraps content(), which shows either an empty state or a
 * scrolling column of header, pickup line, one row per cart line and a summary. Buttons carry a
 * copy of their line, but quantity changes and removals reach the store by the line's id alone.
 * Saving a usual instead puts the line and its name into the view's own fields, and the name is
 * then edited in the alert that body() attaches.
 */
#include "screens/bag/cart_view.h"

#include "design/components/deli_value_row.h"
#include "design/components/empty_state.h"
#include "design/images/food_image.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "screens/bag/bag_style.h"
#include "screens/bag/checkout_view.h"
#include "screens/item/item_detail_view.h"
#include "store/app_store.h"

namespace {

// The rule under a row: the border colour at 58 % opacity, as high as a thin stroke.
ui::View withRowRule(ui::View row) {
    return ruledAlong(std::move(row), ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

// A control that cannot be used is drawn faded, so a locked bag or a full line reads as such at a glance.
ui::View disabledWhen(ui::View control, bool disabled) { return control.disabled(disabled).opacity(disabled ? 0.4 : 1); }

}  // namespace

// The store comes from the environment, so an AppStore has to be provided there before any part of
// this view is built.
AppStore& CartView::store() const { return environmentObject<AppStore>(); }

bool CartView::isAccessibilitySize() const { return ui::isAccessibilitySize(environment().dynamicTypeSize); }

ui::View CartView::body() {
    // The screen's fixed parts hang on the outer stack rather than on the list, so the checkout
    // bar, the DONE button, the alert and the two destinations are there for an empty bag as well.
    // The EDIT link in lineActions() only supplies an EditLine value; the destination registered
    // here turns it into the item screen, so removing one leaves the other without effect.
    return ui::ZStack({content()})
        .safeAreaInset(ui::Edge::bottom, checkoutBar(), 0, ui::HAlign::center)
        .navigationTitle(QStringLiteral("Your bag"))
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing,
                                  ui::Button(ui::Text(QStringLiteral("DONE")).font(labelFont(12)),
                                             [close = dismiss()] { close(); })}})
        .alertWithField(QStringLiteral("Save as My Usual"), isSaveAlertPresented(),
                        QStringLiteral("Name, such as Tavin's Reuben"), ui::bind(usualName),
                        saveUsualAlertActions(),
                        QStringLiteral("Saves the bread, toasting, additions, removals, note, and quantity. Current "
                                       "price and availability are checked each time you order it."))
        .navigationDestination<EditLine>([](const EditLine& edit) { return itemDetailScreen(edit.item, edit.line); })
        .navigationDestination<CheckoutRoute>([](const CheckoutRoute&) { return ui::Screen<CheckoutView>(); });
}

ui::View CartView::content() {
    ui::View list = ui::View();
    // The empty state stands outside the scroll view and replaces the whole column, so the header,
    // pickup line and summary are not built for an empty bag. Its button closes the bag, just as
    // DONE does.
    if (store().cart->isEmpty()) {
        list = ui::View(EmptyState(QStringLiteral("takeoutbag.and.cup.and.straw"), QStringLiteral("Your bag is empty"),
                                   QStringLiteral("Choose an item from the menu to start your pickup order."),
                                   QStringLiteral("Browse menu"), [close = dismiss()] { close(); }))
                   .maxWidth(ui::Alignment::leading());
    } else {
        list = ui::ScrollView(ui::LazyVStack(ui::HAlign::leading, 0, {mainColumn()}).padding(ui::Edges::bottom, 14),
                              ui::Axis::vertical, true);
    }
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(), list});
}

ui::View CartView::mainColumn() {
    // Rows are keyed by the line's id, not by the menu item, so two builds of the same sandwich
    // remain separate rows.
    const QList<CartLine> lines = store().cart.get();
    ui::View summaryBlock = ui::VStack(ui::HAlign::center, 0, {summary()})
                                .padding(ui::Edges::horizontal, 16)
                                .maxWidth(ui::Alignment::leading())
                                .background(ui::ColorView(panelFill()).ignoresSafeArea());
    // The rules are added after the padding and background, so they run along the whole panel: a
    // thick one closes the list of lines, a thin one ends the summary. At accessibility text sizes
    // the checkout block follows as the last part of the scrolling column; otherwise an empty view
    // takes its place.
    summaryBlock = ruledAlong(summaryBlock, ui::Edge::top, borderColor(), thickRuleWidth());
    summaryBlock = ruledAlong(summaryBlock, ui::Edge::bottom, borderColor(), thinStrokeWidth());
    return ui::Group({
        header(),
        pickupLine(),
        ui::ForEach(lines, [](const CartLine& line) { return line.id.toString(); },
                    [this](const CartLine& line) { return lineRow(line); }),
        summaryBlock,
        isAccessibilitySize() ? checkoutBlock() : ui::View(),
    });
}

ui::View CartView::header() {
    ui::View title = ui::VStack(ui::HAlign::leading, 2,
                                {ui::Text(QStringLiteral("ORDER / PICKUP / MAIN STREET")).font(codeFont()).foreground(accentColor()),
                                 ui::Text(QStringLiteral("YOUR BAG")).font(displayFont(34)).accessibilityHeader()});
    ui::View row = ui::HStack(ui::VAlign::bottom, {title, ui::Spacer(), itemCountBadge()})
                       .padding(ui::EdgeInsets{16, 16, 16, 16})
                       .maxWidth(ui::Alignment::leading())
                       .background(ui::ColorView(panelFill()).ignoresSafeArea());
    return ruledAlong(row, ui::Edge::bottom, borderColor(), thickRuleWidth());
}

ui::View CartView::itemCountBadge() {
    // The count is padded with zeros to at least two digits: 3 shows as "03", 12 as "12", and 120
    // keeps all three digits. Only a count of exactly 1 takes the singular word.
    const std::int64_t count = store().cartItemCount();
    return ui::VStack(ui::HAlign::trailing, 2,
                      {ui::Text(QStringLiteral("%1").arg(count, 2, 10, QChar(u'0'))).font(displayFont(34)).foreground(accentColor()),
                       ui::Text(count == 1 ? QStringLiteral("ITEM") : QStringLiteral("ITEMS")).font(codeFont())});
}

ui::View CartView::pickupLine() {
    ui::View tile = ui::SystemImage(QStringLiteral("takeoutbag.and.cup.and.straw.fill"))
                        .font(ui::Font::fixed(18, ui::FontWeight::bold))
                        .foreground(foregroundColor())
                        .frame(42, 42)
                        .background(backgroundColor());
    ui::View texts = ui::VStack(ui::HAlign::leading, 2,
                                {ui::Text(QStringLiteral("PICKUP / MAIN STREET")).font(labelFont(13)),
                                 ui::Text(pickupStatusLine())
                                     .font(runningTextFont())
                                     .foreground(mutedForegroundColor())
                                     .fixedSize(false, true)});
    return withRowRule(ui::HStack(ui::VAlign::center, 12, {tile, texts, ui::Spacer()})
                           .padding(ui::EdgeInsets{13, 16, 13, 16})
                           .maxWidth(ui::Alignment::leading()));
}

QString CartView::pickupStatusLine() const {
    const APIStatus& status = store().apiStatus.get();
    // The waiting time is shown only when all three flags hold, as it would promise a pickup that
    // cannot be ordered otherwise. With `prepMinutes` at 20 the line ends in "approximately 20
    // minutes"; if any flag is false, the status message follows the address instead.
    if (status.isConnected && status.acceptingOrders && status.checkoutEnabled)
        return QStringLiteral("418 S Main St \u00B7 approximately ") + QString::number(status.prepMinutes) +
               QStringLiteral(" minutes");
    return QStringLiteral("418 S Main St \u00B7 ") + status.message;
}

ui::View CartView::lineRow(const CartLine& line) {
    // The picture fills its frame and may exceed it, so it is clipped to 82 by 94 to keep it from
    // spilling over the text beside it.
    ui::View image = ui::View(FoodImage(line.imageName, ui::ContentMode::fill)).frame(82, 94).clipped();
    ui::View row = ui::HStack(ui::VAlign::top, 12, {image, ui::VStack(ui::HAlign::leading, 5, {lineContent(line)})})
                       .padding(ui::EdgeInsets{14, 16, 14, 16})
                       .maxWidth(ui::Alignment::leading())
                       .background(ui::ColorView(panelFill()).ignoresSafeArea());
    return withRowRule(row);
}

ui::View CartView::lineContent(const CartLine& line) {
    // The price text and the last argument both come from confirmedLineTotalCents, so the row's
    // flag is true exactly when a dollar amount is shown.
    ui::View nameAndPrice = DeliValueRow(text::uppercased(line.name), lineTotalText(line), displayFont(18),
                                         ui::Font::subheadline().bold().monospacedDigit(),
                                         AppStore::confirmedLineTotalCents(line).has_value());
    // Selections are joined before they are uppercased: "Rye" and "Toasted" become "RYE /
    // TOASTED". A line without any contributes an empty view rather than a blank text.
    ui::View selections = line.selections.isEmpty()
                              ? ui::View()
                              : ui::Text(text::uppercased(line.selections.join(QStringLiteral(" / "))))
                                    .font(codeFont())
                                    .foreground(mutedForegroundColor())
                                    .fixedSize(false, true);
    // Unlike the selections, the note keeps the customer's own capitals. It is held to two lines
    // here, so a long note does not push the controls far down; the line itself still carries the
    // full text.
    ui::View note = line.note.isEmpty() ? ui::View()
                                        : ui::Text(QStringLiteral("NOTE / ") + line.note)
                                              .font(runningTextFont())
                                              .foreground(mutedForegroundColor())
                                              .lineLimit(2);
    // The action captures the line by value because it runs on a later tap, after the reference
    // passed to this method may have ended.
    ui::View save = ui::Button(ui::Label(QStringLiteral("SAVE THIS BUILD AS MY USUAL"), QStringLiteral("bookmark.fill"))
                                   .font(codeFont())
                                   .foreground(accentColor())
                                   .frame(ui::FrameLimits{.minHeight = 44, .alignment = ui::Alignment::leading()})
                                   .contentShape(),
                               [this, line] { beginSavingUsual(line); })
                        .buttonStyle(ui::plainButtonStyle())
                        // Every line has one: the name says which.
                        .accessibilityLabel(QStringLiteral("Save ") + line.name + QStringLiteral(" as My Usual"));
    save = disabledWhen(save, !store().canEditCart());
    return ui::Group({nameAndPrice, selections, note, lineActionsLayout(line), save});
}

ui::View CartView::lineActionsLayout(const CartLine& line) {
    // Both layouts below need their own set of actions, so this is called once for each. Capturing
    // the line by reference is enough, since both calls happen before the method returns.
    const auto cluster = [this, &line] {
        return ui::HStack(ui::VAlign::center, 16, {lineActions(line)})
            .foreground(accentColor())
            .tint(accentColor())
            .frame(ui::FrameLimits{.minHeight = 44});
    };
    // Candidates are in order of preference: stepper and actions side by side, then the actions
    // under the stepper when the row is too wide, as with large text.
    return ui::ViewThatFits(
        {ui::HStack(ui::VAlign::center, 8, {stepperBox(line), ui::Spacer(0), cluster()}),
         ui::VStack(ui::HAlign::leading, 6, {stepperBox(line), cluster()})},
        true, false);
}

ui::View CartView::stepperBox(const CartLine& line) {
    return outlined(ui::HStack(ui::VAlign::center, 0, {quantityStepper(line)}).foreground(accentColor()),
                    borderColor(), thinStrokeWidth());
}

ui::View CartView::quantityStepper(const CartLine& line) {
    const bool locked = !store().canEditCart();
    // The helper borrows the line while the buttons are being built, but the action inside it
    // takes a copy, because it outlives this call.
    const auto stepButton = [this, &line](const QString& symbol, std::int64_t by) {
        return ui::Button(ui::SystemImage(symbol).frame(44, 44).contentShape(), [this, line, by] { stepQuantity(line, by); })
            .buttonStyle(ui::plainButtonStyle());
    };
    ui::View minus = stepButton(QStringLiteral("minus"), -1)
                         .accessibilityLabel(QStringLiteral("Decrease ") + line.name + QStringLiteral(" quantity"));
    // Only a locked cart disables this button. At quantity 1 it still passes -1 on, leaving the
    // outcome to the store's changeQuantity.
    minus = disabledWhen(minus, locked);
    ui::View quantity = outlined(ui::Text(QString::number(line.quantity))
                                     .font(ui::Font::footnote().bold().monospacedDigit())
                                     .frame(44, 44),
                                 borderColor(), thinStrokeWidth())
                            .accessibilityLabel(line.name + QStringLiteral(" quantity ") + QString::number(line.quantity))
                            .accessibilityAnnouncement();
    ui::View plus = stepButton(QStringLiteral("plus"), 1)
                        .accessibilityLabel(QStringLiteral("Increase ") + line.name + QStringLiteral(" quantity"));
    // The test is "at least" rather than "equal", so a line that already exceeds the maximum
    // cannot grow further either.
    plus = disabledWhen(plus, line.quantity >= MenuItem::maxQuantity || locked);
    return ui::Group({minus, quantity, plus});
}

ui::View CartView::lineActions(const CartLine& line) {
    const bool locked = !store().canEditCart();
    ui::View edit = ui::View();
    // Editing needs the menu item as well as the line. If the menu no longer has the item, or has
    // not been filled yet, `edit` stays an empty view and REMOVE is the only action left, so such
    // a line can still be taken out.
    for (const MenuItem& item : store().menu.get()) {
        if (item.id != line.menuItemID) continue;
        edit = disabledWhen(ui::NavigationLink(ui::Text(QStringLiteral("EDIT")).font(codeFont()), EditLine{item, line})
                                .buttonStyle(ui::plainButtonStyle())
                                .accessibilityLabel(QStringLiteral("Edit ") + line.name),
                            locked);
        break;
    }
    // The local view has the same name as the method and is already in scope inside its own
    // initializer, hence the explicit `this->`.
    ui::View remove = ui::Button(ui::Text(QStringLiteral("REMOVE")).font(codeFont()),
                                 [this, line] { this->remove(line); }, ui::ButtonRole::destructive)
                          .buttonStyle(ui::plainButtonStyle())
                          .accessibilityLabel(QStringLiteral("Remove ") + line.name);
    remove = disabledWhen(remove, locked);
    return ui::Group({edit, remove});
}

ui::View CartView::summary() {
    // The subtotal row changes its wording with the cart's price confirmation, but the tax row is
    // fixed text: no tax is computed in the bag.
    ui::View subtotal = subtotalRow(store()).padding(ui::Edges::vertical, 12);
    ui::View tax = ui::View(DeliValueRow(QStringLiteral("TAX"), QStringLiteral("Calculated when the order is placed"),
                                         labelFont(12), runningTextFont(), false, mutedForegroundColor()))
                       .padding(ui::Edges::vertical, 12);
    tax = ruledAlong(tax, ui::Edge::top, borderColor().opacity(0.58), thinStrokeWidth());
    return ui::Group({subtotal, tax});
}

// `by` is a difference, not a new quantity, and only the id is read from the line. A button that
// still holds an older copy therefore steps from the store's current quantity, not from the
// copy's.
void CartView::stepQuantity(const CartLine& line, std::int64_t by) { store().changeQuantity(line.id, by); }

void CartView::remove(const CartLine& line) { store().removeLine(line.id); }

void CartView::beginSavingUsual(const CartLine& line) {
    // Replaces whatever name an earlier save left behind, so the alert's field starts with this
    // line's name. The whole line is kept beside it, as the name alone would not tell two builds
    // of the same item apart.
    usualName = line.name;
    lineToSave = line;
}
