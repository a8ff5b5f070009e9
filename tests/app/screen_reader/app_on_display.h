#pragma once

// The app program as a process of its own on an X display of its own (Xvfb: the offscreen platform loads no
// accessibility bridge), with its bridge on, so that a test reads and operates it over the test session's
// accessibility bus as a screen reader does. Nothing of the user's: every settings folder is the test's own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace screenreader {

class AppOnDisplay {
public:
    AppOnDisplay() = default;
    ~AppOnDisplay();  // the app first, then the display
    AppOnDisplay(const AppOnDisplay&) = delete;
    AppOnDisplay& operator=(const AppOnDisplay&) = delete;

    // Starts the display; false (with `error`) when it does not come up.
    bool startDisplay(QString& error);
    // The app's environment: this process's, on the display, with its settings, data and cache folders and its
    // single-instance socket under `home`.
    QProcessEnvironment environment(const QString& home) const;
    // Starts the program; its standard error goes to this process's. False (with `error`) when it does not start.
    bool startApp(const QString& program, const QProcessEnvironment& environment, QString& error);
    qint64 appPid() const { return app_.processId(); }
    // The display's name (":12"), once it has started.
    const QString& display() const { return display_; }
    QProcess& app() { return app_; }
    // Asks the app to quit, kills it when it does not.
    void stopApp();

private:
    QProcess xvfb_;
    QProcess app_;
    QString display_;
};

}  // namespace screenreader
