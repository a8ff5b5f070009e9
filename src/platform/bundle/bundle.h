#pragma once
#include "platform/json/value.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace bundle {

// The app's information file (a JSON object of configuration keys such as OrderingAPIBaseURL and
// PublicWebBaseURL) and its resources folder. A missing or unreadable information file gives no keys:
// the app then runs unconfigured rather than failing to start.
class Bundle {
public:
    // `iconsPath` holds the app's icon theme folder (hicolor) when it came with one.
    Bundle(QString infoFilePath, QString resourcesPath, QString iconsPath = {});

    // The app's own: the information file from $QUENDERHOFS_INFO_FILE, else Info.json beside the program (a
    // build tree), else in the data folder an install puts beside the program's (<program dir>/../share/
    // quenderhofs-deli); resources from $QUENDERHOFS_RESOURCES_DIR, else the "resources" folder beside the
    // program, else in that data folder; icons from an "icons" folder beside the program, else the installed
    // icon folder (<program dir>/../share/icons). Needs the QCoreApplication for the program's folder.
    static Bundle forApplication();
    // Information keys given directly (anything but an object gives no keys), e.g. for tests of the parts
    // configured from them.
    static Bundle withInfo(json::Value info, QString resourcesPath = {});

    std::optional<json::Value> infoValue(const QString& key) const;   // any JSON type
    std::optional<QString> infoString(const QString& key) const;      // only when the value is a string

    // <resources>/<name>.<type> ("catalogue", "json"); an empty type means the name as is.
    // Names that would leave the folder ("..", path separators) find nothing.
    std::optional<QString> pathForResource(const QString& name, const QString& type) const;
    std::optional<QString> pathForResourceInFolder(const QString& name, const QString& type,
                                                   const QString& folder) const;
    // Paths of the files directly in <resources>/<folder>, sorted by name; empty when there is no such folder.
    QStringList resourcesInFolder(const QString& folder) const;

    // The app's icon at each fixed size the app came with (PNGs in its icon theme folder, hicolor/<N>x<N>/apps/
    // <desktop id>.png), smallest first.
    QStringList appIconPaths() const;

    const QString& infoFilePath() const { return infoPath_; }
    const QString& resourcesPath() const { return resourcesPath_; }

private:
    Bundle() = default;

    QString infoPath_;
    QString resourcesPath_;
    QString iconsPath_;
    json::Value info_ = json::Value::object();  // always an object
};

}  // namespace bundle
