#pragma once
#include <QDir>
#include <QLockFile>

namespace testsupport {

// Tests that drive the app's own keychain accounts in the session keychain clear them before and after they run,
// so two such test programs running at once would clear each other's items. Each holds this turn while it runs:
// a lock file that one process at a time can hold. There is one per session, in its runtime folder, since each
// session has a keyring of its own.
class SessionKeychainTurn {
public:
    SessionKeychainTurn() : lock_(lockFolder().filePath(QStringLiteral("quenderhofs-session-keychain.lock"))) {
        lock_.setStaleLockTime(0);
        held_ = lock_.lock();
    }
    bool isHeld() const { return held_; }

private:
    static QDir lockFolder() {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime);
        return QDir::temp();
    }

    QLockFile lock_;
    bool held_ = false;
};

}  // namespace testsupport
