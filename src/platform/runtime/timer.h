#pragma once
#include <functional>

#include "platform/runtime/executor.h"

namespace rt {

// A one-shot or repeating timer on an executor's clock. Stopped on destruction; its callback may destroy it.
class Timer {
public:
    explicit Timer(Executor& executor);
    Timer();  // on currentExecutor()
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void startOneShot(Duration after, std::function<void()> fn);
    // A missed beat (the machine slept) fires once and the rhythm restarts from then. interval must be positive.
    void startRepeating(Duration interval, std::function<void()> fn);
    void stop();
    bool isActive() const { return static_cast<bool>(id_); }
    Instant nextDeadline() const { return deadline_; }

private:
    void arm();
    void fire();

    Executor& executor_;
    std::function<void()> fn_;
    Duration interval_{};
    bool repeating_ = false;
    Instant deadline_;
    TimerId id_;
};

}  // namespace rt
