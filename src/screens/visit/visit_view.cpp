// The visit page's frame: background, scrolling column, title, bag button and the in-app browser; the order,
// hiding and frames of the sections; the quick strip and the quick actions; the map and call links; and the
// action row that the section panels share.
#include "screens/visit/visit_view.h"

#include "design/components/cart_toolbar_button.h"
#include "design/panels/deli_panel_border.h"
#include "design/web/first_party_web_sheet.h"
#include "design/panels/owner_section_layout.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "screens/visit/visit_settings.h"
#include "screens/visit/visit_style.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/views.h"

// Turns the site content into the visit page. Below the strip and the tiles, pageContent walks the
// ordered section ids, and sectionView drops hidden sections, applies the layout and tags the rest
// with their id. Those ids hold the page together: the strip and the tiles test the same
// visibility, and the Hours button scrolls to a section by its id. Two optional states drive what
// appears over the page: webDestination opens the web sheet, and unplacedCallPhone shows the alert
// after a refused call.
const QStringList VisitView::defaultSectionIDs{
    QStringLiteral("film"),         QStringLiteral("identity"), QStringLiteral("location"),    QStringLiteral("hours"),
    QStringLiteral("large-orders"), QStringLiteral("story"),    QStringLiteral("recognition"),
};

// The store comes from the view's environment, so the page and its helpers need an AppStore
// provided there.
AppStore& VisitView::store() const { return environmentObject<AppStore>(); }

const SiteContent& VisitView::site() const { return store().siteContent.get(); }

// Adds the page's id to each lookup, so the panels name only section and field. The fallback and
// the length limit are chosen by each caller.
QString VisitView::fieldText(const QString& section, const QString& field, const QString& fallback,
                             qsizetype maxLength) const {
    return siteFieldText(site(), pageID, section, field, fallback, maxLength);
}

// The fallbacks and limits of these three must stay the same as in mapsURL; otherwise the map
// could be searched for another place than the one the page shows.
QString VisitView::siteName() const { return trimmedText(site().site.name, builtInName, 120); }
QString VisitView::siteAddress() const { return trimmedText(site().site.address, builtInAddress, 200); }
QString VisitView::siteCity() const { return trimmedText(site().site.city, builtInCity, 200); }

// ---- The page ----

ui::View VisitView::body() {
    AppStore& appStore = store();
    // The background is a layer of its own behind the scroll view, so it stays still while the
    // column moves.
    return ui::ZStack({pageBackground(),
                       ui::ScrollViewReader([this](const ui::ScrollProxy& proxy) { return scrollPage(proxy); })})
        .navigationTitle(site().navigationLabel(QStringLiteral("visit"), QStringLiteral("Visit")))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, toolbarContent()}})
        .toolbarHeight(CartToolbarButton::barHeight)
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .sheet<FirstPartyWebDestination>(
            ui::bind(webDestination), [](const FirstPartyWebDestination& d) { return d.id(); },
            [this](const FirstPartyWebDestination& d) { return webSheet(d); })
        .alert(unplacedCallPhone->value_or(QString()), ui::isPresent(ui::bind(unplacedCallPhone)),
               {ui::AlertAction{QStringLiteral("OK"), ui::ButtonRole::cancel, {}}},
               QStringLiteral("This device could not start the call. Dial the number from a phone to reach the deli."))
        .onChange(appStore.transientPresentationRevision.get(), [this] {
            // When the store's revision changes, both overlays are cleared together. Any further
            // sheet or alert added to this page would have to be reset here as well.
            dismissWebSheet();
            unplacedCallPhone = std::nullopt;
        });
}

ui::View VisitView::pageBackground() const { return ui::ColorView(backgroundColor()).ignoresSafeArea(); }

// The proxy is handed down from here through pageStack and pageContent to the strip, where the
// Hours button uses it to scroll.
ui::View VisitView::scrollPage(const ui::ScrollProxy& proxy) {
    return ui::ScrollView(pageStack(proxy), ui::Axis::vertical, true);
}

// The column adds no spacing, so the gaps between sections come from their own padding; only the
// 24 below the last one is set here.
ui::View VisitView::pageStack(const ui::ScrollProxy& proxy) {
    return ui::VStack(ui::HAlign::leading, 0, {pageContent(proxy)}).padding(ui::Edges::bottom, 24);
}

ui::View VisitView::pageContent(const ui::ScrollProxy& proxy) {
    // The strip and the tiles stand outside the section order and always come first. Each turns
    // into an empty view when the sections it serves are hidden.
    std::vector<ui::View> children{quickInfoStrip(proxy), quickActionGrid()};
    for (const QString& id : orderedSectionIDs()) children.push_back(sectionView(id));
    return ui::Group(std::move(children));
}

ui::View VisitView::toolbarContent() const { return cartToolbarItemContent(); }

ui::View VisitView::cartToolbarItemContent() const { return CartToolbarButton(); }

ui::View VisitView::webSheet(const FirstPartyWebDestination& destination) const {
    return ui::View(FirstPartyWebSheet(destination)).ignoresSafeArea();
}

// Clearing the state closes the sheet, since body binds the sheet to it.
void VisitView::dismissWebSheet() { webDestination = std::nullopt; }

// ---- Sections ----

QStringList VisitView::orderedSectionIDs() const { return site().orderedSectionIDs(pageID, defaultSectionIDs); }

// A section without an entry in the site content counts as shown; only an entry marked not visible
// hides it. sectionView applies the same rule, and the two must agree, or the strip and tiles
// would offer things the page leaves out.
bool VisitView::isSectionShown(const QString& id) const {
    const SiteSection* section = site().section(pageID, id);
    return !section || section->visible;
}

ui::View VisitView::sectionView(const QString& id) {
    const SiteSection* section = site().section(pageID, id);
    // A hidden section leaves nothing behind, not even a scroll target.
    if (section && !section->visible) return ui::View();
    // Without an entry there is no layout choice either, and OwnerSectionLayout is given an empty
    // optional.
    const std::optional<QString> layout = section ? section->layout : std::nullopt;
    // The id goes on last, around the laid-out section, which makes the whole of it the scroll
    // target that scrollToHours looks for.
    return OwnerSectionLayout(layout).body(sectionContent(id)).id(id);
}

// Matches each id to its panel and gives that panel its frame. A new section needs a branch here
// as well as a place in defaultSectionIDs, because an id without a branch ends in the empty view
// at the bottom.
ui::View VisitView::sectionContent(const QString& id) {
    if (id == u"film") return filmSection();
    if (id == u"identity") {
        ui::View row = panelBackground(ui::HStack(ui::VAlign::bottom, std::nullopt, {identitySection()})
                                           .padding(16)
                                           .maxWidth(ui::Alignment::leading()));
        // The identity row is ruled on two sides, heavy above and thick below; the second call
        // wraps the result of the first.
        row = ruledAlong(row, ui::Edge::top, borderColor(), heavyRuleWidth());
        return ruledAlong(row, ui::Edge::bottom, borderColor(), thickRuleWidth());
    }
    if (id == u"location")
        return panelBackground(ui::VStack(ui::HAlign::leading, 0, {locationSection()})
                                   .padding(ui::Edges::horizontal, 16)
                                   .maxWidth(ui::Alignment::leading()));
    // The hours panel gets no fill, so the page's background shows through between its filled
    // neighbours.
    if (id == u"hours")
        return ruledAlong(ui::VStack(ui::HAlign::leading, 10, {hoursSection()})
                              .padding(ui::EdgeInsets{0, 16, 10, 16})
                              .maxWidth(ui::Alignment::leading()),
                          ui::Edge::bottom, borderColor(), thinStrokeWidth());
    if (id == u"large-orders")
        return ruledAlong(panelBackground(ui::VStack(ui::HAlign::leading, 8, {largeOrdersSection()})
                                              .padding(ui::EdgeInsets{0, 16, 10, 16})
                                              .maxWidth(ui::Alignment::leading())),
                          ui::Edge::bottom, borderColor(), thinStrokeWidth());
    if (id == u"story")
        return ruledAlong(panelBackground(ui::VStack(ui::HAlign::leading, 12, {storySection()})
                                              .padding(ui::EdgeInsets{0, 16, 12, 16})
                                              .maxWidth(ui::Alignment::leading())),
                          ui::Edge::bottom, borderColor(), thickRuleWidth());
    // No frame is added, because recognitionSection brings its own fill, outline and margins.
    if (id == u"recognition") return recognitionSection();
    return ui::View();
}

// ---- Quick information strip ----

ui::View VisitView::quickInfoStrip(const ui::ScrollProxy& proxy) {
    // The strip shows something from these two sections only, so it disappears when both are
    // hidden. With one of them shown, its half stands alone.
    if (!isSectionShown(QStringLiteral("location")) && !isSectionShown(QStringLiteral("hours"))) return ui::View();
    // At accessibility text sizes the address and the button go one above the other with a gap of
    // 2, instead of side by side with a gap of 12.
    const bool stacked = ui::isAccessibilitySize(environment().dynamicTypeSize);
    // As tall as the "Hours" button even without it, so the address alone does not hug the navigation bar.
    ui::FrameLimits minimum;
    minimum.minHeight = 44;
    minimum.alignment = ui::Alignment::leading();
    return ui::AdaptiveStack(!stacked, ui::Alignment::leading(), stacked ? 2 : 12, {quickInfoStripContent(proxy)})
        .frame(minimum)
        .padding(ui::Edges::horizontal, 16)
        .maxWidth(ui::Alignment::leading());
}

// Returns the parts without a stack, so that quickInfoStrip can decide how they are arranged.
ui::View VisitView::quickInfoStripContent(const ui::ScrollProxy& proxy) {
    const bool locationShown = isSectionShown(QStringLiteral("location"));
    const bool hoursShown = isSectionShown(QStringLiteral("hours"));
    ui::View address = locationShown ? ui::Text(siteAddress())
                                           .font(boldBodyFont())
                                           .fixedSize(false, true)
                                           .maxWidth(ui::Alignment::leading())
                                     : ui::View();
    // The action captures the proxy by value: it runs on a later press, when the reference passed
    // to this method may no longer be valid.
    ui::View hours = hoursShown ? ui::Button(hoursButtonLabel(), [this, proxy] { scrollToHours(proxy); })
                                      .buttonStyle(ui::plainButtonStyle())
                                      .foreground(accentColor())
                                      .id(QStringLiteral("hours-button"))
                                : ui::View();
    return ui::Group({address, hours});
}

// The frame keeps the button at least 44 by 44, and the content shape makes all of that area
// respond, not just the symbol and the word.
ui::View VisitView::hoursButtonLabel() const {
    ui::FrameLimits minimum;
    minimum.minWidth = 44;
    minimum.minHeight = 44;
    return ui::Label(QStringLiteral("Hours"), QStringLiteral("clock")).font(boldBodyFont()).frame(minimum).contentShape();
}

// The name must equal the id that sectionView gives the hours section. The button's own id is
// "hours-button", so the two cannot be confused.
void VisitView::scrollToHours(const ui::ScrollProxy& proxy) {
    proxy.scrollTo(QStringLiteral("hours"), ui::UnitPoint::top(), false);
}

// ---- Quick action grid ----

ui::View VisitView::quickActionGrid() {
    // These are the sections behind the tiles. A tile for a further section would need its test
    // added here too, or it would vanish whenever these two are hidden.
    if (!isSectionShown(QStringLiteral("location")) && !isSectionShown(QStringLiteral("large-orders")))
        return ui::View();
    // Two columns put the four tiles in two rows; at accessibility text sizes one column gives
    // each tile the full width.
    const int columnCount = ui::isAccessibilitySize(environment().dynamicTypeSize) ? 1 : 2;
    const std::vector<ui::GridItem> columns(columnCount, ui::GridItem{10, ui::infinity, 8});
    return ui::LazyVGrid(columns, ui::HAlign::center, 8, {quickActionGridContent()})
        .buttonStyle(ui::plainButtonStyle())
        .padding(ui::EdgeInsets{8, 16, 8, 16})
        .maxWidth(ui::Alignment::leading());
}

ui::View VisitView::quickActionGridContent() {
    // Only the tiles of shown sections take cells, so the others close up row by row.
    std::vector<ui::View> tiles;
    if (isSectionShown(QStringLiteral("location"))) {
        // Each tile has a fixed id rather than its position, so the group lunch tile keeps the
        // same id whether or not the location tiles stand before it.
        tiles.push_back(ui::Link(directionsTileLabel(), mapsURL()).id(QStringLiteral("directions-tile")));
        tiles.push_back(callLink(callTileLabel()).id(QStringLiteral("call-tile")));
    }
    if (isSectionShown(QStringLiteral("large-orders"))) {
        // The tiles call the same actions as the cards in the large-orders panel, so both open the
        // same page in the same sheet.
        tiles.push_back(ui::Button(groupLunchTileLabel(), [this] { openGroupLunch(); })
                            .id(QStringLiteral("group-lunch-tile")));
        tiles.push_back(ui::Button(cateringTileLabel(), [this] { openCateringRequest(); })
                            .id(QStringLiteral("catering-tile")));
    }
    return ui::Group(std::move(tiles));
}

// The unlimited width lets the label fill its grid cell, so tiles in a column line up whatever
// their titles. The height of 46 is a minimum, which leaves room for larger text.
ui::View VisitView::quickActionLabel(const QString& title, const QString& systemImage) const {
    ui::FrameLimits tile;
    tile.maxWidth = ui::infinity;
    tile.minHeight = 46;
    tile.alignment = ui::Alignment::leading();
    // The fill and the content shape follow the frame, so they cover the whole tile and not just
    // the label; the border is drawn around the result.
    return DeliPanelBorder(thinStrokeWidth())
        .body(ui::Label(title, systemImage)
                  .font(boldBodyFont())
                  .foreground(accentColor())
                  .padding(ui::Edges::horizontal, 8)
                  .frame(tile)
                  .background(panelFill())
                  .contentShape());
}

ui::View VisitView::directionsTileLabel() const {
    return quickActionLabel(QStringLiteral("Directions"), QStringLiteral("arrow.triangle.turn.up.right.diamond"));
}

ui::View VisitView::callTileLabel() const {
    return quickActionLabel(QStringLiteral("Call the deli"), QStringLiteral("phone"));
}

ui::View VisitView::groupLunchTileLabel() const {
    return quickActionLabel(QStringLiteral("Group lunch"), QStringLiteral("person.2"));
}

ui::View VisitView::cateringTileLabel() const {
    return quickActionLabel(QStringLiteral("Catering"), QStringLiteral("fork.knife"));
}

// ---- Map and call links ----

QUrl VisitView::mapsURL() const { return mapsURL(site().site); }

// Works from the identity it is given and reads nothing from the page, so it can be used without a
// view. Name, address and city are joined by single spaces, each with its own fallback.
QUrl VisitView::mapsURL(const SiteIdentity& identity) {
    const QString query = trimmedText(identity.name, builtInName, 120) + u' ' +
                          trimmedText(identity.address, builtInAddress, 200) + u' ' +
                          trimmedText(identity.city, builtInCity, 200);
    // Every character but the unreserved ones is escaped, "+", "&", "=" and "#" too: the map service then reads
    // the deli's name and address as written, never as a space, another query item or a fragment.
    QUrl url(visit_settings::mapSearchEndpoint);
    // A name such as "A&B Deli" becomes "A%26B%20Deli". Strict mode suits a query that is already
    // escaped: the text is taken as it stands, with no attempt to repair percent signs.
    url.setQuery(QStringLiteral("api=1&query=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                 QUrl::StrictMode);
    return url;
}

QUrl VisitView::telURL() const { return telURL(site().site); }

namespace {

// The text before the first extension marker that follows a digit: "ext" or "x" in any case, "," or ";". An
// extension dialled as part of the number would ring someone else.
QStringView withoutExtension(QStringView phone) {
    // Letters before the first digit are not markers: in "Fax 512 555 0148" the "x" is passed
    // over, and without this flag the text would be cut to "Fa".
    bool seenDigit = false;
    for (qsizetype i = 0; i < phone.size(); ++i) {
        const QChar c = phone[i];
        if (seenDigit) {
            // In "(512) 555-0148 ext. 9" the cut falls at the "e", which leaves "(512) 555-0148 "
            // and keeps the 9 out of the number.
            const bool marker = c == u',' || c == u';' || c == u'x' || c == u'X' ||
                                phone.sliced(i).startsWith(u"ext", Qt::CaseInsensitive);
            if (marker) return phone.first(i);
        }
        if (c >= u'0' && c <= u'9') seenDigit = true;
    }
    return phone;
}

// ASCII digits and every plus sign, in order.
QString dialledCharacters(QStringView phone) {
    // "(512) 555-0148" gives "5125550148". The explicit range admits ASCII digits only, whereas
    // QChar's own digit test would also accept those of other scripts.
    QString digits;
    for (const QChar c : phone)
        if ((c >= u'0' && c <= u'9') || c == u'+') digits.append(c);
    return digits;
}

// False for empty text and for text made up of plus signs, the two cases in which there is nothing
// to dial.
bool hasDigit(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// Turns the phone text into a tel address. The extension has to be cut before the other characters
// are stripped, since its marker would be lost and its digits would join the number.
QUrl VisitView::telURL(const SiteIdentity& identity) {
    const QString phone = trimmedText(identity.phone, visit_settings::displayPhone, 40);
    QString digits = dialledCharacters(withoutExtension(phone));
    // A number without a digit ("+" alone) dials nothing: the deli's own number stands in.
    if (!hasDigit(digits)) digits = visit_settings::internationalPhone;
    return QUrl(QStringLiteral("tel:") + digits);
}

// Gives the number shown in the alert. It makes the same digit test as telURL, so the customer
// reads the number that the link tried to dial: the published text if it holds a digit, otherwise
// the international one.
QString VisitView::callPhoneText() const {
    const QString phone = trimmedText(site().site.phone, visit_settings::displayPhone, 40);
    return hasDigit(dialledCharacters(withoutExtension(phone))) ? phone : visit_settings::internationalPhone;
}

ui::View VisitView::callLink(ui::View label) {
    // Most desktops have no dialler: when the system takes no call, the customer is told the number instead.
    return ui::Link(std::move(label), telURL()).environment([this](ui::EnvironmentValues& env) {
        // The previous handler is captured before it is replaced, so the new one can pass the
        // address on; looking it up inside the lambda would find the lambda itself. The
        // replacement is set on this link's environment, so the map and website links keep the
        // usual handler.
        env.openURL = [this, system = env.openURL](const QUrl& url) {
            // A missing handler counts as a refusal, and testing it first avoids calling an empty
            // function.
            const bool accepted = system && system(url);
            // Setting this state is what makes body show the alert, with the number as its title.
            if (!accepted) unplacedCallPhone = callPhoneText();
            return accepted;
        };
    });
}

// ---- Action rows ----

ui::View VisitView::actionRow(const QString& systemImage, const QString& title,
                              const std::optional<QString>& detail) const {
    // A bare group, so that the horizontal stack in actionLinkRow sets the spacing. The symbol's
    // fixed width of 24 keeps the titles of successive rows aligned, and the spacer pushes the
    // arrow to the far end.
    return ui::Group({
        ui::SystemImage(systemImage)
            .font(boldBodyFont())
            .foreground(accentColor())
            .frame(24, std::nullopt, ui::Alignment::leading()),
        actionRowText(title, detail).layoutPriority(1),
        ui::Spacer(),
        ui::SystemImage(QStringLiteral("arrow.right")).font(boldBodyFont()),
    });
}

ui::View VisitView::actionRowText(const QString& title, const std::optional<QString>& detail) const {
    // The detail moves up one text style only when the theme's scale is above 1.12; at exactly
    // 1.12 it is still a footnote.
    const ui::TextStyle detailStyle =
        themeFontScale() > 1.12 ? ui::TextStyle::subheadline : ui::TextStyle::footnote;
    // Without a detail an empty view takes its place and the title stands alone, as in the
    // directions and call rows.
    return ui::VStack(
        ui::HAlign::leading, 3,
        {
            ui::Text(title).font(labelFont(14)).fixedSize(false, true),
            detail ? ui::Text(*detail)
                         .font(ui::Font::system(detailStyle).weight(ui::FontWeight::semibold))
                         .foreground(mutedForegroundColor())
                         .fixedSize(false, true)
                   : ui::View(),
        });
}

// Draws the look of a row but no action: the caller wraps it in a link or a button. Cards and
// links in several panels use it, so a change here shows in all of them.
ui::View VisitView::actionLinkRow(const QString& systemImage, const QString& title,
                                  const std::optional<QString>& detail) const {
    ui::FrameLimits row;
    row.minHeight = 56;
    // The content shape comes after the padding and the minimum height of 56, so the empty stretch
    // between text and arrow responds to a press too. The rule is drawn outside that area.
    return ruledAlong(ui::HStack(ui::VAlign::center, 12, {actionRow(systemImage, title, detail)})
                          .foreground(foregroundColor())
                          .padding(ui::Edges::vertical, 10)
                          .frame(row)
                          .contentShape(),
                      ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}
