#pragma once
// What a transport benchmark runs on: an application object and the main-thread executor on its event loop.
#include <QCoreApplication>

#include "platform/runtime/qt_executor.h"

namespace benchsupport {

class QtLoop {
public:
    QtLoop() : application_(argc_, argv_) {}

private:
    int argc_ = 1;
    char name_[16] = "bench_platform";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_;
    rt::QtExecutor executor_;
    rt::ExecutorScope scope_{executor_};
};

}  // namespace benchsupport
