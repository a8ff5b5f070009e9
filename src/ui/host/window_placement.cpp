/*
 * Carries a window's geometry and maximized flag from one run to the next through an INI file.
 * Attaching a WindowPlacement reads the file, fits the rectangle to the screens present now and
 * applies it to the window. From then on a close event or the application's quit writes the
 * current state back. Loading, storing and fitting work without a window; the member functions
 * join them to the live widget.
 */
#include "ui/host/window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

// Sizes beyond any screen are nonsense from a damaged file, not a window to restore.
constexpr int kLargestSide = 100'000;

// Shared area in pixels; rectangles that miss each other or only touch intersect in an invalid one
// and count 0.
int overlap(const QRect& a, const QRect& b) {
    const QRect shared = a.intersected(b);
    return shared.isValid() ? shared.width() * shared.height() : 0;
}

}  // namespace

QRect placeOnScreens(const QRect& saved, const QList<QRect>& screens, const QSize& minimum) {
    QSize size = saved.size().expandedTo(minimum);
    if (screens.isEmpty()) return QRect(saved.topLeft(), size);

    // The screen it shows on most; none: the primary one, with the window centred there.
    const QRect* screen = nullptr;
    int best = 0;
    for (const QRect& s : screens) {
        const int shared = overlap(QRect(saved.topLeft(), size), s);
        // Strictly greater: on a tie the earlier screen wins, and one that shares nothing is never
        // chosen, which leaves `screen` null.
        if (shared > best) {
            best = shared;
            screen = &s;
        }
    }
    const bool lost = !screen;
    if (lost) screen = &screens.front();

    // The minimum is itself cut to the screen, so the size never exceeds it. The clamps below rely
    // on that: their upper bound must not lie under the lower one.
    size = size.boundedTo(screen->size()).expandedTo(minimum.boundedTo(screen->size()));
    QPoint at = lost ? screen->topLeft() + QPoint((screen->width() - size.width()) / 2, (screen->height() - size.height()) / 2)
                     : saved.topLeft();
    // Wholly on that screen: a window half off the edge has its title bar or its tab bar out of reach.
    at.setX(std::clamp(at.x(), screen->left(), screen->left() + screen->width() - size.width()));
    // With a screen top of 0, height 1080 and a window 700 high, the lowest top is 380, so a saved
    // 600 becomes 380.
    at.setY(std::clamp(at.y(), screen->top(), screen->top() + screen->height() - size.height()));
    return QRect(at, size);
}

WindowPlacement::WindowPlacement(QWidget& window, QString settingsPath)
    : QObject(&window), window_(&window), path_(std::move(settingsPath)) {
    restore();
    window.installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save(); });
}

std::optional<SavedPlacement> WindowPlacement::load(const QString& settingsPath) {
    QSettings settings(settingsPath, QSettings::IniFormat);
    // A file that does not exist is no error to QSettings; the missing width key is what tells
    // that nothing was saved.
    if (settings.status() != QSettings::NoError || !settings.contains(QStringLiteral("window/width"))) return std::nullopt;
    bool ok[4] = {};
    const QRect geometry(settings.value(QStringLiteral("window/x")).toInt(&ok[0]),
                         settings.value(QStringLiteral("window/y")).toInt(&ok[1]),
                         settings.value(QStringLiteral("window/width")).toInt(&ok[2]),
                         settings.value(QStringLiteral("window/height")).toInt(&ok[3]));
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return std::nullopt;
    if (geometry.width() <= 0 || geometry.height() <= 0 || geometry.width() > kLargestSide ||
        geometry.height() > kLargestSide || std::abs(geometry.x()) > kLargestSide || std::abs(geometry.y()) > kLargestSide)
        return std::nullopt;
    return SavedPlacement{geometry, settings.value(QStringLiteral("window/maximized")).toBool()};
}

bool WindowPlacement::store(const QString& settingsPath, const SavedPlacement& placement) {
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("window/x"), placement.geometry.x());
    settings.setValue(QStringLiteral("window/y"), placement.geometry.y());
    settings.setValue(QStringLiteral("window/width"), placement.geometry.width());
    settings.setValue(QStringLiteral("window/height"), placement.geometry.height());
    settings.setValue(QStringLiteral("window/maximized"), placement.maximized);
    // setValue only changes values in memory; sync writes them out, so the status read next covers
    // the write too.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void WindowPlacement::restore() {
    const auto saved = load(path_);
    if (!saved || !window_) return;
    QList<QRect> screens;
    // The primary screen goes first because placeOnScreens falls back to the front of the list.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
    const QRect placed = placeOnScreens(saved->geometry, screens, window_->minimumSize());
    // The content area goes where it was: the window manager puts its frame around it.
    window_->setGeometry(placed);
    // Set after the geometry, so the window has a normal place to return to; the OR keeps its
    // other state flags.
    if (saved->maximized) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

bool WindowPlacement::save() {
    if (!window_) return false;
    const bool maximized = window_->isMaximized();
    // A maximized window keeps the place it goes back to.
    const QRect geometry = maximized ? window_->normalGeometry() : window_->geometry();
    // Without a usable rectangle nothing is written, and the placement stored earlier stays.
    if (!geometry.isValid()) return false;
    return store(path_, {geometry, maximized});
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Saves before the window itself handles the close, while its geometry still stands; the event
    // then goes on as usual, whether or not the save worked.
    if (watched == window_ && event->type() == QEvent::Close) save();
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
