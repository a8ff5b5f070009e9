#pragma once

#include <optional>

namespace ui {

enum class TextStyle {
    largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2
};

// The text-size setting: seven ordinary sizes and five accessibility sizes; `large` is the default.
enum class DynamicTypeSize {
    xSmall, small, medium, large, xLarge, xxLarge, xxxLarge,
    accessibility1, accessibility2, accessibility3, accessibility4, accessibility5
};
inline constexpr int dynamicTypeSizeCount = 12;
constexpr bool isAccessibilitySize(DynamicTypeSize s) { return s >= DynamicTypeSize::accessibility1; }

// Point size of a text style at a text-size setting (the phone's defaults).
double pointSize(TextStyle, DynamicTypeSize);

enum class FontWeight { light, regular, medium, semibold, bold, heavy, black };
enum class FontWidth { standard, condensed };
enum class FontDesign { standard, monospaced };

// A font as a view asks for it: a text style that follows the text-size setting, or a fixed point size.
struct Font {
    std::optional<TextStyle> style = TextStyle::body;
    double fixedPointSize = 0;  // used when style is empty
    std::optional<FontWeight> fontWeight;  // empty: the style's own weight
    FontWidth fontWidth = FontWidth::standard;
    FontDesign fontDesign = FontDesign::standard;
    bool digitsMonospaced = false;

    static Font system(TextStyle s, std::optional<FontWeight> w = std::nullopt,
                       FontDesign d = FontDesign::standard) {
        Font f;
        f.style = s;
        f.fontWeight = w;
        f.fontDesign = d;
        return f;
    }
    // A fixed point size that ignores the text-size setting.
    static Font fixed(double points, FontWeight w = FontWeight::regular, FontDesign d = FontDesign::standard) {
        Font f;
        f.style = std::nullopt;
        f.fixedPointSize = points;
        f.fontWeight = w;
        f.fontDesign = d;
        return f;
    }
    static Font largeTitle() { return system(TextStyle::largeTitle); }
    static Font title() { return system(TextStyle::title); }
    static Font title2() { return system(TextStyle::title2); }
    static Font title3() { return system(TextStyle::title3); }
    static Font headline() { return system(TextStyle::headline); }
    static Font body() { return system(TextStyle::body); }
    static Font callout() { return system(TextStyle::callout); }
    static Font subheadline() { return system(TextStyle::subheadline); }
    static Font footnote() { return system(TextStyle::footnote); }
    static Font caption() { return system(TextStyle::caption); }

    Font weight(FontWeight w) const { Font f = *this; f.fontWeight = w; return f; }
    Font width(FontWidth w) const { Font f = *this; f.fontWidth = w; return f; }
    Font design(FontDesign d) const { Font f = *this; f.fontDesign = d; return f; }
    Font bold() const { return weight(FontWeight::bold); }
    Font monospacedDigit() const { Font f = *this; f.digitsMonospaced = true; return f; }

    FontWeight resolvedWeight() const;
    double resolvedPointSize(DynamicTypeSize) const;

    bool operator==(const Font&) const = default;
};

// A font with its point size decided: what text metrics and the painter work with.
struct ResolvedFont {
    double pointSize = 17;
    FontWeight weight = FontWeight::regular;
    FontWidth width = FontWidth::standard;
    FontDesign design = FontDesign::standard;
    bool monospacedDigits = false;

    static ResolvedFont resolve(const Font&, DynamicTypeSize);
    bool operator==(const ResolvedFont&) const = default;
};

}  // namespace ui
