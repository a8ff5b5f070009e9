#include "design/web/in_app_browser.h"

#include "platform/web/web_engine_loader.h"

std::shared_ptr<InAppBrowser> InAppBrowser::over(web::WebEngineLoader& loader) {
    return std::make_shared<InAppBrowser>(
        [&loader](const QUrl& origin) -> std::unique_ptr<web::WebPage> {
            web::WebEngine* engine = loader.engine();
            return engine ? engine->makePage(origin) : nullptr;
        },
        [&loader] { return loader.isLoaded(); });
}

std::unique_ptr<web::WebPage> InAppBrowser::makePage(const QUrl& origin) const {
    return makePage_ ? makePage_(origin) : nullptr;
}
