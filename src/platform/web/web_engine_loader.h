#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/web/web_engine.h"

class QPluginLoader;

namespace web {

// Loads the engine plugin the first time a page is asked for. The engine's libraries (about 150 MB), its profile
// and its helper process cost nothing until then, so the app starts and runs as light as it would without them.
// Main thread only; needs the QGuiApplication.
class WebEngineLoader {
public:
    // The plugin files to try, in order; the first that loads is used.
    WebEngineLoader(QStringList pluginFiles, WebEngineConfiguration configuration);
    ~WebEngineLoader();
    WebEngineLoader(const WebEngineLoader&) = delete;
    WebEngineLoader& operator=(const WebEngineLoader&) = delete;

    // The engine, loaded now when it was not yet; null when no plugin loads (errorString() says why). A failed
    // load is not tried again.
    WebEngine* engine();
    bool isLoaded() const { return engine_ != nullptr; }
    const QString& errorString() const { return error_; }

    // The plugin's file name, and where a program looks for it: beside itself, then in `installedDir` (relative
    // to the program's folder when not absolute).
    static QString pluginFileName();
    static QStringList pluginFilesFor(const QString& programDir, const QString& installedDir);

private:
    QStringList files_;
    WebEngineConfiguration configuration_;
    std::unique_ptr<QPluginLoader> plugin_;
    std::unique_ptr<WebEngine> engine_;
    bool tried_ = false;
    QString error_;
};

// The engine asks Qt for the OpenGL context that every other shares with, which Qt makes at start-up only when
// told to before the application object exists (Qt::AA_ShareOpenGLContexts), loading the graphics driver before the
// first frame; without one the engine crashes. The engine here renders in software and uses no OpenGL, so the
// loader hands it a context that was never created (and loads no driver), just before the engine loads.
// Idempotent; a shared context made by Qt at start-up is kept.
void provideShareContext();

}  // namespace web
