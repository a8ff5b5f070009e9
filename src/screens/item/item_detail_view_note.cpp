// The kitchen-note and quantity sections at the foot of the item page.
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/graphemes.h"
#include "screens/item/item_detail_view.h"
#include "screens/item/item_style.h"
#include "ui/controls.h"
#include "ui/views.h"

// Builds the kitchen note and the quantity stepper, which write straight into the note and
// quantity that the commit later reads. The text field may put text of any length into note; the
// section's change handler then calls capKitchenNote, which cuts it to maxNoteLength graphemes.
// Cut text is within the limit, so running the handler on it again changes nothing. The stepper's
// own taps keep quantity between 1 and maxQuantity.
void ItemDetailView::capKitchenNote(const QString& text) {
    if (text::graphemeCount(text) > MenuItem::maxNoteLength) note = text::graphemePrefix(text, MenuItem::maxNoteLength);
}

ui::View ItemDetailView::kitchenNoteSection() {
    ui::View group = ui::DisclosureGroup(ui::bind(isKitchenNoteExpanded), kitchenNoteLabel(),
                                         ui::VStack(ui::HAlign::leading, 8, {kitchenNoteEditor()})
                                             .padding(ui::Edges::top, 8))
                         .tint(accentColor());
    // The id is the target that page() scrolls to when this section opens. The change handler
    // hangs on the section and not on the editor, so the cap does not depend on the disclosure
    // being open.
    return withSectionRule(group.padding(ui::EdgeInsets{13, 16, 13, 16}).maxWidth(ui::Alignment::leading()))
        .id(kitchenNoteID)
        .onChange<QString>(note.get(), [this](const QString&, const QString& now) { capKitchenNote(now); });
}

// The label shows the note itself, cut to one line, so the customer can check it with the section
// closed.
ui::View ItemDetailView::kitchenNoteLabel() const {
    const bool hasNote = !note->isEmpty();
    return ui::VStack(ui::HAlign::leading, 3,
                      {sectionTitle(QStringLiteral("KITCHEN NOTE")),
                       ui::Text(hasNote ? note.get() : QStringLiteral("Optional"))
                           .font(runningTextFont())
                           .foreground(hasNote ? accentColor() : mutedForegroundColor())
                           .lineLimit(1)})
        .maxWidth(ui::Alignment::leading())
        .layoutPriority(1);
}

// The counter uses graphemes, the unit of capKitchenNote, so an emoji built from several code
// units counts once. Its 180 is plain text: a change to MenuItem::maxNoteLength must be made here
// as well.
ui::View ItemDetailView::kitchenNoteEditor() {
    return ui::Group({
        outlined(ui::TextField(QStringLiteral("Optional request"), ui::bind(note), true)
                     .accessibilityLabel(QStringLiteral("KITCHEN NOTE"))
                     .lineLimit(2, 4)
                     .padding(13)
                     .background(panelFill()),
                 borderColor(), thinStrokeWidth()),
        ui::Text(QString::number(text::graphemeCount(note.get())) + QStringLiteral(" / 180"))
            .font(ui::Font::footnote().monospacedDigit())
            .foreground(mutedForegroundColor()),
        ui::Label(QStringLiteral("For an allergy, speak directly with the deli. Kitchen notes are requests, not an "
                                 "allergy guarantee."),
                  QStringLiteral("exclamationmark.triangle"))
            .font(runningTextFont())
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
    });
}

// The stepper keeps its own size so that large text cannot squeeze its buttons. The 20 in the
// caption is plain text and has to be kept in step with MenuItem::maxQuantity.
ui::View ItemDetailView::quantitySection() {
    ui::View row = ui::HStack(ui::VAlign::center, std::nullopt,
                              {ui::VStack(ui::HAlign::leading, 2,
                                          {sectionTitle(QStringLiteral("QUANTITY")),
                                           ui::Text(QStringLiteral("Up to 20 per item"))
                                               .font(runningTextFont())
                                               .foreground(mutedForegroundColor())})
                                   .layoutPriority(1),
                               ui::Spacer(), itemQuantityStepper().fixedSize()})
                       .padding(ui::EdgeInsets{17, 18, 17, 18});
    return withSectionRule(row);
}

ui::View ItemDetailView::itemQuantityStepper() {
    // This copy is for drawing only. The tap handlers read quantity afresh, so two quick taps on
    // plus take 3 to 5 even if nothing was redrawn between them.
    const std::int64_t current = quantity.get();
    const double stroke = thinStrokeWidth();
    const ui::Color border = borderColor();
    // At 1 the button is disabled, and the handler also clamps: 1 - 1 gives 0, which is raised
    // back to 1.
    ui::View minus = ui::Button(ui::SystemImage(QStringLiteral("minus")).frame(44, 44).contentShape(),
                                [this] { quantity = std::max<std::int64_t>(quantity.get() - 1, 1); })
                         .accessibilityLabel(QStringLiteral("Decrease item quantity"))
                         .disabled(current == 1);
    // The new number is announced because the plus and minus labels do not say what the quantity
    // has become.
    ui::View shown = outlined(ui::Text(QString::number(current))
                                  .font(ui::Font::headline().monospacedDigit())
                                  .frame(44, 44),
                              border, stroke)
                         .accessibilityLabel(QStringLiteral("Item quantity ") + QString::number(current))
                         .accessibilityAnnouncement();
    // The upper end mirrors the lower: a tap at maxQuantity would go one over and is cut back.
    ui::View plus = ui::Button(ui::SystemImage(QStringLiteral("plus")).frame(44, 44).contentShape(),
                               [this] { quantity = std::min<std::int64_t>(quantity.get() + 1, MenuItem::maxQuantity); })
                        .accessibilityLabel(QStringLiteral("Increase item quantity"))
                        .disabled(current == MenuItem::maxQuantity);
    // Style and accent colour are set once on the outer row and apply to both buttons.
    return outlined(ui::HStack(ui::VAlign::center, 0, {minus, shown, plus}).background(panelFill()), border, stroke)
        .buttonStyle(ui::plainButtonStyle())
        .font(ui::Font::headline())
        .foreground(accentColor());
}
