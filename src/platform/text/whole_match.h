#pragma once
#include <QRegularExpression>
#include <QStringView>

namespace text {

// True when the expression matches the entire subject. A "$" in the pattern cannot let a trailing
// newline through ("^\\d+$" refuses "123\n"), because the pattern is wrapped in \A(?:...)\z.
bool fullMatch(const QRegularExpression& re, QStringView subject);

// The same for a pattern text; compiled patterns are cached, so callers may pass literals freely.
// An invalid pattern matches nothing.
bool matchesWhole(QStringView pattern, QStringView subject);
inline bool fullMatch(QStringView pattern, QStringView subject) { return matchesWhole(pattern, subject); }

}  // namespace text
