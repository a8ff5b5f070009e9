#include "platform/links/scheme_handlers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace links {

namespace {

// The lines of the groups `groups` of a desktop-style key file, as (key, value) pairs.
QList<std::pair<QString, QString>> entries(const QString& path, const QStringList& groups) {
    QList<std::pair<QString, QString>> found;
    QFile file(path);
    // Such files are small; a huge one is not a real registry and is not read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > 4 * 1024 * 1024) return found;
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = groups.contains(line);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0) found.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return found;
}

bool listsHandler(const QString& path, const QStringList& groups, const QString& mimeType) {
    for (const auto& [key, value] : entries(path, groups))
        if (key == mimeType && !value.isEmpty()) return true;
    return false;
}

bool desktopEntryHandles(const QString& path, const QString& mimeType) {
    for (const auto& [key, value] : entries(path, {QStringLiteral("[Desktop Entry]")}))
        if (key == u"MimeType" && value.split(u';', Qt::SkipEmptyParts).contains(mimeType)) return true;
    return false;
}

}  // namespace

bool hasSchemeHandler(const QString& scheme, const QStringList& configDirs, const QStringList& applicationDirs) {
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const QStringList associations{QStringLiteral("[Default Applications]"), QStringLiteral("[Added Associations]")};
    for (const QString& dir : configDirs) {
        const QDir folder(dir);
        for (const QString& name : folder.entryList({QStringLiteral("*mimeapps.list")}, QDir::Files))
            if (listsHandler(folder.filePath(name), associations, mimeType)) return true;
    }
    for (const QString& dir : applicationDirs) {
        const QDir folder(dir);
        if (listsHandler(folder.filePath(QStringLiteral("mimeapps.list")), associations, mimeType)) return true;
        if (listsHandler(folder.filePath(QStringLiteral("mimeinfo.cache")), {QStringLiteral("[MIME Cache]")}, mimeType))
            return true;
        QDirIterator desktopFiles(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (desktopFiles.hasNext())
            if (desktopEntryHandles(desktopFiles.next(), mimeType)) return true;
    }
    return false;
}

bool desktopHasSchemeHandler(const QString& scheme) {
    return hasSchemeHandler(scheme, QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation),
                            QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

}  // namespace links
