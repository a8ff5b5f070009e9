#pragma once
#include <QString>
#include <QStringView>

namespace text {

// Full Unicode case mappings, per code point, with no locale and no context:
// "straße" -> "STRASSE", "ΟΔΟΣ" -> "οδοσ" (no final sigma), "İ" -> "i̇".
QString uppercased(QStringView s);
QString lowercased(QStringView s);

}  // namespace text
