#pragma once

#include "platform/observation/observable.h"

namespace defaults {
class UserDefaults;
}

// Where the site theme is read from: the user-defaults store the site-content writer keeps the theme's tokens in,
// handed down the view tree as an environment object (the app hands down its own store). Readers look tokens up
// in it at every use, so a theme written later shows at the next rebuild.
class ThemeSource final : public observation::ObservableObject {
public:
    // The store must outlive the views that read it.
    explicit ThemeSource(defaults::UserDefaults& store) : store_(store) {}
    defaults::UserDefaults& store() const { return store_; }

private:
    defaults::UserDefaults& store_;
};

// The theme store handed down to the view being built; none outside a build or when none was handed down, and then
// every reader gives its built-in default.
defaults::UserDefaults* themeDefaults();
