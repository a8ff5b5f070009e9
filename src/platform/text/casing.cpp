#include "platform/text/casing.h"

namespace text {

// Qt applies the full, context-free Unicode mappings, which is exactly the phone's behaviour
// (ICU's root lower-casing would turn a word-final Σ into ς).
QString uppercased(QStringView s) { return s.toString().toUpper(); }
QString lowercased(QStringView s) { return s.toString().toLower(); }

}  // namespace text
