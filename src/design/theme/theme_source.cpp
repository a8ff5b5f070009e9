#include "design/theme/theme_source.h"

namespace {
// Main thread only, like every view; a plain pointer is enough.
defaults::UserDefaults* installedStore = nullptr;
}  // namespace

defaults::UserDefaults* themeDefaults() { return installedStore; }

void setThemeDefaults(defaults::UserDefaults* store) { installedStore = store; }

ScopedThemeDefaults::ScopedThemeDefaults(defaults::UserDefaults& store) : previous_(installedStore) {
    installedStore = &store;
}

ScopedThemeDefaults::~ScopedThemeDefaults() { installedStore = previous_; }
