#include "store/app_store.h"
#include "app/quenderhofs_app.h"

#include "app/content_view.h"
#include "design/images/food_image_loader.h"
#include "design/theme/theme_source.h"
#include "platform/runtime/task_handle.h"

namespace {

rt::Task<void> ignoringResult(rt::Task<bool> task) { (void)co_await std::move(task); }

// Pictures download only where the platform gives both their transport and a caches folder to keep them in.
std::shared_ptr<FoodImageLoader> makeImageLoader(const Platform& platform) {
    const bool downloads = platform.imageTransport && !platform.cachesDirectory.isEmpty();
    return std::make_shared<FoodImageLoader>(downloads ? *platform.imageTransport : platform.transport,
                                             platform.bundle,
                                             downloads ? std::optional(platform.cachesDirectory) : std::nullopt);
}

}  // namespace

// The window's content as a component, so the receivers live exactly as long as the content does.
class QuenderhofsAppApp::WindowContent final : public ui::Component {
public:
    explicit WindowContent(QuenderhofsAppApp* app)
        : app_(app),
          tokenChanges_(app->center_.addObserver(apnsTokenChanged,
                                                 [app](const AppNotification& n) { app->handleTokenChange(n); })),
          readyTaps_(app->center_.addObserver(readyNotificationOpened, [app](const AppNotification& n) {
              app->handleReadyNotificationTap(n);
          })) {}

    ui::View body() override {
        QuenderhofsAppApp* app = app_;
        const ScenePhase phase = environmentObject<SceneState>().phase.get();
        return ui::Screen<ContentView>()
            .environmentObject(app->sharedStore())
            .task([app] { return app->startupTask(); })
            .onChange<ScenePhase>(phase,
                                  [app](const ScenePhase&, const ScenePhase& now) { app->scenePhaseChanged(now); });
    }

private:
    QuenderhofsAppApp* app_;
    observation::Subscription tokenChanges_;
    observation::Subscription readyTaps_;
};

QuenderhofsAppApp::QuenderhofsAppApp(const Platform& platform, ScenePhase initialPhase)
    : platform_(platform),
      delegate_(platform.defaults, center_),
      scene_(std::make_shared<SceneState>(initialPhase)),
      theme_(std::make_shared<ThemeSource>(platform.defaults)),
      imageLoader_(makeImageLoader(platform)) {}

QuenderhofsAppApp::~QuenderhofsAppApp() = default;

void QuenderhofsAppApp::launch() { delegate_.applicationDidFinishLaunching(platform_.notifier, platform_.push); }

AppStore& QuenderhofsAppApp::store() { return *sharedStore(); }

const std::shared_ptr<AppStore>& QuenderhofsAppApp::sharedStore() {
    if (!store_) store_ = makeStore(platform_);
    return store_;
}

std::shared_ptr<AppStore> QuenderhofsAppApp::makeStore(const Platform& platform) {
    return std::make_shared<AppStore>(platform);
}

ui::View QuenderhofsAppApp::windowContent() {
    return ui::Screen<WindowContent>(this).environmentObject(scene_).environmentObject(theme_).environmentObject(
        imageLoader_);
}

bool QuenderhofsAppApp::startupSettled() {
    AppStore& s = store();
    return s.didRestore() && !s.isRefreshingMenu.get() && !s.isRefreshingSiteContent.get() &&
           s.apiStatus.get() != AppStore::startStatus();
}

rt::Task<void> QuenderhofsAppApp::startupTask() { return store().runStartupTask(); }

void QuenderhofsAppApp::scenePhaseChanged(ScenePhase phase) {
    if (phase == ScenePhase::active) {
        rt::spawn(platform_.executor, store().refreshOnBecomingActive());
        return;
    }
    store().saveContactOnLeavingActive();
}

void QuenderhofsAppApp::openIncomingURL(QString url) {
    rt::spawn(platform_.executor, ignoringResult(store().handleIncomingURL(std::move(url))));
}

void QuenderhofsAppApp::handleTokenChange(const AppNotification&) {
    rt::spawn(platform_.executor, store().syncRemotePushPreferences(std::nullopt));
}

void QuenderhofsAppApp::handleReadyNotificationTap(const AppNotification& notification) {
    if (notification.object.typeId() != QMetaType::QString) return;
    rt::spawn(platform_.executor, store().openOrderFromNotification(notification.object.toString()));
}
