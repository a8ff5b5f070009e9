#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace ui {

// A colour as straight (not premultiplied) RGBA components in 0...1, in sRGB.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    // "#RRGGBB", "RRGGBB", "#RRGGBBAA" or "#RGB"; nullopt for anything else.
    static std::optional<Color> parseHex(QStringView hex);
    // Like parseHex, but an unreadable value gives opaque black so a typo never hides a view.
    static Color fromHex(QStringView hex);
    static constexpr Color rgb(int red, int green, int blue, double alpha = 1) {
        return {float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha)};
    }

    // The same colour with its alpha multiplied by `factor`.
    constexpr Color opacity(double factor) const { return {r, g, b, float(a * factor)}; }
    // This colour laid over `below`: what a person sees where it is drawn on top of it.
    Color over(const Color& below) const;
    // "#RRGGBB" or "#RRGGBBAA" when not opaque; what tests compare against.
    QString hex() const;

    constexpr bool operator==(const Color&) const = default;

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color red() { return rgb(255, 59, 48); }
    static constexpr Color green() { return rgb(52, 199, 89); }
    static constexpr Color blue() { return rgb(0, 122, 255); }
    static constexpr Color gray() { return rgb(142, 142, 147); }
    // The system's label colours in light mode.
    static constexpr Color primary() { return black(); }
    static constexpr Color secondary() { return rgb(60, 60, 67, 0.6); }
    static constexpr Color accent() { return blue(); }
};

}  // namespace ui
