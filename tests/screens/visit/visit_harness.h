#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "design/images/food_image_loader.h"
#include "design/theme/theme_source.h"
#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/json/value.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/wall_clock.h"
#include "screens/visit/visit_view.h"
#include "store/app_store.h"
#include "support/fake_transport.h"
#include "support/fake_web_pages.h"
#include "support/store_arranger.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace visittest {

using testsupport::arrange;

inline const QString kServiceBase = QStringLiteral("https://order.quenderhofs.test");
inline const QString kWebBase = QStringLiteral("https://www.quenderhofs.test/site/");

inline SiteField field(const QString& id, const QString& value) { return SiteField{id, {}, {}, value, {}}; }

inline SiteSection section(const QString& id, std::vector<SiteField> fields = {}, bool visible = true,
                           std::optional<QString> layout = std::nullopt) {
    SiteSection s;
    s.id = id;
    s.visible = visible;
    s.layout = std::move(layout);
    s.fields = std::move(fields);
    return s;
}

inline SiteSection hidden(const QString& id) { return section(id, {}, false); }

// Site content with one "app-visit" page of these sections.
inline SiteContent visitPage(std::vector<SiteSection> sections) {
    SiteContent content;
    SitePage page;
    page.id = QStringLiteral("app-visit");
    page.sections = std::move(sections);
    content.pages.push_back(std::move(page));
    return content;
}

// An in-memory store, configured or not (with the service and web site given, or the test's own), with its own
// theme store and an image loader whose downloads go to `images` (and, without a caches folder, never happen).
struct VisitPlatform {
    explicit VisitPlatform(bool configured = true, bool downloadsImages = false, const QString& serviceBase = kServiceBase,
                           const QString& webBase = kWebBase) {
        json::Value info = json::Value::object();
        if (configured) {
            info["OrderingAPIBaseURL"] = serviceBase.toStdString();
            info["PublicWebBaseURL"] = webBase.toStdString();
        }
        bundle = bundle::Bundle::withInfo(info);
        store = std::make_shared<AppStore>(
            Platform{executor, wallClock, transport, defaults, keychain, notifier, push, opener, bundle});
        loader = std::make_shared<FoodImageLoader>(images, bundle,
                                                   downloadsImages ? std::optional<QString>(caches.path()) : std::nullopt);
    }

    // The visit tab as the root tab view shows it, with a stand-in engine for its in-app browser.
    std::function<ui::View()> root() {
        return [s = store, l = loader, t = theme, b = webPages.browser] {
            return ui::NavigationStack(ui::Screen<VisitView>())
                .environmentObject(s)
                .environmentObject(l)
                .environmentObject(t)
                .environmentObject(b);
        };
    }

    defaults::MemoryUserDefaults defaults;
    // The site theme as the app hands it down: from the store's defaults.
    std::shared_ptr<ThemeSource> theme = std::make_shared<ThemeSource>(defaults);
    rt::ManualExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::FixedWallClock wallClock{Date{787000000}};
    testsupport::FakeTransport transport;
    testsupport::FakeTransport images;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    bundle::Bundle bundle = bundle::Bundle::withInfo({});
    QTemporaryDir caches;
    std::shared_ptr<AppStore> store;
    std::shared_ptr<FoodImageLoader> loader;
    testsupport::FakeWebPages webPages;
};

// The visit tab on a VisitPlatform, driven by the test driver.
class VisitScreen : public VisitPlatform {
public:
    explicit VisitScreen(bool configured = true, bool downloadsImages = false, ui::Size window = {390, 844})
        : VisitPlatform(configured, downloadsImages) {
        host = std::make_unique<ui::TestHost>(executor, root(), window);
    }
    ~VisitScreen() { host.reset(); }

    ui::TestHost& h() { return *host; }

    void publish(SiteContent content) {
        arrange(store->siteContent, std::move(content));
        host->settle();
    }

    void setTextSize(ui::DynamicTypeSize size) {
        host->environment().dynamicTypeSize = size;
        host->tree().setNeedsRebuild();
        host->settle();
    }

    // The section ids in the order their panels stand on the page.
    QStringList sectionOrder() {
        QStringList ids;
        std::vector<std::pair<double, QString>> found;
        for (const QString& id : VisitView::defaultSectionIDs)
            if (auto panel = host->query(ui::byKey(id))) found.emplace_back(panel->frame().y, id);
        std::sort(found.begin(), found.end());
        for (const auto& [y, id] : found) ids << id;
        return ids;
    }

    // The last URL handed to the system, as text.
    QString lastOpened() const {
        const auto& urls = host->openedURLs();
        return urls.empty() ? QString() : urls.back().toString(QUrl::FullyEncoded);
    }

    // Runs the image loads: decoding and file work come back through the Qt event loop.
    template <class Done>
    bool waitFor(Done done, int timeoutMs = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            host->settle();
        }
        return done();
    }

    std::unique_ptr<ui::TestHost> host;
};

}  // namespace visittest
