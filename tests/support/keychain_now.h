#pragma once
// For tests that arrange or check the keychain directly: one keychain operation run to its end here and now, on an
// event loop of its own (the real keychain's answers arrive on the loop), whatever executor the test runs on.
#include <chrono>

#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"

namespace testsupport {

template <class T>
T keychainNow(rt::Task<T> task) {
    rt::QtExecutor own;
    rt::ExecutorScope scope(own);
    return rt::runInEventLoop(std::move(task), std::chrono::seconds(30));
}

}  // namespace testsupport
