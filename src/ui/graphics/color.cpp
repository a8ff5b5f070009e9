#include "ui/graphics/color.h"

namespace ui {

namespace {
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::parseHex(QStringView hex) {
    if (hex.startsWith(u'#')) hex = hex.mid(1);
    int digits[8] = {};
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (qsizetype i = 0; i < hex.size(); ++i) {
        digits[i] = hexDigit(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    if (hex.size() == 3)
        return rgb(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    const auto byte = [&](int i) { return digits[2 * i] * 16 + digits[2 * i + 1]; };
    return rgb(byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) / 255.0 : 1.0);
}

Color Color::fromHex(QStringView hex) { return parseHex(hex).value_or(black()); }

Color Color::over(const Color& below) const {
    const float alpha = a + below.a * (1 - a);
    if (alpha <= 0) return clear();
    const auto mix = [&](float top, float under) { return (top * a + under * below.a * (1 - a)) / alpha; };
    return {mix(r, below.r), mix(g, below.g), mix(b, below.b), alpha};
}

QString Color::hex() const {
    const auto byte = [](float v) { return qBound(0, int(v * 255.0f + 0.5f), 255); };
    QString s = QStringLiteral("#%1%2%3")
                    .arg(byte(r), 2, 16, QChar('0'))
                    .arg(byte(g), 2, 16, QChar('0'))
                    .arg(byte(b), 2, 16, QChar('0'));
    if (byte(a) != 255) s += QStringLiteral("%1").arg(byte(a), 2, 16, QChar('0'));
    return s.toUpper();
}

}  // namespace ui
