#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <memory>

#include "platform/web/web_page.h"

namespace web {

// Whom the engine trusts and where its pages keep what they store.
struct WebEngineConfiguration {
    // Trusted besides the system's authorities (a local service's own authority, for a run against it).
    QList<QSslCertificate> extraCACertificates;
    // Cookies and site storage persist here, apart from any browser's; the engine's cache goes to cachePath.
    QString storagePath;
    QString cachePath;
};

// The in-app browser's engine: makes pages that share one profile.
class WebEngine {
public:
    virtual ~WebEngine() = default;
    // A page that shows the pages of `origin` (its scheme, host and port) and nothing else.
    virtual std::unique_ptr<WebPage> makePage(const QUrl& origin) = 0;
};

// What the engine plugin offers the app: one engine, made once.
class WebEnginePlugin {
public:
    virtual ~WebEnginePlugin() = default;
    virtual std::unique_ptr<WebEngine> makeEngine(const WebEngineConfiguration& configuration) = 0;
};

}  // namespace web

#define QD_WEB_ENGINE_PLUGIN_IID "com.quenderhofsdeli.Deli.WebEnginePlugin/1"
Q_DECLARE_INTERFACE(web::WebEnginePlugin, QD_WEB_ENGINE_PLUGIN_IID)
