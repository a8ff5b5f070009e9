#pragma once
#include <optional>
#include <string_view>

#include "platform/json/reader.h"
#include "platform/runtime/date.h"

// Reads an optional date-time member of a service record: absent or null gives no date; a text that is not an
// internet date-time (with or without fractional seconds, zone required) fails the reader.
void decodeISODate(std::optional<Date>& out, std::string_view key, json::Reader& in);
// The same for a required member.
void decodeRequiredISODate(Date& out, std::string_view key, json::Reader& in);
