#include "platform/text/trimming.h"

#include "platform/text/graphemes.h"

namespace text {

bool isWhitespaceOrNewline(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

// None of the set lies outside the BMP, so looking at single code units is exact: a surrogate is
// never whitespace.
QString trimmed(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isWhitespaceOrNewline(s[begin].unicode())) ++begin;
    while (end > begin && isWhitespaceOrNewline(s[end - 1].unicode())) --end;
    return s.sliced(begin, end - begin).toString();
}

bool isBlank(QStringView s) {
    for (QChar c : s)
        if (!isWhitespaceOrNewline(c.unicode())) return false;
    return true;
}

QString trimmedText(QStringView text, QStringView fallback, qsizetype maxLength) {
    QString t = trimmed(text);
    if (t.isEmpty() || graphemeCount(t) > maxLength) return fallback.toString();
    return t;
}

}  // namespace text
