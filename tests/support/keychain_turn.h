#pragma once
#include <QDir>
#include <QLockFile>

namespace testsupport {

// Tests that drive the app's own keychain accounts in the session keychain clear them before and after they run,
// so two such test programs running at once would clear each other's items. Each holds this turn while it runs:
// a lock file that one process at a time can hold.
class SessionKeychainTurn {
public:
    SessionKeychainTurn() : lock_(QDir::temp().filePath(QStringLiteral("quenderhofs-session-keychain.lock"))) {
        lock_.setStaleLockTime(0);
        held_ = lock_.lock();
    }
    bool isHeld() const { return held_; }

private:
    QLockFile lock_;
    bool held_ = false;
};

}  // namespace testsupport
