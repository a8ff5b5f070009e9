// The in-app web sheet on a stand-in engine: the page below a bar with Close and the site's host (never the
// destination's title), progress while it loads, a sentence and a way to the browser when it cannot be shown,
// links elsewhere handed to the URL opener, and the page freed when the sheet closes.
#include <gtest/gtest.h>

#include "design/web/first_party_web_sheet.h"
#include "design/web/in_app_browser_view.h"
#include "design_test_support.h"
#include "support/fake_web_pages.h"
#include "ui/testing/test_host.h"
#include "ui/tree/element.h"
#include "ui/ui.h"

namespace {

using namespace ui;
using testsupport::FakeWebPages;
using Sheet = InAppBrowserView;

const QUrl kPage("https://quenderhofs.example/catering.html");

// A button that opens the sheet on the catering page, with the stand-in engine handed down (or none).
struct SheetScreen {
    explicit SheetScreen(bool withEngine = true) {
        host = std::make_unique<TestHost>([this] {
            return Button("Catering", [this] { model->shown = FirstPartyWebDestination("<b>Catering</b>", kPage); })
                .sheet<FirstPartyWebDestination>(bind(model->shown), [](const FirstPartyWebDestination& d) { return d.id(); },
                                                 [](const FirstPartyWebDestination& d) { return View(FirstPartyWebSheet(d)); });
        });
        if (withEngine) host->environment().setObject(pages.browser);
        host->settle();
    }

    void open() { host->tap(byRole(Role::button, "Catering")); }

    // The page's view, as the window would place the engine's widget.
    std::optional<Rect> pageFrame() {
        std::optional<Rect> frame;
        host->tree().forEachElement([&](const Element& e) {
            if (e.kind == NodeKind::platformView && e.placed) frame = e.frame;
        });
        return frame;
    }

    struct Model : ObservableObject {
        Published<std::optional<FirstPartyWebDestination>> shown{this};
    };
    FakeWebPages pages;
    std::shared_ptr<Model> model = std::make_shared<Model>();
    std::unique_ptr<TestHost> host;
};

TEST(FirstPartyWebSheet, ShowsThePageBelowTheBarAndNeverTheTitle) {
    SheetScreen screen;
    screen.open();
    ASSERT_EQ(screen.host->presentationCount(), 1);
    ASSERT_NE(screen.pages.page(), nullptr);
    EXPECT_EQ(screen.pages.made.size(), 1u);
    EXPECT_EQ(screen.pages.page()->origin, kPage);  // held to the page's own site
    EXPECT_EQ(screen.pages.page()->loads, std::vector<QUrl>{kPage});
    EXPECT_TRUE(screen.host->exists(within(byRole(Role::sheet), byText(Sheet::closeTitle))));
    EXPECT_FALSE(screen.host->exists(within(byRole(Role::sheet), byTextContaining("Catering"))));
    EXPECT_TRUE(screen.host->openedURLs().empty());

    const Found close = screen.host->find(byRole(Role::button, Sheet::closeTitle));
    const Found host = screen.host->find(byText("quenderhofs.example"));
    EXPECT_EQ(host.color(), FirstPartyWebSheet::controlTint);
    const auto page = screen.pageFrame();
    ASSERT_TRUE(page);
    EXPECT_GE(page->y, close.frame().maxY());
    EXPECT_DOUBLE_EQ(page->y, host.frame().midY() + 26);  // the 52-point bar's bottom
    EXPECT_DOUBLE_EQ(page->maxY(), 844);
    EXPECT_DOUBLE_EQ(page->width, 390);
    // The bar in its fixed tint, whatever the site's theme.
    bool barTinted = false;
    for (const FillShape& f : designtest::fills(screen.host->displayList()))
        if (designtest::colorOf(f) == FirstPartyWebSheet::barTint && f.shape.rect.maxY() == page->y) barTinted = true;
    EXPECT_TRUE(barTinted);
}

TEST(FirstPartyWebSheet, ProgressShowsAlongTheBarWhileThePageLoads) {
    SheetScreen screen;
    screen.open();
    auto* page = screen.pages.page();
    ASSERT_NE(page, nullptr);
    page->progress(0.4);
    screen.host->settle();
    const Found progress = screen.host->find(byRole(Role::progress));
    EXPECT_DOUBLE_EQ(progress.value(), 0.4);
    EXPECT_NEAR(progress.frame().maxY(), screen.pageFrame()->y, 1);  // along the bar's bottom edge
    page->finish();
    screen.host->settle();
    EXPECT_FALSE(screen.host->exists(byRole(Role::progress)));
    EXPECT_TRUE(screen.pageFrame());
}

TEST(FirstPartyWebSheet, APageThatCannotBeShownIsToldWithAWayToTheBrowser) {
    const struct {
        web::LoadFailure failure;
        QString sentence;
        bool retries;
    } cases[] = {
        {web::LoadFailure::unreachable, Sheet::unreachableSentence, true},
        {web::LoadFailure::untrusted, Sheet::untrustedSentence, false},
        {web::LoadFailure::elsewhere, Sheet::elsewhereSentence, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        SheetScreen screen;
        screen.open();
        screen.pages.page()->fail(c.failure);
        screen.host->settle();
        EXPECT_TRUE(screen.host->exists(byText(c.sentence)));
        EXPECT_FALSE(screen.pageFrame());  // nothing of the engine's shows over the sentence
        EXPECT_FALSE(screen.host->exists(byRole(Role::progress)));
        screen.host->tap(byRole(Role::button, Sheet::openInBrowserTitle));
        ASSERT_EQ(screen.host->openedURLs().size(), 1u);
        EXPECT_EQ(screen.host->openedURLs().back(), kPage);
        EXPECT_EQ(screen.host->exists(byRole(Role::button, Sheet::tryAgainTitle)), c.retries);
        if (!c.retries) continue;
        screen.host->tap(byRole(Role::button, Sheet::tryAgainTitle));
        EXPECT_EQ(screen.pages.page()->loads.size(), 2u);
        EXPECT_FALSE(screen.host->exists(byText(c.sentence)));
        EXPECT_TRUE(screen.pageFrame());
    }
}

TEST(FirstPartyWebSheet, PagesOfOtherSitesGoToTheURLOpener) {
    SheetScreen screen;
    screen.open();
    const QUrl elsewhere("https://maps.example/deli");
    screen.pages.page()->navigateOutside(elsewhere);
    screen.host->settle();
    ASSERT_EQ(screen.host->openedURLs().size(), 1u);
    EXPECT_EQ(screen.host->openedURLs().back(), elsewhere);
    EXPECT_EQ(screen.host->presentationCount(), 1);
    EXPECT_TRUE(screen.pageFrame());
}

TEST(FirstPartyWebSheet, ClosingTheSheetFreesThePage) {
    SheetScreen screen;
    screen.open();
    ASSERT_NE(screen.pages.page(), nullptr);
    screen.host->tap(byRole(Role::button, Sheet::closeTitle));
    EXPECT_EQ(screen.host->presentationCount(), 0);
    EXPECT_FALSE(screen.model->shown.get().has_value());
    EXPECT_EQ(screen.pages.page(), nullptr);

    // Opened again it has a page of its own, and a swipe (or Escape) frees that one too.
    screen.open();
    ASSERT_EQ(screen.pages.made.size(), 2u);
    ASSERT_NE(screen.pages.page(), nullptr);
    screen.host->dismiss();
    EXPECT_EQ(screen.host->presentationCount(), 0);
    EXPECT_EQ(screen.pages.page(), nullptr);
}

TEST(FirstPartyWebSheet, WithoutAnEngineTheBrowserIsOffered) {
    SheetScreen screen(false);
    screen.open();
    EXPECT_TRUE(screen.host->exists(byText(Sheet::unavailableSentence)));
    EXPECT_FALSE(screen.pageFrame());
    screen.host->tap(byRole(Role::button, Sheet::openInBrowserTitle));
    ASSERT_EQ(screen.host->openedURLs().size(), 1u);
    EXPECT_EQ(screen.host->openedURLs().back(), kPage);
    screen.host->tap(byRole(Role::button, Sheet::closeTitle));
    EXPECT_EQ(screen.host->presentationCount(), 0);
}

}  // namespace
