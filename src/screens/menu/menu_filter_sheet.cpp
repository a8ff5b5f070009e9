// The filter sheet: price bounds, the price switch and slider, the term fields and the allergy note.
#include <cmath>
#include <limits>

#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/currency.h"
#include "screens/menu/menu_sheets.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/scroll.h"
#include "ui/views.h"

namespace {

// The slider works in doubles, which hold every whole number only up to 2^53: bounds stop at the last step below
// it, so every slider position converts back to the exact cents it shows. No real price comes near.
constexpr std::int64_t kLargestSliderCents = (std::int64_t(1) << 53) / MenuFilterSheet::priceStep * MenuFilterSheet::priceStep;

// While `any` is false, both bounds are just zero fillers and not prices, so callers test `any`
// before they use them.
struct ResolvedRange {
    bool any = false;
    std::int64_t smallest = 0;
    std::int64_t largest = 0;
};

// Finds the cheapest and dearest confirmed price in one pass. Items without a resolved price are
// skipped, so their `priceCents` never moves a bound. Prices of 1295, 895 and an unresolved item
// give 895 to 1295.
ResolvedRange resolvedRange(const QList<MenuItem>& items) {
    ResolvedRange r;
    for (const MenuItem& item : items) {
        if (!item.priceResolved) continue;
        // The first confirmed price seeds both ends. Starting the comparison from the zero
        // defaults instead would leave `smallest` stuck at 0 for a normal menu.
        if (!r.any) {
            r = {true, item.priceCents, item.priceCents};
            continue;
        }
        r.smallest = std::min(r.smallest, item.priceCents);
        r.largest = std::max(r.largest, item.priceCents);
    }
    return r;
}

}  // namespace

MenuFilterSheet::MenuFilterSheet(QList<MenuItem> items, qsizetype resultCount, bool hasAnyMenuFilter,
                                 std::function<void()> onClearAll, ui::Binding<QString> includeIngredients,
                                 ui::Binding<QString> excludeIngredients,
                                 ui::Binding<std::optional<std::int64_t>> maxStartingPriceCents) {
    // The constructor goes through `update`, so a new sheet and a refreshed one take their values
    // by the same path.
    update(std::move(items), resultCount, hasAnyMenuFilter, std::move(onClearAll), std::move(includeIngredients),
           std::move(excludeIngredients), std::move(maxStartingPriceCents));
}

// Replaces every input of the sheet together. Closures made earlier by `isPriceLimitOn` and
// `clearAllButton` hold their own copies, so they keep the previous menu, binding or callback
// until the views are built again.
void MenuFilterSheet::update(QList<MenuItem> newItems, qsizetype newResultCount, bool newHasAnyMenuFilter,
                             std::function<void()> newOnClearAll, ui::Binding<QString> newIncludeIngredients,
                             ui::Binding<QString> newExcludeIngredients,
                             ui::Binding<std::optional<std::int64_t>> newMaxStartingPriceCents) {
    items = std::move(newItems);
    resultCount = newResultCount;
    hasAnyMenuFilter = newHasAnyMenuFilter;
    onClearAll = std::move(newOnClearAll);
    includeIngredients = std::move(newIncludeIngredients);
    excludeIngredients = std::move(newExcludeIngredients);
    maxStartingPriceCents = std::move(newMaxStartingPriceCents);
}

// MARK: Price rules

std::int64_t MenuFilterSheet::priceSliderLowerBound(const QList<MenuItem>& items) {
    // The lower end is the cheapest confirmed price rounded down to a whole step. With a step of
    // 50, for example, 895 becomes 17 * 50 = 850. A negative price ends at 0.
    const ResolvedRange r = resolvedRange(items);
    // With no confirmed price there is nothing to round, so the range starts at 0 and the upper
    // bound then lies one step above it.
    if (!r.any) return 0;
    // Division first: rounding down toward zero can never leave the integer range.
    const std::int64_t rounded = std::max<std::int64_t>(r.smallest / priceStep * priceStep, 0);
    // Stopping one step short of the largest slider amount leaves room for an upper bound that is
    // still within it.
    return std::min(rounded, kLargestSliderCents - priceStep);
}

// The upper end is the dearest confirmed price rounded up to a whole step. With a step of 50, 1295
// is first cut to 1250, and as that is below the price, one step is added to give 1300. A price of
// exactly 1300 stays as it is.
std::int64_t MenuFilterSheet::priceSliderUpperBound(const QList<MenuItem>& items) {
    const ResolvedRange r = resolvedRange(items);
    const std::int64_t largest = r.any ? r.largest : 0;
    // Rounded up without adding first, so a price near the integer limit cannot overflow.
    std::int64_t rounded = kLargestSliderCents;
    // A price at or above the largest slider amount skips the rounding and keeps that amount as
    // its bound.
    if (largest < kLargestSliderCents) {
        rounded = largest / priceStep * priceStep;
        if (rounded < largest) rounded += priceStep;
    }
    // Keeps the two ends at least one step apart. If the only price is 1300 and the step is 50,
    // both ends would round to 1300, so the upper one moves to 1350. The sum cannot pass the
    // largest slider amount, because the lower bound already stops a step before it.
    return std::max(rounded, priceSliderLowerBound(items) + priceStep);
}

// Turns the optional limit into a switch: having a value means on, and having none means off.
// Switching off drops the chosen amount, so switching on again begins at the highest bound and not
// at the earlier choice.
ui::Binding<bool> MenuFilterSheet::isPriceLimitOn() const {
    // The binding and the list are copied into the closures, which therefore do not depend on this
    // sheet object staying alive or unchanged.
    const auto binding = maxStartingPriceCents;
    const QList<MenuItem> menu = items;
    return {[binding] { return binding.get().has_value(); },
            [binding, menu](bool on) {
                // On: the highest bound, so every item with a confirmed price still matches.
                binding.set(on ? std::optional<std::int64_t>(priceSliderUpperBound(menu)) : std::nullopt);
            }};
}

// The conversion is exact for amounts inside the slider's bounds, since these stay below 2^53.
double MenuFilterSheet::sliderValue(std::int64_t cents) { return static_cast<double>(cents); }

// Converts back to whole cents by cutting toward zero, so 1299.9 gives 1299. Values that do not
// fit are handled first, because casting such a double to an integer is undefined in C++.
std::int64_t MenuFilterSheet::centsOfSliderValue(double value) {
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(value)) return 0;
    // The test is `>=` because 2^63 itself is one more than the largest 64-bit integer. On the
    // negative side -2^63 still fits, so only values below it are replaced.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

// Stores an amount even if there was no limit before, which also makes the switch from
// `isPriceLimitOn` read as on.
void MenuFilterSheet::setSliderValue(double value) const { maxStartingPriceCents.set(centsOfSliderValue(value)); }

// MARK: Layout

ui::View MenuFilterSheet::body() { return ui::NavigationStack(sheetContent()); }

// Stacks the panels in one scrolling column under a title bar with a Done button. Edits go through
// the bindings as they are made, so Done only closes the sheet and has nothing to save.
ui::View MenuFilterSheet::sheetContent() {
    ui::View column = ui::VStack(ui::HAlign::leading, 0,
                                 {headerPanel(),
                                  termField(QStringLiteral("MUST INCLUDE"), QStringLiteral("Example: pastrami, Swiss"),
                                            includeIngredients),
                                  termField(QStringLiteral("MUST NOT INCLUDE"), QStringLiteral("Example: onion, bacon"),
                                            excludeIngredients),
                                  pricePanel(), allergyPanel(), hasAnyMenuFilter ? clearAllButton() : ui::View()})
                          .padding(ui::Edges::bottom, 28);
    // The dismiss action is fetched while the view is built and copied into the button, so the tap
    // does not reach back into this object.
    ui::DismissAction close = dismiss();
    ui::View done = ui::Button(ui::Text(QStringLiteral("Done")).font(ui::Font::body().weight(ui::FontWeight::semibold)),
                               [close] { close(); });
    // The colour lies behind the scroll view and ignores the safe area, so the background also
    // fills the screen's edges while the content keeps clear of them.
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(), ui::ScrollView(column, ui::Axis::vertical, true)})
        .navigationTitle(QStringLiteral("Menu filters"))
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, done}});
}

// The count shown is the `resultCount` handed in through `update`. The sheet does no filtering
// itself, so its owner must pass a new number when a filter changes.
ui::View MenuFilterSheet::headerPanel() const {
    ui::View column = ui::VStack(
        ui::HAlign::leading, 7,
        {ui::Text(QStringLiteral("FIND ITEMS BY DESCRIPTION"))
             .font(displayFont(28))
             .fixedSize(false, true)
             .maxWidth(ui::Alignment::leading())
             .accessibilityHeader(),
         ui::Text(QStringLiteral("Separate multiple terms with commas. Every include term must appear in the menu "
                                 "description. Any exclude term removes an item."))
             .font(runningTextFont())
             .foreground(mutedForegroundColor())
             .lineSpacing(2)
             .fixedSize(false, true),
         ui::Text(QStringLiteral("%1 menu items match the current search and filters.").arg(resultCount))
             .font(labelFont(11))
             .foreground(accentColor())
             .fixedSize(false, true)
             .padding(ui::Edges::top, 3)});
    // The column is widened before the fill and the rule are applied, so both run across the full
    // width and not just behind the text.
    return ruledAlong(column.padding(16).maxWidth(ui::Alignment::leading()).background(panelFill()), ui::Edge::bottom,
                      borderColor(), thickRuleWidth());
}

// Passes the text on exactly as typed, commas and blanks included. Splitting it into terms is left
// to `MenuHomeView::ingredientTerms`, so a half-typed term is never rewritten under the cursor.
ui::View MenuFilterSheet::termField(const QString& label, const QString& prompt, ui::Binding<QString> text) const {
    // Named by the label above it; its prompt is only an example.
    ui::View field = outlined(ui::TextField(prompt, std::move(text), true)
                                  .accessibilityLabel(label)
                                  .lineLimit(1, 3)
                                  .textInputAutocapitalization(ui::Capitalization::never)
                                  .autocorrectionDisabled()
                                  .padding(13)
                                  .background(panelFill()),
                              borderColor(), thinStrokeWidth());
    ui::View column = ui::VStack(ui::HAlign::leading, 9,
                                 {ui::Text(label).font(labelFont(13)).tracking(0.6), field})
                          .padding(16)
                          .maxWidth(ui::Alignment::leading());
    return ruledAlong(column, ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

ui::View MenuFilterSheet::pricePanel() const {
    // The limit is read once, so the test below, the visible amount and the spoken amount all
    // agree within one build of the panel.
    const std::optional<std::int64_t> maximum = maxStartingPriceCents.get();
    ui::View toggle = ui::Toggle(ui::Text(QStringLiteral("Set a maximum starting price")).font(labelFont(13)),
                                 isPriceLimitOn())
                          .tint(accentColor());
    ui::View limitRows;
    // Without a limit `limitRows` stays an empty view and only the switch is shown.
    if (maximum) {
        // The upper bound is always at least one step above the lower, so the slider gets a range
        // it can move in even for an empty menu or one with a single price.
        const double lower = sliderValue(priceSliderLowerBound());
        const double upper = sliderValue(priceSliderUpperBound());
        const auto binding = maxStartingPriceCents;
        // The slider needs a plain number while the limit is optional. If the getter runs after
        // the switch has cleared the limit, it gives 0 instead of reading a missing value.
        ui::Binding<double> slider{[binding] { return sliderValue(binding.get().value_or(0)); },
                                   [binding](double v) { binding.set(centsOfSliderValue(v)); }};
        limitRows = ui::Group({priceLimitLabel(*maximum),
                               ui::Slider(slider, lower, upper, double(priceStep))
                                   .tint(accentColor())
                                   // Read as the amount the label above it shows, never as cents.
                                   .accessibilityLabel(QStringLiteral("Maximum starting price"))
                                   .accessibilityValue(QStringLiteral("Up to ") + text::formatUSD(*maximum)),
                               ui::Text(QStringLiteral("Items marked with + use their displayed starting price for "
                                                       "this filter."))
                                   .font(runningTextFont())
                                   .foreground(mutedForegroundColor())
                                   .fixedSize(false, true)});
    }
    ui::View column = ui::VStack(ui::HAlign::leading, 12, {toggle, limitRows})
                          .padding(16)
                          .maxWidth(ui::Alignment::leading())
                          .background(panelFill());
    return ruledAlong(column, ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

// The spacer pushes the amount to the far side, and the amount is held to one line at its own size
// so that a long price is not wrapped or squeezed.
ui::View MenuFilterSheet::priceLimitLabel(std::int64_t cents) const {
    return ui::HStack(ui::VAlign::center, std::nullopt,
                      {ui::Text(QStringLiteral("UP TO")).font(codeFont()).foreground(mutedForegroundColor()),
                       ui::Spacer(),
                       ui::Text(text::formatUSD(cents)).font(displayFont(25)).foreground(accentColor()).lineLimit(1).fixedSize()});
}

ui::View MenuFilterSheet::allergyPanel() const {
    ui::View row = ui::HStack(ui::VAlign::top, 11,
                              {ui::SystemImage(QStringLiteral("exclamationmark.triangle.fill")).foreground(accentColor()),
                               allergyWarning()})
                       .padding(16)
                       .maxWidth(ui::Alignment::leading());
    return ruledAlong(row, ui::Edge::bottom, borderColor(), thinStrokeWidth());
}

// The higher layout priority gives the text its share of the row ahead of its neighbours, and the
// fixed vertical size lets it grow to all its lines instead of being cut off.
ui::View MenuFilterSheet::allergyWarning() const {
    return ui::Text(QStringLiteral("Description matching is for menu browsing only. It does not confirm ingredients, "
                                   "cross-contact or allergy safety. Call the deli with allergy questions."))
        .font(runningTextFont())
        .foreground(mutedForegroundColor())
        .lineSpacing(2)
        .fixedSize(false, true)
        .layoutPriority(1);
}

ui::View MenuFilterSheet::clearAllButton() const {
    // The minimum height applies before the vertical padding is added, so the label is at least 52
    // + 2 * 8 = 68 points tall.
    ui::FrameLimits wide;
    wide.maxWidth = ui::infinity;
    wide.minHeight = 52;
    // The callback is copied so the button can outlive this build of the sheet, and it is tested
    // at the tap because an empty `std::function` throws when called.
    const auto clear = onClearAll;
    ui::View label = ui::Text(QStringLiteral("CLEAR ALL FILTERS"))
                         .font(labelFont(13))
                         .foreground(accentColor())
                         .frame(wide)
                         .padding(ui::Edges::vertical, 8)
                         .contentShape();
    // The outline goes around the button before the outer padding, which keeps the border 16
    // points in from the sides.
    return outlined(ui::Button(label, [clear] { if (clear) clear(); }).buttonStyle(ui::plainButtonStyle()),
                    accentColor(), themeBorderWidth())
        .padding(ui::Edges::horizontal, 16)
        .padding(ui::Edges::top, 18);
}
