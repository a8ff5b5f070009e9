#include "design/theme/theme_fonts.h"

#include "design/theme/theme_readers.h"

namespace {

ui::Font condensedBlack(ui::TextStyle style) {
    return ui::Font::system(style).weight(ui::FontWeight::black).width(ui::FontWidth::condensed);
}

}  // namespace

ui::Font displayFont(double size) {
    const double s = size * themeFontScale();
    using enum ui::TextStyle;
    const ui::TextStyle style = s >= 36 ? largeTitle : s >= 28 ? title : s >= 22 ? title2 : s >= 17 ? title3 : headline;
    return condensedBlack(style);
}

ui::Font labelFont(double size) {
    const double s = size * themeFontScale();
    using enum ui::TextStyle;
    return condensedBlack(s >= 14 ? headline : s >= 12 ? subheadline : footnote);
}

ui::Font runningTextFont() { return ui::Font::system(bodyTextStyle()).weight(ui::FontWeight::semibold); }

ui::Font codeFont() { return ui::Font::footnote().design(ui::FontDesign::monospaced).bold(); }
