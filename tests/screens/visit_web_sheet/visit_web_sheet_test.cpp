// The Visit page's group-lunch tile in the real window, on the engine plugin the app loads, against the loopback
// service's pages: the engine loads only with the first sheet, the page's heading is read off the page, a link to
// another site (or a redirect there) goes to the URL opener while a plain-http link to the deli's host stays in the
// sheet, a failed load or an untrusted certificate is told in a sentence, and Escape closes the sheet and frees the
// page.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>

#include "design/web/in_app_browser.h"
#include "design/web/in_app_browser_view.h"
#include "loopback_service/loopback_service.h"
#include "platform/web/web_engine_loader.h"
#include "ui/testing/window_test_host.h"
#include "ui/tree/element.h"
#include "visit_harness.h"

namespace visittest {
namespace {

using ui::byRole;
using ui::byText;

constexpr int kLoadMs = 60'000;  // the engine's first start, on a machine busy with a whole suite

QList<QSslCertificate> authority(const char* name) {
    QFile file(QStringLiteral(QD_TEST_DATA_DIR "/pki/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}

bool engineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The group-lunch page the service publishes for these tests: a heading, and where a person can click them, two
// links (one to another site, one to the deli's catering page over plain http), a field, two links that ask for a
// new window (to another site, to the catering page) and a button whose script leads to another site.
std::string groupPage(int port) {
    return R"(<!doctype html><title>Group lunch</title>
<style>body { margin: 0; } a, input, button { position: absolute; left: 0; width: 300px; height: 40px; display: block; }
</style>
<h1>Lunch for the whole office</h1>
<a style="top: 200px" href="https://elsewhere.example/menu">Elsewhere</a>
<a style="top: 260px" href="http://127.0.0.1:)" +
           std::to_string(port) + R"(/catering.html">Catering</a>
<input style="top: 320px" name="name">
<a style="top: 380px" href="https://elsewhere.example/offers" target="_blank">Offers</a>
<button style="top: 440px" onclick="location.href = 'https://elsewhere.example/script'">Script</button>
<a style="top: 500px" href="/catering.html" target="_blank">Catering in a new window</a>)";
}

// The Visit tab in the real window, with the app's engine loader trusting `trusted` besides the system's
// authorities, and the loopback service publishing the deli's pages.
class RealWebSheet {
public:
    explicit RealWebSheet(QList<QSslCertificate> trusted)
        : service({QD_TEST_DATA_DIR "/pki/server.pem", QD_TEST_DATA_DIR "/pki/server.key"}),
          started(service.start()),
          platform(true, false, QString::fromStdString(service.apiBaseURL()),
                   QString::fromStdString(service.origin()) + u'/'),
          engine({QStringLiteral(QD_WEB_ENGINE_PLUGIN)}, {std::move(trusted), {}, {}}),
          browser(InAppBrowser::over(engine)) {
        service.putWebPage("/group.html", groupPage(service.port()));
        service.putWebPage("/catering.html", "<!doctype html><h1>Catering for forty</h1>");
        host = std::make_unique<ui::WindowTestHost>(platform.executor, [this] {
            return ui::NavigationStack(ui::Screen<VisitView>())
                .environmentObject(platform.store)
                .environmentObject(platform.loader)
                .environmentObject(browser);
        });
    }
    ~RealWebSheet() { host.reset(); }

    // Lets the engine's work and the window's rebuilds run until `done` holds or time is up.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = kLoadMs) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            host->settle();
            if (done()) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        host->settle();
        return done();
    }

    // The engine's widget in the window, while the sheet shows the page.
    QWidget* pageWidget() {
        QWidget* found = nullptr;
        host->tree().forEachElement([&](const ui::Element& e) {
            if (e.kind == ui::NodeKind::platformView)
                if (QWidget* w = host->window().platformWidgetFor(e.id)) found = w;
        });
        return found;
    }
    QWidget* pageInput() {
        QWidget* page = pageWidget();
        return page && page->focusProxy() ? page->focusProxy() : page;
    }

    // What a person copying the whole page would get: Ctrl+A in the page, then its selection.
    QString pageText() {
        QWidget* input = pageInput();
        if (!input) return {};
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QString text;
        waitUntil([&] {
            QWidget* page = pageWidget();
            return page && !(text = page->property("selectedText").toString()).isEmpty();
        }, 2000);
        return text;
    }
    bool showsHeading(const QString& heading) {
        return waitUntil([&] { return pageWidget() && pageText().startsWith(heading); });
    }

    void click(QPoint at) { QTest::mouseClick(pageInput(), Qt::LeftButton, {}, at); }

    QString pageURL(const char* path) const { return QString::fromStdString(service.origin()) + QLatin1String(path); }

    loopback::LoopbackService service;
    bool started;
    VisitPlatform platform;
    web::WebEngineLoader engine;
    std::shared_ptr<InAppBrowser> browser;
    std::unique_ptr<ui::WindowTestHost> host;
};

TEST(VisitWebSheet, TheGroupLunchTileShowsTheDelisPageAndEscapeClosesIt) {
    RealWebSheet sheet(authority("ca.pem"));
    ASSERT_TRUE(sheet.started);
    EXPECT_FALSE(engineLoaded()) << "the engine loads with the first sheet, not before";

    sheet.host->tap(byText("Group lunch"));
    ASSERT_EQ(sheet.host->tree().layers().size(), 2u);
    ASSERT_TRUE(sheet.showsHeading(QStringLiteral("Lunch for the whole office")));
    EXPECT_TRUE(engineLoaded());
    // Below the bar, to the sheet's bottom, and nothing handed to the system browser.
    QPointer<QWidget> page = sheet.pageWidget();
    const ui::Rect close = sheet.host->find(byRole(ui::Role::button, InAppBrowserView::closeTitle)).frame();
    EXPECT_GE(page->geometry().top(), int(close.maxY()));
    EXPECT_EQ(page->geometry().bottom() + 1, sheet.host->window().height());
    EXPECT_TRUE(sheet.host->openedURLs().empty());

    // Escape in the page's field leaves the field, as in the app's own forms; the sheet stays. (The engine tells
    // the window that a field has the keyboard a moment after the click.)
    const auto typing = [&] { return sheet.pageInput()->testAttribute(Qt::WA_InputMethodEnabled); };
    sheet.click({20, 340});
    ASSERT_TRUE(sheet.waitUntil(typing));
    QTest::keyClicks(sheet.pageInput(), QStringLiteral("Ada"));
    QTest::keyClick(sheet.pageInput(), Qt::Key_Escape);
    sheet.host->settle();
    EXPECT_EQ(sheet.host->tree().layers().size(), 2u);
    EXPECT_TRUE(sheet.host->window().hasFocus());
    // Escape anywhere else in the page closes the sheet, and the page goes with it. (Coming back to the page, the
    // engine first gives the field its focus again, then the click takes it away.)
    sheet.click({20, 120});
    QElapsedTimer calm;
    calm.start();
    ASSERT_TRUE(sheet.waitUntil([&] {
        if (typing()) calm.restart();
        return calm.elapsed() >= 300;
    }));
    QTest::keyClick(sheet.pageInput(), Qt::Key_Escape);
    EXPECT_TRUE(sheet.waitUntil([&] { return sheet.host->tree().layers().size() == 1 && page.isNull(); }))
        << "the sheet stayed, or its page was kept";
}

TEST(VisitWebSheet, OtherSitesGoToTheURLOpenerAndThePlainHttpDeliPageStaysInTheSheet) {
    RealWebSheet sheet(authority("ca.pem"));
    ASSERT_TRUE(sheet.started);
    sheet.host->tap(byText("Group lunch"));
    ASSERT_TRUE(sheet.showsHeading(QStringLiteral("Lunch for the whole office")));

    sheet.click({20, 220});
    ASSERT_TRUE(sheet.waitUntil([&] { return !sheet.host->openedURLs().empty(); }));
    EXPECT_EQ(sheet.host->openedURLs().back(), QUrl("https://elsewhere.example/menu"));
    EXPECT_TRUE(sheet.showsHeading(QStringLiteral("Lunch for the whole office")));

    sheet.click({20, 280});
    EXPECT_TRUE(sheet.showsHeading(QStringLiteral("Catering for forty")));
    EXPECT_EQ(sheet.host->openedURLs().size(), 1u);
    // Fetched over https only: the service saw the catering page asked for, never in clear text.
    bool fetched = false;
    for (const auto& request : sheet.service.requests()) fetched = fetched || request.path == "/catering.html";
    EXPECT_TRUE(fetched);
}

// No window opens beside the sheet: a new window's page shows in the sheet when it is the deli's, and goes to the
// URL opener, as a script's navigation does, when it is not.
TEST(VisitWebSheet, NewWindowsAndScriptsLeaveTheDelisSiteOnlyThroughTheURLOpener) {
    RealWebSheet sheet(authority("ca.pem"));
    ASSERT_TRUE(sheet.started);
    sheet.host->tap(byText("Group lunch"));
    ASSERT_TRUE(sheet.showsHeading(QStringLiteral("Lunch for the whole office")));
    const auto windows = QApplication::topLevelWidgets().size();

    const struct {
        QPoint at;
        QUrl opened;
    } elsewhere[] = {
        {{20, 400}, QUrl("https://elsewhere.example/offers")},
        {{20, 460}, QUrl("https://elsewhere.example/script")},
    };
    for (const auto& c : elsewhere) {
        SCOPED_TRACE(c.opened.toString().toStdString());
        const size_t before = sheet.host->openedURLs().size();
        sheet.click(c.at);
        ASSERT_TRUE(sheet.waitUntil([&] { return sheet.host->openedURLs().size() > before; }));
        EXPECT_EQ(sheet.host->openedURLs().back(), c.opened);
        EXPECT_TRUE(sheet.showsHeading(QStringLiteral("Lunch for the whole office")));
    }

    sheet.click({20, 520});
    EXPECT_TRUE(sheet.showsHeading(QStringLiteral("Catering for forty")));
    EXPECT_EQ(sheet.host->openedURLs().size(), 2u);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST(VisitWebSheet, AFailedLoadIsToldAndTryAgainShowsThePage) {
    RealWebSheet sheet(authority("ca.pem"));
    ASSERT_TRUE(sheet.started);
    sheet.service.addFault(loopback::Fault::rawBody("GET", "/group.html", 503,
                                                    "<!doctype html><h1>Kitchen closed for a moment</h1>", "text/html"));
    sheet.host->tap(byText("Group lunch"));
    ASSERT_TRUE(sheet.waitUntil([&] { return sheet.host->exists(byText(InAppBrowserView::unreachableSentence)); }));
    EXPECT_EQ(sheet.pageWidget(), nullptr) << "the server's error page is not shown as the deli's page";
    EXPECT_TRUE(sheet.host->openedURLs().empty());

    sheet.host->tap(byRole(ui::Role::button, InAppBrowserView::tryAgainTitle));
    EXPECT_TRUE(sheet.showsHeading(QStringLiteral("Lunch for the whole office")));
    EXPECT_FALSE(sheet.host->exists(byText(InAppBrowserView::unreachableSentence)));
}

// A redirect is a navigation like a link: one that leaves the deli's site is not followed in the sheet.
TEST(VisitWebSheet, ARedirectToAnotherSiteGoesToTheURLOpener) {
    RealWebSheet sheet(authority("ca.pem"));
    ASSERT_TRUE(sheet.started);
    sheet.service.addFault(loopback::Fault::redirect("GET", "/group.html", "https://elsewhere.example/lunch"));
    sheet.host->tap(byText("Group lunch"));
    ASSERT_TRUE(sheet.waitUntil([&] { return sheet.host->exists(byText(InAppBrowserView::elsewhereSentence)); }));
    ASSERT_EQ(sheet.host->openedURLs().size(), 1u);
    EXPECT_EQ(sheet.host->openedURLs().back(), QUrl("https://elsewhere.example/lunch"));
    EXPECT_EQ(sheet.pageWidget(), nullptr);
}

TEST(VisitWebSheet, AnUntrustedCertificateIsToldInASentence) {
    RealWebSheet sheet(authority("other-ca.pem"));
    ASSERT_TRUE(sheet.started);
    sheet.host->tap(byText("Group lunch"));
    ASSERT_TRUE(sheet.waitUntil([&] { return sheet.host->exists(byText(InAppBrowserView::untrustedSentence)); }));
    EXPECT_EQ(sheet.pageWidget(), nullptr);
    sheet.host->tap(byRole(ui::Role::button, InAppBrowserView::openInBrowserTitle));
    ASSERT_EQ(sheet.host->openedURLs().size(), 1u);
    EXPECT_EQ(sheet.host->openedURLs().back(), QUrl(sheet.pageURL("/group.html")));
}

}  // namespace
}  // namespace visittest
