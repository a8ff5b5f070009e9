#pragma once
#include "platform/json/value.h"
#include <QByteArray>
#include <string>

namespace json {

// Compact text in the phone platform's stored form: numbers as it prints them (3.0 -> 3, 1e16 -> 1e+16),
// "/" escaped as "\/", other control characters as \u00xx, non-ASCII as raw UTF-8, no spaces.
// Object keys come out in byte order. Empty when the value holds a non-finite number, which the phone's
// encoder refuses too; callers that ignore encoding failures simply store nothing.
QByteArray write(const Value& value);
bool writeTo(std::string& out, const Value& value);

// One double in that form: shortest digits that read back the same; exponent form ("1e+16", "1e-05")
// when the magnitude is above 2^53 or below 1e-4. Non-finite values give "nan"/"inf"/"-inf".
std::string formatDouble(double value);

}  // namespace json
