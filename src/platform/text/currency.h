#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>

namespace text {

// cents / 100 as a "USD" currency amount in the locale's style (empty locale = current):
// en_US "$1,234.50", "-$0.50"; de_DE "1.234,50 $"; fr_FR "1 234,50 $US".
// Exact for every int64: the amount goes to ICU as decimal text, never through a double.
QString formatUSD(std::int64_t cents, QStringView locale = {});

}  // namespace text
