#include "platform/runtime/cancellation.h"

#include "platform/runtime/task_context.h"

namespace rt {

bool isCancelled() {
    auto* task = detail::currentTask();
    return task && task->cancelled();
}

void throwIfCancelled() {
    if (isCancelled()) throw Cancelled{};
}

}  // namespace rt
