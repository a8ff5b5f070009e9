#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace ui {

// Where and how large a window was when it last closed.
struct SavedPlacement {
    QRect geometry;  // the window's content area in desktop coordinates, unmaximized
    bool maximized = false;
    bool operator==(const SavedPlacement&) const = default;
};

// Where a window with that saved placement opens on these screens (their available areas, the primary one
// first): where it was, when that still shows on a screen; moved onto the screen it overlaps most (or the primary
// one, centred, when it overlaps none) when it does not; never smaller than `minimum` nor larger than its screen.
QRect placeOnScreens(const QRect& saved, const QList<QRect>& screens, const QSize& minimum);

// Keeps a window's size and place in a settings file of its own (not the app's data): restores them when
// attached, and saves them whenever the window closes and when the application quits. A file that is missing,
// unreadable or holds nonsense leaves the window as it is.
class WindowPlacement : public QObject {
public:
    WindowPlacement(QWidget& window, QString settingsPath);

    static std::optional<SavedPlacement> load(const QString& settingsPath);
    static bool store(const QString& settingsPath, const SavedPlacement& placement);

    // Saves the window's placement now; false when the file cannot be written.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();

    QPointer<QWidget> window_;
    QString path_;
};

}  // namespace ui
