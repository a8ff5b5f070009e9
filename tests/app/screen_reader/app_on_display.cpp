#include "app_on_display.h"

#include <QDir>
#include <chrono>

namespace screenreader {

namespace {

// Long enough for a loaded machine running a whole suite beside the test.
constexpr int kStartMs = 30'000;
constexpr auto kDisplayWait = std::chrono::seconds(60);

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(10'000);
    }
}

}  // namespace

AppOnDisplay::~AppOnDisplay() {
    stop(app_);
    stop(xvfb_);
}

bool AppOnDisplay::startDisplay(QString& error) {
    // The display number comes back on the server's output once it accepts connections. No reset when the last
    // client leaves: a test that kills the app and starts it again would otherwise meet a display resetting itself
    // and refusing connections.
    xvfb_.start(QStringLiteral("Xvfb"),
                {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    if (!xvfb_.waitForStarted(kStartMs)) {
        error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + kDisplayWait;
    while (!number.contains('\n') && std::chrono::steady_clock::now() < deadline) {
        xvfb_.waitForReadyRead(500);
        number += xvfb_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        error = QStringLiteral("Xvfb named no display");
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

QProcessEnvironment AppOnDisplay::environment(const QString& home) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.remove("QT_SCALE_FACTOR");
    // The hand-off socket and its lock inside `home` too: a killed app leaves them there, and they go with it.
    env.insert("QUENDERHOFS_INSTANCE_NAME", QDir(home).filePath(QStringLiteral("instance")));
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = QDir(home).filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        env.insert(folder, path);
    }
    return env;
}

bool AppOnDisplay::startApp(const QString& program, const QProcessEnvironment& environment, QString& error) {
    app_.setProcessEnvironment(environment);
    app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_.start(program, {});
    if (app_.waitForStarted(kStartMs)) return true;
    error = QStringLiteral("the app did not start: ") + app_.errorString();
    return false;
}

void AppOnDisplay::stopApp() { stop(app_); }

}  // namespace screenreader
