#pragma once
#include <QHash>
#include <cstddef>
#include <optional>

#include "platform/runtime/date.h"

// Hash helpers so that every value type can hash over all of its members with qHashMulti.

inline size_t qHash(const Date& date, size_t seed = 0) noexcept { return qHash(date.sinceReferenceDate, seed); }

// Optionals hash as (present, value): qHashMulti cannot find an overload for std::optional of a built-in type.
template <class T>
size_t hashOptional(const std::optional<T>& value, size_t seed = 0) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
