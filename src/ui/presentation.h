#pragma once

#include <QString>
#include <any>
#include <utility>
#include <vector>

#include "ui/binding.h"
#include "ui/node.h"
#include "ui/view.h"
#include "ui/views.h"

namespace ui {

// Tabs along the bottom; the selection is the chosen tab's tag.
View TabView(Binding<int> selection, std::vector<Tab> tabs);
// A stack of screens with a navigation bar; screens are pushed by NavigationLink values or by flags.
View NavigationStack(View root);
View navigationLinkAny(View label, std::any value);
template <class T>
View NavigationLink(View label, T value) { return navigationLinkAny(std::move(label), std::any(std::move(value))); }
template <class T>
View NavigationLink(QString title, T value) { return navigationLinkAny(Text(std::move(title)), std::any(std::move(value))); }

}  // namespace ui
