/*
 * Sets up what a web page needs before it exists: the Qt Quick backend, and a profile with its
 * storage, feature switches and download handling. The backend choice is process-wide and has to
 * precede the first Qt Quick window, while the settings apply to pages created later on the
 * returned profile. The caller owns that profile and must keep it alive longer than its pages.
 */
#include "platform/web/engine/in_app_profile.h"

#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace web {

void renderInSoftware() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

std::unique_ptr<QWebEngineProfile> makeInAppProfile(const QString& storageName, const QString& storagePath,
                                                    const QString& cachePath) {
    // A profile built without a name is off the record, so `storageName` counts only when there is
    // a storage path.
    auto profile = storagePath.isEmpty() ? std::make_unique<QWebEngineProfile>()
                                         : std::make_unique<QWebEngineProfile>(storageName);
    if (!storagePath.isEmpty()) {
        profile->setPersistentStoragePath(storagePath);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
    if (!cachePath.isEmpty()) profile->setCachePath(cachePath);
    profile->setSpellCheckEnabled(false);
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    // A page that cannot load is told in the app's own words, not on the engine's error page.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The profile is also the context object, so the connection ends with it.
    QObject::connect(profile.get(), &QWebEngineProfile::downloadRequested, profile.get(),
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

}  // namespace web
