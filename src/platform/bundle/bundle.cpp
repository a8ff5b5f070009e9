#include "platform/bundle/bundle.h"
#include "platform/bundle/app_identity.h"
#include "platform/json/parse.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>
#include <algorithm>
#include <vector>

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

Bundle::Bundle(QString infoFilePath, QString resourcesPath, QString iconsPath)
    : infoPath_(std::move(infoFilePath)),
      resourcesPath_(std::move(resourcesPath)),
      iconsPath_(std::move(iconsPath)),
      info_(readInfoFile(infoPath_)) {}

Bundle Bundle::forApplication() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString data = QDir::cleanPath(programDir + QStringLiteral("/" QD_DATA_DIR_FROM_PROGRAM));
    const auto besideOrInstalled = [&programDir](const QString& name, const QString& installed) {
        const QString beside = programDir + QLatin1Char('/') + name;
        return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
    };
    QString info = qEnvironmentVariable("QUENDERHOFS_INFO_FILE");
    if (info.isEmpty()) info = besideOrInstalled(QStringLiteral("Info.json"), data + QStringLiteral("/Info.json"));
    QString resources = qEnvironmentVariable("QUENDERHOFS_RESOURCES_DIR");
    if (resources.isEmpty())
        resources = besideOrInstalled(QStringLiteral("resources"), data + QStringLiteral("/resources"));
    const QString icons = besideOrInstalled(QStringLiteral("icons"),
                                            QDir::cleanPath(programDir + QStringLiteral("/" QD_ICONS_DIR_FROM_PROGRAM)));
    return Bundle(info, resources, icons);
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

QStringList Bundle::appIconPaths() const {
    if (iconsPath_.isEmpty()) return {};
    const QDir theme(iconsPath_ + QStringLiteral("/hicolor"));
    static const QRegularExpression fixedSize(QStringLiteral("\\A([0-9]{1,4})x\\1\\z"));
    std::vector<std::pair<int, QString>> icons;
    for (const QString& folder : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch size = fixedSize.match(folder);
        const QString path = theme.filePath(folder + QStringLiteral("/apps/") + desktopID() + QStringLiteral(".png"));
        if (size.hasMatch() && QFileInfo(path).isFile()) icons.emplace_back(size.captured(1).toInt(), path);
    }
    std::sort(icons.begin(), icons.end());
    QStringList paths;
    for (const auto& [size, path] : icons) paths.push_back(path);
    return paths;
}

}  // namespace bundle
