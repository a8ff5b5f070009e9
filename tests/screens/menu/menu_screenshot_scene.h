#pragma once

#include <functional>
#include <memory>

#include "ui/environment.h"
#include "ui/view.h"

class MenuHomeView;

// The Menu tab on the shipped catalogue and an in-memory store, for the offscreen screenshots. Kept apart from
// the store's header so that the window host's header can be read beside it.
namespace menutest {

struct MenuScene;

std::shared_ptr<MenuScene> makeMenuScene();
void installScene(const std::shared_ptr<MenuScene>& scene, ui::EnvironmentValues& root);
std::function<ui::View()> sceneRoot(const std::shared_ptr<MenuScene>& scene);
MenuHomeView& sceneScreen(const std::shared_ptr<MenuScene>& scene);

}  // namespace menutest
