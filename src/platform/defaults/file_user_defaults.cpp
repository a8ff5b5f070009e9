#include "platform/defaults/file_user_defaults.h"
#include "platform/json/parse.h"
#include "platform/json/write.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>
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

}  // namespace

FileUserDefaults::FileUserDefaults(QString filePath) : path_(std::move(filePath)) { load(); }

QString FileUserDefaults::standardPath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quenderhofs-deli/defaults.json");
}

void FileUserDefaults::load() {
    const QFileInfo info(path_);
    if (!info.exists() || info.isDir()) return;  // a folder in the way makes writes fail; nothing to keep aside
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        if (auto document = json::parse(bytes); document && document->is_object()) {
            entries_ = std::move(*document);
            return;
        }
    }
    // Unreadable: keep it aside for whoever wants to look at it, and start empty.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path_ + QStringLiteral(".unreadable-") + stamp;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path_ + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path_, aside)) {
        // Writing now would replace the only copy: keep values in memory only.
        qWarning("defaults: cannot move the unreadable file %s aside; changes will not be saved",
                 qPrintable(path_));
        writable_ = false;
        return;
    }
    qWarning("defaults: %s was unreadable and is kept as %s", qPrintable(path_), qPrintable(aside));
}

bool FileUserDefaults::save() const {
    if (!writable_) return false;
    std::string text;
    if (!json::writeTo(text, entries_)) return false;
    const QString dir = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(dir)) return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The store holds the customer's order history: readable by its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    return syncDirectory(dir);
}

bool FileUserDefaults::store(const QString& key, json::Value storedForm) {
    MemoryUserDefaults::store(key, std::move(storedForm));
    return save();
}

bool FileUserDefaults::erase(const QString& key) {
    MemoryUserDefaults::erase(key);
    return save();
}

}  // namespace defaults
