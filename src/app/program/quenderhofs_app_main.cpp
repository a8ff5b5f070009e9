#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/app_icon.h"
#include "app/desktop_platform.h"
#include "app/quenderhofs_app.h"
#include "design/images/deli_logo_image.h"
#include "design/web/in_app_browser.h"
#include "platform/bundle/app_identity.h"
#include "platform/fonts/font_config_warm_up.h"
#include "platform/defaults/user_defaults.h"
#include "platform/links/app_link_arguments.h"
#include "platform/links/single_instance.h"
#include "platform/links/url_opener.h"
#include "platform/runtime/executor.h"
#include "platform/web/web_engine_loader.h"
#include "ui/host/desktop_motion.h"
#include "ui/host/desktop_text_size.h"
#include "ui/host/host_window.h"
#include "ui/host/window_dpi_pin.h"
#include "ui/host/window_placement.h"

namespace {

// What a start with --hand-off answers when no window of the app is open to take its links.
constexpr int kNoWindowOpen = 3;

// The socket of the one window per user: a run may name its own (a local demo beside an installed app).
QString instanceServerName() {
    const QString named = qEnvironmentVariable("QUENDERHOFS_INSTANCE_NAME");
    return named.isEmpty() ? links::SingleInstance::defaultServerName() : named;
}

// A start that only passes its links to the open window and never opens one itself, for scripts that must not
// start a second window (or anything beside it) when one is open. Needs no display.
bool handsOffOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--hand-off") == 0) return true;
    return false;
}

int handOffOnly(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    links::SingleInstance instance(instanceServerName());
    return instance.handOff(QCoreApplication::arguments()) ? 0 : kNoWindowOpen;
}

struct Options {
    QString screenshotPath;
    bool valid = true;
};

Options parseOptions(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--screenshot") {
            if (i + 1 >= arguments.size()) options.valid = false;
            else options.screenshotPath = arguments[++i];
        } else if (argument.startsWith(u"--screenshot=")) {
            options.screenshotPath = argument.mid(13);
        }
    }
    return options;
}

// Writes the window once the start-up sequence has settled (or after a time limit), then quits.
void scheduleScreenshot(ui::HostWindow& window, QuenderhofsAppApp& app, const QString& path, int& exitCode,
                        const qint64& firstFrameMs) {
    auto* poll = new QTimer(&window);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, &window, [&window, &app, path, &exitCode, &firstFrameMs, poll, waited] {
        constexpr qint64 limitMs = 15'000;
        if (window.framesPainted() == 0 || (!app.startupSettled() && waited->elapsed() < limitMs)) return;
        poll->stop();
        delete waited;
        window.updateNow();
        if (window.saveScreenshot(path)) {
            std::printf("Wrote the window to %s (first frame %lld ms after start)\n", qPrintable(path),
                        static_cast<long long>(firstFrameMs));
        } else {
            std::fprintf(stderr, "cannot write the screenshot to %s\n", qPrintable(path));
            exitCode = 1;
        }
        QCoreApplication::quit();
    });
    poll->start(50);
}

// The app's folder in one of the user's places. It keeps the name it had before the app took its desktop id, so
// the window's placement and the downloaded pictures stay where earlier runs kept them.
QString ownFolder(QStandardPaths::StandardLocation place) {
    return QStandardPaths::writableLocation(place) + QStringLiteral("/quenderhofs-deli");
}

}  // namespace

int QuenderhofsAppApp::main(int argc, char** argv) {
    if (handsOffOnly(argc, argv)) return handOffOnly(argc, argv);
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Loading fontconfig takes about as long as starting the application object: it happens meanwhile, not when
    // the window first needs a font.
    fonts::startFontConfigWarmUp();
    // The app enlarges its text for the desktop's text setting itself; the window keeps the desktop's scale.
    ui::WindowDpiPin dpiPin;
    QApplication application(argc, argv);
    dpiPin.applicationStarted();
    // The desktop id names the window (its X11 class and Wayland app id) after the desktop entry, so the desktop
    // shows the entry's name and icon for it.
    QApplication::setApplicationName(bundle::desktopID());
    QApplication::setApplicationDisplayName(QStringLiteral("Quenderhof's Deli"));
    QGuiApplication::setDesktopFileName(bundle::desktopID());
    const QStringList arguments = QCoreApplication::arguments();
    const Options options = parseOptions(arguments);
    if (!options.valid) {
        std::fprintf(stderr, "usage: quenderhofs-deli [--screenshot FILE | --hand-off] [app link ...]\n"
                             "  --hand-off  give the links to the open window and exit; exit status %d when no\n"
                             "              window is open\n", kNoWindowOpen);
        return 2;
    }

    // A screenshot run is a separate look at the window and never hands over to, or takes links from, others.
    const bool single = options.screenshotPath.isEmpty();
    links::SingleInstance instance(instanceServerName());
    if (single) {
        if (instance.handOff(arguments)) return 0;
        if (!instance.listen() && instance.handOff(arguments)) return 0;
    }
    // The built-in logo is in the first frame and takes a while to draw: it is drawn meanwhile (and done with
    // before the application object goes, whatever happens in between).
    prepareBuiltInLogoImage();
    struct LogoDrawn {
        ~LogoDrawn() { (void)builtInLogoImage(); }
    } logoDrawn;

    int exitCode = 0;
    const QList<QSslCertificate> extraCAs = DesktopPlatform::extraCAsFromEnvironment();
    DesktopPlatform desktop(extraCAs, ownFolder(QStandardPaths::GenericCacheLocation));
    {
        const Platform& platform = desktop.platform();
        rt::ExecutorScope executorScope(platform.executor);
        QuenderhofsAppApp app(platform, scenePhaseFrom(QGuiApplication::applicationState()));
        app.launch();
        // The deli's pages open in the in-app browser, whose engine loads with the first of them; its pages trust
        // what the app's own requests trust and keep their cookies in the app's data folder.
        web::WebEngineLoader webEngine(
            web::WebEngineLoader::pluginFilesFor(QCoreApplication::applicationDirPath(),
                                                 QStringLiteral(QD_WEB_ENGINE_PLUGIN_DIR)),
            {extraCAs, ownFolder(QStandardPaths::GenericDataLocation) + QStringLiteral("/web"),
             ownFolder(QStandardPaths::GenericCacheLocation) + QStringLiteral("/web")});

        auto windowOwner = std::make_unique<ui::HostWindow>();
        ui::HostWindow& window = *windowOwner;
        window.setWindowTitle(QStringLiteral("Quenderhof's Deli"));
        window.tree().rootEnvironment().openURL = [&platform](const QUrl& url) { return platform.urlOpener.open(url); };
        window.tree().rootEnvironment().setObject(InAppBrowser::over(webEngine));
        window.setRoot([&app] { return app.windowContent(); });
        // Scrolls, sheets and confirmations move unless the desktop asks for reduced motion (followed while the
        // app runs); a screenshot shows the window settled.
        const auto followMotion = [&window, still = !options.screenshotPath.isEmpty()](bool reduces) {
            window.tree().setMotionEnabled(!reduces && !still);
        };
        followMotion(ui::desktopReducesMotion());
        auto motionWatch = std::make_unique<ui::DesktopMotionWatch>(followMotion);
        // Text takes the desktop's size, and a change of it lays the window out again.
        auto textSizeWatch = ui::followDesktopTextSize(window.tree());
        // The window opens where and as large as it was when it last closed; a screenshot run keeps the
        // default size and leaves the customer's placement alone.
        if (options.screenshotPath.isEmpty())
            new ui::WindowPlacement(window, ownFolder(QStandardPaths::GenericConfigLocation) + QStringLiteral("/window.conf"));

        auto bringToFront = [&window] {
            window.show();
            window.raise();
            window.activateWindow();
        };
        app.appDelegate().onBringToFront = bringToFront;
        instance.onURL = [&app](QString url) { app.openIncomingURL(std::move(url)); };
        instance.onActivated = bringToFront;
        QObject::connect(&application, &QGuiApplication::applicationStateChanged, &window,
                         [&app](Qt::ApplicationState state) { app.scene().phase = scenePhaseFrom(state); });

        qint64 firstFrameMs = -1;
        QObject::connect(&window, &ui::HostWindow::framePainted, &window, [&window, &firstFrameMs, &sinceStart, &platform] {
            if (firstFrameMs >= 0) return;
            firstFrameMs = sinceStart.elapsed();
            // The icon's files are read once the window shows (reading every size took a third of the first
            // frame's time); the desktop shows it a moment later at most.
            QTimer::singleShot(0, &window, [&platform] { QGuiApplication::setWindowIcon(appWindowIcon(platform.bundle)); });
        });
        window.show();
        // Links this start was given go the same way as links handed over later.
        for (const QString& url : links::appLinkArguments(arguments)) app.openIncomingURL(url);
        if (!options.screenshotPath.isEmpty())
            scheduleScreenshot(window, app, options.screenshotPath, exitCode, firstFrameMs);

        const int loopCode = QApplication::exec();
        if (exitCode == 0) exitCode = loopCode;
        instance.onURL = nullptr;
        instance.onActivated = nullptr;
        app.appDelegate().onBringToFront = nullptr;
        // The window and its tasks go first, while the store they work on is still there.
        motionWatch.reset();
        textSizeWatch.reset();
        windowOwner.reset();
        desktop.shutDown();
    }
    return exitCode;
}
