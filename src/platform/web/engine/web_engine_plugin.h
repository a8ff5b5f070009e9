#pragma once

#include <QObject>
#include <memory>

#include "platform/web/web_engine.h"

namespace web {

// The engine plugin's entry, the one object the app's loader asks for: it makes the engine, whose pages share one
// profile and render in software.
class WebEnginePluginEntry final : public QObject, public WebEnginePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QD_WEB_ENGINE_PLUGIN_IID)
    Q_INTERFACES(web::WebEnginePlugin)

public:
    std::unique_ptr<WebEngine> makeEngine(const WebEngineConfiguration& configuration) override;
};

}  // namespace web
