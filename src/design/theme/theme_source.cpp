#include "design/theme/theme_source.h"

#include "ui/environment.h"

defaults::UserDefaults* themeDefaults() {
    const ui::EnvironmentValues* env = ui::buildingEnvironment();
    const ThemeSource* source = env ? env->object<ThemeSource>() : nullptr;
    return source ? &source->store() : nullptr;
}
