#pragma once
#include "platform/defaults/memory_user_defaults.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace rt {
class Executor;
}

namespace defaults {

// The whole store as one JSON object in one file, written atomically (temporary file, fsync, rename, fsync of
// the folder), so a crash leaves either the old or the new store. A change that leaves a value as it was
// writes nothing.
//
// By default every change is written at once. After coalesceWrites(), the changes of one turn of the event
// loop are written together on a later turn; whoever orders writes against the world outside (a request
// leaving, a keychain write, quitting) calls flush() first. The destructor flushes.
//
// A file that is not one strict JSON object is damaged: every top-level member that still reads on its own is
// kept (see json::readableMembers) and written back, and the damaged file is kept as it was beside the store,
// as "<file>.unreadable-<yyyyMMddTHHmmssZ>". It leaves its place only when the recovered file has been written
// and synced to replace it; until then (a full disk, say) it stays where it is, and each later save tries
// again. A file that cannot be read at all (no permission, a read error) is not damage: it is left alone, and
// nothing is saved over it. So is a folder in the file's place. All of these are said once on standard error.
class FileUserDefaults : public MemoryUserDefaults {
public:
    explicit FileUserDefaults(QString filePath);
    ~FileUserDefaults() override;
    FileUserDefaults(const FileUserDefaults&) = delete;
    FileUserDefaults& operator=(const FileUserDefaults&) = delete;

    const QString& filePath() const { return path_; }
    // Where the app keeps it: $XDG_DATA_HOME/quenderhofs-deli/defaults.json
    // (~/.local/share/quenderhofs-deli/defaults.json when XDG_DATA_HOME is unset or not absolute).
    static QString standardPath();

    // From now on a change is written on a later turn of `executor` (main thread), together with the other
    // changes made before then. Setters then fail only when nothing can ever be saved; a failed write is tried
    // again at the next change or flush. Null writes what is pending and goes back to writing every change at
    // once (before the executor goes away).
    void coalesceWrites(rt::Executor* executor);
    // Writes what is pending now. True when nothing was pending or it was written.
    bool flush();
    bool hasPendingWrite() const { return dirty_; }
    // How many times the file has been written by this object (for tests and measurements).
    std::uint64_t writeCount() const { return writeCount_; }

    // Writes the stored value to "<file>.<key>.unreadable-<yyyyMMddTHHmmssZ>" beside the store (data as its
    // bytes, anything else as JSON), and says so on standard error.
    bool keepAside(const QString& key) override;

protected:
    bool store(const QString& key, json::Value storedForm) override;
    bool erase(const QString& key) override;

private:
    void load();
    bool save();
    bool failedWrite(const QString& error);
    bool changed();

    QString path_;
    bool writable_ = true;  // false when the file cannot be read, or a folder is in the way
    std::optional<QByteArray> damaged_;  // a damaged file's bytes, until a copy is kept aside and it is replaced
    long long recovered_ = 0;            // how many of its members were recovered
    QString lastWriteError_;
    bool dirty_ = false;    // a change not yet in the file
    bool flushPosted_ = false;
    rt::Executor* executor_ = nullptr;
    std::uint64_t writeCount_ = 0;
    // Posted flushes hold a weak reference: the executor may outlive this object.
    std::shared_ptr<FileUserDefaults*> self_ = std::make_shared<FileUserDefaults*>(this);
};

}  // namespace defaults
