#pragma once
#include <exception>

namespace rt {

// Thrown inside a task at its suspension points once it is cancelled. A distinct outcome, never turned into an
// error value of another kind: it travels up through awaiting tasks unless someone catches it on purpose.
struct Cancelled : std::exception {
    const char* what() const noexcept override;
};

}  // namespace rt
