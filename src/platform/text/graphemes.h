#pragma once
#include <QString>
#include <QStringView>

namespace text {

// Counts user-perceived characters (extended grapheme clusters): "👍🏽", "e\u0301", a flag, a ZWJ family
// and "\r\n" are one each. Customer-facing length limits are stated in these units.
qsizetype graphemeCount(QStringView s);

// The first n user-perceived characters; the whole text when it has fewer. n <= 0 gives an empty text.
QString graphemePrefix(QStringView s, qsizetype n);

}  // namespace text
