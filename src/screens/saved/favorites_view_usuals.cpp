// The Saved tab's usual cards: the usual's texts and its three actions.
#include "design/components/deli_value_row.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "screens/saved/favorites_view.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

namespace {

// The shared frame of the three actions: as wide as offered, at least 48 high, outlined.
ui::View actionFrame(ui::View label, ui::Color text, ui::Color fill) {
    // The order matters: padding keeps 8 clear on each side of the title, the frame then stretches
    // the result, and the background comes last so that the fill covers the whole stretched area
    // and not just the title. The height is a minimum, so a title that wraps makes the button
    // taller.
    return outlined(label.foreground(text)
                        .padding(ui::Edges::horizontal, 8)
                        .frame(ui::FrameLimits{.maxWidth = ui::infinity, .minHeight = 48})
                        .background(fill),
                    borderColor(), thinStrokeWidth());
}

// In a row the title keeps one line at its full width, so a row that cannot hold it gives way to the column.
ui::View actionTitle(const QString& title, double size, bool stacked) {
    ui::View text = ui::Text(title).font(labelFont(size));
    return stacked ? text.fixedSize(false, true) : text.lineLimit(1).fixedSize();
}

}  // namespace

// The bottom padding comes after the outline, so it widens the gap to the next card and not the
// card itself.
ui::View FavoritesView::usualCard(const SavedUsual& usual) {
    return outlined(ui::VStack(ui::HAlign::leading, 8, {usualDetails(usual)})
                        .padding(14)
                        .background(ui::ColorView(panelFill()).ignoresSafeArea()),
                    borderColor(), thickRuleWidth())
        .padding(ui::Edges::bottom, 4);
}

// Texts and actions are returned as a group, so usualCard's column spaces them. Selections stop at
// three lines and the note at two, but at accessibility sizes both limits go, since large type
// would cut off most of the text. A quantity of 2 reads "2 ×" beside the name, and the capitals
// are for display only.
ui::View FavoritesView::usualDetails(const SavedUsual& usual) {
    const bool unlimited = ui::isAccessibilitySize(environment().dynamicTypeSize);
    const CartLine& line = usual.line;
    return ui::Group({
        DeliValueRow(text::uppercased(usual.name), QString::number(line.quantity) + QStringLiteral(" \u00D7"),
                     displayFont(20), ui::Font::subheadline().monospacedDigit().bold(), true),
        ui::Text(text::uppercased(line.name)).font(labelFont(12)).foreground(accentColor()).fixedSize(false, true),
        line.selections.isEmpty() ? ui::View()
                                  : ui::Text(line.selections.join(QStringLiteral(" / ")))
                                        .font(runningTextFont())
                                        .foreground(mutedForegroundColor())
                                        .lineLimit(unlimited ? std::nullopt : std::optional<int>(3))
                                        .fixedSize(false, true),
        line.note.isEmpty() ? ui::View()
                            : ui::Text(QStringLiteral("NOTE / ") + line.note)
                                  .font(runningTextFont())
                                  .foreground(mutedForegroundColor())
                                  .lineLimit(unlimited ? std::nullopt : std::optional<int>(2))
                                  .fixedSize(false, true),
        usualActions(usual),
    });
}

// The row is listed first and so is preferred; the column is used when the row does not fit. In
// the row, the menu's 48 and two gaps of 8 take 64, so a width of 320 leaves 256 for the two
// titled buttons.
ui::View FavoritesView::usualActions(const SavedUsual& usual) {
    return ui::ViewThatFits(
        {
            ui::HStack(ui::VAlign::center, 8,
                       {addToBagButton(usual, false), editButton(usual, false), usualManageMenu(usual, false)}),
            ui::VStack(ui::HAlign::center, 8,
                       {addToBagButton(usual, true), editButton(usual, true), usualManageMenu(usual, true)}),
        },
        true, false);
}

// The action captures the usual by value, because the tap comes long after the reference passed in
// here may have gone. The content shape makes the whole frame take the tap, padding included.
ui::View FavoritesView::addToBagButton(const SavedUsual& usual, bool stacked) {
    return ui::Button(actionFrame(actionTitle(QStringLiteral("ADD TO BAG"), 12, stacked), foregroundColor(),
                                  backgroundColor())
                          .contentShape(),
                      [this, usual] { addToBagAction(usual); })
        .buttonStyle(ui::plainButtonStyle())
        // Every card has one: the name says which usual goes into the bag.
        .accessibilityLabel(QStringLiteral("Add ") + usual.name + QStringLiteral(" to bag"));
}

ui::View FavoritesView::editButton(const SavedUsual& usual, bool stacked) {
    return ui::Button(actionFrame(actionTitle(QStringLiteral("EDIT SANDWICH"), 11, stacked), accentColor(), panelFill())
                          .contentShape(),
                      [this, usual] { editAction(usual); })
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityLabel(QStringLiteral("Edit sandwich for ") + usual.name);
}

// The row gets a 48 by 48 square with the ellipsis alone, the column a full-width bar with words.
// Neither names the usual, so the accessibility label does. Rename opens the alert, while Delete
// acts at once.
ui::View FavoritesView::usualManageMenu(const SavedUsual& usual, bool wide) {
    const ui::View ellipsis = ui::SystemImage(QStringLiteral("ellipsis"));
    ui::View label =
        wide ? ui::HStack(ui::VAlign::center, std::nullopt,
                          {ui::Text(QStringLiteral("RENAME OR DELETE")).font(labelFont(11)), ui::Spacer(), ellipsis})
                   .padding(ui::Edges::horizontal, 12)
                   .frame(ui::FrameLimits{.maxWidth = ui::infinity, .minHeight = 48})
             : ui::HStack(ui::VAlign::center, std::nullopt, {ellipsis})
                   .frame(ui::FrameLimits{.minWidth = 48, .maxWidth = 48, .minHeight = 48});
    label = outlined(label.foreground(accentColor()).background(panelFill()), borderColor(), thinStrokeWidth());
    return ui::Menu(label.contentShape(),
                    {ui::MenuAction{QStringLiteral("Rename"), [this, usual] { renameAction(usual); }},
                     ui::MenuAction{QStringLiteral("Delete"), [this, usual] { deleteAction(usual); },
                                    ui::ButtonRole::destructive}})
        .accessibilityLabel(QStringLiteral("Manage ") + usual.name + QStringLiteral(", rename or delete"));
}

void FavoritesView::addToBagAction(const SavedUsual& usual) {
    AppStore& s = store();
    // The store's answer replaces any earlier message, and an empty answer clears it. It has to be
    // assigned before the test below, which reads the field back to decide whether the bag opens.
    usualMessage = s.addUsualToBag(usual);
    // A message (even "added, but the price needs confirming") stays on this screen instead of opening the bag.
    if (!usualMessage.get()) s.presentBag();
}

// Checks the menu before presenting, so that a usual whose item is gone gives a message above the
// cards instead of an empty sheet. Setting usualToEdit is what opens the sheet in body.
void FavoritesView::editAction(const SavedUsual& usual) {
    for (const MenuItem& item : store().menu.get()) {
        if (item.id == usual.line.menuItemID) {
            usualToEdit = usual;  // a sold-out item still opens: the usual can be changed for another day
            return;
        }
    }
    usualMessage = usual.line.name + QStringLiteral(" is no longer on the current menu. Your saved usual is unchanged.");
}

// The name goes in first because setting editingUsual presents the alert, whose field is bound to
// editedUsualName; otherwise it could open with text left from an earlier rename.
void FavoritesView::renameAction(const SavedUsual& usual) {
    editedUsualName = usual.name;
    editingUsual = usual;
}

// Local state needs no change: once the store's list of usuals is empty, visibleCollection moves
// to favorites, or savedContent shows the empty state.
void FavoritesView::deleteAction(const SavedUsual& usual) { store().deleteUsual(usual.id); }
