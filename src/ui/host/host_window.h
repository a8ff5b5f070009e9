#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "ui/host/keyboard_navigation.h"
#include "ui/host/qt_text_metrics.h"
#include "ui/tree/view_tree.h"

class QEvent;

namespace ui {

// The one window the app draws in: paints the laid-out view tree, forwards pointer, wheel and keyboard input
// to it, places native Qt editors over its text fields and shows the widgets of platform views over theirs. Rebuilds asked for during an event-loop turn are
// done once, at the start of the next turn.
class HostWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultWidth = 390;
    static constexpr int kDefaultHeight = 844;
    // The window resizes freely down to a small phone's screen.
    static constexpr int kMinimumWidth = 320;
    static constexpr int kMinimumHeight = 480;

    explicit HostWindow(QWidget* parent = nullptr);
    ~HostWindow() override;

    ViewTree& tree() { return *tree_; }
    const TextMetrics& textMetrics() const { return metrics_; }
    void setRoot(std::function<View()> root);

    // Brings the tree, the editors and the display list up to date now instead of on the next turn.
    void updateNow();
    // The window as a picture at `scale` device pixels per point (0: the screen's, which QT_SCALE_FACTOR sets).
    QImage screenshot(double scale = 0);
    bool saveScreenshot(const QString& path, double scale = 0);

    // The native editor over a text field, while the field is on screen.
    QWidget* editorFor(std::uint64_t fieldId) const;
    // The widget shown for a platform view, while the view is on screen in the topmost layer.
    QWidget* platformWidgetFor(std::uint64_t viewId) const;
    // The control the keyboard focus is on (Tab and Shift+Tab move it), and where its ring is drawn.
    std::optional<std::uint64_t> keyboardFocus() const { return keyboard_->focusedControl(); }
    std::optional<Rect> focusRing() const { return keyboard_->ringRect(); }
    std::uint64_t framesPainted() const { return framesPainted_; }
    std::uint64_t updatesPerformed() const { return updatesPerformed_; }

    QSize sizeHint() const override { return {kDefaultWidth, kDefaultHeight}; }

Q_SIGNALS:
    void framePainted();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Editor {
        QPointer<QWidget> widget;
        bool multiline = false;
    };

    void scheduleUpdate();
    void performUpdate();
    void syncEditors();
    void syncPlatformViews();
    Editor makeEditor(const TextFieldInfo& field);
    void configureEditor(QWidget* widget, const TextFieldInfo& field);
    QRegion visibleRegion(std::uint64_t id, const QRectF& rect) const;
    QRegion roundedClips(const Element* element) const;
    std::uint64_t fieldIdOf(QObject* editor) const;
    // The cursor the tree asks for where the pointer is.
    void followCursor();
    bool escapeInPlatformWidget(QObject* watched, QEvent* event);

    QtTextMetrics metrics_;
    std::unique_ptr<ViewTree> tree_;
    std::unique_ptr<KeyboardNavigation> keyboard_;
    std::unordered_map<std::uint64_t, Editor> editors_;
    std::vector<Rect> editorFrames_;  // fields whose text a shown editor draws
    std::unordered_map<std::uint64_t, QPointer<QWidget>> platformWidgets_;  // shown ones, by view
    std::vector<QPointer<QWidget>> adopted_;  // every platform widget placed in the window so far
    class EventWatch;
    std::unique_ptr<EventWatch> keyWatch_;  // Escape on its way into a platform widget
    bool updatePosted_ = false;
    bool syncing_ = false;
    Size laidOutSize_{-1, -1};
    PointerCursor cursor_ = PointerCursor::arrow;
    std::uint64_t framesPainted_ = 0;
    std::uint64_t updatesPerformed_ = 0;
};

}  // namespace ui
