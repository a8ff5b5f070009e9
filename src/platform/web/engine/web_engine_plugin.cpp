/*
 * Creates the engine in a fixed order: software rendering is chosen first, then the profile is
 * built, and pages made later run on that profile, each with its own origin and the configured
 * extra authorities.
 */
#include "platform/web/engine/web_engine_plugin.h"

#include <QWebEngineProfile>

#include "platform/web/engine/engine_web_page.h"
#include "platform/web/engine/in_app_profile.h"

namespace web {

namespace {

// One profile for the in-app browser, and pages on it.
class QtWebEngine final : public WebEngine {
public:
    explicit QtWebEngine(const WebEngineConfiguration& configuration)
        : profile_(makeInAppProfile(QStringLiteral("InAppBrowser"), configuration.storagePath,
                                    configuration.cachePath)),
          authorities_(configuration.extraCACertificates) {}

    std::unique_ptr<WebPage> makePage(const QUrl& origin) override {
        return std::make_unique<EngineWebPage>(profile_.get(), origin, authorities_);
    }

private:
    // Pages are given a plain pointer to this profile, so they must be destroyed before the
    // engine.
    std::unique_ptr<QWebEngineProfile> profile_;
    QList<QSslCertificate> authorities_;
};

}  // namespace

std::unique_ptr<WebEngine> WebEnginePluginEntry::makeEngine(const WebEngineConfiguration& configuration) {
    renderInSoftware();
    return std::make_unique<QtWebEngine>(configuration);
}

}  // namespace web
