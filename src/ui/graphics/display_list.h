#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "ui/graphics/color.h"
#include "ui/graphics/font.h"
#include "ui/graphics/geometry.h"

namespace ui {

enum class ShapeKind { rectangle, roundedRectangle, capsule, circle, ellipse, path };

// A shape placed in window points. Circles are the largest circle centred in `rect`.
struct ShapeGeometry {
    ShapeKind kind = ShapeKind::rectangle;
    Rect rect;
    double cornerRadius = 0;     // roundedRectangle
    bool continuousCorners = true;
    QPainterPath path;           // kind == path, already in window points
};

struct GradientStop {
    Color color;
    double location = 0;
    bool operator==(const GradientStop&) const = default;
};

struct LinearGradient {
    std::vector<GradientStop> stops;
    UnitPoint startPoint = UnitPoint::top();
    UnitPoint endPoint = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

using Paint = std::variant<Color, LinearGradient>;

struct FillShape {
    ShapeGeometry shape;
    Paint paint;
};

// A stroke drawn entirely inside `bounds`: the painter centres a line of `lineWidth` on `shape`, which core
// has already inset by half the width. Butt caps, miter joins, miter limit 10.
struct StrokeShape {
    ShapeGeometry shape;
    Rect bounds;
    double lineWidth = 1;
    Color color;
};

enum class TextAlignment { leading, center, trailing };
enum class TruncationMode { tail, head, middle };

// Plain text laid out inside `frame` (never rich text).
struct TextRun {
    QString text;
    ResolvedFont font;
    Color color;
    Rect frame;
    TextAlignment alignment = TextAlignment::leading;
    std::optional<int> lineLimit;
    double tracking = 0;
    double lineSpacing = 0;
    TruncationMode truncation = TruncationMode::tail;
    // The width layout measured the text at (infinity: unbounded), when known: drawing takes the lines that
    // measuring made when they fit the frame as they are, instead of breaking the text again.
    std::optional<double> laidOutWidth;
};

enum class ContentMode { fit, fill };

// A bitmap: from a file, or a QImage handed in by the view. `imageRect` is where the whole picture lands
// (it may overflow `frame` for fill); `frame` is the view's frame.
struct ImageDraw {
    QString filePath;
    QImage image;
    Rect frame;
    Rect imageRect;
    std::optional<ContentMode> contentMode;  // empty: not resizable, drawn at its natural size
};

// A named system symbol, drawn by the host as a vector mark filling `frame`.
struct SymbolDraw {
    QString name;
    Color color;
    Rect frame;
    FontWeight weight = FontWeight::regular;
    double pointSize = 17;
};

struct PushClip {
    Rect rect;
    double cornerRadius = 0;
};
struct PopClip {};
struct PushOpacity {
    double opacity = 1;
};
struct PopOpacity {};

using DrawCommand =
    std::variant<FillShape, StrokeShape, TextRun, ImageDraw, SymbolDraw, PushClip, PopClip, PushOpacity, PopOpacity>;

// The painted form of a laid-out tree: commands in painting order, in window points.
struct DisplayList {
    std::vector<DrawCommand> commands;

    template <class T>
    void add(T&& command) { commands.emplace_back(std::forward<T>(command)); }
    void clear() { commands.clear(); }
    std::size_t size() const { return commands.size(); }
};

}  // namespace ui
