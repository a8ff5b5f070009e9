#include "design/theme/hex_color.h"

#include <QChar>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace {

bool isAlphanumeric(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Trims per code point, so a surrogate pair is judged as the character it encodes.
QStringView trimmedToAlphanumerics(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end) {
        const bool pair = QChar::isHighSurrogate(text[begin].unicode()) && begin + 1 < end &&
                          QChar::isLowSurrogate(text[begin + 1].unicode());
        const char32_t c = pair ? QChar::surrogateToUcs4(text[begin], text[begin + 1]) : text[begin].unicode();
        if (isAlphanumeric(c)) break;
        begin += pair ? 2 : 1;
    }
    while (end > begin) {
        const bool pair = end - 2 >= begin && QChar::isLowSurrogate(text[end - 1].unicode()) &&
                          QChar::isHighSurrogate(text[end - 2].unicode());
        const char32_t c = pair ? QChar::surrogateToUcs4(text[end - 2], text[end - 1]) : text[end - 1].unicode();
        if (isAlphanumeric(c)) break;
        end -= pair ? 2 : 1;
    }
    return text.sliced(begin, end - begin);
}

std::optional<std::uint64_t> parseHex64(QStringView digits) {
    if (digits.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (QChar ch : digits) {
        const char16_t c = ch.unicode();
        unsigned digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return std::nullopt;
        if (value > (UINT64_MAX >> 4)) return std::nullopt;  // a seventeenth significant digit
        value = (value << 4) | digit;
    }
    return value;
}

}  // namespace

ui::Color colorFromHex(QStringView text) {
    const std::uint64_t value = parseHex64(trimmedToAlphanumerics(text)).value_or(0);
    return ui::Color::rgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}
