#pragma once
#include "platform/defaults/memory_user_defaults.h"
#include <QString>

namespace defaults {

// The whole store as one JSON object in one file. Every change rewrites the file at once, atomically
// (temporary file, fsync, rename, fsync of the folder), so a crash leaves either the old or the new store.
// A file that is not a JSON object reads as empty and is renamed aside to
// "<file>.unreadable-<yyyyMMddTHHmmssZ>", never overwritten (if it cannot be moved, nothing is saved).
class FileUserDefaults : public MemoryUserDefaults {
public:
    explicit FileUserDefaults(QString filePath);

    const QString& filePath() const { return path_; }
    // Where the app keeps it: $XDG_DATA_HOME/quenderhofs-deli/defaults.json
    // (~/.local/share/quenderhofs-deli/defaults.json when XDG_DATA_HOME is unset or not absolute).
    static QString standardPath();

protected:
    bool store(const QString& key, json::Value storedForm) override;
    bool erase(const QString& key) override;

private:
    void load();
    bool save() const;

    QString path_;
    bool writable_ = true;  // false when an unreadable file could not be moved aside
};

}  // namespace defaults
