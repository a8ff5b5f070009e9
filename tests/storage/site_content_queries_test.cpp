/*
 * Passes hand-built values to the helpers that screen text before the app uses it: the lookups in
 * site content, the https link check and the writing of theme settings to user defaults. An
 * unusable value leads to the caller's default, to no result or to a removed key, and text that is
 * too long is refused whole, not cut. The cases sit on both sides of each length limit, so a
 * changed limit shows up here.
 */
#include "model/site/site_content.h"
#include "platform/defaults/memory_user_defaults.h"
#include "storage/https_url.h"
#include "storage/site_theme_keys.h"

#include <gtest/gtest.h>

namespace {

// The field in front shows that the lookup goes by id and not by position; the second "items"
// shows that the first match decides.
SiteContent contentWithField(const QString& value) {
    SiteContent c;
    SiteSection s{"featured"};
    s.fields.push_back(SiteField{"other", {}, {}, "zzz"});
    s.fields.push_back(SiteField{"items", {}, {}, value});
    s.fields.push_back(SiteField{"items", {}, {}, "ignored-second-field"});
    SitePage p{"app-menu"};
    p.sections.push_back(s);
    c.pages.push_back(p);
    return c;
}

TEST(SiteContentQueries, NavigationLabel) {
    SiteContent c;
    // The hidden "menu" entry is passed over and the visible one behind it is used, trimmed.
    c.navigation = {{"menu", "Hidden", {}, false}, {"menu", "  Order now \n", {}, true}, {"saved", "Later", {}, true}};
    EXPECT_EQ(c.navigationLabel("menu", "Menu"), "Order now");
    EXPECT_EQ(c.navigationLabel("visit", "Visit"), "Visit");
    // 24 characters fit. With 25, or with nothing but spaces, the caller's default is returned.
    const struct {
        QString label;
        QString expected;
    } cases[] = {{QString(24, 'x'), QString(24, 'x')}, {QString(25, 'x'), "Saved"}, {"   ", "Saved"}};
    for (const auto& tc : cases) {
        c.navigation = {{"saved", tc.label, {}, true}};
        EXPECT_EQ(c.navigationLabel("saved", "Saved"), tc.expected) << tc.label.toStdString();
    }
}

// The field's text is split at commas, each piece is trimmed, and pieces that are not valid ids
// are dropped. The defaults are used when none is left. Text over the length limit is given up
// whole: at 2001 characters, even the valid "a" in front is lost.
TEST(SiteContentQueries, IdList) {
    const QStringList defaults{"italian-beef", "giardiniera"};
    const auto ids = [&](const QString& value) { return contentWithField(value).idList("app-menu", "featured", "items", defaults); };
    // The empty piece and "has space" go; the spaces and line break around the other two are only
    // trimmed.
    EXPECT_EQ(ids(" beef-1 ,, has space,beef_2\n"), QStringList({"beef-1", "beef_2"}));
    EXPECT_EQ(ids("-bad, also bad,#x"), defaults);
    EXPECT_EQ(ids("a,a,b"), QStringList({"a", "a", "b"}));  // repeats stay
    QStringList fifteen;
    for (int i = 0; i < 15; ++i) fifteen << QString("item%1").arg(i);
    // Twelve ids at most; the rest are dropped without falling back to the defaults.
    EXPECT_EQ(ids(fifteen.join(',')), fifteen.mid(0, 12));
    // Too long: the defaults' joined text is read instead.
    EXPECT_EQ(ids("a," + QString(1999, 'b')), defaults);
    EXPECT_EQ(ids("   "), defaults);
    EXPECT_EQ(SiteContent{}.idList("app-menu", "featured", "items", defaults), defaults);
    // A valid id must match whole: a trailing newline inside a piece is trimmed, an id of 121 characters is not.
    EXPECT_EQ(ids("a" + QString(120, 'b')), defaults);
    // 1 + 119 = 120 characters, the longest id accepted here.
    EXPECT_EQ(ids("a" + QString(119, 'b')), QStringList({"a" + QString(119, 'b')}));
}

TEST(SiteContentQueries, OrderedSectionIDsAndLookups) {
    SiteContent c;
    SitePage p{"app-visit"};
    for (const char* id : {"b", "a", "z", "a"}) p.sections.push_back(SiteSection{id});
    p.sections[1].visible = false;
    // The id "app-visit" occurs twice. The first page counts; the empty one behind it would have
    // left the defaults in their own order.
    c.pages = {SitePage{"other"}, p, SitePage{"app-visit"}};
    // The page's order b, a, z, a comes first: z is not among the defaults and goes, the second a
    // is a repeat and goes. Then c, which the page lacks, is added at the end. The hidden a keeps
    // its place.
    EXPECT_EQ(c.orderedSectionIDs("app-visit", {"a", "c", "b"}), QStringList({"b", "a", "c"}));
    EXPECT_EQ(c.orderedSectionIDs("missing", {"c", "a"}), QStringList({"c", "a"}));

    ASSERT_TRUE(c.section("app-visit", "a"));
    EXPECT_FALSE(c.section("app-visit", "a")->visible);  // the first one, hidden or not
    EXPECT_EQ(c.section("app-visit", "A"), nullptr);
    EXPECT_EQ(c.section("nope", "a"), nullptr);
    // The result points into the content's own list, so it is good only until that list changes.
    EXPECT_EQ(c.page("app-visit"), &c.pages[1]);
}

TEST(SiteContentQueries, SiteFieldTextReadsTheFirstFieldOnly) {
    SiteContent c = contentWithField(" \n Published \t");
    // Captures the content by reference, so the values assigned to c further down are seen too.
    const auto text = [&](const QString& section, const QString& field, qsizetype limit) {
        return siteFieldText(c, "app-menu", section, field, " Built in ", limit);
    };
    // "Published" has nine characters once trimmed, so a limit of 9 admits it and 8 gives the
    // fallback, not a shortened text.
    EXPECT_EQ(text("featured", "items", 9), "Published");
    EXPECT_EQ(text("featured", "items", 8), " Built in ");  // the fallback is never trimmed
    EXPECT_EQ(text("featured", "missing", 100), " Built in ");
    EXPECT_EQ(text("missing", "items", 100), " Built in ");
    EXPECT_EQ(siteFieldText(c, "missing", "featured", "items", "x", 100), "x");
    // Characters as the customer sees them: a flag and a combined accent count one each.
    c = contentWithField(QStringLiteral(u"\U0001F1E9\U0001F1EAe\u0301"));
    // Six UTF-16 units, four for the flag and two for the accented letter, pass a limit of 2.
    EXPECT_EQ(text("featured", "items", 2), QStringLiteral(u"\U0001F1E9\U0001F1EAe\u0301"));
    // An unusable first field is not replaced by a later one with the same id.
    c = contentWithField("   ");
    EXPECT_EQ(text("featured", "items", 100), " Built in ");
}

TEST(HttpsURL, AcceptsOnlyPlainHttpsLinks) {
    const struct {
        std::optional<QString> text;
        bool accepted;
    } cases[] = {
        {std::nullopt, false},
        {"", false},
        {"  https://www.youtube.com/watch?v=abc \n", true},
        {"HTTPS://example.com/", false},
        {"http://example.com/", false},
        {"https://example.com/#top", false},
        {"https://user@example.com/", false},
        {"https://user:pw@example.com/", false},
        {"https:///path-only", false},
        {"mailto:deli@example.com", false},
        {"https://example.com/" + QString(2048 - 20, 'a'), true},
        {"https://example.com/" + QString(2049 - 20, 'a'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(httpsURL(c.text).has_value(), c.accepted) << c.text.value_or("<none>").left(60).toStdString();
    }
    // The host comes out in lower case, while path and query stay as written.
    EXPECT_EQ(httpsURL(" https://Example.com/a?b=c ")->toString(), "https://example.com/a?b=c");
}

TEST(SiteTheme, WritesValidTokensAndRemovesTheRest) {
    defaults::MemoryUserDefaults store;
    SiteThemeSettings theme;
    theme.background = "#a1b2c3";
    theme.foreground = "a1b2c3";        // no number sign
    theme.accent = "#A1B2C";            // five digits
    theme.onAccent = "#ABCDEF\n";       // trailing newline
    theme.border = "#000000";
    theme.borderWidth = 12;
    theme.fontScale = 0.5;
    theme.spacing = 1.0;
    theme.cornerRadius = std::numeric_limits<double>::quiet_NaN();
    // Old values are put in first, so that a missing key afterwards proves a removal and not
    // merely that nothing was written.
    for (const char* token : {"foreground", "accent", "on-accent", "corner-radius"}) store.set(siteThemeKey(QString(token)), "stale");
    theme.persist(store);

    EXPECT_EQ(store.string(siteThemeKey(u"background")), QString("#A1B2C3"));
    EXPECT_EQ(store.string(siteThemeKey(u"border")), QString("#000000"));
    for (const char* removed : {"foreground", "accent", "on-accent", "corner-radius"})
        EXPECT_FALSE(store.contains(siteThemeKey(QString(removed)))) << removed;
    // Numbers out of range are moved to the nearest limit, 12 to 9 and 0.5 to 0.85. The NaN corner
    // radius has no nearest limit and its key is removed.
    EXPECT_EQ(store.doubleValue(siteThemeKey(u"border-width")), 9.0);
    EXPECT_EQ(store.doubleValue(siteThemeKey(u"font-scale")), 0.85);
    EXPECT_EQ(store.doubleValue(siteThemeKey(u"spacing")), 1.0);

    // Settings with nothing in them clear the keys written above, so an older theme does not
    // linger.
    SiteThemeSettings{}.persist(store);
    for (const char* token : {"background", "foreground", "accent", "on-accent", "border", "border-width", "font-scale",
                              "spacing", "corner-radius"})
        EXPECT_FALSE(store.contains(siteThemeKey(QString(token)))) << token;
}

}  // namespace
