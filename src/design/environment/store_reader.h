#pragma once

#include <functional>

#include "ui/environment.h"
#include "ui/view.h"

class AppStore;

// A view built from the application store handed down the tree (and the rest of the environment), rebuilt with
// every change the store publishes. The app always hands the store down; without one nothing is shown.
ui::View StoreReader(std::function<ui::View(AppStore&, const ui::EnvironmentValues&)> content);
