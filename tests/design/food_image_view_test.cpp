/*
 * Checks which pictures, placeholder washes and logos end up in the display list when a food
 * picture or the deli logo is put on a test host. The fixture joins a fake transport, a manual
 * executor and two temporary directories into one loader, and its show() hands that loader to the
 * view through the environment. A remote picture goes from the transport to a worker thread and
 * back through the Qt event loop, so tests that expect one must pump events with waitFor before
 * reading the display list. Pictures are told apart by pixel size alone: 40 x 30 is the download,
 * 12 x 34 the bundled photo, 480 x 480 the logo.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "design/images/deli_logo_view.h"
#include "design/images/food_image.h"
#include "design/images/food_image_loader.h"
#include "design_test_support.h"
#include "platform/runtime/manual_executor.h"
#include "support/fake_transport.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// Pictures drawn, by their pixel size (the logo is 480 x 480).
std::vector<QSize> pictures(const TestHost& host) {
    std::vector<QSize> out;
    for (const auto& c : host.displayList().commands)
        if (auto d = std::get_if<ImageDraw>(&c)) out.push_back(d->image.size());
    return out;
}

// The placeholder is recognised by its wash, a fill of exactly this colour at 0.42 opacity. A
// change of that colour in the view has to be made here too, or the tests that expect no
// placeholder would pass without checking anything.
bool showsPlaceholder(const TestHost& host) {
    for (const auto& f : designtest::fills(host.displayList()))
        if (designtest::colorOf(f) == Color(0.79f, 0.75f, 0.68f).opacity(0.42)) return true;
    return false;
}

// Decoding and file reads finish on worker threads and come back through the Qt event loop.
template <class Done>
bool waitFor(TestHost& host, Done done) {
    // Each turn first delivers what the workers have posted and then settles the host, so that the
    // condition sees the redrawn display list. The five-second limit turns a result that never
    // comes into a failed expectation rather than a hang.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        host.settle();
    }
    // Asked once more because the loop may have ended on the time limit and not on the condition.
    return done();
}

class FoodImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader's bundle is rooted at this directory, which is how the plain name "reuben"
        // finds the photo. The bytes are PNG although the file is called .jpg, so a local picture
        // must be decoded by its content.
        QDir(resources.path()).mkpath("CataloguePhotos");
        QFile photo(resources.path() + "/CataloguePhotos/reuben.jpg");
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write(designtest::pngBytes({12, 34}, Qt::magenta));
    }

    // The content is copied into the builder, but the loader is reached through the fixture, so a
    // host must not outlive the test. The spacer takes the height left over, and the picture keeps
    // its 92 x 106 frame.
    std::unique_ptr<TestHost> show(View content) {
        return std::make_unique<TestHost>(executor, [this, content] {
            return VStack({content.frame(92, 106).clipped(), Spacer()}).environmentObject(loader);
        });
    }

    designtest::ThemeStore theme;
    // The order of these members matters. The scope needs a constructed executor, and the loader's
    // initialiser reads the transport and both directory paths. Destruction runs in reverse, so
    // the fixture lets go of the loader before the things it was built from.
    rt::ManualExecutor executor;
    rt::ExecutorScope scope{executor};
    testsupport::FakeTransport transport;
    QTemporaryDir resources, caches;
    std::shared_ptr<FoodImageLoader> loader = std::make_shared<FoodImageLoader>(
        transport, bundle::Bundle::withInfo({}, resources.path()), caches.path());
    const QString remote = QStringLiteral("https://deli.example/api/site-assets/reuben.png");
};

// Both hosts share the fixture's loader and cache directory, and the request count staying at 1
// shows that the second picture needed no download. The response calls itself image/jpeg while
// carrying PNG bytes, and it is still drawn.
TEST_F(FoodImageViewTest, ARemotePictureShowsThePlaceholderUntilItArrivesAndComesFromTheCacheNextTime) {
    transport.respond(200, designtest::pngBytes({40, 30}, Qt::red), {{"Content-Type", "image/jpeg"}});
    {
        auto host = show(FoodImage(remote, ContentMode::fill));
        EXPECT_TRUE(showsPlaceholder(*host));
        ASSERT_TRUE(waitFor(*host, [&] { return !showsPlaceholder(*host); }));
        EXPECT_EQ(pictures(*host), std::vector<QSize>{QSize(40, 30)});
        ASSERT_EQ(transport.requests().size(), 1);
        EXPECT_EQ(transport.requests()[0].url, QUrl(remote));
        EXPECT_EQ(transport.requests()[0].timeout, std::chrono::seconds(12));
    }
    // Next time on screen: from the disk cache, no request.
    auto again = show(FoodImage(remote, ContentMode::fit));
    ASSERT_TRUE(waitFor(*again, [&] { return !showsPlaceholder(*again); }));
    EXPECT_EQ(pictures(*again), std::vector<QSize>{QSize(40, 30)});
    EXPECT_EQ(transport.requests().size(), 1);
}

// A 200 status is not enough for a download to be accepted: the body here is HTML and is declared
// as such.
TEST_F(FoodImageViewTest, ARefusedDownloadLeavesThePlaceholder) {
    transport.respond(200, "<html>not here</html>", {{"Content-Type", "text/html"}});
    auto host = show(FoodImage(remote, ContentMode::fill));
    EXPECT_TRUE(waitFor(*host, [&] { return transport.requests().size() == 1 && executor.isIdle(); }));
    // The wait above can end as soon as the request is out and the executor has nothing queued,
    // while a worker may still be busy. These extra turns give a late result the chance to appear
    // before its absence is checked.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        host->settle();
    }
    EXPECT_TRUE(showsPlaceholder(*host));
    EXPECT_TRUE(QDir(caches.path() + "/PublishedSiteImages").isEmpty());
}

// The expectations follow straight after each host is built, without waitFor, so a local picture
// has to be there in the first drawing.
TEST_F(FoodImageViewTest, LocalNamesAndEmptyNamesNeverAskTheNetwork) {
    {
        auto host = show(FoodImage("reuben", ContentMode::fill));
        EXPECT_FALSE(showsPlaceholder(*host));
        EXPECT_EQ(pictures(*host), std::vector<QSize>{QSize(12, 34)});
    }
    {
        // Not a usable remote URL: looked up locally, and there is no such photo.
        auto host = show(FoodImage(remote + "?size=large", ContentMode::fill));
        EXPECT_TRUE(showsPlaceholder(*host));
    }
    {
        auto host = show(FoodImage("", ContentMode::fill));
        EXPECT_TRUE(showsPlaceholder(*host));
        EXPECT_EQ(pictures(*host), std::vector<QSize>{QSize(480, 480)});  // the logo over the wash
    }
    // Work still queued on the executor is run first, so that a request merely scheduled would be
    // counted as well.
    executor.runUntilIdle();
    EXPECT_TRUE(transport.requests().isEmpty());
}

// Shown with no loader handed down (a view on its own), pictures fall back to what needs nothing: the placeholder
// and the logo drawn in, never a download.
TEST_F(FoodImageViewTest, WithoutALoaderHandedDownOnlyThePlaceholderAndTheDrawnLogoShow) {
    // A good response is held ready so that an unwanted download would bring a real picture and
    // not fail unnoticed.
    transport.respond(200, designtest::pngBytes({40, 30}, Qt::red), {{"Content-Type", "image/png"}});
    // The photo for "reuben" does exist in the fixture's resources, but without the loader nothing
    // leads to it, so both names must end in the same drawing.
    for (const QString& name : {remote, QStringLiteral("reuben")}) {
        TestHost host(executor,
                      [name] { return VStack({View(FoodImage(name, ContentMode::fill)).frame(92, 106), Spacer()}); });
        EXPECT_TRUE(showsPlaceholder(host)) << name.toStdString();
        EXPECT_EQ(pictures(host), std::vector<QSize>{QSize(480, 480)});
    }
    TestHost logo(executor, [] { return View(DeliLogoView()); });
    EXPECT_EQ(pictures(logo), std::vector<QSize>{QSize(480, 480)});
    executor.runUntilIdle();
    EXPECT_TRUE(transport.requests().isEmpty());
}

// The remote picture must be on screen before the name changes, otherwise the test could not tell
// that the old 40 x 30 picture is dropped. After a single settle the local 12 x 34 one stands
// alone.
TEST_F(FoodImageViewTest, ANewNameStartsAfreshFromTheLocalPicture) {
    transport.respond(200, designtest::pngBytes({40, 30}, Qt::red), {{"Content-Type", "image/png"}});
    auto name = std::make_shared<QString>(remote);
    TestHost host(executor, [this, name] {
        return VStack({View(FoodImage(*name, ContentMode::fill)).frame(92, 106).clipped(), Spacer()})
            .environmentObject(loader);
    });
    ASSERT_TRUE(waitFor(host, [&] { return pictures(host) == std::vector<QSize>{QSize(40, 30)}; }));
    *name = QStringLiteral("reuben");
    // The builder reads the shared string afresh on a rebuild, but assigning to a plain QString
    // tells the tree nothing, so the rebuild is asked for by hand.
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(pictures(host), std::vector<QSize>{QSize(12, 34)});
}

TEST_F(FoodImageViewTest, TheLogoViewShowsTheCarriedLogoOrThePublishedOne) {
    {
        auto host = show(DeliLogoView());
        EXPECT_TRUE(host->exists(byLabel("Quenderhof's Deli logo")));
        EXPECT_EQ(pictures(*host), std::vector<QSize>{QSize(480, 480)});
        EXPECT_FALSE(showsPlaceholder(*host));
        // The first fill is the one painted first, beneath the logo, which makes it the ground
        // whose colour is checked.
        const auto ground = designtest::fills(host->displayList());
        ASSERT_FALSE(ground.empty());
        EXPECT_EQ(designtest::colorOf(ground[0])->hex(), "#F8CC46");
    }
    {
        // A published logo whose download fails shows the picture placeholder, not the carried logo alone.
        transport.respond(404, "missing", {{"Content-Type", "image/png"}});
        auto host = show(DeliLogoView(QUrl("https://deli.example/api/site-assets/logo.png")));
        EXPECT_TRUE(host->exists(byLabel("Quenderhof's Deli logo")));
        EXPECT_TRUE(waitFor(*host, [&] { return transport.requests().size() == 1; }));
        EXPECT_TRUE(showsPlaceholder(*host));
    }
}

}  // namespace
