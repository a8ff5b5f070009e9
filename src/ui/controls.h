#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>

#include "ui/animation.h"
#include "ui/binding.h"
#include "ui/environment.h"
#include "ui/node.h"
#include "ui/view.h"
#include "ui/views.h"

namespace ui {

View Button(QString title, std::function<void()> action, ButtonRole role = ButtonRole::none);
View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::none);
// Opens the URL outside the app (through the environment's URL opener).
View Link(QString title, QUrl url);
View Link(View label, QUrl url);
View TextField(QString placeholder, Binding<QString> text, bool growsVertically = false);
View SecureField(QString placeholder, Binding<QString> text);
View Toggle(QString title, Binding<bool> isOn);
View Toggle(View label, Binding<bool> isOn);
View Slider(Binding<double> value, double minimum, double maximum, double step = 0);
View Menu(View label, std::vector<MenuAction> actions);
View ProgressView();
View ProgressView(double fraction);
View DisclosureGroup(Binding<bool> isExpanded, View label, View content);

template <class T>
struct PickerOption {
    T tag;
    QString title;
};

// Segmented or menu picker over tagged options; a selection that matches no tag shows nothing chosen.
template <class T>
View Picker(QString title, Binding<T> selection, std::vector<PickerOption<T>> options,
            PickerStyle style = PickerStyle::menu) {
    auto node = std::make_shared<PickerNode>();
    node->label = Text(std::move(title));
    node->style = style;
    for (const auto& o : options) node->options.push_back(o.title);
    node->selectedIndex = {[selection, options] {
                               const T current = selection.get();
                               for (std::size_t i = 0; i < options.size(); ++i)
                                   if (options[i].tag == current) return int(i);
                               return -1;
                           },
                           [selection, options](int i) {
                               if (i >= 0 && std::size_t(i) < options.size()) selection.set(options[i].tag);
                           }};
    return View(node);
}

// Button styles.
ButtonStyle plainButtonStyle();       // the label as it is, dimmed while pressed
ButtonStyle borderedProminentStyle(); // white label on a tinted rounded rectangle

}  // namespace ui
