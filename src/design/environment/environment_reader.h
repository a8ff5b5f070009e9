#pragma once

#include <functional>

#include "ui/environment.h"
#include "ui/view.h"

// A view built from the environment it lands in (the text-size setting, the store), rebuilt with it. Plain view
// values cannot see the environment, and a component keeps the arguments it was created with; this one takes its
// content afresh from every rebuild, so a row whose item changed never shows the old one.
ui::View EnvironmentReader(std::function<ui::View(const ui::EnvironmentValues&)> content);
