#include "platform/web/web_engine_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>

// Qt's own hook for the context every other one shares with: QGuiApplication sets it at start-up when
// Qt::AA_ShareOpenGLContexts is on. Exported by Qt Gui (6.4 as Debian 12 ships it), not declared in its public
// headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace web {

void provideShareContext() {
    if (QOpenGLContext::globalShareContext()) return;
    // Lives as long as the application, as the one Qt would have made.
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
}

WebEngineLoader::WebEngineLoader(QStringList pluginFiles, WebEngineConfiguration configuration)
    : files_(std::move(pluginFiles)), configuration_(std::move(configuration)) {}

WebEngineLoader::~WebEngineLoader() {
    // Pages go before their engine; the library stays loaded (Qt unloads plugins at exit).
    engine_.reset();
}

WebEngine* WebEngineLoader::engine() {
    if (tried_) return engine_.get();
    tried_ = true;
    QStringList errors;
    for (const QString& file : std::as_const(files_)) {
        if (!QFileInfo::exists(file)) continue;
        provideShareContext();
        auto plugin = std::make_unique<QPluginLoader>(file);
        auto* entry = qobject_cast<WebEnginePlugin*>(plugin->instance());
        if (!entry) {
            errors << plugin->errorString();
            continue;
        }
        engine_ = entry->makeEngine(configuration_);
        plugin_ = std::move(plugin);
        if (engine_) return engine_.get();
    }
    error_ = errors.isEmpty() ? QStringLiteral("no %1 in %2").arg(pluginFileName(), files_.join(QStringLiteral(", ")))
                              : errors.join(QStringLiteral("; "));
    return nullptr;
}

QString WebEngineLoader::pluginFileName() { return QStringLiteral("quenderhofs-deli-web-engine.so"); }

QStringList WebEngineLoader::pluginFilesFor(const QString& programDir, const QString& installedDir) {
    const QDir program(programDir);
    QStringList files{program.filePath(pluginFileName())};
    const QString installed = QDir::cleanPath(program.filePath(installedDir) + u'/' + pluginFileName());
    if (!files.contains(installed)) files << installed;
    return files;
}

}  // namespace web
