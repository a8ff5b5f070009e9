// The hero block and the "FROM THE DELI" interlude: texts and visibility from the published home page, the
// featured and builder items, and the three tiles.
#include "design/panels/deli_panel_border.h"
#include "design/images/food_image.h"
#include "design/panels/owner_section_layout.h"
#include "design/panels/ruled_section_header.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "platform/text/comparison.h"
#include "platform/text/trimming.h"
#include "screens/menu/menu_facts.h"
#include "screens/menu/menu_home_view.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/views.h"

namespace {

// The page id that each section, field and id list lookup in this file is made under. The texts,
// the layouts and the hidden flags of the hero and the tiles thus all come from one published
// page.
const QString kHomePage = QStringLiteral("app-home");
// The menu id that builderItem looks up. When the menu has no item with this id the builder tile
// is left out, whatever the published page says about its section.
const QString kBuilderItemID = QStringLiteral("custom-build-your-own");

}  // namespace

// MARK: Published sections and texts

const SiteSection* MenuHomeView::homeSection(const QString& id) const {
    // Null means the page has no such section. Both callers below handle it, so a new caller has
    // to test the pointer before using it.
    return store().siteContent->section(kHomePage, id);
}

// A section counts as hidden only when it exists and is marked not visible. A missing section
// counts as shown, so a page without a "film" entry still gets the film tile with its built-in
// texts.
bool MenuHomeView::isHomeSectionHidden(const QString& id) const {
    const SiteSection* section = homeSection(id);
    return section && !section->visible;
}

// Gives nullopt both for a missing section and for one that carries no layout; withLayout passes
// either case on unchanged.
std::optional<QString> MenuHomeView::homeSectionLayout(const QString& id) const {
    const SiteSection* section = homeSection(id);
    return section ? section->layout : std::nullopt;
}

// Ties the shared field reader to the home page and the store's current content. Each caller
// brings its own fallback and its own length limit, from 80 for a headline to 260 for the
// builder's body text.
QString MenuHomeView::homeFieldText(const QString& section, const QString& field, const QString& fallback,
                                    qsizetype maxLength) const {
    return siteFieldText(store().siteContent.get(), kHomePage, section, field, fallback, maxLength);
}

ui::View MenuHomeView::withLayout(const QString& section, ui::View view) const {
    return OwnerSectionLayout(homeSectionLayout(section)).body(std::move(view));
}

bool MenuHomeView::isHeroHidden() const { return isHomeSectionHidden(QStringLiteral("hero")); }

// Casing is applied last, to whichever text was chosen, so a headline published in lower case
// comes out in the same capitals as the built-in one.
QString MenuHomeView::heroHeadline() const {
    return text::uppercased(homeFieldText(QStringLiteral("hero"), QStringLiteral("headline"),
                                          QStringLiteral("CHICAGO DELI."), 80));
}

// Two fallbacks are chained: the site's city, with a built-in line behind it, is prepared first
// and then serves as the fallback of the published eyebrow. The limit of 200 applies to the city,
// while the outer call passes 100 for the field.
QString MenuHomeView::heroEyebrowText() const {
    const QString city = text::trimmedText(store().siteContent->site.city.value_or(QString()),
                                           QStringLiteral("Larkmeade, Texas 00000"), 200);
    return text::uppercased(homeFieldText(QStringLiteral("hero"), QStringLiteral("eyebrow"), city, 100));
}

// The same chain as the eyebrow, with the site's address in the city's place and 120 as the
// field's limit.
QString MenuHomeView::heroSubheadText() const {
    const QString address = text::trimmedText(store().siteContent->site.address.value_or(QString()),
                                              QStringLiteral("418 S Main Street"), 200);
    return text::uppercased(homeFieldText(QStringLiteral("hero"), QStringLiteral("subhead"), address, 120));
}

// Shown as published, without the uppercasing that the hero texts get.
QString MenuHomeView::searchPlaceholder() const {
    return homeFieldText(QStringLiteral("hero"), QStringLiteral("search-placeholder"),
                         QStringLiteral("Search menu or ingredient"), 100);
}

// MARK: Chosen items and visibility

const MenuItem* MenuHomeView::featuredItem() const {
    // Tries the published ids in order and takes the first that the menu knows. With the default
    // list the Italian beef wins, and the Chicago dog is used only if the beef is not on the menu.
    const MenuFacts& f = facts();
    const QStringList ids = store().siteContent->idList(kHomePage, QStringLiteral("featured"), QStringLiteral("item-ids"),
                                                        {QStringLiteral("italian-beef-a3od"), QStringLiteral("chicago-dog-JTAI")});
    for (const QString& id : ids)
        if (const MenuItem* item = f.first(id)) return item;
    // The last resort is an index kept by the facts. The pointer then refers into the facts' own
    // menu, so it must not outlive them, and it is null when there is no such item either.
    return f.chicagoDog ? &f.menu[*f.chicagoDog] : nullptr;
}

const MenuItem* MenuHomeView::builderItem() const { return facts().first(kBuilderItemID); }

// The featured item belongs to the unfiltered menu: typed text, a chosen category or a single
// active filter is enough to take it away.
bool MenuHomeView::showsFeatured() const {
    if (isHomeSectionHidden(QStringLiteral("featured"))) return false;
    return searchText->isEmpty() && category.get() == allCategory && activeFilterCount() == 0;
}

bool MenuHomeView::showsFilmTile() const { return !isHomeSectionHidden(QStringLiteral("film")); }

// The section being shown is not enough; one of the featured ids or the fallback must also lead to
// an item.
bool MenuHomeView::showsFeaturedTile() const { return showsFeatured() && featuredItem(); }

bool MenuHomeView::showsBuilderTile() const {
    return !isHomeSectionHidden(QStringLiteral("builder")) && builderItem();
}

// The interlude sits in the third row, so four results are the least that leave an item below it:
// with 3 there is none, with 4 it stands between the third and the fourth. The same limit makes
// index 2 valid in menuList. At least one tile must be showing, or the section header would stand
// alone.
bool MenuHomeView::showsInterlude(qsizetype resultCount) const {
    if (hasAnyMenuFilter()) return false;
    if (resultCount < 4) return false;
    if (showsFilmTile()) return true;
    return showsFeaturedTile() || showsBuilderTile();
}

// MARK: Hero

ui::View MenuHomeView::heroContent() {
    ui::View headline = ui::Text(heroHeadline()).font(displayFont(23)).foreground(accentColor()).fixedSize(false, true);
    // At accessibility text sizes the eyebrow and the subhead go one under the other, since side
    // by side they would compete for the width. Otherwise the spacer pushes them to opposite ends
    // of a shared baseline.
    ui::View line = ui::isAccessibilitySize(environment().dynamicTypeSize)
                        ? ui::VStack(ui::HAlign::leading, 5, {heroEyebrow(), heroSubhead()})
                        : ui::HStack(ui::VAlign::firstTextBaseline, 12, {heroEyebrow(), ui::Spacer(), heroSubhead()});
    return ui::Group({headline, line});
}

ui::View MenuHomeView::heroEyebrow() const {
    return ui::Text(heroEyebrowText())
        .font(labelFont(13))
        .tracking(1.1)
        .foreground(foregroundColor())
        .fixedSize(false, true);
}

ui::View MenuHomeView::heroSubhead() const {
    return ui::Text(heroSubheadText())
        .font(ui::Font::footnote().design(ui::FontDesign::monospaced))
        .foreground(mutedForegroundColor())
        .fixedSize(false, true);
}

// MARK: Interlude

ui::View MenuHomeView::interlude() {
    // The pointers are settled before the group is built, so each tile that takes an item by
    // reference is made only for a pointer that is not null. An absent tile leaves an empty view
    // in its place.
    const MenuItem* featured = showsFeatured() ? featuredItem() : nullptr;
    const MenuItem* builder = showsBuilderTile() ? builderItem() : nullptr;
    return ui::Group({
        RuledSectionHeader(QStringLiteral("FROM THE DELI"), QStringLiteral("More than the menu")),
        showsFilmTile() ? withLayout(QStringLiteral("film"), filmTile()) : ui::View(),
        featured ? withLayout(QStringLiteral("featured"), featuredTile(*featured)) : ui::View(),
        builder ? withLayout(QStringLiteral("builder"), builderTile(*builder)) : ui::View(),
    });
}

ui::View MenuHomeView::filmTile() {
    const double bw = themeBorderWidth();
    ui::View play = ui::SystemImage(QStringLiteral("play.fill"))
                        .font(ui::Font::headline().bold())
                        .foreground(backgroundColor())
                        .frame(40, 40)
                        .background(accentColor());
    ui::View row = ui::HStack(ui::VAlign::center, 13,
                              {play, filmTileText().layoutPriority(1), ui::Spacer(),
                               ui::SystemImage(QStringLiteral("arrow.up.right"))
                                   .font(ui::Font::headline().bold())
                                   .foreground(accentColor())})
                       .padding(8)
                       .background(panelFill());
    // The link wraps the bordered panel, not just the play symbol, so the whole tile opens the
    // film. The label gives the link one spoken description, and the title inside is hidden from
    // accessibility.
    return ui::Link(DeliPanelBorder(bw).body(row), store().filmURL())
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityLabel(QStringLiteral("Watch the official Quenderhof's Deli film on YouTube, about three minutes"));
}

ui::View MenuHomeView::filmTileText() const {
    // A larger theme font scale moves the body line up one text style: 1.12 itself still gives
    // footnote, 1.15 gives subheadline.
    const ui::TextStyle style = themeFontScale() > 1.12 ? ui::TextStyle::subheadline : ui::TextStyle::footnote;
    return ui::VStack(
        ui::HAlign::leading, 2,
        {ui::Text(text::uppercased(homeFieldText(QStringLiteral("film"), QStringLiteral("title"),
                                                 QStringLiteral("INSIDE QUENDERHOF'S"), 120)))
             .font(labelFont(14))
             .fixedSize(false, true)
             .accessibilityHidden(),
         ui::Text(homeFieldText(QStringLiteral("film"), QStringLiteral("body"),
                                QStringLiteral("Watch the deli's own three-minute film"), 240))
             .font(ui::Font::system(style, ui::FontWeight::semibold))
             .foreground(mutedForegroundColor())
             .fixedSize(false, true)});
}

// The leading padding of 7 + 13 keeps 7 for the accent bar and 13 between bar and text. With the
// outer padding of 14 the bar starts 14 from the panel's edge and the text at 34. Changing the
// bar's width means changing both the padding and the overlay's frame.
ui::View MenuHomeView::featuredTile(const MenuItem& item) {
    ui::View price = ui::Text(item.priceResolved ? item.priceDisplay : QStringLiteral("Price to confirm"))
                         .font(ui::Font::footnote().monospacedDigit().bold())
                         .foreground(foregroundColor())
                         .multilineTextAlignment(ui::TextAlignment::trailing);
    // A resolved price keeps its full width and is never squeezed by the item's name. The longer
    // "Price to confirm" holds only its height, so it can wrap in a narrow column.
    price = item.priceResolved ? price.fixedSize(true, true) : price.fixedSize(false, true);
    ui::View arrow = ui::SystemImage(QStringLiteral("arrow.right"))
                         .font(ui::Font::headline().bold())
                         .foreground(foregroundColor())
                         .frame(38, 38)
                         .background(backgroundColor());
    // The accent bar runs the row's full height, so it is laid over the row rather than sized inside it.
    ui::View row = ui::HStack(ui::VAlign::center, 13,
                              {featuredTileText(item).layoutPriority(1), ui::Spacer(),
                               ui::VStack(ui::HAlign::trailing, 7, {price, arrow})})
                       .padding(ui::Edges::leading, 7 + 13)
                       .overlay(ui::Rectangle().fill(accentColor()).frame(7, std::nullopt), ui::Alignment::leading())
                       .padding(14)
                       .background(panelFill());
    // Filling a frame of fixed height makes the picture spill over one side or the other; clipping
    // cuts that off before it can cover the row below.
    ui::View photo = ui::View(FoodImage(item.imageName, ui::ContentMode::fill)).frame(std::nullopt, 218).maxWidth().clipped();
    ui::View label = outlined(ui::VStack(ui::HAlign::center, 0, {photo, row}), borderColor(), themeBorderWidth());
    // The link carries the item itself as its value, and the destination registered for MenuItem
    // in screenContent turns it into the detail screen.
    return ui::NavigationLink(label, item)
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityLabel(QStringLiteral("View and customize ") + item.name);
}

// The small heading and the body line can be published, but the name is taken from the item, so
// the tile names the same item that it opens.
ui::View MenuHomeView::featuredTileText(const MenuItem& item) const {
    return ui::VStack(
        ui::HAlign::leading, 3,
        {ui::Text(text::uppercased(homeFieldText(QStringLiteral("featured"), QStringLiteral("title"),
                                                 QStringLiteral("CHICAGO MENU"), 80)))
             .font(labelFont(10))
             .tracking(1)
             .foreground(accentColor())
             .fixedSize(false, true),
         ui::Text(text::uppercased(item.name)).font(displayFont(25)).foreground(foregroundColor()).fixedSize(false, true),
         ui::Text(homeFieldText(QStringLiteral("featured"), QStringLiteral("body"),
                                QStringLiteral("View it, change it, or order it as listed."), 220))
             .font(runningTextFont())
             .foreground(mutedForegroundColor())
             .fixedSize(false, true)});
}

// The item serves only as the link's target. Icon and texts do not depend on it, so a change of
// its name or price does not show on this tile.
ui::View MenuHomeView::builderTile(const MenuItem& item) {
    ui::View icon = ui::SystemImage(QStringLiteral("slider.horizontal.3"))
                        .font(ui::Font::title3().bold())
                        .foreground(foregroundColor())
                        .frame(42, 42)
                        .background(backgroundColor());
    ui::View row = ui::HStack(ui::VAlign::center, 12,
                              {icon, builderTileText().layoutPriority(1), ui::Spacer(),
                               ui::SystemImage(QStringLiteral("arrow.right"))
                                   .font(ui::Font::system(bodyTextStyle()).bold())
                                   .foreground(accentColor())})
                       .padding(12)
                       .background(panelFill());
    return ui::NavigationLink(outlined(row, borderColor(), themeBorderWidth()), item).buttonStyle(ui::plainButtonStyle());
}

// Both texts keep their full height and wrap, so a long published title makes the tile taller
// instead of being cut.
ui::View MenuHomeView::builderTileText() const {
    return ui::VStack(
        ui::HAlign::leading, 2,
        {ui::Text(text::uppercased(homeFieldText(QStringLiteral("builder"), QStringLiteral("title"),
                                                 QStringLiteral("BUILD YOUR OWN SANDWICH"), 120)))
             .font(labelFont(13))
             .fixedSize(false, true),
         ui::Text(homeFieldText(QStringLiteral("builder"), QStringLiteral("body"),
                                QStringLiteral("Every listed bread, meat, cheese, topping, sauce, and toast choice"), 260))
             .font(runningTextFont())
             .foreground(mutedForegroundColor())
             .multilineTextAlignment(ui::TextAlignment::leading)
             .fixedSize(false, true)});
}
