#include "platform/runtime/cancelled.h"

namespace rt {

const char* Cancelled::what() const noexcept { return "task cancelled"; }

}  // namespace rt
