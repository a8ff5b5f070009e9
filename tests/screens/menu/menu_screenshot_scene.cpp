/*
 * Builds a Menu view and an in-memory store filled from the catalogue file, and gives a window the
 * pieces it needs to show them. The store goes in through the environment and the view through the
 * root, so a window needs both.
 */
#include "menu_screenshot_scene.h"

#include <QFile>

#include "menu_screen_harness.h"
#include "model/menu/bundled_menu.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace menutest {

struct MenuScene : StoreFixture {
    std::shared_ptr<MenuHomeView> view = std::make_shared<MenuHomeView>();
};

std::shared_ptr<MenuScene> makeMenuScene() {
    auto scene = std::make_shared<MenuScene>();
    // If the file cannot be opened or parsed, the store keeps the menu the fixture gave it, and no
    // error is raised here.
    QFile file(QStringLiteral(QD_CATALOGUE_PATH));
    if (file.open(QIODevice::ReadOnly))
        if (auto items = BundledMenu::loadItems(file.readAll())) arrange(scene->store->menu, *items);
    return scene;
}

void installScene(const std::shared_ptr<MenuScene>& scene, ui::EnvironmentValues& root) {
    root.setObject(scene->store);
}

std::function<ui::View()> sceneRoot(const std::shared_ptr<MenuScene>& scene) {
    // Captures the shared view, so each rebuild shows the same instance that sceneScreen hands to
    // the test.
    return [v = scene->view] {
        return ui::NavigationStack(ui::componentView(std::type_index(typeid(MenuHomeView)), [v] { return v; }, {}, {}));
    };
}

MenuHomeView& sceneScreen(const std::shared_ptr<MenuScene>& scene) { return *scene->view; }

}  // namespace menutest
