#pragma once

#include <QString>
#include <memory>

#include "app/notification_center.h"
#include "app/quenderhofs_app_delegate.h"
#include "app/scene_phase.h"
#include "platform/platform.h"
#include "platform/runtime/task.h"
#include "ui/ui.h"

class AppStore;
class FoodImageLoader;
class ThemeSource;

// The program's app: owns the delegate and the one store, describes the window's content, and turns the
// platform's events (scene phases, app links, the two in-app notifications) into store operations. Every
// handler returns at once; the work runs as a task on the main-thread executor. Main thread only.
class QuenderhofsAppApp {
public:
    explicit QuenderhofsAppApp(const Platform& platform, ScenePhase initialPhase = ScenePhase::active);
    ~QuenderhofsAppApp();
    QuenderhofsAppApp(const QuenderhofsAppApp&) = delete;
    QuenderhofsAppApp& operator=(const QuenderhofsAppApp&) = delete;

    // The program: one process per user (a second start hands its app links over and exits), the real platform,
    // the window, and the event loop. Options: --screenshot FILE writes the window to PNG once the start-up
    // sequence has shown the menu, then quits. $QUENDERHOFS_INSTANCE_NAME names another hand-off socket.
    static int main(int argc, char** argv);

    // Launch: the delegate takes the notification and push callbacks.
    void launch();

    QuenderhofsAppDelegate& appDelegate() { return delegate_; }
    NotificationCenter& notificationCenter() { return center_; }
    SceneState& scene() { return *scene_; }
    // The one store: built by makeStore() the first time anything needs it, then kept for the life of the app.
    AppStore& store();
    const std::shared_ptr<AppStore>& sharedStore();
    static std::shared_ptr<AppStore> makeStore(const Platform& platform);

    // ContentView with the store, the site theme's store and the picture loader in its environment, and the
    // handlers attached: the start-up task, the scene-phase handler, and the receivers of the token-change and
    // ready-notification notifications.
    ui::View windowContent();

    // The start-up sequence has shown what it could: state restored, the first menu and site-content refreshes
    // over (a screenshot waits for this).
    bool startupSettled();

    // The start-up sequence, then menu and site content every 60 seconds until the window content goes away.
    rt::Task<void> startupTask();
    // Called on changes only, never for the phase the window starts in.
    void scenePhaseChanged(ScenePhase phase);
    // An app link handed to the window: custom scheme or https, from the command line or another start.
    void openIncomingURL(QString url);
    void handleTokenChange(const AppNotification& notification);
    void handleReadyNotificationTap(const AppNotification& notification);

private:
    class WindowContent;

    const Platform platform_;
    NotificationCenter center_;
    QuenderhofsAppDelegate delegate_;
    std::shared_ptr<SceneState> scene_;
    std::shared_ptr<AppStore> store_;
    // What the design system reads, made from the platform: the theme's tokens in the defaults store, and the
    // pictures of the bundle and the web through the disk cache.
    std::shared_ptr<ThemeSource> theme_;
    std::shared_ptr<FoodImageLoader> imageLoader_;
};
