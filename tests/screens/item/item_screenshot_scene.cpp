#include "item_screenshot_scene.h"

#include "item_screen_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace itemtest {

struct ScreenshotScene {
    ItemScreen screen;
    MenuItem item = sandwich();
    std::optional<CartLine> line;
};

std::shared_ptr<ScreenshotScene> makeScreenshotScene(bool editedLine) {
    auto scene = std::make_shared<ScreenshotScene>();
    arrange(scene->screen.store->menu, QList<MenuItem>{scene->item});
    if (editedLine) {
        scene->line = lineOf(scene->item, {"rye", "mustard", "swiss", "bacon", "bacon", "no-onion"}, 2,
                             QStringLiteral("Extra crispy, please"));
        arrange(scene->screen.store->cart, QList<CartLine>{*scene->line});
    }
    return scene;
}

void installScene(const std::shared_ptr<ScreenshotScene>& scene, ui::EnvironmentValues& root) {
    root.setObject(scene->screen.store);
}

std::function<ui::View()> sceneRoot(const std::shared_ptr<ScreenshotScene>& scene) {
    return [item = scene->item, line = scene->line] { return ui::NavigationStack(itemDetailScreen(item, line)); };
}

}  // namespace itemtest
