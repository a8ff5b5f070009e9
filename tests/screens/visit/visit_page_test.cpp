// The visit page's frame: section order and hiding, the quick strip and the quick actions by section, the scroll
// to hours, accessibility sizes, the title, the map and call links, and the in-app browser with its closing.
#include <QUrlQuery>

#include "screens/visit/visit_settings.h"
#include "visit_harness.h"

namespace visittest {
namespace {

using ui::byKey;
using ui::byRole;
using ui::byText;

// A section's id is also the key of its panel in the element tree, so one constant can publish a
// section and find its frame.
const QString kLocation = QStringLiteral("location");
const QString kHours = QStringLiteral("hours");
const QString kLargeOrders = QStringLiteral("large-orders");

// Listed in reading order, so the result of tiles() can be compared with it directly. The first
// two tiles belong to the location section and the last two to large-orders, which is how the
// hiding cases below split the list.
const QStringList kTiles{"Directions", "Call the deli", "Group lunch", "Catering"};

// The quick-action tiles shown, in reading order (row by row, left to right).
QStringList tiles(ui::TestHost& host) {
    // The tuple starts with y and then x, so plain sorting gives rows from top to bottom and,
    // within a row, left to right. That relies on tiles of one row having exactly equal y values;
    // a tile a fraction lower would sort after its neighbour whatever its x.
    std::vector<std::tuple<double, double, QString>> found;
    // A hidden tile has no element to find, so it is left out of the result, and a test reads
    // absence and order from the same list.
    for (const QString& title : kTiles)
        if (auto tile = host.query(byText(title))) found.emplace_back(tile->frame().y, tile->frame().x, title);
    std::sort(found.begin(), found.end());
    QStringList titles;
    for (const auto& [y, x, title] : found) titles << title;
    return titles;
}

// The button in the quick strip has its own key, apart from the hours panel it scrolls to, so a
// test can check the button without mistaking the panel for it.
bool hasHoursButton(ui::TestHost& host) { return host.exists(byKey(QStringLiteral("hours-button"))); }

// With nothing published, this fixes the starting point that the hiding and reordering cases below
// depart from.
TEST(VisitPage, WithoutAPublishedPageEverySectionShowsInTheDefaultOrder) {
    VisitScreen screen;
    EXPECT_EQ(screen.sectionOrder(), VisitView::defaultSectionIDs);
    EXPECT_TRUE(screen.h().exists(byText("418 S Main Street")));
    EXPECT_TRUE(hasHoursButton(screen.h()));
    EXPECT_EQ(tiles(screen.h()), kTiles);
    // Two columns: Directions beside Call the deli, Group lunch below Directions.
    const ui::Rect directions = screen.h().find(byText("Directions")).frame();
    EXPECT_DOUBLE_EQ(screen.h().find(byText("Call the deli")).frame().y, directions.y);
    EXPECT_GT(screen.h().find(byText("Group lunch")).frame().y, directions.y);
    // The strip and the grid stand above the first section.
    EXPECT_LT(directions.y, screen.h().find(byKey("film")).frame().y);
}

// The published sections come first in their published order, then the default ones the page did
// not mention, in default order. Publishing hours, film and menu-teaser gives hours and film,
// drops the unknown menu-teaser, and appends identity, location, large-orders, story and
// recognition. A hidden section is not appended again. When an id is repeated, its first entry
// decides: the later hidden "story" does not hide the earlier visible one.
TEST(VisitPage, SectionsFollowThePublishedOrderWithTheDefaultsAppended) {
    const struct {
        std::vector<SiteSection> sections;
        QStringList expected;
    } cases[] = {
        {{section("hours"), section("film"), section("menu-teaser")},
         {"hours", "film", "identity", "location", "large-orders", "story", "recognition"}},
        {{section("story"), section("identity"), section("story", {}, false)},
         {"story", "identity", "film", "location", "hours", "large-orders", "recognition"}},
        {{section("recognition"), hidden("film"), section("location")},
         {"recognition", "location", "identity", "hours", "large-orders", "story"}},
        {{hidden("story"), hidden("identity"), hidden("recognition"), hidden("film")},
         {"location", "hours", "large-orders"}},
        {{}, VisitView::defaultSectionIDs},
    };
    // Each case gets its own screen, so no page published by an earlier case can influence the
    // order.
    for (const auto& c : cases) {
        VisitScreen screen;
        screen.publish(visitPage(c.sections));
        EXPECT_EQ(screen.sectionOrder(), c.expected) << c.expected.join(u',').toStdString();
    }
}

// The address, Directions and Call the deli depend on the location section, the hours button on
// hours, and Group lunch and Catering on large-orders. Hiding a section therefore also removes the
// shortcuts that lead to it, while the other shortcuts stay and close up.
TEST(VisitPage, TheStripAndTheGridFollowTheSectionsTheyLeadTo) {
    const struct {
        std::vector<SiteSection> sections;
        // Whether the address line and the hours button are expected in the quick strip.
        bool address, hoursButton;
        QStringList tiles;
    } cases[] = {
        {{hidden("location")}, false, true, {"Group lunch", "Catering"}},
        {{hidden("hours")}, true, false, kTiles},
        {{hidden("large-orders")}, true, true, {"Directions", "Call the deli"}},
        {{hidden("location"), hidden("large-orders")}, false, true, {}},
        {{hidden("location"), hidden("hours")}, false, false, {"Group lunch", "Catering"}},
        // A section published with visible true, or listed without its other sections, still counts as shown.
        {{section("location"), hidden("film")}, true, true, kTiles},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        screen.publish(visitPage(c.sections));
        SCOPED_TRACE(c.tiles.join(u',').toStdString());
        // The identity panel stays up when location is hidden and prints the street in capitals in
        // its eyebrow, so this lookup has to tell the strip's mixed-case line from that text.
        EXPECT_EQ(screen.h().exists(byText("418 S Main Street")), c.address);
        EXPECT_EQ(hasHoursButton(screen.h()), c.hoursButton);
        EXPECT_EQ(tiles(screen.h()), c.tiles);
    }
    // With only the large-orders tiles, they fill the first row.
    VisitScreen screen;
    screen.publish(visitPage({hidden("location")}));
    // In the full grid these two tiles form the second row. Equal y values here show that the grid
    // is filled from the tiles that remain, without empty cells for the hidden ones.
    EXPECT_DOUBLE_EQ(screen.h().find(byText("Group lunch")).frame().y, screen.h().find(byText("Catering")).frame().y);
}

TEST(VisitPage, WithLocationHoursAndLargeOrdersHiddenThePageStartsWithTheFilm) {
    VisitScreen screen;
    screen.publish(visitPage({hidden("location"), hidden("hours"), hidden("large-orders")}));
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(screen.sectionOrder(), (QStringList{"film", "identity", "story", "recognition"}));
    EXPECT_TRUE(tiles(screen.h()).isEmpty());
    EXPECT_FALSE(hasHoursButton(screen.h()));
    // The film's top equals the scroll view's top exactly, so an empty strip and an empty grid
    // leave no gap or spacing behind.
    EXPECT_DOUBLE_EQ(screen.h().find(byKey("film")).frame().y, screen.h().find(byRole(ui::Role::scrollView)).frame().y);
}

// Frames follow the scroll position, so the panel's frame after the tap tells where it ended up in
// the window. The scroll view's own top is the fixed line it is measured against.
TEST(VisitPage, TheHoursButtonBringsTheHoursPanelToTheTop) {
    VisitScreen screen;
    const double viewportTop = screen.h().find(byRole(ui::Role::scrollView)).frame().y;
    // A precondition: the panel must start well below the top, at least 200 points here, or the
    // check after the tap could pass without any scrolling.
    ASSERT_GT(screen.h().find(byKey(kHours)).frame().y, viewportTop + 200);
    screen.h().tap(byKey(QStringLiteral("hours-button")));
    // The small tolerance allows for rounding in the scroll arithmetic; it is far below anything
    // visible.
    EXPECT_NEAR(screen.h().find(byKey(kHours)).frame().y, viewportTop, 1e-6);
    EXPECT_TRUE(screen.h().find(byText("CURRENT HOURS")).isVisible());

    // Moved by the published order, it is still the one the button finds.
    VisitScreen reordered;
    // Hours comes third here, followed by the unmentioned defaults, so its panel sits at a
    // different height than in the first screen. The button has to find it by identity and not by
    // a remembered offset.
    reordered.publish(visitPage({section("story"), section("recognition"), section("hours")}));
    reordered.h().tap(byKey(QStringLiteral("hours-button")));
    EXPECT_NEAR(reordered.h().find(byKey(kHours)).frame().y, viewportTop, 1e-6);
}

// The same page is laid out at an accessibility size and then again at an ordinary one, so both
// the switch to the stacked form and the way back are covered on one live screen.
TEST(VisitPage, AtAccessibilitySizesTheStripStacksAndTheGridHasOneColumn) {
    VisitScreen screen;
    screen.setTextSize(ui::DynamicTypeSize::accessibility2);
    const ui::Rect address = screen.h().find(byText("418 S Main Street")).frame();
    const ui::Rect hours = screen.h().find(byKey(QStringLiteral("hours-button"))).frame();
    // The address must end above the hours button, with up to one point of overlap allowed.
    // Together with the equal left edges below, that means they are stacked and not side by side.
    EXPECT_LT(address.y + address.height, hours.y + 1);
    EXPECT_DOUBLE_EQ(address.x, hours.x);
    EXPECT_EQ(tiles(screen.h()), kTiles);
    // Starting below zero lets a first tile at y 0 pass. After that, each tile must be strictly
    // lower than the one before, which a second column would break because two tiles would share a
    // y.
    double lastY = -1;
    for (const QString& title : kTiles) {
        const ui::Rect tile = screen.h().find(byText(title)).frame();
        EXPECT_GT(tile.y, lastY) << title.toStdString();
        lastY = tile.y;
    }
    // Back at an ordinary size, the same strip is a row again.
    screen.setTextSize(ui::DynamicTypeSize::xxxLarge);
    // Comparing middles instead of tops also holds for two tiles of different heights that are
    // centred in one row.
    const auto middle = [&](const char* key) {
        const ui::Rect tile = screen.h().find(byKey(key)).frame();
        return tile.y + tile.height / 2;
    };
    EXPECT_DOUBLE_EQ(middle("directions-tile"), middle("call-tile"));
    // In the row form the button stands to the right of the address, where the stacked form gave
    // them the same x.
    EXPECT_GT(screen.h().find(byKey(QStringLiteral("hours-button"))).frame().x,
              screen.h().find(byText("418 S Main Street")).frame().x);
}

// The views laid out below `e` that reach past the window's left or right edge.
void collectOverflow(const ui::Element* e, double windowWidth, QStringList& out) {
    // A missing child ends that branch without a report.
    if (!e) return;
    // Half a point of leeway on both sides absorbs rounding: in a 390-point window a right edge at
    // 390.4 passes and one at 390.6 is reported. An element that was not placed has no meaningful
    // frame and is not judged. The report names the element by its key, or by the first 30
    // characters of its title when it has no key.
    if (e->placed && (e->frame.x < -0.5 || e->frame.x + e->frame.width > windowWidth + 0.5))
        out << QStringLiteral("%1 %2 at x %3, %4 wide")
                   .arg(int(e->kind))
                   .arg(e->key.isEmpty() ? e->title.left(30) : e->key)
                   .arg(e->frame.x)
                   .arg(e->frame.width);
    // The walk goes on below an element that was reported or not placed, so the list can hold a
    // container as well as the child that pushed it too wide.
    for (const ui::Element* child : e->children) collectOverflow(child, windowWidth, out);
}

// Four text sizes, each with the built-in page and a published one, make eight screens. A view
// wider than the window would let the page shift sideways or cut text off.
TEST(VisitPage, EverySectionKeepsWithinThePhonesWidthAtEveryTextSize) {
    // The name contains a single word of 20 letters, which in the identity panel's large heading
    // is a hard case for the width, above all at the accessibility sizes. The lambda lets the
    // content be filled in and still be const.
    const SiteContent longName = [] {
        SiteContent content;
        content.site.name = QStringLiteral("Delikatessenhandlung Quenderhof");
        return content;
    }();
    for (const ui::DynamicTypeSize size : {ui::DynamicTypeSize::large, ui::DynamicTypeSize::xxxLarge,
                                           ui::DynamicTypeSize::accessibility3, ui::DynamicTypeSize::accessibility5})
        for (const bool published : {false, true}) {
            VisitScreen screen;
            // The page is published first and the text size set afterwards, so the published text
            // has to be laid out anew at the larger size.
            if (published) screen.publish(longName);
            screen.setTextSize(size);
            QStringList overflow;
            // The 390 is written out here and not read from the window, so it has to agree with
            // the width a VisitScreen gets by default.
            collectOverflow(screen.h().find(byRole(ui::Role::scrollView)).element(), 390, overflow);
            // The message lists at most the first four offenders, since one view that is too wide
            // usually brings its containers with it.
            EXPECT_TRUE(overflow.isEmpty()) << int(size) << (published ? " published: " : " built in: ")
                                            << overflow.mid(0, 4).join(u"; ").toStdString();
        }
}

// The address is trimmed first and measured afterwards, with 200 characters as the longest
// accepted. One that is blank or too long is replaced whole by the built-in address, not cut: 200
// letters are shown as they are, 201 give "418 S Main Street".
TEST(VisitPage, TheStripShowsThePublishedAddressWithinItsLimit) {
    const struct {
        // Empty when the site publishes no address at all, which has to look the same as a blank
        // one.
        std::optional<QString> address;
        QString shown;
    } cases[] = {
        {std::nullopt, "418 S Main Street"},
        {"  12 Oak Lane \n", "12 Oak Lane"},
        {" \t ", "418 S Main Street"},
        {QString(200, 'a'), QString(200, 'a')},
        {QString(201, 'a'), "418 S Main Street"},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        SiteContent content;
        content.site.address = c.address;
        screen.publish(content);
        EXPECT_TRUE(screen.h().exists(byText(c.shown))) << c.shown.toStdString();
    }
}

// The title comes from the first visible navigation entry for "visit", trimmed. A hidden entry is
// passed over, so " Find us " after a hidden "Hidden" gives "Find us"; this differs from the
// sections, where the first entry for an id decides even against a later one. Labels of up to 24
// characters are used, and 25 fall back to "Visit".
TEST(VisitPage, TheTitleIsTheVisibleVisitNavigationLabel) {
    const struct {
        std::vector<SiteNavigationItem> navigation;
        QString title;
    } cases[] = {
        {{}, "Visit"},
        {{{"visit", "Hidden", {}, false}, {"visit", " Find us ", {}, true}}, "Find us"},
        {{{"visit", "Hidden", {}, false}}, "Visit"},
        {{{"visit", QString(25, 'v'), {}, true}}, "Visit"},
        {{{"visit", QString(24, 'v'), {}, true}}, QString(24, 'v')},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        SiteContent content;
        content.navigation = c.navigation;
        screen.publish(content);
        EXPECT_TRUE(screen.h().exists(byText(c.title))) << c.title.toStdString();
    }
}

// ---- Map link ----

TEST(VisitPage, TheMapQueryIsTheNameAddressAndCityFullyEscaped) {
    const struct {
        SiteIdentity site;
        QString query;  // the decoded text the map service reads
        // The query value as it must stand in the link. A raw "&" or "#" would end the value early
        // and a raw "+" may be read as a space, so "1+2 Main St #4" has to travel as
        // "1%2B2%20Main%20St%20%234".
        QString encoded;
    } cases[] = {
        {{}, "QUENDERHOF'S DELI 418 S Main Street Larkmeade, Texas 00000",
         "QUENDERHOF%27S%20DELI%20418%20S%20Main%20Street%20Larkmeade%2C%20Texas%2000000"},
        {{" Beef & Co ", {}, "1+2 Main St #4", "Town=Here", {}, {}}, "Beef & Co 1+2 Main St #4 Town=Here",
         "Beef%20%26%20Co%201%2B2%20Main%20St%20%234%20Town%3DHere"},
        {{QString(121, 'n'), {}, QStringLiteral(u"Straße 5?"), "   ", {}, {}},
         QStringLiteral(u"QUENDERHOF'S DELI Straße 5? Larkmeade, Texas 00000"),
         "QUENDERHOF%27S%20DELI%20Stra%C3%9Fe%205%3F%20Larkmeade%2C%20Texas%2000000"},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        SiteContent content;
        content.site = c.site;
        screen.publish(content);
        screen.h().tap(byText("Directions"));
        const QUrl url = screen.h().openedURLs().back();
        // The fully encoded form is compared because the default string form of a QUrl decodes
        // some escapes and would hide a missing one.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded),
                  visit_settings::mapSearchEndpoint + QStringLiteral("?api=1&query=") + c.encoded);
        const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        // Exactly two items means that no "&" from the published text split the query into a
        // third. The assertion also guards the indexing that follows.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0], qMakePair(QStringLiteral("api"), QStringLiteral("1")));
        EXPECT_EQ(items[1], qMakePair(QStringLiteral("query"), c.query));
        // The location panel's directions row goes to the same place.
        screen.h().tap(byText("GET DIRECTIONS"));
        EXPECT_EQ(screen.h().openedURLs().back(), url);
    }
}

// ---- Call link ----

TEST(VisitPage, TheCallLinkDialsOnlyTheNumber) {
    const QString builtIn = QStringLiteral("tel:5125550148");
    // Used when text was published but has nothing to dial, in contrast to builtIn, which stands
    // for a phone that was not accepted at all.
    const QString international = QStringLiteral("tel:") + visit_settings::internationalPhone;
    const struct {
        std::optional<QString> phone;
        QString link;
    } cases[] = {
        {std::nullopt, builtIn},
        {"  ", builtIn},
        {"+49 (30) 1234-567", "tel:+49301234567"},
        {"1+2 3", "tel:1+23"},                            // every plus sign stays
        {QStringLiteral(u"٠١٢٣ ٤٥٦٧"), international},   // digits of another script only
        {QStringLiteral(u"½ ⅔"), international},
        {"+", international},                             // "tel:+" would dial nothing
        {"CALL THE DELI", international},
        {"(512) 555-0199 ext. 12", "tel:5125550199"},    // an extension is never dialled
        {"(512) 555-0199 EXT 12", "tel:5125550199"},
        {"512-555-0199 x12", "tel:5125550199"},
        {"512.555.0199 X 3", "tel:5125550199"},
        {"5125550199,,12", "tel:5125550199"},
        {"+1 512 555 0199;ext=12", "tel:+15125550199"},
        {"Text 512 555 0199", "tel:5125550199"},         // letters before the first digit are no marker
        {"+ext 5", "tel:+5"},
        {QString(39, '1') + "2", "tel:" + QString(39, '1') + "2"},
        {QString(41, '1'), builtIn},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        SiteContent content;
        content.site.phone = c.phone;
        screen.publish(content);
        SCOPED_TRACE(c.phone.value_or("(none)").toStdString());
        screen.h().tap(byText("Call the deli"));
        EXPECT_EQ(screen.lastOpened(), c.link);
        // The location panel's row is titled with the published phone as trimmed and limited here,
        // extension included, although the extension is not part of the link. Finding the row by
        // that title checks the shown text and the dialled number together.
        screen.h().tap(byRole(ui::Role::link, QStringLiteral("CALL ") +
                                                 trimmedText(c.phone, visit_settings::displayPhone, 40)));
        EXPECT_EQ(screen.lastOpened(), c.link);
    }
}

// Covers both ways to call, the tile and the location panel's row, and the three ways the alert
// can matter: it appears on refusal, it is closed, and it stays away for links that are not calls.
TEST(VisitPage, ACallTheSystemCannotPlaceShowsTheNumberToDial) {
    VisitScreen screen;
    SiteContent content;
    content.site.phone = QStringLiteral("(512) 555-0199 ext. 12");
    screen.publish(content);
    screen.h().tap(byText("Call the deli"));
    // While the system accepts the link, the call leaves no dialog behind.
    EXPECT_EQ(screen.h().presentationCount(), 0);

    // From here to the end of the test every link is refused, including the website link below.
    screen.h().setAcceptsURLs(false);
    screen.h().tap(byText("Call the deli"));
    // The alert carries the phone as published, with the extension, so a person can dial it by
    // hand. It is asserted because tapping OK needs it.
    ASSERT_TRUE(screen.h().exists(byRole(ui::Role::alert, "(512) 555-0199 ext. 12")));
    screen.h().tap(byText("OK"));
    EXPECT_EQ(screen.h().presentationCount(), 0);

    // The location panel's row too; a page opened elsewhere leaves the alert alone.
    screen.h().tap(byText("VIEW THE CURRENT OFFICIAL WEBSITE \u2192"));
    // The website link is refused as well, but the alert is for calls, so nothing is presented.
    EXPECT_EQ(screen.h().presentationCount(), 0);
    screen.h().tap(byText("CALL (512) 555-0199 ext. 12"));
    EXPECT_TRUE(screen.h().exists(byRole(ui::Role::alert)));
    // Every screen is asked to close its dialogs.
    screen.store->dismissTransientPresentations();
    // The request goes through the store, and the screen has to process that change before the
    // presentations are counted.
    screen.h().settle();
    EXPECT_EQ(screen.h().presentationCount(), 0);

    // A phone without a digit dials the deli's own number, and the alert names that one.
    content.site.phone = QStringLiteral("ASK FOR GRETA");
    screen.publish(content);
    screen.h().tap(byText("Call the deli"));
    // The alert names the number that was tried, not the published words, which nobody could dial.
    EXPECT_TRUE(screen.h().exists(byRole(ui::Role::alert, visit_settings::internationalPhone)));
}

// ---- In-app browser ----

TEST(VisitPage, GroupLunchAndCateringOpenTheDelisPagesInTheInAppBrowser) {
    const struct {
        // With an ordering service configured the pages come from its web address; without one,
        // from the deli's own website.
        bool configured;
        QString tile, url;
    } cases[] = {
        {true, "Group lunch", kWebBase + "group.html"},
        {true, "Catering", kWebBase + "catering.html"},
        {false, "Group lunch", visit_settings::websiteRoot + "group.html"},
        {true, "START OR JOIN A GROUP LUNCH", kWebBase + "group.html"},
        {true, "REQUEST A CATERING QUOTE", kWebBase + "catering.html"},
    };
    for (const auto& c : cases) {
        VisitScreen screen(c.configured);
        SCOPED_TRACE(c.tile.toStdString());
        screen.h().tap(byText(c.tile));
        // Asserted, since the page read next exists only while the sheet is up.
        ASSERT_EQ(screen.h().presentationCount(), 1);
        // The page itself, in the sheet: nothing goes to the system browser, and the sheet shows no title.
        testsupport::FakeWebPage* page = screen.webPages.page();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->loads.size(), 1u);
        EXPECT_EQ(page->loads[0].toString(QUrl::FullyEncoded), c.url);
        // Nothing was handed to the system, which is what separates these tiles from Directions
        // and Call the deli.
        EXPECT_TRUE(screen.lastOpened().isEmpty());
        EXPECT_FALSE(screen.h().exists(ui::within(byRole(ui::Role::sheet), byRole(ui::Role::header))));
        screen.h().dismiss();
        EXPECT_EQ(screen.h().presentationCount(), 0);
        // Closing the sheet has to release the web page too, not just hide it.
        EXPECT_EQ(screen.webPages.page(), nullptr);
    }
}

// The browser can be closed by its own button or through the store. Both must end in the same
// state, from which another page can be opened.
TEST(VisitPage, ANewPresentationRevisionClosesTheInAppBrowser) {
    VisitScreen screen;
    screen.h().tap(byText("Catering"));
    ASSERT_EQ(screen.h().presentationCount(), 1);
    screen.h().tap(byText("Close"));
    EXPECT_EQ(screen.h().presentationCount(), 0);

    screen.h().tap(byText("Group lunch"));
    ASSERT_EQ(screen.h().presentationCount(), 1);
    screen.store->dismissTransientPresentations();
    // Without settling, the count below could still see the sheet the store has just asked to
    // close.
    screen.h().settle();
    EXPECT_EQ(screen.h().presentationCount(), 0);
    EXPECT_EQ(screen.webPages.page(), nullptr);
    // Reopened afterwards, it shows the page asked for.
    screen.h().tap(byText("Catering"));
    ASSERT_NE(screen.webPages.page(), nullptr);
    // The last load is compared, so an address left over from the group lunch opened before would
    // fail.
    EXPECT_EQ(screen.webPages.page()->loads.back().toString(QUrl::FullyEncoded), kWebBase + "catering.html");
}

// A section's layout name changes the padding inside its panel: compact moves the content 8 points
// in from the left, and featured moves it 7 points down without touching the left edge.
TEST(VisitPage, ASectionsPublishedLayoutPadsItsPanel) {
    VisitScreen plain;
    // Measured from the panel's own top, because the published pages below put location first,
    // where the panel stands at a different height than on the plain page.
    const double plainTop = plain.h().find(byText("LOCATION")).frame().y - plain.h().find(byKey(kLocation)).frame().y;
    const double plainLeft = plain.h().find(byText("LOCATION")).frame().x;
    VisitScreen compact;
    compact.publish(visitPage({section(kLocation, {}, true, QStringLiteral("compact"))}));
    EXPECT_DOUBLE_EQ(compact.h().find(byText("LOCATION")).frame().x, plainLeft + 8);
    VisitScreen featured;
    featured.publish(visitPage({section(kLocation, {}, true, QStringLiteral("featured"))}));
    EXPECT_DOUBLE_EQ(featured.h().find(byText("LOCATION")).frame().y - featured.h().find(byKey(kLocation)).frame().y,
                     plainTop + 7);
    EXPECT_DOUBLE_EQ(featured.h().find(byText("LOCATION")).frame().x, plainLeft);
}

}  // namespace
}  // namespace visittest
