// The visit page's panels: every published field with its built-in text and limit, the identity values, the
// film card and its poster, the logo, the location, hours, large-orders, story and recognition panels and links.
#include <QBuffer>
#include <QImage>

#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "screens/visit/visit_settings.h"
#include "visit_harness.h"

namespace visittest {
namespace {

using ui::byKey;
using ui::byLabel;
using ui::byRole;
using ui::byText;

// Every text a person reads at or below `e`, in order: of a choice between arrangements only the one shown, and
// nothing hidden.
QStringList textsBelow(const ui::Element* e) {
    // The result is in depth-first order, so tests can rely on positions: a panel's heading comes
    // first and its rows follow.
    QStringList texts;
    // Full transparency hides everything below the element as well, so the whole branch is
    // dropped.
    if (!e || e->opacity <= 0) return texts;
    // A hidden flag that was never set counts as not hidden.
    if (e->kind == ui::NodeKind::accessibility && e->as<ui::AccessibilityNode>().hidden.value_or(false)) return texts;
    if (e->kind == ui::NodeKind::text) texts << e->title;
    // A viewThatFits element keeps all its alternatives as children; without this condition a text
    // would be counted once for each arrangement.
    for (std::size_t i = 0; i < e->children.size(); ++i)
        if (e->kind != ui::NodeKind::viewThatFits || int(i) == e->selected) texts << textsBelow(e->children[i]);
    return texts;
}

// Panels are found by section id, and the texts are read anew on each call, so calling it again
// after a publish gives the new state.
QStringList panelTexts(VisitScreen& screen, const QString& sectionID) {
    return textsBelow(screen.h().find(byKey(sectionID)).element());
}

// One row of the table that drives the field tests. A new published field in a panel gets its
// fallback, limit and blank checks by adding a row here.
struct FieldCase {
    const char* section;
    const char* field;
    // The longest accepted value, counted in characters as a reader sees them and not in code
    // units.
    qsizetype limit;
    QString builtIn;  // as shown
    // Whether the panel prints a published value in capitals. The built-in text in the same row is
    // already written as shown.
    bool capitals;
};

// Every published text of the panels, with the built-in text it replaces (as the customer sees it).
const FieldCase kFields[] = {
    {"film", "eyebrow", 120, "FROM THE DELI / ABOUT 3 MINUTES", true},
    {"film", "headline", 120, "INSIDE QUENDERHOF'S", true},
    {"film", "body", 600, "Italian beef, Chicago roots, and the people behind the Main Street counter.", false},
    {"identity", "eyebrow", 220, "418 S MAIN STREET / LARKMEADE, TEXAS 00000", true},
    {"identity", "headline", 120, "QUENDERHOF'S DELI", true},
    {"location", "title", 100, "LOCATION", true},
    {"location", "directions-label", 80, "GET DIRECTIONS", false},
    {"location", "call-label", 100, "CALL (512) 555-0148", false},
    {"hours", "title", 100, "HOURS", true},
    {"hours", "body", 800, "Hours may change. Check the official website or call before visiting.", false},
    {"large-orders", "title", 100, "LUNCHES & EVENTS", true},
    {"large-orders", "body", 800,
     "Build one office lunch together, or send the deli the information needed to review and quote an event.", false},
    {"large-orders", "group-title", 120, "START OR JOIN A GROUP LUNCH", false},
    {"large-orders", "group-body", 500, "Everyone names a sandwich; the organizer reviews and pays once.", false},
    {"large-orders", "catering-title", 120, "REQUEST A CATERING QUOTE", false},
    {"large-orders", "catering-body", 500, "Send the date, headcount, food, and pickup or delivery details for review.",
     false},
    {"story", "title", 160, "FROM A CHICAGO COUNTER TO LARKMEADE", true},
    {"story", "paragraph-1", 4000,
     "Walter Quenderhof opened the family's first shop on Chicago's West Side in 1958, after learning the deli trade "
     "as a boy on Maxwell Street. Four more Quenderhof delis followed across the city. In 2012 his granddaughter Greta "
     "Quenderhof brought the recipes south and opened this deli on Main Street in Larkmeade, Texas.",
     false},
    {"story", "quote", 1000,
     QStringLiteral(u"\u201CSlice the beef thin, keep the gravy hot, and build every sandwich as if your own name "
                    u"were on the bag.\u201D"),
     false},
    {"story", "paragraph-2", 4000,
     "The menu keeps moving, including a spring sandwich contest built around customer ideas. Want a change? Ask "
     "the sandwich maker. If something is not right, tell the team so they can address it.",
     false},
    {"recognition", "title", 120, "RECOGNITION, WITH RECEIPTS", true},
    {"recognition", "recognition-1-source", 120, "HILL PLATE", false},
    {"recognition", "recognition-1-title", 240, "Best Sandwich / Gold Roll 2019", false},
};

// A published value of `length` characters in mixed case, ending in a word that names the case.
QString valueOf(qsizetype length) {
    // The value is "Pub " filled up with q, so valueOf(6) is "Pub qq". Having both a capital and
    // small letters makes a missing or an unwanted change to capitals visible.
    QString v = QStringLiteral("Pub ");
    while (v.size() < length) v += u'q';
    return v.left(length);
}

// `length` characters as the customer sees them, each longer in code units or in capitals: "ß" (capital "SS") and
// "e" with a combining acute accent.
QString combinedValueOf(qsizetype length) {
    QString v;
    // For a length of 4 this gives ß, é, ß, é: four characters for the reader but six code units,
    // and eight code units in capitals, because ß becomes SS. A limit that counted either of those
    // would refuse a value that is allowed.
    for (qsizetype i = 0; i < length; ++i) v += i % 2 ? QStringLiteral(u"e\u0301") : QStringLiteral(u"\u00DF");
    return v;
}

TEST(VisitSections, EveryFieldShowsItsBuiltInTextWithoutAPublishedPage) {
    VisitScreen screen;
    // One screen serves the whole table, since nothing is published and the fields cannot affect
    // one another.
    for (const FieldCase& c : kFields)
        EXPECT_TRUE(panelTexts(screen, c.section).contains(c.builtIn)) << c.section << "/" << c.field;
    // The paragraph that the table cannot quote whole, and the introduction that has no built-in text.
    EXPECT_EQ(panelTexts(screen, "story")[1].size(), 317);
    EXPECT_EQ(panelTexts(screen, "identity"), (QStringList{"418 S MAIN STREET / LARKMEADE, TEXAS 00000",
                                                           "QUENDERHOF'S DELI"}));
}

// For each field this tries a value at the limit, the same value with white space around it, one
// character too many, a blank, and mixed case. For the film's body, 600 characters are shown, 600
// with spaces and breaks around them are shown trimmed, and 601 bring back the built-in sentence.
// A refused value is not shortened.
TEST(VisitSections, EveryFieldTakesAPublishedValueWithinItsLimitOnly) {
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.field);
        // Gives the text as the panel should print it. It uses the same kind of full capitals in
        // which ß turns into SS, so the expected value may be longer than the published one.
        const auto shown = [&](const QString& published) {
            return c.capitals ? text::uppercased(published) : published;
        };
        const struct {
            QString published;
            QString expected;
        } values[] = {
            {valueOf(c.limit), shown(valueOf(c.limit))},
            {QStringLiteral(" \n ") + valueOf(c.limit) + QStringLiteral("\t"), shown(valueOf(c.limit))},
            {valueOf(c.limit + 1), c.builtIn},
            {QStringLiteral(" \n\t "), c.builtIn},
            {QStringLiteral("  Mixed Case Words  "), shown(QStringLiteral("Mixed Case Words"))},
            // The limit counts characters as seen, before any capitals are applied.
            {combinedValueOf(c.limit), shown(combinedValueOf(c.limit))},
            {combinedValueOf(c.limit + 1), c.builtIn},
        };
        for (const auto& v : values) {
            VisitScreen screen;
            screen.publish(visitPage({section(c.section, {field(c.field, v.published)})}));
            const QStringList texts = panelTexts(screen, c.section);
            EXPECT_TRUE(texts.contains(v.expected)) << v.published.size();
            // A value that was accepted must replace the built-in text, not stand beside it. For
            // refused values the built-in text is itself the expectation, so the check does not
            // apply.
            if (v.expected != c.builtIn) {
                EXPECT_FALSE(texts.contains(c.builtIn));
            }
        }
        // Only the first field with the id counts, even when a later one is usable.
        VisitScreen screen;
        // The first field is blank and so unusable, yet the second is not tried as a substitute;
        // the built-in text is shown.
        screen.publish(visitPage({section(c.section, {field(c.field, "   "), field(c.field, "Second field")})}));
        EXPECT_TRUE(panelTexts(screen, c.section).contains(c.builtIn));
        // Looked for in the form the panel would print, since in a field with capitals the plain
        // spelling would be missing in any case.
        EXPECT_FALSE(panelTexts(screen, c.section).contains(shown("Second field")));
    }
}

// Publishing a section must not blank the fields it leaves out. All other rows of the table, in
// this panel and the others, are expected to keep their built-in text.
TEST(VisitSections, ASectionCarryingOneFieldChangesOnlyThatText) {
    VisitScreen screen;
    screen.publish(visitPage({section("large-orders", {field("catering-body", "Tell us about your event.")})}));
    EXPECT_TRUE(screen.h().exists(byText("Tell us about your event.")));
    for (const FieldCase& c : kFields)
        if (QString(c.field) != "catering-body") {
            EXPECT_TRUE(panelTexts(screen, c.section).contains(c.builtIn)) << c.field;
        }
    // The note is the deli's own, whatever the site publishes.
    screen.publish(visitPage({section("large-orders", {field("note", "Deposits up front.")})}));
    EXPECT_TRUE(screen.h().exists(
        byText("A catering request is reviewed by the deli before any deposit or payment is offered.")));
}

// The introduction has no built-in text to fall back on, so a refused one leaves no line at all.
// The limit is 500 characters: 500 are shown, 501 are dropped.
TEST(VisitSections, TheIntroductionShowsOnlyWhenUsable) {
    const struct {
        QString published;
        bool shown;
    } cases[] = {{" Made to order. ", true}, {QString(500, 'i'), true}, {QString(501, 'i'), false}, {"  ", false}};
    for (const auto& c : cases) {
        VisitScreen screen;
        screen.publish(visitPage({section("identity", {field("intro", c.published)})}));
        // The eyebrow and headline make two texts, and a usable introduction adds the third.
        EXPECT_EQ(panelTexts(screen, "identity").size(), c.shown ? 3 : 2) << c.published.size();
        if (c.shown) {
            EXPECT_TRUE(screen.h().exists(byText(c.published.trimmed())));
        }
    }
}

TEST(VisitSections, LineBreaksInsideAPublishedTextStay) {
    VisitScreen screen;
    // White space is removed at the ends only. The break between the weekday and the Saturday
    // hours is part of the text and has to survive.
    screen.publish(visitPage({section("hours", {field("body", "\n Mon-Fri 10-6\nSat 10-3 \n")})}));
    EXPECT_TRUE(screen.h().exists(byText("Mon-Fri 10-6\nSat 10-3")));
}

// ---- Identity values ----

TEST(VisitSections, TheSiteIdentityFeedsTheIdentityAndLocationPanels) {
    const struct {
        SiteIdentity site;
        // The same values in the form each place shows them: address and city joined with a slash
        // in capitals for the eyebrow, the name in capitals for both headings, address and city on
        // two lines in mixed case, and the name in its own spelling for the logo's label.
        QString eyebrow, headline, locationName, addressLines, logoLabel;
    } cases[] = {
        {{}, "418 S MAIN STREET / LARKMEADE, TEXAS 00000", "QUENDERHOF'S DELI", "QUENDERHOF'S DELI",
         "418 S Main Street\nLarkmeade, Texas 00000", "QUENDERHOF'S DELI logo"},
        {{"Quenderhof's Deli", {}, " 12 Oak Lane ", "Austin, TX", {}, {}}, "12 OAK LANE / AUSTIN, TX",
         "QUENDERHOF'S DELI", "QUENDERHOF'S DELI", "12 Oak Lane\nAustin, TX", "Quenderhof's Deli logo"},
        {{"the little deli", {}, "   ", {}, {}, {}}, "418 S MAIN STREET / LARKMEADE, TEXAS 00000", "THE LITTLE DELI",
         "THE LITTLE DELI", "418 S Main Street\nLarkmeade, Texas 00000", "the little deli logo"},
        {{QString(121, 'n'), {}, QString(201, 'a'), QString(200, 'c'), {}, {}},
         "418 S MAIN STREET / " + QString(200, 'C'), "QUENDERHOF'S DELI", "QUENDERHOF'S DELI",
         "418 S Main Street\n" + QString(200, 'c'), "QUENDERHOF'S DELI logo"},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        SiteContent content;
        content.site = c.site;
        screen.publish(content);
        SCOPED_TRACE(c.headline.toStdString());
        EXPECT_EQ(panelTexts(screen, "identity"), (QStringList{c.eyebrow, c.headline}));
        EXPECT_TRUE(screen.h().exists(byLabel(c.logoLabel)));
        // Entry 0 is the panel's title, so the two after it are the name and the address lines.
        EXPECT_EQ(panelTexts(screen, "location").mid(1, 2), (QStringList{c.locationName, c.addressLines}));
    }
    // A published headline wins over the name; the logo keeps the name.
    VisitScreen screen;
    // The headline field belongs to the identity section and changes that heading alone; the name
    // still feeds the other places.
    SiteContent content = visitPage({section("identity", {field("headline", "Beef on Main")})});
    content.site.name = QStringLiteral("Quenderhof's");
    screen.publish(content);
    EXPECT_TRUE(screen.h().exists(byText("BEEF ON MAIN")));
    EXPECT_TRUE(screen.h().exists(byLabel("Quenderhof's logo")));
}

// The limit belongs to a section's field and not to the field's name: "eyebrow" allows 220
// characters in identity but 120 in film. The same value is therefore shown in one panel and
// refused in the other on a single page.
TEST(VisitSections, AnIdentityEyebrowOf220CharactersIsShownWhereTheFilmRefusesIt) {
    VisitScreen screen;
    const QString eyebrow = valueOf(220);
    screen.publish(visitPage({section("identity", {field("eyebrow", eyebrow)}), section("film", {field("eyebrow", eyebrow)})}));
    EXPECT_TRUE(screen.h().exists(byText(text::uppercased(eyebrow))));
    EXPECT_TRUE(screen.h().exists(byText("FROM THE DELI / ABOUT 3 MINUTES")));
}

TEST(VisitSections, TheIdentityHeadlineKeepsItsDisplaySizeWhateverItsWords) {
    // The panel's own heading size, at the customer's text size, for a name of any length; a word too long for
    // the line wraps inside the panel (the page never grows wider than the window).
    const ui::ResolvedFont display = ui::ResolvedFont::resolve(displayFont(36), ui::DynamicTypeSize::large);
    SiteContent content;
    content.site.name = QStringLiteral("Delikatessenhandlung Quenderhof");
    for (const ui::Size window : {ui::Size{390, 844}, ui::Size{1280, 800}}) {
        VisitScreen builtIn(true, false, window);
        // The search is narrowed to the identity panel because the location panel shows the same
        // name.
        EXPECT_EQ(builtIn.h().find(ui::within(byKey("identity"), byText("QUENDERHOF'S DELI"))).font(), display);
        VisitScreen published(true, false, window);
        published.publish(content);
        const ui::Found headline =
            published.h().find(ui::within(byKey("identity"), byText("DELIKATESSENHANDLUNG QUENDERHOF")));
        EXPECT_EQ(headline.font(), display);
        // With the font size fixed, the long word can stay inside the window only by wrapping,
        // which this right edge confirms.
        EXPECT_LE(headline.frame().x + headline.frame().width, window.width);
    }
}

// ---- Film ----

TEST(VisitSections, TheFilmCardIsOneLinkToTheFilm) {
    const QString label =
        QStringLiteral("Watch the official Quenderhof's Deli film on YouTube, about three minutes");
    const struct {
        std::optional<QString> videoURL;
        QString opened;
    } cases[] = {
        {std::nullopt, visit_settings::filmLink},
        {" https://video.example/watch?v=deli ", "https://video.example/watch?v=deli"},
        {"http://video.example/watch", visit_settings::filmLink},
        {"https://video.example/watch#t=10", visit_settings::filmLink},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        SiteContent content;
        content.site.videoURL = c.videoURL;
        screen.publish(content);
        const ui::Found link = screen.h().find(byRole(ui::Role::link, label));
        ASSERT_TRUE(link.exists());
        screen.h().tap(byText("WATCH THE DELI FILM"));
        EXPECT_EQ(screen.lastOpened(), c.opened);
        screen.h().tap(byText("INSIDE QUENDERHOF'S"));
        // Two opened links show that the second tap, on the headline, reached the link as well.
        EXPECT_EQ(screen.h().openedURLs().size(), 2u);
    }
    // The address is held in two places, the visit settings and the store, and this keeps them
    // from drifting apart.
    EXPECT_EQ(visit_settings::filmLink, AppStore::defaultFilmURL);
}

TEST(VisitSections, ThePlayButtonsRingIsStrokedAlongTheCircleOfItsSquare) {
    VisitScreen screen;
    const ui::Rect play = screen.h().find(byRole(ui::Role::symbol, "play.fill")).frame();
    std::vector<ui::StrokeShape> rings;
    // The display list holds the whole page, so strokes are filtered down to circles.
    for (const auto& command : screen.h().displayList().commands)
        if (const auto* stroke = std::get_if<ui::StrokeShape>(&command))
            if (stroke->shape.kind == ui::ShapeKind::circle) rings.push_back(*stroke);
    // Exactly one circle is stroked on the page, so the ring checked below is certainly the play
    // button's.
    ASSERT_EQ(rings.size(), 1u);
    // The line is centred on the 56-point circle, half inside it and half outside, in the background colour.
    const ui::Rect ring = rings[0].shape.rect;
    // The stroked shape keeps the full 56 points. A border drawn inside the square would have its
    // circle inset by half the line width on each side and come out narrower.
    EXPECT_DOUBLE_EQ(ring.width, 56);
    EXPECT_DOUBLE_EQ(ring.x + ring.width / 2, play.x + play.width / 2);
    EXPECT_DOUBLE_EQ(ring.y + ring.height / 2, play.y + play.height / 2);
    EXPECT_DOUBLE_EQ(rings[0].lineWidth, thinStrokeWidth());
    EXPECT_EQ(rings[0].color, backgroundColor());
}

// A poster may be a site asset, given as a path or with the service's full address, or an https
// address elsewhere. Plain http, a fragment, a user name, a path outside the site assets, a blank
// and an address of 2054 characters all lead to the built-in still, which is itself requested by
// address.
TEST(VisitSections, ThePosterComesFromASiteAssetAnHttpsAddressOrTheBuiltInStill) {
    const QString builtIn = visit_settings::filmPoster;
    const struct {
        QString published;
        QString requested;
    } cases[] = {
        {"/api/site-assets/film.jpg", kServiceBase + "/api/site-assets/film.jpg"},
        {kServiceBase + "/api/site-assets/still.png", kServiceBase + "/api/site-assets/still.png"},
        {"https://cdn.example.net/stills/deli.jpg", "https://cdn.example.net/stills/deli.jpg"},
        {"http://cdn.example.net/stills/deli.jpg", builtIn},
        {"https://cdn.example.net/stills/deli.jpg#top", builtIn},
        {"https://user@cdn.example.net/deli.jpg", builtIn},
        {"/elsewhere/film.jpg", builtIn},
        {"https://cdn.example.net/" + QString(2030, 'p'), builtIn},
        {"   ", builtIn},
    };
    for (const auto& c : cases) {
        VisitScreen screen(true, true);
        screen.publish(visitPage({section("film", {field("poster", c.published)})}));
        SCOPED_TRACE(c.published.left(60).toStdString());
        // The loading is asynchronous, so the test waits for a request. No logo is published and
        // the built-in logo needs no request, so the first one recorded is the poster's.
        ASSERT_TRUE(screen.waitFor([&] { return !screen.images.requests().isEmpty(); }));
        EXPECT_EQ(screen.images.requests()[0].url.toString(QUrl::FullyEncoded), c.requested);
    }
}

// The same readable picture is sent twice, once padded to one byte over 10,000,000 and once to
// 2,000 bytes, so size is the one thing that differs between the runs.
TEST(VisitSections, APosterOverTheImageLimitLeavesThePlaceholder) {
    for (const qsizetype size : {qsizetype(10'000'001), qsizetype(2'000)}) {
        VisitScreen screen(true, true);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray body;
        QBuffer buffer(&body);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // A PNG reader stops at the picture's end marker, so the zero bytes raise the size without
        // spoiling the image. A plain red picture of 40 by 30 pixels encodes to less than 2,000
        // bytes, which keeps the padding count positive.
        body.append(QByteArray(size - body.size(), '\0'));  // trailing bytes after the picture's end
        screen.images.respond(200, body, {{"Content-Type", "image/png"}});
        screen.publish(visitPage({section("film", {field("poster", "/api/site-assets/film.png")})}));
        // The poster is recognised by its size of 40 by 30, which tells it from the other pictures
        // on the page.
        const auto drewPoster = [&] {
            for (const auto& command : screen.h().displayList().commands)
                if (const auto* draw = std::get_if<ui::ImageDraw>(&command))
                    if (draw->image.size() == QSize(40, 30)) return true;
            return false;
        };
        // The request must have been made first; otherwise the oversized case would pass simply
        // because nothing had been loaded yet.
        ASSERT_TRUE(screen.waitFor([&] { return screen.images.requests().size() == 1; }));
        // The result is not used, as the check below decides. The small picture gets up to five
        // seconds but returns once drawn, while the large one is given 300 milliseconds in which
        // it might wrongly appear.
        screen.waitFor(drewPoster, size <= 10'000'000 ? 5000 : 300);
        EXPECT_EQ(drewPoster(), size <= 10'000'000) << size;
    }
}

// The logo is stricter than the poster: an https address elsewhere is refused, and so is a site
// asset with a query. The fallback is a picture that needs no request, so a refused logo shows up
// as an empty request list.
TEST(VisitSections, TheLogoIsThePublishedSiteAssetOrTheBuiltInPicture) {
    const struct {
        std::optional<QString> logo;
        // The one address expected to be fetched, or nothing when the built-in logo should be
        // used.
        std::optional<QString> requested;
    } cases[] = {
        {"/api/site-assets/logo.png", kServiceBase + "/api/site-assets/logo.png"},
        {"https://cdn.example.net/logo.png", std::nullopt},
        {kServiceBase + "/api/site-assets/logo.png?v=2", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        VisitScreen screen(true, true);
        SiteContent content = visitPage({section("film", {}, false)});  // no poster to load
        content.site.logo = c.logo;
        screen.publish(content);
        // Where no request is expected, the wait can only run out, so it is kept to 200
        // milliseconds.
        screen.waitFor([&] { return !screen.images.requests().isEmpty(); }, c.requested ? 5000 : 200);
        QStringList requested;
        for (const auto& r : screen.images.requests()) requested << r.url.toString(QUrl::FullyEncoded);
        EXPECT_EQ(requested, c.requested ? QStringList{*c.requested} : QStringList{}) << c.logo.value_or("").toStdString();
        // The label comes from the deli's name and must be there whichever picture is used.
        EXPECT_TRUE(screen.h().exists(byLabel("QUENDERHOF'S DELI logo")));
    }
    // Without an ordering service nothing is a site asset.
    VisitScreen unconfigured(false, true);
    SiteContent content = visitPage({section("film", {}, false)});
    content.site.logo = QStringLiteral("/api/site-assets/logo.png");
    unconfigured.publish(content);
    unconfigured.waitFor([&] { return !unconfigured.images.requests().isEmpty(); }, 200);
    EXPECT_TRUE(unconfigured.images.requests().isEmpty());
}

// ---- Location and hours ----

TEST(VisitSections, ThePublishedCallLabelReplacesTheTitleButNotTheNumberDialled) {
    VisitScreen screen;
    SiteContent content = visitPage({section("location", {field("call-label", "Ring the counter: 555 0100")})});
    content.site.phone = QStringLiteral("(512) 555-0177");
    screen.publish(content);
    screen.h().tap(byText("Ring the counter: 555 0100"));
    EXPECT_EQ(screen.lastOpened(), "tel:5125550177");

    const struct {
        QString phone;
        QString title;
    } cases[] = {
        {QString(40, '5'), "CALL " + QString(40, '5')},
        {QString(41, '5'), "CALL (512) 555-0148"},
    };
    // Without a label the title is "CALL " and the phone. At 40 characters the published phone is
    // both shown and dialled; at 41 both fall back together to the built-in number.
    for (const auto& c : cases) {
        VisitScreen other;
        SiteContent identity;
        identity.site.phone = c.phone;
        other.publish(identity);
        other.h().tap(byText(c.title));
        EXPECT_EQ(other.lastOpened(), c.title == "CALL (512) 555-0148" ? "tel:5125550148" : "tel:" + c.phone);
    }
}

// The address follows the same rule as the film link: trimmed, https, no fragment, and otherwise
// the deli's own website. A query such as "?week=1" is kept.
TEST(VisitSections, TheWebsiteLinkGoesToAnAcceptedHttpsAddressOrTheRoot) {
    const struct {
        std::optional<QString> published;
        QString opened;
    } cases[] = {
        {std::nullopt, visit_settings::websiteRoot},
        {"  https://deli.example/hours?week=1 \n", "https://deli.example/hours?week=1"},
        {"http://deli.example/hours", visit_settings::websiteRoot},
        {"https://deli.example/hours#today", visit_settings::websiteRoot},
        {"open every day", visit_settings::websiteRoot},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        // The first case publishes nothing, so the fallback is also checked on the built-in page.
        if (c.published) screen.publish(visitPage({section("hours", {field("official-site-url", *c.published)})}));
        screen.h().tap(byText(QStringLiteral(u"VIEW THE CURRENT OFFICIAL WEBSITE \u2192")));
        EXPECT_EQ(screen.lastOpened(), c.opened);
    }
    // The fallback does not pass through the check made for published addresses, so its scheme is
    // verified here.
    EXPECT_TRUE(visit_settings::websiteRoot.startsWith("https://"));
}

TEST(VisitSections, TheHoursPanelShowsANoticeAndNoTimes) {
    VisitScreen screen;
    // The full list is compared and not just searched, so any added line, such as opening times,
    // would fail.
    EXPECT_EQ(panelTexts(screen, "hours"),
              (QStringList{"HOURS", "CURRENT HOURS",
                           "Hours may change. Check the official website or call before visiting.",
                           QStringLiteral(u"VIEW THE CURRENT OFFICIAL WEBSITE \u2192")}));
}

// ---- Large orders ----

TEST(VisitSections, TheLargeOrderCardsSayWhatTheyOpen) {
    VisitScreen screen;
    EXPECT_EQ(screen.h().find(byRole(ui::Role::button, "START OR JOIN A GROUP LUNCH Everyone names a sandwich; the "
                                                        "organizer reviews and pays once."))
                  .hint(),
              "Opens the shared group lunch page");
    EXPECT_EQ(screen.h().find(byRole(ui::Role::button, "REQUEST A CATERING QUOTE Send the date, headcount, food, and "
                                                        "pickup or delivery details for review."))
                  .hint(),
              "Opens the shared catering request page");
}

// ---- Story and recognition ----

TEST(VisitSections, TheStoryLinksOpenOutsideTheApp) {
    const struct {
        bool configured;
        std::optional<QString> published;
        QString story, sources;
    } cases[] = {
        {true, std::nullopt, visit_settings::storyPage, kWebBase + "story.html"},
        {true, "https://deli.example/story?lang=en", "https://deli.example/story?lang=en", kWebBase + "story.html"},
        {true, "http://deli.example/story", visit_settings::storyPage, kWebBase + "story.html"},
        {true, "https://deli.example/story#1958", visit_settings::storyPage, kWebBase + "story.html"},
        {false, std::nullopt, visit_settings::storyPage, visit_settings::websiteRoot + "story.html"},
    };
    for (const auto& c : cases) {
        VisitScreen screen(c.configured);
        if (c.published) screen.publish(visitPage({section("story", {field("official-story-url", *c.published)})}));
        screen.h().tap(byText(QStringLiteral(u"READ THE OFFICIAL QUENDERHOF\u2019S STORY")));
        EXPECT_EQ(screen.lastOpened(), c.story);
        screen.h().tap(byText("READ THE DELI STORY & SOURCES"));
        EXPECT_EQ(screen.lastOpened(), c.sources);
        EXPECT_EQ(screen.h().presentationCount(), 0);  // never the in-app browser
    }
}

// Entries 1 to 3 have built-in texts, and each of their fields falls back separately. Entries 4 to
// 6 have none and appear only with both a source and a title; entry 7 is ignored. An incomplete
// entry does not stop later ones, so 5 shows without 4.
TEST(VisitSections, RecognitionListsUpToSixEntriesWithBothTexts) {
    // Sources and titles alternate, so entry n has its source at index 2n - 2 and its title at 2n
    // - 1; builtIn[3] is the title of entry 2.
    const QStringList builtIn{"HILL PLATE",      "Best Sandwich / Gold Roll 2019",   "THE DAILY GRAZE",
                              "Best Deli / Readers' Choice 2022", "DELI MAKERS", "Beef Hall of Fame / Inducted in 2021"};
    const struct {
        std::vector<SiteField> fields;
        QStringList entries;  // sources and titles in order
    } cases[] = {
        {{}, builtIn},
        {{field("recognition-4-source", "TOWN PAPER")}, builtIn},
        {{field("recognition-4-source", "TOWN PAPER"), field("recognition-4-title", "Best Lunch / 2024")},
         builtIn + QStringList{"TOWN PAPER", "Best Lunch / 2024"}},
        {{field("recognition-5-source", "RADIO"), field("recognition-5-title", "Call-in Winner")},
         builtIn + QStringList{"RADIO", "Call-in Winner"}},
        {{field("recognition-2-title", "   ")}, builtIn},
        {{field("recognition-2-title", QString(241, 't'))}, builtIn},
        {{field("recognition-2-title", QString(240, 't'))},
         QStringList{builtIn[0], builtIn[1], builtIn[2], QString(240, 't'), builtIn[4], builtIn[5]}},
        {{field("recognition-1-source", ""), field("recognition-1-source", "LATER FIELD")}, builtIn},
        {{field("recognition-3-source", "Lower Case Press")},
         QStringList{builtIn[0], builtIn[1], builtIn[2], builtIn[3], "Lower Case Press", builtIn[5]}},
        {{field("recognition-6-source", "SIXTH"), field("recognition-6-title", "Sixth title"),
          field("recognition-7-source", "SEVENTH"), field("recognition-7-title", "Seventh title")},
         builtIn + QStringList{"SIXTH", "Sixth title"}},
    };
    for (const auto& c : cases) {
        VisitScreen screen;
        screen.publish(visitPage({section("recognition", c.fields)}));
        const QStringList texts = panelTexts(screen, "recognition");
        SCOPED_TRACE(texts.join(" | ").toStdString());
        // At least a heading and the closing link must be there before the first and last texts
        // are read and the middle is cut out.
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts.first(), "RECOGNITION, WITH RECEIPTS");
        EXPECT_EQ(texts.last(), "READ THE DELI STORY & SOURCES");
        // Everything between the heading and the link is compared, so an extra, missing or
        // misplaced entry fails. A published source such as "Lower Case Press" is expected in its
        // own spelling, not in capitals.
        EXPECT_EQ(texts.mid(1, texts.size() - 2), c.entries);
    }
}

}  // namespace
}  // namespace visittest
