#include "ui/host/host_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <cmath>
#include <unordered_set>

#include "ui/host/display_list_painter.h"
#include "ui/host/host_accessibility.h"
#include "ui/host/qt_fonts.h"
#include "ui/tree/element.h"

namespace ui {

namespace {

const QEvent::Type kUpdateEvent = QEvent::Type(QEvent::registerEventType());
const char* const kFieldIdProperty = "qdFieldId";
constexpr int kLineEditMargin = 2;

// A wheel notch scrolls the desktop's number of lines (three unless set otherwise) of this many points, as a
// scroll area of the desktop's own does; a touchpad's pixel distances are taken as they come.
constexpr double kPointsPerWheelLine = 20;

QRectF qtRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Where a field's editor goes. A line edit keeps a fixed 2-pixel margin inside its left and right edges: it is
// widened by that much so its text starts where the laid-out text does.
QRectF editorRect(const TextFieldInfo& field) {
    QRectF r = qtRect(field.frame);
    if (!field.multiline) r.adjust(-kLineEditMargin, 0, kLineEditMargin, 0);
    return r;
}

Point point(const QPointF& p) { return {p.x(), p.y()}; }

void setCursorKeepingPosition(QLineEdit* edit, const QString& text) {
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(std::min(cursor, int(text.size())));
}

void setPlainTextKeepingCursor(QPlainTextEdit* edit, const QString& text) {
    QTextCursor cursor = edit->textCursor();
    const int position = cursor.position();
    edit->setPlainText(text);
    cursor = edit->textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    edit->setTextCursor(cursor);
}

}  // namespace

// Sees the application's events on their way to any object.
class HostWindow::EventWatch final : public QObject {
public:
    explicit EventWatch(std::function<bool(QObject*, QEvent*)> filter) : filter_(std::move(filter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> filter_;
};

HostWindow::HostWindow(QWidget* parent)
    : QWidget(parent),
      tree_(std::make_unique<ViewTree>(metrics_)),
      keyboard_(std::make_unique<KeyboardNavigation>(*this, *tree_)) {
    loadDejaVuFonts();
    installHostAccessibility();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // The pointer moving with no button held shows what it is over (hover states and cursors).
    setMouseTracking(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDefaultWidth, kDefaultHeight);
    // The window itself holds the keyboard focus until a field asks for it; otherwise Qt would hand it to the
    // first editor when the window activates, focusing a field nobody tapped.
    setFocus(Qt::OtherFocusReason);
    tree_->setNeedsUpdateHandler([this] { scheduleUpdate(); });
    if (!tree_->rootEnvironment().openURL)
        tree_->rootEnvironment().openURL = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

HostWindow::~HostWindow() {
    // Editors report focus changes to the tree while they go: let them go first.
    syncing_ = true;
    for (auto& [id, editor] : editors_) delete editor.widget;
    editors_.clear();
    keyWatch_.reset();
    // Platform widgets are their owners' to free, after the window if need be.
    for (const QPointer<QWidget>& widget : adopted_)
        if (widget) {
            widget->hide();
            widget->setParent(nullptr);
        }
}

void HostWindow::setRoot(std::function<View()> root) {
    tree_->setRoot(std::move(root));
    scheduleUpdate();
}

void HostWindow::scheduleUpdate() {
    if (updatePosted_) return;
    updatePosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kUpdateEvent));
}

bool HostWindow::event(QEvent* event) {
    if (event->type() == kUpdateEvent) {
        if (updatePosted_) performUpdate();
        return true;
    }
    // A press that will never see its release (the window lost the mouse) must not leave a button pressed.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::UngrabMouse)
        tree_->pointer(PointerPhase::cancel, {});
    return QWidget::event(event);
}

void HostWindow::updateNow() {
    const Size current{double(width()), double(height())};
    if (updatePosted_ || tree_->needsUpdate() || current != laidOutSize_) performUpdate();
}

void HostWindow::performUpdate() {
    updatePosted_ = false;
    laidOutSize_ = {double(width()), double(height())};
    const std::optional<Rect> ringBefore = keyboard_->ringRect();
    const std::vector<Rect> shownByEditors = editorFrames_;
    tree_->update(laidOutSize_);
    ++updatesPerformed_;
    followCursor();  // the tree may have moved under a still pointer
    keyboard_->updated();
    syncEditors();
    syncPlatformViews();
    notifyHostAccessibility(*this);
    // Only what changed is painted again: the areas whose drawing changed, fields whose editor came or went (the
    // painted text shows where no editor does) and a focus ring that moved.
    QRegion damaged;
    const auto add = [&damaged](const Rect& r) { damaged += qtRect(r).toAlignedRect().adjusted(-3, -3, 3, 3); };
    for (const Rect& r : tree_->takeDamage()) add(r);
    if (shownByEditors != editorFrames_) {
        for (const Rect& r : shownByEditors) add(r);
        for (const Rect& r : editorFrames_) add(r);
    }
    if (const std::optional<Rect> ringAfter = keyboard_->ringRect(); ringAfter != ringBefore) {
        if (ringBefore) add(*ringBefore);
        if (ringAfter) add(*ringAfter);
    }
    if (!damaged.isEmpty()) update(damaged);
}

void HostWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(event->rect(), Qt::white);
    DisplayListPainter::paint(painter, tree_->displayList(), event->rect(), editorFrames_);
    keyboard_->paintRing(painter);
    ++framesPainted_;
    Q_EMIT framePainted();
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scheduleUpdate();
}

void HostWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    keyboard_->pointerPressed(point(event->position()));
    tree_->pointer(PointerPhase::press, point(event->position()));
}

void HostWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        tree_->hover(point(event->position()));
        followCursor();
        return QWidget::mouseMoveEvent(event);
    }
    tree_->pointer(PointerPhase::move, point(event->position()));
}

void HostWindow::leaveEvent(QEvent* event) {
    tree_->hover(std::nullopt);
    followCursor();
    QWidget::leaveEvent(event);
}

void HostWindow::followCursor() {
    const PointerCursor wanted = tree_->cursor();
    if (wanted == cursor_) return;
    cursor_ = wanted;
    switch (wanted) {
    case PointerCursor::pointingHand:
        setCursor(Qt::PointingHandCursor);
        break;
    case PointerCursor::iBeam:
        setCursor(Qt::IBeamCursor);
        break;
    case PointerCursor::arrow:
        unsetCursor();
        break;
    }
}

void HostWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    tree_->pointer(PointerPhase::release, point(event->position()));
}

void HostWindow::wheelEvent(QWheelEvent* event) {
    // The offset grows as the content moves up, the opposite of the wheel's angle.
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * (QApplication::wheelScrollLines() * kPointsPerWheelLine);
    if (event->inverted()) delta = -delta;
    if (tree_->scroll(point(event->position()), -delta.x(), -delta.y()))
        event->accept();
    else
        event->ignore();
}

void HostWindow::keyPressEvent(QKeyEvent* event) {
    // Keys an editor did not use arrive here too (Escape, Return after a field's submit).
    if (keyboard_->keyPress(event)) {
        // A key may move the focus without changing the tree (an arrow in a menu): a screen reader hears it now.
        notifyHostAccessibility(*this);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab, from the window or from an editor: the window's own order, not Qt's widget chain.
bool HostWindow::focusNextPrevChild(bool next) {
    // Qt also asks this when a focused editor is hidden; the window keeps the focus then.
    if (syncing_) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    updateNow();
    const bool moved = keyboard_->moveFocus(next);
    notifyHostAccessibility(*this);
    return moved;
}

// ---- native editors ----

std::uint64_t HostWindow::fieldIdOf(QObject* editor) const {
    return editor->property(kFieldIdProperty).toULongLong();
}

HostWindow::Editor HostWindow::makeEditor(const TextFieldInfo& field) {
    const std::uint64_t id = field.id;
    Editor editor;
    editor.multiline = field.multiline;
    if (field.multiline) {
        auto* edit = new QPlainTextEdit(this);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setTabChangesFocus(true);
        edit->document()->setDocumentMargin(0);
        edit->viewport()->setAutoFillBackground(false);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, id] {
            if (!syncing_) tree_->setText(id, edit->toPlainText());
        });
        editor.widget = edit;
    } else {
        auto* edit = new QLineEdit(this);
        edit->setFrame(false);
        edit->setTextMargins(0, 0, 0, 0);
        edit->setContentsMargins(0, 0, 0, 0);
        connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) { tree_->setText(id, text); });
        connect(edit, &QLineEdit::returnPressed, this, [this, id] { tree_->submit(id); });
        editor.widget = edit;
    }
    editor.widget->setProperty(kFieldIdProperty, QVariant::fromValue<qulonglong>(id));
    editor.widget->setAutoFillBackground(false);
    editor.widget->installEventFilter(this);
    return editor;
}

void HostWindow::configureEditor(QWidget* widget, const TextFieldInfo& field) {
    const QRectF frame = editorRect(field);
    const QRect geometry(QPoint(int(std::floor(frame.left())), int(std::floor(frame.top()))),
                         QPoint(int(std::ceil(frame.right())) - 1, int(std::ceil(frame.bottom())) - 1));
    if (widget->geometry() != geometry) widget->setGeometry(geometry);
    const QFont font = qtFont(field.font);
    if (widget->font() != font) widget->setFont(font);

    QPalette palette = widget->palette();
    const QColor text = DisplayListPainter::qtColor(field.color);
    // The prompt colour the view asks for (or the platform's faint grey), as the painted field shows it.
    const QColor placeholder = DisplayListPainter::qtColor(field.placeholderColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    if (widget->palette() != palette) widget->setPalette(palette);
    widget->setEnabled(field.enabled);

    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->text() != field.text) setCursorKeepingPosition(edit, field.text);
        if (edit->placeholderText() != field.placeholder) edit->setPlaceholderText(field.placeholder);
        edit->setEchoMode(field.secure ? QLineEdit::Password : QLineEdit::Normal);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (edit->toPlainText() != field.text) setPlainTextKeepingCursor(edit, field.text);
        if (edit->placeholderText() != field.placeholder) edit->setPlaceholderText(field.placeholder);
    }
}

// What of a field (or a platform view) a person can see, in window coordinates: inside its scroll views and clips, and only in
// the topmost layer. Every presented layer (sheet, menu, alert) is drawn over a dimmed window, so an editor of
// a lower layer hides and the painted list shows its text, dimmed like everything else there.
QRegion HostWindow::visibleRegion(std::uint64_t id, const QRectF& frame) const {
    const Element* element = tree_->find(id);
    if (element && !element->visible) return {};
    QRectF rect = frame;
    // A clip moves with its rising sheet, as the field inside does.
    if (element && element->clip) rect = rect.intersected(qtRect(*element->clip).translated(0, tree_->loweredBy(id)));
    if (element && !tree_->layers().empty()) {
        const Element* layer = element;
        while (layer->parent) layer = layer->parent;
        if (layer != tree_->layers().back()) return {};
    }
    return QRegion(rect.toAlignedRect());
}

void HostWindow::syncEditors() {
    syncing_ = true;
    const std::vector<TextFieldInfo> fields = tree_->textFields();
    std::unordered_set<std::uint64_t> live;
    QWidget* wantsFocus = nullptr;
    editorFrames_.clear();
    for (const TextFieldInfo& field : fields) {
        live.insert(field.id);
        Editor& editor = editors_[field.id];
        if (!editor.widget || editor.multiline != field.multiline) {
            delete editor.widget;
            editor = makeEditor(field);
        }
        QWidget* widget = editor.widget;
        configureEditor(widget, field);

        const QRegion visible = visibleRegion(field.id, editorRect(field));
        if (visible.isEmpty()) {
            widget->hide();
        } else {
            const QRegion local = visible.translated(-widget->pos());
            if (local == QRegion(widget->rect()))
                widget->clearMask();
            else
                widget->setMask(local);
            widget->show();
            editorFrames_.push_back(field.frame);
        }
        if (field.focused) wantsFocus = widget;
    }

    for (auto it = editors_.begin(); it != editors_.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.widget && it->second.widget->hasFocus()) setFocus(Qt::OtherFocusReason);
        delete it->second.widget;
        it = editors_.erase(it);
    }

    QWidget* current = QApplication::focusWidget();
    if (wantsFocus && current != wantsFocus && wantsFocus->isVisible()) {
        wantsFocus->setFocus(Qt::OtherFocusReason);
    } else if (!wantsFocus && current && current->property(kFieldIdProperty).isValid() && current->parent() == this) {
        setFocus(Qt::OtherFocusReason);
    }
    syncing_ = false;
}

// ---- platform views ----

// A platform view's widget belongs to whoever made it: the window shows it over the view's frame while the view is
// on screen in the topmost layer, clipped like the painted views around it, and only hides it otherwise.
void HostWindow::syncPlatformViews() {
    std::unordered_map<std::uint64_t, QPointer<QWidget>> shown;
    for (const PlatformViewInfo& view : tree_->platformViews()) {
        QWidget* widget = view.widget ? view.widget() : nullptr;
        const QRectF frame = qtRect(view.frame);
        const Element* element = tree_->find(view.id);
        // A widget cannot be drawn see-through: a view faded out all the way shows nothing.
        const bool faded = element && element->opacity <= 0;
        const QRegion visible = widget && !faded ? visibleRegion(view.id, frame) & roundedClips(element) : QRegion();
        if (visible.isEmpty()) continue;
        if (widget->parentWidget() != this) {
            std::erase_if(adopted_, [](const QPointer<QWidget>& w) { return w.isNull(); });
            adopted_.emplace_back(widget);
            widget->setParent(this);
            // Keys go to whatever inside the widget has the focus (the engine's own widgets): the window looks at
            // Escape on its way there.
            if (!keyWatch_) {
                keyWatch_ = std::make_unique<EventWatch>(
                    [this](QObject* watched, QEvent* event) { return escapeInPlatformWidget(watched, event); });
                QCoreApplication::instance()->installEventFilter(keyWatch_.get());
            }
        }
        const QRect geometry(QPoint(int(std::floor(frame.left())), int(std::floor(frame.top()))),
                             QPoint(int(std::ceil(frame.right())) - 1, int(std::ceil(frame.bottom())) - 1));
        if (widget->geometry() != geometry) widget->setGeometry(geometry);
        const QRegion local = visible.translated(-geometry.topLeft());
        if (local == QRegion(widget->rect())) widget->clearMask();
        else widget->setMask(local);
        widget->show();
        shown.emplace(view.id, widget);
    }
    for (const auto& [id, widget] : platformWidgets_) {
        const auto it = shown.find(id);
        if (!widget || (it != shown.end() && it->second == widget)) continue;
        // A hidden widget must not keep the keyboard: the window takes it back, as it does from a field's editor.
        if (widget->isAncestorOf(QApplication::focusWidget()) || widget->hasFocus()) setFocus(Qt::OtherFocusReason);
        widget->hide();
    }
    platformWidgets_ = std::move(shown);
}

// The rounded corners of the clips around a view (a sheet's), which a widget would otherwise square off.
QRegion HostWindow::roundedClips(const Element* element) const {
    QRegion region(rect());
    for (const Element* e = element; e; e = e->parent) {
        if (e->kind != NodeKind::clip || e->as<ClipNode>().cornerRadius <= 0) continue;
        const double radius = e->as<ClipNode>().cornerRadius;
        QPainterPath shape;
        shape.addRoundedRect(qtRect(e->frame), radius, radius);
        region &= QRegion(shape.toFillPolygon().toPolygon());
    }
    return region;
}

QWidget* HostWindow::platformWidgetFor(std::uint64_t viewId) const {
    const auto it = platformWidgets_.find(viewId);
    return it == platformWidgets_.end() ? nullptr : it->second.data();
}

// Escape inside a platform widget: a field there is left first, as the window's own fields are (the keyboard comes
// back to the window and nothing typed is lost); otherwise the key does what it does in the window, closing the
// sheet. The widget never sees it: a page's own use of Escape gives way to the sheet's.
bool HostWindow::escapeInPlatformWidget(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target) return false;
    const bool inside = std::any_of(platformWidgets_.begin(), platformWidgets_.end(), [target](const auto& shown) {
        return shown.second && (shown.second == target || shown.second->isAncestorOf(target));
    });
    if (!inside) return false;
    const bool typing = target->testAttribute(Qt::WA_InputMethodEnabled) ||
                        target->inputMethodQuery(Qt::ImEnabled).toBool();
    setFocus(Qt::OtherFocusReason);
    if (!typing) keyboard_->keyPress(key);
    return true;
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!syncing_ && watched->property(kFieldIdProperty).isValid()) {
        const std::uint64_t id = fieldIdOf(watched);
        if (event->type() == QEvent::FocusIn) {
            if (tree_->focusedField() != id) tree_->setFocus(id);
        } else if (event->type() == QEvent::FocusOut) {
            // Losing the window (another application, a pop-up) keeps the field focused, as on the phone.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                tree_->focusedField() == id)
                tree_->setFocus(std::nullopt);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* HostWindow::editorFor(std::uint64_t fieldId) const {
    const auto it = editors_.find(fieldId);
    return it == editors_.end() ? nullptr : it->second.widget.data();
}

QImage HostWindow::screenshot(double scale) {
    updateNow();
    if (scale <= 0) scale = devicePixelRatioF();
    if (std::abs(scale - devicePixelRatioF()) < 1e-9) return grab().toImage();
    QImage image(QSize(int(std::ceil(width() * scale)), int(std::ceil(height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    render(&image);
    return image;
}

bool HostWindow::saveScreenshot(const QString& path, double scale) {
    return screenshot(scale).save(path, "PNG");
}

}  // namespace ui
