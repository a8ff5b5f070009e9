#include "platform/runtime/instant.h"

#include <ostream>

namespace rt {

void PrintTo(const Instant& instant, std::ostream* os) {
    *os << "Instant(" << static_cast<double>(instant.ns) / 1e9 << "s)";
}

}  // namespace rt
