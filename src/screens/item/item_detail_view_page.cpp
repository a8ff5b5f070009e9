// The item page: background, scrolling column, pinned bottom bar, confirmation toast and navigation bar; the item
// header with its heart; the frame of every option-group section and the scroll to an unmet group.
#include <chrono>

#include "design/images/food_image.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/runtime/sleep.h"
#include "platform/text/casing.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "screens/item/item_detail_view.h"
#include "screens/item/item_style.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/views.h"

namespace {

// How long the confirmation shows before the screen closes itself.
constexpr auto kConfirmationDelay = std::chrono::milliseconds(650);

// Closes the screen once the confirmation has been seen. The page keeps this task only while it is shown, so a
// screen that was closed meanwhile (the customer went back, or every screen was asked to close) is left alone.
rt::Task<void> closeAfterConfirmation(bool shown, ui::DismissAction close) {
    // The task is keyed by showAdded, so it also runs while that is still false and must end at
    // once. Only the run started after finishCommit sets the flag goes on to wait and close.
    if (!shown) co_return;
    co_await rt::sleep(kConfirmationDelay);
    close();
}

}  // namespace

// The reader hands the scroll proxy to its closure, so the page is built inside it. From there the
// proxy goes to the two things that scroll: the jump to an unmet group and the opening of the
// kitchen note.
ui::View ItemDetailView::body() {
    return ui::ScrollViewReader([this](const ui::ScrollProxy& proxy) { return page(proxy); });
}

// Joins the commit to the page. The bottom bar receives a scroll request that commitSelection
// calls with the first unmet group, and a successful commit sets showAdded, which brings in the
// toast and restarts the closing task.
ui::View ItemDetailView::page(const ui::ScrollProxy& proxy) {
    // The proxy is captured by value because the button calls this later, after page() has
    // returned and its reference parameter is gone.
    const ScrollRequest scrollRequest = [this, proxy](const MenuOptionGroup& group) { scrollToGroup(group, proxy); };
    // The bar paints its own background because the list scrolls beneath it.
    ui::View bottomPanel = ruledAlong(ui::VStack(ui::HAlign::center, 8, {bottomBar(scrollRequest)})
                                          .padding(ui::EdgeInsets{10, 14, 10, 14})
                                          .background(backgroundColor()),
                                      ui::Edge::top, borderColor(), thickRuleWidth());
    // The bar is attached as a safe-area inset and not stacked below the list, so the list gains
    // room at its end and the quantity section can be scrolled clear of it.
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(),
                       ui::ScrollView(scrollContent(), ui::Axis::vertical, true)})
        .safeAreaInset(ui::Edge::bottom, bottomPanel, 0, ui::HAlign::center)
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .overlay(confirmationToast(), ui::Alignment::top())
        // The note opens at the foot of the list, partly under the bottom bar: the list brings it into view.
        .onChange<bool>(isKitchenNoteExpanded.get(),
                        [proxy](const bool&, const bool& open) {
                            // Only opening scrolls; closing the note leaves the list where it is.
                            if (open) ui::withAnimation([&] { proxy.scrollTo(kitchenNoteID, std::nullopt, true); });
                        })
        .onAppear([this] { initializeOptionsIfNeeded(); })
        .task(showAdded.get(), [shown = showAdded.get(), close = dismiss()] { return closeAfterConfirmation(shown, close); });
}

// Without a search, required groups stand above the customise header and optional groups below it.
// During a search the upper slot is empty and the lower one shows the matching groups.
ui::View ItemDetailView::scrollContent() {
    // A fixed list of slots: sections that come and go (the required groups while searching, the search's
    // message) keep their slots, so the ingredient search below them keeps its field, text and focus.
    const bool searching = isSearchingIngredients();
    // The matches are worked out once and used for both the no-match message and the sections, so
    // the two cannot disagree. Without a search the work is skipped.
    const QList<MenuOptionGroup> searchResults = searching ? visibleGroups() : QList<MenuOptionGroup>();
    return ui::VStack(
        ui::HAlign::leading, 0,
        {
            ui::If(!text::isBlank(item.imageName),
                   [&] {
                       // At accessibility text sizes the picture gives up 32 points of height,
                       // leaving more of the screen for the text.
                       const double height = ui::isAccessibilitySize(environment().dynamicTypeSize) ? 118 : 150;
                       // In fill mode the picture can be larger than its frame, so clipping has to
                       // come after the height and width are set.
                       return ui::View(FoodImage(item.imageName, ui::ContentMode::fill))
                           .frame(std::nullopt, height)
                           .maxWidth()
                           .clipped();
                   }),
            itemHeader(),
            ui::If(!searching, [&] { return groupSections(requiredGroups()); }),
            ui::If(!customizationGroups().isEmpty(),
                   [&] {
                       // The condition asks for customizationGroups() and not for search results,
                       // since this slot holds the field in which a fruitless search is corrected.
                       return withSectionRule(ui::VStack(ui::HAlign::leading, 10, {customizationHeader()})
                                                  .padding(ui::EdgeInsets{12, 16, 12, 16})
                                                  .maxWidth(ui::Alignment::leading())
                                                  .background(panelFill()));
                   }),
            ui::If(searching && searchResults.isEmpty(),
                   [&] {
                       // This message stands for the whole page, when no group matches. A section
                       // that is shown but has no matching option uses the message in groupBody
                       // instead.
                       return ui::Text(QStringLiteral("No choices match \u201C") + customizationSearch.get() +
                                       QStringLiteral("\u201D. Try another ingredient."))
                           .font(runningTextFont())
                           .foreground(mutedForegroundColor())
                           .fixedSize(false, true)
                           .padding(ui::EdgeInsets{18, 16, 18, 16});
                   }),
            groupSections(searching ? searchResults : optionalGroups()),
            kitchenNoteSection(),
            quantitySection(),
            ui::Spacer(0).frame(std::nullopt, 18),
        });
}

ui::View ItemDetailView::groupSections(const QList<MenuOptionGroup>& groups) {
    // Each section is keyed by its group, so together they take one slot however many there are.
    std::vector<ui::View> sections;
    sections.reserve(std::size_t(groups.size()));
    for (const MenuOptionGroup& group : groups) sections.push_back(groupSection(group));
    // An empty list still yields a group, so the caller's slot stays filled.
    return ui::Group(std::move(sections));
}

ui::View ItemDetailView::itemHeader() {
    // The text column has the layout priority, so a long name wraps in the width that the heart
    // button leaves.
    ui::View row = ui::HStack(ui::VAlign::top, 14, {headerTextColumn().layoutPriority(1), ui::Spacer(4), saveItemButton()})
                       .padding(ui::EdgeInsets{14, 18, 14, 18})
                       .background(panelFill());
    row = ruledAlong(row, ui::Edge::top, borderColor(), heavyRuleWidth());
    return ruledAlong(row, ui::Edge::bottom, borderColor(), thinStrokeWidth());
}

ui::View ItemDetailView::headerTextColumn() {
    const bool hasDescription = !item.description.isEmpty();
    // Length is counted in graphemes, and a description of exactly descriptionPreviewLength is not
    // long. This flag governs both the line limit and the expand button.
    const bool isLong = hasDescription && text::graphemeCount(item.description) > descriptionPreviewLength;
    return ui::VStack(
        ui::HAlign::leading, 5,
        {
            ui::Text(text::uppercased(item.category)).font(codeFont()).foreground(accentColor()),
            // The screen has no title of its own: the item's name is its title.
            ui::Text(text::uppercased(item.name)).font(displayFont(28)).fixedSize(false, true).accessibilityHeader(1),
            priceHeader(),
            ui::If(hasDescription,
                   [&] {
                       // Only a long, collapsed description is cut to three lines. A shorter one
                       // gets no limit, because it has no button that could reveal the rest.
                       return ui::Text(item.description)
                           .font(runningTextFont())
                           .foreground(mutedForegroundColor())
                           .fixedSize(false, true)
                           .lineLimit(isLong && !isDescriptionExpanded ? std::optional<int>(3) : std::nullopt)
                           .padding(ui::Edges::top, 3);
                   }),
            ui::If(isLong,
                   [&] {
                       // The title names what a tap will do, not the present state.
                       const QString title = isDescriptionExpanded ? QStringLiteral("COLLAPSE DESCRIPTION")
                                                                   : QStringLiteral("READ FULL DESCRIPTION");
                       return ui::Button(ui::Text(title)
                                             .font(codeFont())
                                             .foreground(accentColor())
                                             .frame(ui::FrameLimits{.minHeight = 44,
                                                                    .alignment = ui::Alignment::leading()})
                                             .contentShape(),
                                         [this] {
                                             // The flag is flipped inside the animation so that
                                             // the text grows or shrinks smoothly. It is read at
                                             // the time of the tap, not when the button was built.
                                             ui::withAnimation(ui::Animation::easeInOut(0.18), [this] {
                                                 isDescriptionExpanded = !isDescriptionExpanded.get();
                                             });
                                         })
                           .buttonStyle(ui::plainButtonStyle());
                   }),
        });
}

// This is the item's own price text and does not follow the chosen options or the quantity; the
// total for those is in the bottom bar. A resolved price keeps its full width, while the longer
// "Price to confirm" may wrap.
ui::View ItemDetailView::priceHeader() const {
    const QString price = item.priceResolved ? item.priceDisplay : QStringLiteral("Price to confirm");
    return ui::HStack(ui::VAlign::firstTextBaseline, 6,
                      {ui::Text(price).font(displayFont(20)).fixedSize(item.priceResolved, true),
                       ui::If(item.variablePrice && item.priceResolved, [] {
                           // The tag needs a resolved price as well as a variable one; otherwise
                           // it would stand beside "Price to confirm".
                           return ui::Text(QStringLiteral("STARTING PRICE"))
                               .font(codeFont())
                               .foreground(mutedForegroundColor());
                       })});
}

// The heart is drawn from the store's favourites and its tap goes straight back there. Saving an
// item is therefore separate from the commit and needs no valid choices.
ui::View ItemDetailView::saveItemButton() {
    const bool isFavorite = store().favoriteIDs->contains(item.id);
    ui::View label = outlined(ui::SystemImage(isFavorite ? QStringLiteral("heart.fill") : QStringLiteral("heart"))
                                  .font(ui::Font::headline())
                                  .foreground(accentColor())
                                  .frame(46, 46)
                                  .background(panelFill()),
                              borderColor(), thinStrokeWidth());
    return ui::Button(label.contentShape(), [this] { store().toggleFavorite(item.id); })
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityLabel(isFavorite ? QStringLiteral("Remove from saved items") : QStringLiteral("Save item"));
}

// The count is taken from the whole group and the options from the search filter. Both are worked
// out here once and handed to the header and the body.
ui::View ItemDetailView::groupSection(const MenuOptionGroup& group) {
    const std::int64_t selected = selectedCount(group);
    const QList<MenuOption> options = visibleOptions(group);
    // The comparison is strict: with a minimum of 2, one choice is missing and two are enough. A
    // minimum of 0 leaves a group with no choices complete.
    const bool missing = selected < group.selectionMin;
    // The disclosure has no flag of its own; it reads and writes the screen's expansion state
    // through this pair. The group is captured by value because the closures outlive the reference
    // passed in.
    const ui::Binding<bool> expanded{[this, group] { return isGroupExpanded(group); },
                                     [this, group](bool on) { setGroupExpanded(group, on); }};
    ui::View section = ui::VStack(ui::HAlign::leading, 10,
                                  {ui::DisclosureGroup(expanded, groupHeader(group, selected, missing),
                                                       groupBody(group, options, selected, missing))})
                           .padding(ui::EdgeInsets{13, 16, 13, 16})
                           .maxWidth(ui::Alignment::leading())
                           .background(panelFill())
                           .tint(accentColor());
    // The group's id keys the section among its siblings and is also the target of scrollToGroup,
    // so both must use the same value.
    return withSectionRule(section).id(group.id);
}

// Reached from commitSelection when a required group is unmet: the tap on the primary button opens
// that group and brings it to the top in place of a commit.
void ItemDetailView::scrollToGroup(const MenuOptionGroup& group, const ui::ScrollProxy& proxy) {
    // Inserting into a set leaves an already open group open, where a toggle would close it. It
    // comes before the scroll so that the customer arrives at a section that shows its options.
    expandedGroupIDs.modify([&](QSet<QString>& ids) { ids.insert(group.id); });
    ui::withAnimation([&] { proxy.scrollTo(group.id, ui::UnitPoint::top(), true); });
}

ui::View ItemDetailView::confirmationToast() const {
    // Nothing is drawn until finishCommit sets the flag. It does so within an animation, which
    // lets the transition below slide the toast in.
    if (!showAdded) return ui::Empty();
    // The order follows commitSelection: a saved usual is tested first, then whether an existing
    // line is being edited. With neither, the item was newly added.
    const QString title = editingUsual  ? QStringLiteral("USUAL UPDATED")
                          : !editingLine ? QStringLiteral("ADDED TO BAG")
                                         : QStringLiteral("BAG UPDATED");
    // The bar spans the row's height, so it rides behind the row rather than inside it.
    ui::View row = ui::HStack(ui::VAlign::center, 10,
                              {ui::HStack(ui::VAlign::center, 6,
                                          {ui::SystemImage(QStringLiteral("checkmark.square.fill")),
                                           ui::Text(title).font(labelFont(13)).tracking(0.8)})
                                   .accessibilityCombine()
                                   // The screen closes a moment later: the confirmation is told, not found.
                                   .accessibilityAnnouncement(ui::Announcement::arrivalAndChanges),
                               ui::Spacer()})
                       .padding(ui::Edges::leading, 7 + 10)
                       .fixedSize(false, true)
                       .background(ui::Rectangle().fill(backgroundColor()).frame(7, std::nullopt),
                                   ui::Alignment::leading());
    // Order matters here: the padding before the accent background enlarges the coloured box,
    // while the padding after it is a clear margin that sets the toast off from the screen's
    // edges.
    return row.padding(ui::EdgeInsets{10, 14, 10, 14})
        .frame(ui::FrameLimits{.minHeight = 48})
        .background(accentColor())
        .foreground(onAccentColor())
        .padding(ui::EdgeInsets{8, 16, 0, 16})
        .transition(ui::Transition::moveFromTopAndFade);
}
