#pragma once
#include <QString>
#include <QStringView>

namespace text {

// The phone's "whitespaces and newlines" set: Unicode White_Space plus U+200B ZERO WIDTH SPACE
// (not U+180E, U+200C, U+200D, U+2060 or U+FEFF).
bool isWhitespaceOrNewline(char32_t c);

// Removes that set from both ends, code point by code point.
QString trimmed(QStringView s);

// True when nothing is left after trimming (an empty text is blank).
bool isBlank(QStringView s);

// The trimmed text when it is non-empty and has at most maxLength user-perceived characters, else the
// fallback unchanged. Lets published texts override built-in ones only when they are usable.
QString trimmedText(QStringView text, QStringView fallback, qsizetype maxLength);

}  // namespace text
