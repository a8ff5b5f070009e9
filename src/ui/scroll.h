#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/animation.h"
#include "ui/binding.h"
#include "ui/graphics/geometry.h"
#include "ui/view.h"

namespace ui {

// Handed to a scroll reader's content: scrolls the enclosing scroll view to a keyed child.
class ScrollProxy {
public:
    using Sink = std::function<void(std::uint64_t reader, const QString& key, std::optional<UnitPoint> anchor,
                                    std::optional<Animation> animation)>;
    ScrollProxy() = default;
    ScrollProxy(std::weak_ptr<Sink> sink, std::uint64_t reader) : sink_(std::move(sink)), reader_(reader) {}
    // anchor empty: the least scrolling that shows the child whole; top: its top meets the viewport's top.
    // Applied after the next layout, so state changed just before is already in place. An animated scroll moves
    // with the animation of the enclosing withAnimation (the standard one outside it).
    void scrollTo(const QString& key, std::optional<UnitPoint> anchor = std::nullopt, bool animated = false) const;

private:
    std::weak_ptr<Sink> sink_;
    std::uint64_t reader_ = 0;
};

View ScrollView(View content, Axis axis = Axis::vertical, bool showsIndicators = true);
// A vertical scroll view whose position is the key of the keyed child at the top of its viewport.
View ScrollView(View content, Binding<std::optional<QString>> position, bool showsIndicators = true);
View ScrollViewReader(std::function<View(const ScrollProxy&)> content);

}  // namespace ui
