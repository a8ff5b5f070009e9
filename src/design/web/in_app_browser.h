#pragma once

#include <QUrl>
#include <functional>
#include <memory>

#include "platform/observation/observable.h"
#include "platform/web/web_page.h"

namespace web {
class WebEngineLoader;
}

// The in-app browser's engine as the window's views reach it: the app hands it down the tree (an environment
// object), and the web sheet asks it for a page when it appears. Without one, or when the engine cannot be had,
// the sheet offers the system browser instead.
class InAppBrowser final : public observation::ObservableObject {
public:
    using MakePage = std::function<std::unique_ptr<web::WebPage>(const QUrl& origin)>;

    // `isLoaded` tells whether a page can be made at once; without it, it always can.
    explicit InAppBrowser(MakePage makePage, std::function<bool()> isLoaded = {})
        : makePage_(std::move(makePage)), isLoaded_(std::move(isLoaded)) {}
    // Pages from the engine the loader loads on the first of them.
    static std::shared_ptr<InAppBrowser> over(web::WebEngineLoader& loader);

    // Whether the engine is there already. Until it is, the first page loads it, which holds the window for a
    // moment (a few hundred milliseconds).
    bool isLoaded() const { return !isLoaded_ || isLoaded_(); }
    // A page held to `origin`, or null when there is no engine.
    std::unique_ptr<web::WebPage> makePage(const QUrl& origin) const;

private:
    MakePage makePage_;
    std::function<bool()> isLoaded_;
};
