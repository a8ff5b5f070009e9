// The real program on an X server whose DPI GNOME's settings daemon has set: the desktop's text scale enlarges
// the app's text, which the app sizes itself, and not its whole window; a DPI for the whole screen still holds.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>

#include "support/screen_harness/screen_window.h"

namespace {

// A private X server (Xvfb on a free display) with `resources` as its resource database; it keeps them when its
// clients leave.
class XServer {
public:
    explicit XServer(const QByteArray& resources) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) return;
        while (!server_.canReadLine() && server_.waitForReadyRead(5000)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        if (number.isEmpty()) return;
        display_ = QStringLiteral(":") + QString::fromLatin1(number);
        xcb_connection_t* connection = xcb_connect(display_.toLatin1().constData(), nullptr);
        if (!xcb_connection_has_error(connection)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
                                8, resources.size(), resources.constData());
            xcb_aux_sync_free(connection);
        } else {
            display_.clear();
        }
        xcb_disconnect(connection);
    }
    ~XServer() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QString& display() const { return display_; }

private:
    static void xcb_aux_sync_free(xcb_connection_t* connection) {
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    QProcess server_;
    QString display_;
};

// The window the program writes at GNOME's text scale (read through GSettings' key-file store) on an X server
// with that DPI.
QImage programWindow(double textScale, int xServerDpi) {
    XServer x(QByteArrayLiteral("Xft.dpi:\t") + QByteArray::number(xServerDpi) + '\n');
    EXPECT_FALSE(x.display().isEmpty()) << "no X server (Xvfb) to start";
    if (x.display().isEmpty()) return {};
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config/glib-2.0/settings"));
    QFile keyfile(home.filePath(QStringLiteral("config/glib-2.0/settings/keyfile")));
    EXPECT_TRUE(keyfile.open(QIODevice::WriteOnly));
    keyfile.write("[org/gnome/desktop/interface]\ntext-scaling-factor=" + QByteArray::number(textScale) + "\n");
    keyfile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "QT_FONT_DPI", "QT_SCALE_FACTOR", "QUENDERHOFS_TEXT_SIZE", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    environment.insert("DISPLAY", x.display());
    environment.insert("GSETTINGS_BACKEND", "keyfile");
    environment.insert("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    environment.insert("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
    environment.insert("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")));
    QProcess program;
    program.setProcessEnvironment(environment);
    const QString shot = home.filePath(QStringLiteral("window.png"));
    program.start(QStringLiteral(QD_APP_PROGRAM), {QStringLiteral("--screenshot"), shot});
    EXPECT_TRUE(program.waitForFinished(30'000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QImage image(shot);
    image.save(
        testsupport::screenshotPath(QStringLiteral("program_text_%1_dpi_%2.png").arg(textScale).arg(xServerDpi)));
    return image;
}

TEST(ProgramTextScale, TheDesktopsTextScaleEnlargesTheTextAndLeavesTheWindowAtTheScreensScale) {
    struct Case {
        double textScale;
        int dpi;
        QSize window;  // device pixels of the default 390 × 844 window
    };
    const Case cases[] = {
        {1.0, 96, {390, 844}},
        {1.25, 120, {390, 844}},  // "Large Text" in the daemon's DPI: only the text grows
        {2.0, 192, {390, 844}},
        {1.0, 192, {780, 1688}},  // a screen at twice the scale stays twice the scale
        {1.25, 240, {780, 1688}},
        {1.0, 144, {585, 1266}},  // a DPI set by hand (not the daemon's) is Qt's to apply as before
    };
    QImage regular;
    for (const Case& c : cases) {
        const QImage window = programWindow(c.textScale, c.dpi);
        EXPECT_EQ(window.size(), c.window) << c.textScale << " " << c.dpi;
        if (c.textScale == 1.0 && c.dpi == 96) {
            regular = window;
        } else if (window.size() == regular.size()) {
            EXPECT_NE(window, regular) << c.textScale;  // larger text
        }
    }
}

}  // namespace
