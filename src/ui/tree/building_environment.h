#pragma once

#include "ui/environment.h"

namespace ui {

// While it lives, buildingEnvironment() is `env`. The tree puts one around everything that runs a view's code (a
// component's body, an element's build, the window's root, a presentation's content, a lazy row made in layout),
// each with the environment that code sits in; nested builds see their own and hand the outer one back.
class BuildingEnvironment {
public:
    explicit BuildingEnvironment(const EnvironmentValues& env);
    ~BuildingEnvironment();
    BuildingEnvironment(const BuildingEnvironment&) = delete;
    BuildingEnvironment& operator=(const BuildingEnvironment&) = delete;

private:
    const EnvironmentValues* previous_;
};

}  // namespace ui
