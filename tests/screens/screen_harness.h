#pragma once
// The Saved and Orders screens on an in-memory store, virtual time and deterministic text: the store's harness
// (a scripted ordering service by route, keychain, notifier, push) with the store shared into a test driver.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "design/images/food_image_loader.h"
#include "design/theme/theme_source.h"
#include "store/core/store_harness.h"
#include "support/element_search.h"
#include "support/store_arranger.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace screentest {

using testsupport::arrange;

using namespace storetest;

class ScreenHarness : public StoreHarness {
public:
    // A store on the harness's parts; `notifier` replaces the in-memory one (a notifier that answers later).
    explicit ScreenHarness(notify::Notifier* otherNotifier = nullptr) {
        notify::Notifier& chosen = otherNotifier ? *otherNotifier : static_cast<notify::Notifier&>(notifier);
        shared = std::make_shared<AppStore>(
            Platform{executor, wallClock, transport, defaults, refusingKeychain, chosen, push, opener, *bundle});
        loader = std::make_shared<FoodImageLoader>(transport, *bundle, std::nullopt);
    }
    ~ScreenHarness() {
        host.reset();
        shared.reset();
    }

    AppStore& st() { return *shared; }

    // Shows `content` as the root of a navigation stack with the store handed down, as a tab shows its screen.
    ui::TestHost& show(std::function<ui::View()> content, ui::Size window = {390, 844}) {
        auto s = shared;
        auto l = loader;
        host = std::make_unique<ui::TestHost>(
            executor,
            [s, l, t = theme, content] {
                return ui::NavigationStack(content()).environmentObject(s).environmentObject(l).environmentObject(t);
            },
            window);
        host->settle();
        return *host;
    }
    ui::TestHost& h() { return *host; }

    // Keeps an order with its lookup token, as an earlier checkout left it.
    void keep(const QList<OrderRecord>& orders) {
        for (const OrderRecord& o : orders) putSecure(o.id, QStringLiteral("token-") + o.id);
        arrange(shared->orders, orders);
    }
    static QString orderRoute(const QString& id) { return QStringLiteral("GET orders/") + id; }
    // The service's answer for an order from now on.
    void answer(const QString& id, const QString& status, const QString& payment) {
        service.on(orderRoute(id), ok(orderJSON(id, status, payment)));
    }
    int lookups(const QString& id) const { return service.count(orderRoute(id)); }

    // The levels of the navigation stack: its root and every pushed screen.
    int stackDepth() {
        int depth = 0;
        host->tree().forEachElement([&](const ui::Element& e) {
            if (e.kind == ui::NodeKind::navigationStack && !depth) depth = int(e.children.size());
        });
        return depth;
    }

    // The site theme as the app hands it down: from the store's defaults.
    std::shared_ptr<ThemeSource> theme = std::make_shared<ThemeSource>(defaults);
    std::shared_ptr<AppStore> shared;
    std::shared_ptr<FoodImageLoader> loader;
    std::unique_ptr<ui::TestHost> host;
};

using testsupport::below;
using testsupport::textsBelow;

// Every symbol drawn inside `e`, in order.
inline QStringList symbolsBelow(const ui::Element* e) {
    QStringList names;
    if (!e) return names;
    if (e->kind == ui::NodeKind::symbol) names << e->as<ui::SymbolNode>().name;
    for (const ui::Element* k : e->children) names << symbolsBelow(k);
    return names;
}

// The first symbol inside `e` in drawing order.
inline const ui::Element* firstSymbol(const ui::Element* e) {
    if (!e) return nullptr;
    if (e->kind == ui::NodeKind::symbol) return e;
    for (const ui::Element* k : e->children)
        if (const ui::Element* s = firstSymbol(k)) return s;
    return nullptr;
}

// Whether a symbol of that name is on screen.
inline bool drawsSymbol(ui::TestHost& host, const QString& name) {
    bool found = false;
    host.tree().forEachElement([&](const ui::Element& e) {
        if (e.visible && e.kind == ui::NodeKind::symbol && e.as<ui::SymbolNode>().name == name) found = true;
    });
    return found;
}

// Where the symbol of that name is drawn (the first one on screen).
inline std::optional<ui::Rect> symbolFrame(ui::TestHost& host, const QString& name) {
    std::optional<ui::Rect> frame;
    host.tree().forEachElement([&](const ui::Element& e) {
        if (!frame && e.visible && e.kind == ui::NodeKind::symbol && e.as<ui::SymbolNode>().name == name) frame = e.frame;
    });
    return frame;
}

// The colour of the square tile of `side` points that is painted around a symbol drawn at `symbol`.
inline std::optional<ui::Color> tileColor(ui::TestHost& host, const ui::Rect& symbol, double side) {
    const ui::Point centre{symbol.midX(), symbol.midY()};
    std::optional<ui::Color> found;
    for (const auto& command : host.displayList().commands) {
        const auto* fill = std::get_if<ui::FillShape>(&command);
        if (!fill) continue;
        const ui::Rect& r = fill->shape.rect;
        if (std::abs(r.width - side) > 0.01 || std::abs(r.height - side) > 0.01) continue;
        if (centre.x < r.x || centre.x > r.maxX() || centre.y < r.y || centre.y > r.maxY()) continue;
        if (const auto* c = std::get_if<ui::Color>(&fill->paint)) found = *c;
    }
    return found;
}

inline ui::Color accent() { return ui::Color::fromHex(u"#631723"); }
inline ui::Color foreground() { return ui::Color::fromHex(u"#181A17"); }
inline ui::Color muted() { return foreground().opacity(0.72); }
inline ui::Color green() { return ui::Color(0.16f, 0.37f, 0.23f); }

}  // namespace screentest
