#pragma once

namespace defaults {
class UserDefaults;
}

// The user-defaults store the theme readers look the site theme up in. The app installs its own store once at
// start-up; until then (and in tests that install nothing) every reader gives its built-in default. Readers go
// through this at every use, so a theme written later shows at the next rebuild.
defaults::UserDefaults* themeDefaults();
void setThemeDefaults(defaults::UserDefaults* store);

// Installs a store for as long as it lives and puts the previous one back afterwards (tests, previews).
class ScopedThemeDefaults {
public:
    explicit ScopedThemeDefaults(defaults::UserDefaults& store);
    ~ScopedThemeDefaults();
    ScopedThemeDefaults(const ScopedThemeDefaults&) = delete;
    ScopedThemeDefaults& operator=(const ScopedThemeDefaults&) = delete;

private:
    defaults::UserDefaults* previous_;
};
