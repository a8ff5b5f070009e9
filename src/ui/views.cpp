#include "ui/views.h"

#include <QHash>
#include <QImageReader>

namespace ui {

View Empty() { return View(); }

View Text(QString text) { return View(std::make_shared<TextNode>(std::move(text))); }

namespace {
// Reading a picture's header on every rebuild would touch the disk for every row: remember sizes by path.
QSize naturalSizeOf(const QString& filePath) {
    static QHash<QString, QSize> sizes;
    auto it = sizes.find(filePath);
    if (it != sizes.end()) return *it;
    const QSize size = QImageReader(filePath).size();
    if (size.isValid()) sizes.insert(filePath, size);
    return size;
}
}  // namespace

View Image(QString filePath) {
    auto node = std::make_shared<ImageNode>();
    const QSize size = naturalSizeOf(filePath);
    node->naturalSize = size.isValid() ? Size{double(size.width()), double(size.height())} : Size{};
    node->filePath = std::move(filePath);
    return View(node);
}

View Image(QImage image) {
    auto node = std::make_shared<ImageNode>();
    node->naturalSize = {double(image.width()), double(image.height())};
    node->image = std::move(image);
    return View(node);
}

View SystemImage(QString name) { return View(std::make_shared<SymbolNode>(std::move(name))); }

View PlatformView(std::function<QWidget*()> widget) {
    return View(std::make_shared<PlatformViewNode>(std::move(widget)));
}

View Label(QString title, QString symbol) {
    return HStack(VAlign::center, 6, {SystemImage(std::move(symbol)), Text(std::move(title))});
}

namespace {
View shape(ShapeKind kind, double radius = 0) {
    auto node = std::make_shared<ShapeNode>();
    node->shape = kind;
    node->cornerRadius = radius;
    return View(node);
}

View stack(StackAxis axis, bool lazy, Alignment alignment, std::optional<double> spacing, std::vector<View> children) {
    auto node = std::make_shared<StackNode>();
    node->axis = axis;
    node->lazy = lazy;
    node->alignment = alignment;
    node->spacing = spacing;
    node->children = std::move(children);
    return View(node);
}
}  // namespace

View ColorView(Color color) { return shape(ShapeKind::rectangle).fill(color); }
View Rectangle() { return shape(ShapeKind::rectangle); }
View RoundedRectangle(double cornerRadius) { return shape(ShapeKind::roundedRectangle, cornerRadius); }
View Capsule() { return shape(ShapeKind::capsule); }
View Circle() { return shape(ShapeKind::circle); }
View Ellipse() { return shape(ShapeKind::ellipse); }
View Gradient(LinearGradient gradient) { return shape(ShapeKind::rectangle).fill(std::move(gradient)); }

View Spacer(std::optional<double> minLength) { return View(std::make_shared<SpacerNode>(minLength)); }

View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children) {
    return stack(StackAxis::vertical, false, {alignment, VAlign::center}, spacing, std::move(children));
}
View VStack(HAlign alignment, std::vector<View> children) { return VStack(alignment, std::nullopt, std::move(children)); }
View VStack(std::vector<View> children) { return VStack(HAlign::center, std::nullopt, std::move(children)); }

View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children) {
    return stack(StackAxis::horizontal, false, {HAlign::center, alignment}, spacing, std::move(children));
}
View HStack(VAlign alignment, std::vector<View> children) { return HStack(alignment, std::nullopt, std::move(children)); }
View HStack(std::vector<View> children) { return HStack(VAlign::center, std::nullopt, std::move(children)); }

View EqualWidthHStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children) {
    auto node = std::make_shared<StackNode>();
    node->axis = StackAxis::horizontal;
    node->alignment = {HAlign::center, alignment};
    node->spacing = spacing;
    node->equalLengths = true;
    node->children = std::move(children);
    return View(node);
}

View ZStack(Alignment alignment, std::vector<View> children) {
    return stack(StackAxis::depth, false, alignment, std::nullopt, std::move(children));
}
View ZStack(std::vector<View> children) { return ZStack({}, std::move(children)); }

View LazyVStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children) {
    return stack(StackAxis::vertical, true, {alignment, VAlign::center}, spacing, std::move(children));
}

View LazyVGrid(std::vector<GridItem> columns, HAlign alignment, std::optional<double> spacing,
               std::vector<View> children) {
    auto node = std::make_shared<GridNode>();
    node->columns = std::move(columns);
    node->alignment = alignment;
    node->spacing = spacing;
    node->children = std::move(children);
    return View(node);
}

View ViewThatFits(std::vector<View> children, bool horizontal, bool vertical) {
    auto node = std::make_shared<ViewThatFitsNode>();
    node->children = std::move(children);
    node->horizontal = horizontal;
    node->vertical = vertical;
    return View(node);
}

View AdaptiveStack(bool horizontal, Alignment alignment, std::optional<double> spacing, std::vector<View> children) {
    // One node kind for both axes, so switching keeps every child's identity.
    auto node = std::make_shared<StackNode>(NodeKind::adaptiveStack);
    node->axis = horizontal ? StackAxis::horizontal : StackAxis::vertical;
    node->alignment = alignment;
    node->spacing = spacing;
    node->children = std::move(children);
    return View(node);
}

View EnvironmentReader(std::function<View(const EnvironmentValues&)> content) {
    return View(std::make_shared<EnvironmentReaderNode>(std::move(content)));
}

View Group(std::vector<View> children) { return View(std::make_shared<GroupNode>(std::move(children))); }

const std::vector<View>& GroupNode::allChildren() const {
    if (!rows) return children;
    if (!madeAll_) {
        made_.reserve(rows->size());
        for (std::size_t i = 0; i < rows->size(); ++i) made_.push_back(rows->make(i).id(rows->key(i)));
        madeAll_ = true;
    }
    return made_;
}

View RowsOnDemand(std::shared_ptr<const RowSource> rows) { return View(std::make_shared<GroupNode>(std::move(rows))); }

View IfElse(bool condition, View then, View otherwise) {
    // Two slots of a group, one of them empty: each alternative keeps a slot, and so an identity, of its own.
    if (condition) return Group({std::move(then), View()});
    return Group({View(), std::move(otherwise)});
}

}  // namespace ui
