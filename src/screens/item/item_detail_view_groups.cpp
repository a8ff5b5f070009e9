// The customisation header with the ingredient search, and the header and body of every option-group section.
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "screens/item/item_detail_view.h"
#include "screens/item/item_style.h"
#include "ui/controls.h"
#include "ui/views.h"

namespace {

// Turns the current selection into the views of the customise area: the header with its search
// field and reset button, then a header and a body for an option group. The labels are worked out
// from the selection at every build and not stored, while taps and typing go back into the
// screen's state. groupHeader and groupBody do not count for themselves: groupSection passes both
// the same count and missing flag, so the two halves of a section agree. Warnings with the filled
// triangle go through warningLabel, which lets long text wrap.
ui::View warningLabel(const QString& message) {
    return ui::Label(message, QStringLiteral("exclamationmark.triangle.fill"))
        .font(bodyBoldFont())
        .foreground(accentColor())
        .fixedSize(false, true);
}

}  // namespace

// One count decides both the badge and the reset button, so they come and go together and neither
// is built at zero. The warning at the end is about the item's whole selection, and uses the same
// check that can disable the primary button.
ui::View ItemDetailView::customizationHeader() {
    const std::int64_t chosen = customizationSelectionCount();
    return ui::Group({
        ui::HStack(ui::VAlign::firstTextBaseline, std::nullopt,
                   {sectionTitle(QStringLiteral("CUSTOMIZE")).accessibilityHeader().layoutPriority(1), ui::Spacer(),
                    ui::If(chosen >= 1,
                           [&] {
                               return ui::Text(QString::number(chosen) + QStringLiteral(" selected"))
                                   .font(codeFont())
                                   .foreground(accentColor());
                           })}),
        outlined(ingredientSearchField().padding(12).background(panelFill()), borderColor(), thinStrokeWidth()),
        ui::If(chosen >= 1,
               [this] {
                   // The minimum height and content shape belong to the button's label, so the
                   // small text still gives a tap target 44 high.
                   return ui::Button(ui::Text(QStringLiteral("RESET OPTIONAL CHOICES"))
                                         .font(codeFont())
                                         .foreground(accentColor())
                                         .frame(ui::FrameLimits{.minHeight = 44})
                                         .contentShape(),
                                     [this] { resetOptionalChoices(); })
                       .buttonStyle(ui::plainButtonStyle());
               }),
        ui::IfLet(item.selectionValidationMessage(selectedOptionIDs()),
                  [](const QString& message) {
                      // The spoken label replaces the visible one, so it has to repeat the message
                      // after its prefix.
                      return warningLabel(message).accessibilityLabel(QStringLiteral("Review choices. ") + message);
                  }),
    });
}

// The field is bound both ways to customizationSearch, the text that the no-match messages quote.
// Capitalisation and correction are off so that a part of a word stays as typed.
ui::View ItemDetailView::ingredientSearchField() {
    return ui::HStack(ui::VAlign::center, 8,
                      {
                          ui::SystemImage(QStringLiteral("magnifyingglass")).foreground(mutedForegroundColor()),
                          ui::TextField(QStringLiteral("Search every ingredient"), ui::bind(customizationSearch))
                              .textInputAutocapitalization(ui::Capitalization::never)
                              .autocorrectionDisabled(),
                          ui::If(!customizationSearch->isEmpty(),
                                 [this] {
                                     // The icon carries no words, so the button needs its own
                                     // spoken label.
                                     return ui::Button(ui::SystemImage(QStringLiteral("xmark.circle.fill")),
                                                       [this] { customizationSearch = QString(); })
                                         .accessibilityLabel(QStringLiteral("Clear ingredient search"));
                                 }),
                      });
}

// The two colours are independent: missing drives the requirement and count drives the summary.
// With a minimum of 2 and one choice made, both are accented; an untouched optional group has both
// muted. The requirement keeps its full width and a long group name wraps beside it.
ui::View ItemDetailView::groupHeader(const MenuOptionGroup& group, std::int64_t count, bool missing) const {
    return ui::VStack(
        ui::HAlign::leading, 4,
        {ui::HStack(ui::VAlign::firstTextBaseline, std::nullopt,
                    {sectionTitle(text::uppercased(group.name)).fixedSize(false, true).layoutPriority(1), ui::Spacer(),
                     ui::Text(requirementLabel(group))
                         .font(codeFont())
                         .foreground(missing ? accentColor() : mutedForegroundColor())
                         .fixedSize()}),
         ui::Text(selectionSummary(group))
             .font(runningTextFont())
             .foreground(count > 0 ? accentColor() : mutedForegroundColor())
             .lineLimit(2)})
        // The header spans the section; the disclosure's own spacer only keeps the chevron at the far end.
        .maxWidth(ui::Alignment::leading())
        .layoutPriority(1);
}

// options has been through the search filter but group has not. The count and the messages below
// therefore speak of the whole group, even while a search hides some of its choices.
ui::View ItemDetailView::groupBody(const MenuOptionGroup& group, const QList<MenuOption>& options,
                                   std::int64_t count, bool missing) {
    std::vector<ui::View> rows;
    rows.reserve(std::size_t(options.size()));
    // Rows are keyed by option id and not by position, so a row keeps its identity when the search
    // shortens the list.
    for (const MenuOption& option : options) rows.push_back(optionRow(option, group).id(option.id));
    // The test below reads options and not rows, because rows is moved from within the same call
    // and C++ does not fix the order in which arguments are evaluated.
    return ui::VStack(
               ui::HAlign::leading, 10,
               {
                   ui::IfElse(!options.isEmpty(), ui::Group(std::move(rows)),
                              ui::Text(QStringLiteral("No ingredients in this section match \u201C") +
                                       customizationSearch.get() + QStringLiteral("\u201D."))
                                  .font(runningTextFont())
                                  .foreground(mutedForegroundColor())
                                  .fixedSize(false, true)
                                  .padding(ui::Edges::vertical, 6)),
                   priceConfirmationWarning(group, count),
                   ui::If(missing,
                          [&] {
                              // The number is the group's minimum, not what is still lacking: with
                              // a minimum of 3 and two chosen it still says 3. Only a minimum of 1
                              // takes the singular.
                              return ui::Text(QStringLiteral("Choose at least ") + QString::number(group.selectionMin) +
                                              QStringLiteral(" option") +
                                              (group.selectionMin == 1 ? QString() : QStringLiteral("s")) +
                                              QStringLiteral(" to add this item."))
                                  .font(runningTextFont())
                                  .foreground(accentColor())
                                  .fixedSize(false, true);
                          }),
               })
        .padding(ui::Edges::top, 10);
}

ui::View ItemDetailView::priceConfirmationWarning(const MenuOptionGroup& group, std::int64_t count) const {
    // The warning needs an expanded, unapproved selection and a count above the source maximum:
    // with a maximum of 3, three choices show nothing and four show it. The optional must be
    // tested before the comparison that dereferences it.
    if (!group.expandedSelection || group.expandedSelectionApproved || !group.sourceSelectionMax ||
        !(*group.sourceSelectionMax < count))
        return ui::Empty();
    return warningLabel(QStringLiteral("More than ") + QString::number(*group.sourceSelectionMax) +
                        QStringLiteral(" choices in this section need price confirmation before online payment."));
}

QString ItemDetailView::requirementLabel(const MenuOptionGroup& group) const {
    const bool quantityGroup = group.displayKind() == MenuOptionGroup::DisplayType::quantitySelect;
    const std::int64_t min = group.selectionMin;
    const std::int64_t max = group.selectionMax;
    if (min != 0) {
        // A quantity group's upper figure is capped at practicalOptionLimit, but is held at min or
        // above so that the range cannot run backwards. Other groups show their maximum as it is.
        const std::int64_t upper = quantityGroup ? std::max(min, std::min(practicalOptionLimit, max)) : max;
        // Equal bounds give one number: 2 and 2 read "CHOOSE 2", while 1 and 3 read "CHOOSE 1–3".
        if (upper == min) return QStringLiteral("CHOOSE ") + QString::number(min);
        return QStringLiteral("CHOOSE ") + QString::number(min) + QStringLiteral("\u2013") + QString::number(upper);
    }
    const std::int64_t u = quantityGroup ? std::min(practicalOptionLimit, max) : max;
    if (u == 1) return QStringLiteral("OPTIONAL");
    // A maximum of 5 in an ordinary group reads "UP TO 5". A quantity group with a negative
    // maximum shows 0.
    return QStringLiteral("UP TO ") + QString::number(quantityGroup ? std::max<std::int64_t>(0, u) : max);
}

// Entries follow the order of group.options, not the order of tapping. An option taken three times
// is one entry, written with "× 3".
QString ItemDetailView::selectionSummary(const MenuOptionGroup& group) const {
    QStringList entries;
    for (const MenuOption& option : group.options) {
        const std::int64_t c = count(option);
        if (c == 1) entries.append(option.name);
        if (c > 1) entries.append(option.name + QStringLiteral(" \u00D7 ") + QString::number(c));
    }
    if (entries.isEmpty())
        return group.selectionMin < 1 ? QStringLiteral("No changes") : QStringLiteral("Selection required");
    // Up to three entries are listed in full. Beyond that the first two are named and the rest
    // counted: five entries end in "+ 3 more", and the smallest such number is 2.
    if (entries.size() <= 3) return entries.join(QStringLiteral(" / "));
    return entries.first() + QStringLiteral(" / ") + entries.at(1) + QStringLiteral(" + ") +
           QString::number(entries.size() - 2) + QStringLiteral(" more");
}
