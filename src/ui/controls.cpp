#include "ui/controls.h"

namespace ui {

View Button(QString title, std::function<void()> action, ButtonRole role) {
    return Button(Text(std::move(title)), std::move(action), role);
}

View Button(View label, std::function<void()> action, ButtonRole role) {
    auto node = std::make_shared<ButtonNode>();
    node->label = std::move(label);
    node->action = std::move(action);
    node->role = role;
    return View(node);
}

View Link(QString title, QUrl url) { return Link(Text(std::move(title)), std::move(url)); }

View Link(View label, QUrl url) {
    auto node = std::make_shared<LinkNode>();
    node->label = std::move(label);
    node->url = std::move(url);
    return View(node);
}

View TextField(QString placeholder, Binding<QString> text, bool growsVertically) {
    auto node = std::make_shared<TextFieldNode>();
    node->placeholder = std::move(placeholder);
    node->text = std::move(text);
    node->vertical = growsVertically;
    return View(node);
}

View SecureField(QString placeholder, Binding<QString> text) {
    auto node = std::make_shared<TextFieldNode>();
    node->placeholder = std::move(placeholder);
    node->text = std::move(text);
    node->secure = true;
    return View(node);
}

View Toggle(QString title, Binding<bool> isOn) { return Toggle(Text(std::move(title)), std::move(isOn)); }

View Toggle(View label, Binding<bool> isOn) {
    auto node = std::make_shared<ToggleNode>();
    node->label = std::move(label);
    node->isOn = std::move(isOn);
    return View(node);
}

View Slider(Binding<double> value, double minimum, double maximum, double step) {
    auto node = std::make_shared<SliderNode>();
    node->value = std::move(value);
    node->minimum = minimum;
    node->maximum = maximum;
    node->step = step;
    return View(node);
}

View Menu(View label, std::vector<MenuAction> actions) {
    auto node = std::make_shared<MenuNode>();
    node->label = std::move(label);
    node->actions = std::move(actions);
    return View(node);
}

View ProgressView() { return View(std::make_shared<ProgressNode>()); }

View ProgressView(double fraction) {
    auto node = std::make_shared<ProgressNode>();
    node->value = fraction;
    return View(node);
}

View DisclosureGroup(Binding<bool> isExpanded, View label, View content) {
    auto node = std::make_shared<DisclosureNode>();
    node->isExpanded = std::move(isExpanded);
    node->label = std::move(label);
    node->content = std::move(content);
    return View(node);
}

ButtonStyle plainButtonStyle() {
    return [](const ButtonConfiguration& c) { return c.label.opacity(c.isPressed ? 0.6 : 1); };
}

ButtonStyle borderedProminentStyle() {
    return [](const ButtonConfiguration& c) {
        return c.label.foreground(Color::white())
            .padding(EdgeInsets{7, 14, 7, 14})
            .background(RoundedRectangle(8).environment([](EnvironmentValues& e) { e.foreground = e.tint; }))
            .opacity(c.isEnabled ? (c.isPressed ? 0.7 : 1) : 0.4);
    };
}

}  // namespace ui
