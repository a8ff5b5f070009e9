#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "ui/binding.h"
#include "ui/graphics/color.h"
#include "ui/graphics/display_list.h"
#include "ui/graphics/font.h"
#include "ui/view.h"

namespace ui {

enum class ButtonRole { none, destructive, cancel };

// What a button style sees when it draws a button.
struct ButtonConfiguration {
    View label;
    bool isPressed = false;
    bool isEnabled = true;
    ButtonRole role = ButtonRole::none;
};
using ButtonStyle = std::function<View(const ButtonConfiguration&)>;

// Closes the presentation (sheet or pushed screen) it was handed out by; does nothing once that
// presentation is gone.
class DismissAction {
public:
    DismissAction() = default;
    explicit DismissAction(std::weak_ptr<std::function<void()>> target) : target_(std::move(target)) {}
    void operator()() const {
        if (auto t = target_.lock()) (*t)();
    }
    bool isActive() const { return !target_.expired(); }

private:
    std::weak_ptr<std::function<void()>> target_;
};

// The readable column's width unless a view sets another.
inline constexpr double defaultReadableWidth = 700;

// How menus and confirmation dialogs look where they drop from their button: a square panel of `background`
// with an outline, texts in `foreground` (a destructive choice in red, the others' marks in the tint).
struct PopoverStyle {
    Color background = Color::white();
    Color foreground = Color::primary();
    Color border = Color::rgb(60, 60, 67, 0.29);
    double borderWidth = 1;
    bool operator==(const PopoverStyle&) const = default;
};

// Values handed down the tree; a modifier overrides them for its subtree.
struct EnvironmentValues {
    Font font = Font::body();
    std::optional<Color> foreground;  // empty: the primary colour
    Color tint = Color::accent();
    bool tintChosen = false;  // set by .tint(): a switch that is on keeps its own green otherwise
    DynamicTypeSize dynamicTypeSize = DynamicTypeSize::large;
    std::optional<int> lineLimit;
    std::optional<int> lineLimitMin;  // a range limit (text fields grow between min and max lines)
    bool reservesSpace = false;
    TextAlignment multilineAlignment = TextAlignment::leading;
    TruncationMode truncation = TruncationMode::tail;
    double lineSpacing = 0;
    double tracking = 0;
    bool isEnabled = true;
    ButtonStyle buttonStyle;
    std::function<void()> submit;          // what a text field's return key does
    std::optional<Binding<bool>> focusBinding;  // the focus flag of the text field inside
    std::optional<Color> promptColor;           // text fields' placeholders
    // Opens a link outside the app; answers whether the system accepted it.
    std::function<bool(const QUrl&)> openURL;
    DismissAction dismiss;
    Color tabBarBackground = Color::rgb(249, 249, 249);
    // From a window this wide on, a tab view's bar is a view switcher along the top of the window, as adaptive
    // desktop apps have it; narrower windows keep the bar along the foot. Empty: always along the foot.
    std::optional<double> tabBarOnTopFrom;
    PopoverStyle popoverStyle;
    // On a window wider than this, tab views and navigation stacks keep their content (and their bars) in a
    // centred column of this width, so lines stay readable; what ignores the safe area (page backgrounds, the
    // fills of bands, scroll views) still reaches the window's sides. Empty: content takes the full width.
    std::optional<double> readableWidth = defaultReadableWidth;

    // Objects handed down by type (the store and the like). Shared and copied only when one is added, so
    // copying the environment for every modifier stays cheap.
    using ObjectList = std::vector<std::pair<std::type_index, std::shared_ptr<ObservableObject>>>;
    std::shared_ptr<const ObjectList> objects;

    template <class T>
    T* object() const {
        if (!objects) return nullptr;
        for (auto it = objects->rbegin(); it != objects->rend(); ++it)
            if (it->first == std::type_index(typeid(T))) return static_cast<T*>(it->second.get());
        return nullptr;
    }
    void addObject(std::type_index type, std::shared_ptr<ObservableObject> obj) {
        auto list = objects ? std::make_shared<ObjectList>(*objects) : std::make_shared<ObjectList>();
        list->emplace_back(type, std::move(obj));
        objects = std::move(list);
    }
    template <class T>
    void setObject(std::shared_ptr<T> obj) {
        addObject(std::type_index(typeid(T)), std::static_pointer_cast<ObservableObject>(std::move(obj)));
    }
    std::size_t objectCount() const { return objects ? objects->size() : 0; }
    Color resolvedForeground() const { return foreground.value_or(Color::primary()); }
    ResolvedFont resolvedFont() const { return ResolvedFont::resolve(font, dynamicTypeSize); }
};

// The environment of what a view tree is building at this moment: a component's body, a button's style, a row a
// lazy stack makes as it needs it, a presentation's content. For helpers that read the environment with no
// component at hand (the design system's theme readers); null outside a build.
const EnvironmentValues* buildingEnvironment();

}  // namespace ui
