/*
 * Checks how theme tokens kept in a settings store turn into colours, line widths and fonts.
 * Readers are passed to theme.read, which runs them with that store's theme handed down; called
 * bare, they fall back to built-in defaults. Tests write tokens with theme.set or remove them by
 * site theme key, then read again, so the effect of stored, missing and out-of-range values shows
 * directly. The last test puts a reader inside a real view and follows a store change through to
 * the redrawn colour.
 */
#include <gtest/gtest.h>

#include "design/theme/hex_color.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "design_test_support.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using designtest::ThemeStore;
using ui::Color;
using ui::TextStyle;

// Unreadable text gives black rather than an error. Readable text is taken as one hexadecimal
// number whose low 24 bits are the colour, so #12 fills only blue and FF631723 loses its leading
// FF.
TEST(HexColor, ReadsPublishedTextsLikeThePhone) {
    struct Case {
        QString text;
        Color expected;
    };
    const Color yellow = Color::rgb(0xF8, 0xCC, 0x46);
    const Case cases[] = {
        {"#F8CC46", yellow},
        {"#f8cc46", yellow},
        {"F8CC46", yellow},
        {"  #F8CC46 \n", yellow},
        {"#FF631723", Color::rgb(0x63, 0x17, 0x23)},  // bits above blue, green and red are ignored
        {"#12", Color::rgb(0, 0, 0x12)},
        {"ABC", Color::rgb(0, 0x0A, 0xBC)},          // no three-digit short form
        {"#GG0000", Color::black()},
        {"", Color::black()},
        {"#", Color::black()},
        {"#F8 CC46", Color::black()},                 // inner characters stay and spoil it
        {"#0000000000000000F8CC46", yellow},          // leading zeros are not significant
        {"#10000000000000000", Color::black()},       // seventeen significant digits
        {"#FFFFFFFFFFFFFFFF", Color::rgb(0xFF, 0xFF, 0xFF)},
        {QString::fromUtf8("«F8CC46»"), yellow},      // punctuation of any script is trimmed
        {QString::fromUtf8("é"), Color::black()},     // a letter is kept, and is no digit
    };
    for (const auto& c : cases) EXPECT_EQ(colorFromHex(c.text), c.expected) << c.text.toStdString();
}

// With 4.5 as the default border, the derived widths are 0.67 x 4.5 = 3.015, 1.34 x 4.5 = 6.03 and
// 2 x 4.5 = 9, all inside their limits.
TEST(ThemeReaders, NothingStoredGivesTheBuiltInTheme) {
    ThemeStore theme;
    EXPECT_EQ(theme.read(accentColor).hex(), "#631723");
    EXPECT_EQ(theme.read(borderColor).hex(), "#631723");
    EXPECT_EQ(theme.read(foregroundColor).hex(), "#181A17");
    EXPECT_EQ(theme.read(backgroundColor).hex(), "#F8CC46");
    EXPECT_EQ(theme.read(panelFill).hex(), "#FFF7D5");
    // The default panel fill is opaque, unlike the fill derived from a stored background.
    EXPECT_EQ(theme.read(panelFill).a, 1.0f);
    EXPECT_DOUBLE_EQ(theme.read(themeBorderWidth), 4.5);
    EXPECT_DOUBLE_EQ(theme.read(thinStrokeWidth), 0.67 * 4.5);
    EXPECT_DOUBLE_EQ(theme.read(thickRuleWidth), 1.34 * 4.5);
    EXPECT_DOUBLE_EQ(theme.read(heavyRuleWidth), 9);
    EXPECT_EQ(theme.read(bodyTextStyle), TextStyle::subheadline);
}

TEST(ThemeReaders, WithoutAThemeHandedDownEveryReaderGivesItsDefault) {
    // Outside any view, and in a view with no theme handed down.
    ThemeStore elsewhere;
    // This store holds an accent but is not handed down, so a reader that found it by some global
    // route would return #0A0B0C below.
    elsewhere.set(u"accent", "#0A0B0C");
    ASSERT_EQ(themeDefaults(), nullptr);
    EXPECT_EQ(accentColor().hex(), "#631723");
    EXPECT_EQ(panelFill().hex(), "#FFF7D5");
    EXPECT_DOUBLE_EQ(themeNumber(u"spacing", 1, 0.8, 1.35), 1);
    std::optional<ui::Color> accent;
    // Reads the colour during a view's evaluation, where an environment exists but carries no
    // theme; the captured optional brings the result out.
    ui::TestHost host(ui::EnvironmentReader([&](const ui::EnvironmentValues&) {
        accent = accentColor();
        return ui::View();
    }));
    EXPECT_EQ(accent->hex(), "#631723");
}

TEST(ThemeReaders, StoredTokensAreReadAfreshAtEveryUse) {
    ThemeStore theme;
    EXPECT_EQ(theme.read(accentColor).hex(), "#631723");
    theme.set(u"accent", "#0A0B0C");
    EXPECT_EQ(theme.read(accentColor).hex(), "#0A0B0C");
    // Removing the key brings the default back, so neither the default nor the stored colour may
    // be cached between reads.
    theme.store.remove(siteThemeKey(u"accent"));
    EXPECT_EQ(theme.read(accentColor).hex(), "#631723");
    // Stored texts are not validated again: an unreadable one is black, not the default.
    theme.set(u"foreground", "not a colour");
    EXPECT_EQ(theme.read(foregroundColor), Color::black());
    // A number stored under a colour key reads as its text.
    theme.store.set(siteThemeKey(u"border"), std::int64_t(123456));
    // The decimal digits become the hex pairs 12, 34 and 56. Converting the number itself,
    // 0x1E240, would give a different colour.
    EXPECT_EQ(theme.read(borderColor), Color::rgb(0x12, 0x34, 0x56));
}

TEST(ThemeReaders, AStoredBackgroundMakesThePanelFillTranslucentEvenAtTheDefault) {
    ThemeStore theme;
    // The stored text equals the default background, so it is the key's presence, not a changed
    // value, that switches the fill to 22 percent opacity.
    theme.set(u"background", "#F8CC46");
    EXPECT_EQ(theme.read(panelFill), Color::rgb(0xF8, 0xCC, 0x46).opacity(0.22));
    theme.set(u"background", "#102030");
    EXPECT_EQ(theme.read(panelFill), Color::rgb(0x10, 0x20, 0x30).opacity(0.22));
    // Other tokens play no part.
    theme.store.remove(siteThemeKey(u"background"));
    theme.set(u"accent", "#102030");
    EXPECT_EQ(theme.read(panelFill).hex(), "#FFF7D5");
}

TEST(ThemeReaders, NumbersAreClampedOnlyWhenStored) {
    ThemeStore theme;
    // The default is not clamped.
    EXPECT_DOUBLE_EQ(theme.read([] { return themeNumber(u"spacing", 7, 0.8, 1.35); }), 7);
    struct Case {
        double stored, borderWidth, thin, thick, heavy;
    };
    // The border is clamped to 2..9 first, and the other widths derive from the clamped value with
    // limits of their own. Stored 12 gives border 9, then 6.03, 12.06 and 18, which are cut to 5,
    // 10 and 14. Stored 1 gives border 2, whose thin stroke of 1.34 is raised to 2.
    const Case cases[] = {
        {12, 9, 5, 10, 14},
        {9, 9, 5, 10, 14},
        {1, 2, 2, 2.68, 4},
        {2, 2, 2, 2.68, 4},
        {6, 6, 4.02, 8.04, 12},
        {-3, 2, 2, 2.68, 4},
    };
    for (const auto& c : cases) {
        theme.set(u"border-width", c.stored);
        SCOPED_TRACE(c.stored);
        EXPECT_DOUBLE_EQ(theme.read(themeBorderWidth), c.borderWidth);
        EXPECT_NEAR(theme.read(thinStrokeWidth), c.thin, 1e-9);
        EXPECT_NEAR(theme.read(thickRuleWidth), c.thick, 1e-9);
        EXPECT_NEAR(theme.read(heavyRuleWidth), c.heavy, 1e-9);
    }
    // A stored non-number converts as the store converts it (0), then shows as the lower bound.
    theme.set(u"border-width", "wide");
    EXPECT_DOUBLE_EQ(theme.read(themeBorderWidth), 2);
    theme.set(u"corner-radius", "12pt");
    // Leading digits of a text count: 12pt reads as 12, which lies within 0..20 and stays
    // unchanged.
    EXPECT_DOUBLE_EQ(theme.read([] { return themeNumber(u"corner-radius", 0, 0, 20); }), 12);
}

TEST(ThemeFonts, SizeTimesScalePicksTheTextStyle) {
    ThemeStore theme;
    struct Case {
        std::optional<double> scale;
        double size;
        bool display;
        TextStyle expected;
    };
    using enum TextStyle;
    // Cases sit on both sides of each step. Display sizes change style at 17, 22, 28 and 36 after
    // scaling, label sizes at 12 and 14. For example, 20 x 0.85 = 17 just reaches title3, while a
    // label of 14 x 0.85 = 11.9 falls to footnote.
    const Case cases[] = {
        {std::nullopt, 17, true, title3},  {std::nullopt, 21, true, title3},   {std::nullopt, 22, true, title2},
        {std::nullopt, 27, true, title2},  {std::nullopt, 28, true, title},    {std::nullopt, 35, true, title},
        {std::nullopt, 36, true, largeTitle}, {std::nullopt, 16.9, true, headline},
        {1.25, 30, true, largeTitle},      {0.85, 20, true, title3},           {0.85, 18, true, headline},
        {2.0, 18, true, title2},  // 2 is clamped to 1.25: 18 x 1.25 = 22.5
        {std::nullopt, 9, false, footnote}, {std::nullopt, 11, false, footnote}, {std::nullopt, 12, false, subheadline},
        {std::nullopt, 13, false, subheadline}, {std::nullopt, 14, false, headline},
        {1.25, 12, false, headline},       {0.85, 14, false, footnote},
    };
    for (const auto& c : cases) {
        // The store is shared by all cases, so a case without a scale must remove the key or it
        // would inherit the previous one.
        if (c.scale) theme.set(u"font-scale", *c.scale);
        else theme.store.remove(siteThemeKey(u"font-scale"));
        const ui::Font font = theme.read([&] { return c.display ? displayFont(c.size) : labelFont(c.size); });
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.value_or(1) << " size " << c.size);
        EXPECT_EQ(font.style, c.expected);
        EXPECT_EQ(font.fontWeight, ui::FontWeight::black);
        EXPECT_EQ(font.fontWidth, ui::FontWidth::condensed);
        EXPECT_EQ(font.fontDesign, ui::FontDesign::standard);
    }
}

TEST(ThemeFonts, BodyTextStyleAtItsBounds) {
    ThemeStore theme;
    // The style depends on the scale alone: 1.13 and up gives body, below 0.9 gives footnote, and
    // the range between, including 0.9 and 1.12, gives subheadline.
    const std::pair<double, TextStyle> cases[] = {
        {1.25, TextStyle::body},        {1.13, TextStyle::body},     {1.12, TextStyle::subheadline},
        {1.0, TextStyle::subheadline},  {0.9, TextStyle::subheadline}, {0.89, TextStyle::footnote},
        {0.85, TextStyle::footnote},    {0.1, TextStyle::footnote},
    };
    for (const auto& [scale, style] : cases) {
        theme.set(u"font-scale", scale);
        EXPECT_EQ(theme.read(bodyTextStyle), style) << scale;
        // The running text font must follow the same style choice, so both readers are checked
        // against one expectation.
        EXPECT_EQ(theme.read(runningTextFont).style, style);
        EXPECT_EQ(theme.read(runningTextFont).fontWeight, ui::FontWeight::semibold);
    }
}

TEST(FixedColors, AreTheDelisOwnWhateverTheTheme) {
    ThemeStore theme;
    // An accent unlike either fixed colour would show up here if they were derived from the theme.
    theme.set(u"accent", "#000000");
    EXPECT_EQ(theme.read(deliMuted), Color(0.79f, 0.75f, 0.68f));
    EXPECT_EQ(theme.read(deliGreen), Color(0.16f, 0.37f, 0.23f));
}

}  // namespace

namespace {
// A view drawn in the accent colour that counts its evaluations.
class AccentLabel : public ui::Component {
public:
    // Static because the host creates the component itself and the test holds no instance to ask;
    // it has to be reset before a host is built.
    static inline int bodies = 0;
    ui::View body() override {
        ++bodies;
        // Calling the reader inside body is what ties this view to the theme, so a published token
        // can mark it for re-evaluation.
        return ui::Text(QStringLiteral("Order")).foreground(accentColor());
    }
};
}  // namespace

TEST(ThemeReaders, AViewDrawnWithAThemeTokenShowsANewlyPublishedThemeAtTheNextUpdateAndOnlyThen) {
    ThemeStore theme;
    AccentLabel::bodies = 0;
    // Handing down the theme's source lets the view both read tokens and learn of later changes to
    // them.
    ui::TestHost host([&] { return ui::Screen<AccentLabel>().environmentObject(theme.source); });
    EXPECT_EQ(host.find(ui::byText("Order")).color().hex(), "#631723");
    theme.store.set(QStringLiteral("quenderhofs.cart"), QStringLiteral("[]"));  // no theme token: nothing to do
    EXPECT_FALSE(host.tree().needsUpdate());
    theme.set(u"accent", "#0A0B0C");
    // The change only marks the tree as stale; the lookup that follows brings it up to date and
    // finds the new colour.
    EXPECT_TRUE(host.tree().needsUpdate());
    EXPECT_EQ(host.find(ui::byText("Order")).color().hex(), "#0A0B0C");
    // One evaluation for the first display and one for the new accent; the cart write added none.
    EXPECT_EQ(AccentLabel::bodies, 2);
}
