#include "platform/defaults/file_user_defaults.h"
#include "platform/json/parse.h"
#include "platform/json/salvage.h"
#include "platform/json/write.h"
#include "platform/runtime/executor.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace defaults {
namespace {

// The rename inside the folder is only durable once the folder itself is synced.
bool syncDirectory(const QString& dirPath) {
    const int fd = ::open(QFile::encodeName(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A stored form is the same when it would be written the same. nlohmann's == is not that: it calls 1 and 1.0
// equal but tells them apart in type, while the file writes both as "1" (and -0.0 as "-0").
bool sameStoredForm(const json::Value& a, const json::Value& b) {
    if (a.is_number() && b.is_number()) {
        std::string left, right;
        return json::writeTo(left, a) && json::writeTo(right, b) && left == right;
    }
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameStoredForm(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other)
            if (it.key() != other.key() || !sameStoredForm(*it, *other)) return false;
        return true;
    }
    return a == b;
}

// "<base>.unreadable-<yyyyMMddTHHmmssZ>", with "-1", "-2"... when that is taken.
QString asidePath(const QString& base) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString first = base + QStringLiteral(".unreadable-") + stamp;
    QString aside = first;
    for (int n = 1; QFileInfo::exists(aside); ++n) aside = first + QLatin1Char('-') + QString::number(n);
    return aside;
}

// Why the last write, flush or sync failed: Qt 6.4 reports a refused write as "Unknown error", so ask errno.
QString writeFailure() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes a whole file atomically and durably, readable by its owner only; on failure says why in `error`.
bool writeSynced(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        error = writeFailure();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    if (!syncDirectory(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("the folder cannot be synced");
        return false;
    }
    return true;
}

}  // namespace

FileUserDefaults::FileUserDefaults(QString filePath) : path_(std::move(filePath)) { load(); }

FileUserDefaults::~FileUserDefaults() { flush(); }

QString FileUserDefaults::standardPath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quenderhofs-deli/defaults.json");
}

void FileUserDefaults::load() {
    const QFileInfo info(path_);
    if (info.isDir()) {
        // Nothing to read, and every write would fail: say so rather than lose the customer's changes quietly.
        qWarning("defaults: %s is a folder, not a settings file; settings will not be saved", qPrintable(path_));
        writable_ = false;
        return;
    }
    if (!info.exists()) return;
    QFile file(path_);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // Not damage: whatever it holds may be whole. Saving would replace it with what this run knows.
        qWarning("defaults: cannot read %s (%s); it is left as it is, and settings will not be saved",
                 qPrintable(path_), qPrintable(file.errorString()));
        writable_ = false;
        return;
    }
    file.close();
    if (auto document = json::parse(bytes); document && document->is_object()) {
        entries_ = std::move(*document);
        return;
    }
    // Unreadable as a whole: start with every member that still reads on its own, and keep the file as it is
    // beside the store for whoever wants to look at it.
    const std::optional<json::Value> members = json::readableMembers(std::string_view(bytes.constData(), bytes.size()));
    if (members) entries_ = *members;
    recovered_ = static_cast<long long>(entries_.size());
    if (recovered_ == 0) {
        // Nothing to write back: moving the file aside loses nothing.
        const QString aside = asidePath(path_);
        if (!QFile::rename(path_, aside)) {
            qWarning("defaults: %s is unreadable and cannot be moved aside; changes will not be saved",
                     qPrintable(path_));
            writable_ = false;
            return;
        }
        syncDirectory(info.absolutePath());
        qWarning("defaults: %s was unreadable and is kept as %s; 0 readable settings were recovered",
                 qPrintable(path_), qPrintable(aside));
        return;
    }
    // The damaged file stays in its place until the recovered settings replace it (see save()), so a failure
    // on the way, a full disk say, loses nothing: the next start finds the same file and recovers again.
    damaged_ = std::move(bytes);
    dirty_ = true;
    if (!save()) {
        qWarning("defaults: %s is unreadable; %lld readable settings are used, but they cannot be written (%s), so "
                 "the file is left as it is until they can be",
                 qPrintable(path_), recovered_, qPrintable(lastWriteError_));
    }
}

void FileUserDefaults::coalesceWrites(rt::Executor* executor) {
    if (!executor) flush();
    executor_ = executor;
    // A write posted to an earlier executor may never run: the next change posts its own.
    flushPosted_ = false;
    self_ = std::make_shared<FileUserDefaults*>(this);
}

bool FileUserDefaults::flush() {
    if (!dirty_) return true;
    return save();
}

bool FileUserDefaults::save() {
    if (!writable_) return false;
    std::string text;
    if (!json::writeTo(text, entries_)) return false;
    const QString dir = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(dir)) return failedWrite(QStringLiteral("the folder cannot be made"));
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return failedWrite(file.errorString());
    // The store holds the customer's order history: readable by its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.flush() || ::fsync(file.handle()) != 0) {
        const QString error = writeFailure();
        file.cancelWriting();
        return failedWrite(error);
    }
    // A damaged file is kept aside only now that what replaces it is written and synced; the rename below then
    // swaps one for the other in a single step.
    QString aside;
    if (damaged_) {
        aside = asidePath(path_);
        if (QString error; !writeSynced(aside, *damaged_, error)) {
            file.cancelWriting();
            return failedWrite(error);
        }
    }
    if (!file.commit()) {
        if (!aside.isEmpty()) QFile::remove(aside);
        return failedWrite(file.errorString());
    }
    ++writeCount_;
    dirty_ = false;
    const bool synced = syncDirectory(dir);
    if (damaged_) {
        damaged_.reset();
        qWarning("defaults: %s was unreadable and is kept as %s; %lld readable settings were recovered",
                 qPrintable(path_), qPrintable(aside), recovered_);
    }
    return synced;
}

bool FileUserDefaults::failedWrite(const QString& error) {
    lastWriteError_ = error;
    return false;
}

bool FileUserDefaults::keepAside(const QString& key) {
    const std::optional<json::Value> value = stored(key);
    if (!value) return false;
    // Data is kept as the bytes it holds (the stored lists are JSON text); anything else as its JSON.
    std::optional<QByteArray> bytes = data(key);
    if (!bytes) {
        std::string text;
        if (!json::writeTo(text, *value)) return false;
        bytes = QByteArray::fromStdString(text);
    }
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
    // The key names the file: anything but letters, digits, ".", "_" and "-" becomes "_", so no key leaves the folder.
    QString name = key;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'_' && c != u'-') c = u'_';
    const QString aside = asidePath(path_ + QLatin1Char('.') + name);
    if (QString error; !writeSynced(aside, *bytes, error)) return false;
    qWarning("defaults: the unreadable value of %s is kept as %s before it is replaced", qPrintable(key),
             qPrintable(aside));
    return true;
}

bool FileUserDefaults::changed() {
    dirty_ = true;
    if (!executor_) return save();
    if (!writable_) return false;
    if (!flushPosted_) {
        flushPosted_ = true;
        executor_->post([self = std::weak_ptr<FileUserDefaults*>(self_)] {
            const auto alive = self.lock();
            if (!alive) return;
            FileUserDefaults& defaults = **alive;
            defaults.flushPosted_ = false;
            defaults.flush();
        });
    }
    return true;
}

bool FileUserDefaults::store(const QString& key, json::Value storedForm) {
    if (const auto it = entries_.find(json::toUtf8(key)); it != entries_.end() && sameStoredForm(*it, storedForm))
        return writable_;
    MemoryUserDefaults::store(key, std::move(storedForm));
    return changed();
}

bool FileUserDefaults::erase(const QString& key) {
    if (!entries_.contains(json::toUtf8(key))) return writable_;
    MemoryUserDefaults::erase(key);
    return changed();
}

}  // namespace defaults
