#include "ui/host/display_list_painter.h"

#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/graphics/lru_cache.h"
#include "ui/host/continuous_corners.h"
#include "ui/host/qt_fonts.h"
#include "ui/host/qt_text_metrics.h"
#include "ui/host/shaped_line.h"
#include "ui/host/symbols/symbol_marks.h"

namespace ui {

namespace {

// Device rows drawn at a time: a row of a stroked rectangle makes at most five spans, Qt splits from 96.
constexpr int kBandRows = 16;

QRectF qtRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

QBrush brush(const Paint& paint, const Rect& rect) {
    if (const auto* color = std::get_if<Color>(&paint)) return QBrush(DisplayListPainter::qtColor(*color));
    const auto& g = std::get<LinearGradient>(paint);
    QLinearGradient gradient(QPointF(rect.x + g.startPoint.x * rect.width, rect.y + g.startPoint.y * rect.height),
                             QPointF(rect.x + g.endPoint.x * rect.width, rect.y + g.endPoint.y * rect.height));
    for (const auto& stop : g.stops)
        gradient.setColorAt(std::clamp(stop.location, 0.0, 1.0), DisplayListPainter::qtColor(stop.color));
    return QBrush(gradient);
}

// Decoded bitmaps by file, so a list of photos is not decoded again on every frame.
const QImage& imageFromFile(const QString& path) {
    static LruCache<QString, QImage> cache(128);
    if (const QImage* hit = cache.find(path)) return *hit;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return cache.insert(path, reader.read());
}

Qt::TextElideMode elideMode(TruncationMode mode) {
    switch (mode) {
    case TruncationMode::head: return Qt::ElideLeft;
    case TruncationMode::middle: return Qt::ElideMiddle;
    case TruncationMode::tail: break;
    }
    return Qt::ElideRight;
}

class Executor {
public:
    Executor(QPainter& painter, const QRectF& visible, const std::vector<Rect>& nativeTextFrames)
        : p_(painter), visible_(visible), nativeTextFrames_(nativeTextFrames) {}

    void operator()(const FillShape& c) {
        if (!visibleRect(c.shape.rect)) return;
        const QBrush b = brush(c.paint, c.shape.rect);
        if (b.style() == Qt::SolidPattern && b.color().alpha() == 0) return;
        if (c.shape.kind == ShapeKind::rectangle) {
            const QRectF r = qtRect(c.shape.rect);
            // An opaque colour over whole pixels is copied in, never blended: nothing for Qt to split.
            const bool copied = b.style() == Qt::SolidPattern && b.color().alpha() == 255 && pixelAligned(r);
            inBands(copied ? QRectF() : r, [&] { p_.fillRect(r, b); });
            return;
        }
        p_.setPen(Qt::NoPen);
        p_.setBrush(b);
        p_.drawPath(DisplayListPainter::shapePath(c.shape));
    }

    void operator()(const StrokeShape& c) {
        if (!visibleRect(c.bounds) || c.lineWidth <= 0 || c.color.a <= 0) return;
        QPen pen(DisplayListPainter::qtColor(c.color), c.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        if (c.shape.kind == ShapeKind::rectangle) {
            // Lines no wider than a pixel take Qt's own thin-line path, which a clip would change.
            const QRectF r = qtRect(c.shape.rect);
            const double half = c.lineWidth / 2;
            inBands(c.lineWidth * scale_ > 1 ? r.adjusted(-half, -half, half, half) : QRectF(),
                    [&] { p_.drawRect(r); });
        } else
            p_.drawPath(DisplayListPainter::shapePath(c.shape));
    }

    void operator()(const TextRun& c) {
        if (!visibleRect(c.frame) || c.text.isEmpty()) return;
        if (std::find(nativeTextFrames_.begin(), nativeTextFrames_.end(), c.frame) != nativeTextFrames_.end()) return;
        const auto lines = DisplayListPainter::textLines(c);
        QFont font = qtFont(c.font);
        if (c.tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, c.tracking);
        p_.setFont(font);
        p_.setPen(DisplayListPainter::qtColor(c.color));
        for (const auto& line : lines->lines) {
            double x = c.frame.x;
            if (c.alignment == TextAlignment::center) x += (c.frame.width - line.width) / 2;
            if (c.alignment == TextAlignment::trailing) x += c.frame.width - line.width;
            drawShapedLine(p_, QPointF(x, c.frame.y + line.baseline), line.text);
        }
    }

    void operator()(const ImageDraw& c) {
        if (!visibleRect(c.frame) && !visibleRect(c.imageRect)) return;
        const QImage& image = c.image.isNull() && !c.filePath.isEmpty() ? imageFromFile(c.filePath) : c.image;
        if (image.isNull()) return;
        p_.setRenderHint(QPainter::SmoothPixmapTransform);
        p_.drawImage(qtRect(c.imageRect), image);
    }

    void operator()(const SymbolDraw& c) {
        if (!visibleRect(c.frame)) return;
        SymbolMarks::paint(p_, c.name, qtRect(c.frame), DisplayListPainter::qtColor(c.color),
                           DisplayListPainter::symbolLineWidth(c.weight));
    }

    void operator()(const PushClip& c) {
        p_.save();
        ++depth_;
        if (c.cornerRadius > 0)
            p_.setClipPath(continuousRoundedRect(qtRect(c.rect), c.cornerRadius), Qt::IntersectClip);
        else
            p_.setClipRect(qtRect(c.rect), Qt::IntersectClip);
        clips_.push_back(visible_);
        roundedClips_.push_back(c.cornerRadius > 0);
        visible_ = visible_.intersected(qtRect(c.rect));
    }
    void operator()(const PopClip&) {
        if (clips_.empty()) return;
        visible_ = clips_.back();
        clips_.pop_back();
        roundedClips_.pop_back();
        restore();
    }
    void operator()(const PushOpacity& c) {
        p_.save();
        ++depth_;
        p_.setOpacity(p_.opacity() * std::clamp(c.opacity, 0.0, 1.0));
    }
    void operator()(const PopOpacity&) { restore(); }

    // Leaves the painter as it found it even if the list's pushes and pops do not pair up.
    void finish() {
        while (depth_ > 0) restore();
    }

private:
    // Qt's raster engine hands a blend of 96 or more spans (about one per pixel row and edge) to its thread pool
    // and waits for it: for the few hundred rows of a card or a photo that costs more in waking threads than the
    // blend itself. Drawn through clips of kBandRows device rows each, every blend stays on this thread. A
    // clip of whole pixels only drops spans, so the pixels are the same; not so under a rounded clip (a clip path
    // meets the rectangle differently), nor where a point is not a whole number of pixels: there the shape is
    // drawn at once. An empty `inked` draws at once too.
    template <class Draw>
    void inBands(const QRectF& inked, const Draw& draw) {
        const double rows = inked.height() * scale_;
        const bool rounded = std::find(roundedClips_.begin(), roundedClips_.end(), true) != roundedClips_.end();
        if (inked.isEmpty() || rows <= kBandRows || scale_ <= 0 || rounded) return draw();
        const int step = std::max(1, kBandRows / int(scale_));
        const int top = int(std::floor(inked.top())), bottom = int(std::ceil(inked.bottom()));
        const int left = int(std::floor(inked.left())) - 1, right = int(std::ceil(inked.right())) + 1;
        for (int y = top; y < bottom; y += step) {
            p_.save();
            p_.setClipRect(QRect(left, y, right - left, std::min(step, bottom - y)), Qt::IntersectClip);
            draw();
            p_.restore();
        }
    }
    // Whole device pixels in window points: the painter only scales by a whole number (the device pixel ratio).
    static double integerScale(const QPainter& p) {
        const QTransform t = p.combinedTransform();
        const double s = t.m11();
        if (t.type() > QTransform::TxScale || s != t.m22() || s < 1 || s != std::floor(s) ||
            t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
            return 0;
        return s;
    }
    bool pixelAligned(const QRectF& r) const {
        auto whole = [&](double v) { return v * scale_ == std::floor(v * scale_); };
        return scale_ > 0 && whole(r.left()) && whole(r.top()) && whole(r.right()) && whole(r.bottom());
    }

    bool visibleRect(const Rect& r) const {
        return p_.opacity() > 0 && visible_.intersects(qtRect(r).adjusted(-1, -1, 1, 1));
    }
    void restore() {
        if (depth_ == 0) return;
        --depth_;
        p_.restore();
    }

    QPainter& p_;
    QRectF visible_;
    const std::vector<Rect>& nativeTextFrames_;
    std::vector<QRectF> clips_;
    std::vector<bool> roundedClips_;
    const double scale_ = integerScale(p_);
    int depth_ = 0;
};

}  // namespace

QColor DisplayListPainter::qtColor(const Color& c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                            std::clamp(c.a, 0.f, 1.f));
}

double DisplayListPainter::symbolLineWidth(FontWeight weight) {
    switch (weight) {
    case FontWeight::light: return 0.065;
    case FontWeight::regular: return SymbolMarks::kRegularLineWidth;
    case FontWeight::medium: return 0.095;
    case FontWeight::semibold: return 0.102;
    case FontWeight::bold: return SymbolMarks::kBoldLineWidth;
    case FontWeight::heavy: return 0.125;
    case FontWeight::black: return 0.14;
    }
    return SymbolMarks::kRegularLineWidth;
}

QPainterPath DisplayListPainter::shapePath(const ShapeGeometry& shape) {
    const QRectF r = qtRect(shape.rect);
    QPainterPath path;
    switch (shape.kind) {
    case ShapeKind::rectangle: path.addRect(r); break;
    case ShapeKind::roundedRectangle:
        if (shape.continuousCorners) return continuousRoundedRect(r, shape.cornerRadius);
        path.addRoundedRect(r, shape.cornerRadius, shape.cornerRadius);
        break;
    case ShapeKind::capsule: {
        const double radius = std::min(r.width(), r.height()) / 2;
        path.addRoundedRect(r, radius, radius);
        break;
    }
    case ShapeKind::circle: {
        const double radius = std::min(r.width(), r.height()) / 2;
        path.addEllipse(r.center(), radius, radius);
        break;
    }
    case ShapeKind::ellipse: path.addEllipse(r); break;
    case ShapeKind::path: return shape.path;
    }
    return path;
}

std::shared_ptr<const TextLines> DisplayListPainter::textLines(const TextRun& c) {
    // At a width no wider than the one measured at, the lines measured fit as they are and breaking the text
    // again breaks it the same way, at the cost of shaping it once more; a line cut at its end is cut as
    // measured, which is what the frame was sized for. Other cuts keep another part of the text.
    const TextLayoutOptions options{c.tracking, c.lineSpacing, c.lineLimit};
    const Qt::TextElideMode elide = elideMode(c.truncation);
    constexpr double kSlack = 1e-6;
    if (c.laidOutWidth && *c.laidOutWidth + kSlack >= c.frame.width) {
        auto measured = layoutTextLines(c.text, c.font, options, *c.laidOutWidth);
        if ((!measured->truncated || elide == Qt::ElideRight) && measured->size.width <= c.frame.width + kSlack &&
            measured->size.height <= c.frame.height + kSlack)
            return measured;
    }
    return layoutTextLines(c.text, c.font, options, c.frame.width, c.frame.height, elide);
}

void DisplayListPainter::paint(QPainter& painter, const DisplayList& list, const QRectF& visible,
                               const std::vector<Rect>& nativeTextFrames) {
    // The marks this frame shows that are not built yet are built side by side first (a window's first frame).
    std::vector<std::pair<QString, double>> marks;
    for (const auto& command : list.commands)
        if (const auto* mark = std::get_if<SymbolDraw>(&command); mark && qtRect(mark->frame).intersects(visible))
            marks.emplace_back(mark->name, symbolLineWidth(mark->weight));
    SymbolMarks::prepare(marks);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Executor executor(painter, visible, nativeTextFrames);
    for (const auto& command : list.commands) std::visit(executor, command);
    executor.finish();
    painter.restore();
}

}  // namespace ui
