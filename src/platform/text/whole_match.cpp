#include "platform/text/whole_match.h"

#include <QHash>
#include <mutex>

namespace text {
namespace {

// Compiled, anchored expressions by (pattern, options). Copies of a QRegularExpression share the
// compiled form and may be used from several threads.
QRegularExpression anchored(const QString& pattern, QRegularExpression::PatternOptions options) {
    static std::mutex mutex;
    static QHash<QPair<QString, int>, QRegularExpression> cache;
    const QPair<QString, int> key{pattern, options.toInt()};
    std::lock_guard lock(mutex);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        QRegularExpression re(QRegularExpression::anchoredPattern(pattern), options);
        re.optimize();
        it = cache.insert(key, re);
    }
    return *it;
}

}  // namespace

bool fullMatch(const QRegularExpression& re, QStringView subject) {
    if (!re.isValid()) return false;
    const QRegularExpression whole = anchored(re.pattern(), re.patternOptions());
    return whole.isValid() && whole.match(subject).hasMatch();
}

bool matchesWhole(QStringView pattern, QStringView subject) {
    const QRegularExpression whole = anchored(pattern.toString(), QRegularExpression::NoPatternOption);
    return whole.isValid() && whole.match(subject).hasMatch();
}

}  // namespace text
