#include "platform/bundle/bundle.h"
#include "platform/json/parse.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>

namespace bundle {
namespace {

json::Value readInfoFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return json::Value::object();
    auto document = json::parse(file.readAll());
    if (!document || !document->is_object()) {
        qWarning("bundle: the information file %s is not a JSON object; running unconfigured", qPrintable(path));
        return json::Value::object();
    }
    return std::move(*document);
}

// One path component: no separators and nothing that climbs out of the resources folder.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// A folder below the resources: components separated by "/", each a plain name.
bool isPlainFolder(const QString& folder) {
    const QStringList parts = folder.split(QLatin1Char('/'));
    return std::all_of(parts.begin(), parts.end(), isPlainName);
}

std::optional<QString> existingFile(const QString& resources, const QString& relative) {
    if (resources.isEmpty()) return std::nullopt;  // no resources folder, not the file system root
    const QString path = resources + QLatin1Char('/') + relative;
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

}  // namespace

Bundle::Bundle(QString infoFilePath, QString resourcesPath)
    : infoPath_(std::move(infoFilePath)), resourcesPath_(std::move(resourcesPath)), info_(readInfoFile(infoPath_)) {}

Bundle Bundle::forApplication() {
    const QString programDir = QCoreApplication::applicationDirPath();
    QString info = qEnvironmentVariable("QUENDERHOFS_INFO_FILE");
    if (info.isEmpty()) info = programDir + QStringLiteral("/Info.json");
    QString resources = qEnvironmentVariable("QUENDERHOFS_RESOURCES_DIR");
    if (resources.isEmpty()) {
        resources = programDir + QStringLiteral("/resources");
        const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../share/quenderhofs-deli/resources"));
        if (!QFileInfo(resources).isDir() && QFileInfo(installed).isDir()) resources = installed;
    }
    return Bundle(info, resources);
}

Bundle Bundle::withInfo(json::Value info, QString resourcesPath) {
    Bundle b;
    b.resourcesPath_ = std::move(resourcesPath);
    if (info.is_object()) b.info_ = std::move(info);
    return b;
}

std::optional<json::Value> Bundle::infoValue(const QString& key) const {
    const auto it = info_.find(json::toUtf8(key));
    if (it == info_.end()) return std::nullopt;
    return *it;
}

std::optional<QString> Bundle::infoString(const QString& key) const {
    const auto it = info_.find(json::toUtf8(key));
    if (it == info_.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

std::optional<QString> Bundle::pathForResource(const QString& name, const QString& type) const {
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    if (!isPlainName(file)) return std::nullopt;
    return existingFile(resourcesPath_, file);
}

std::optional<QString> Bundle::pathForResourceInFolder(const QString& name, const QString& type,
                                                       const QString& folder) const {
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    if (!isPlainName(file) || !isPlainFolder(folder)) return std::nullopt;
    return existingFile(resourcesPath_, folder + QLatin1Char('/') + file);
}

QStringList Bundle::resourcesInFolder(const QString& folder) const {
    if (resourcesPath_.isEmpty() || !isPlainFolder(folder)) return {};
    const QDir dir(resourcesPath_ + QLatin1Char('/') + folder);
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) paths.push_back(dir.filePath(name));
    return paths;
}

}  // namespace bundle
