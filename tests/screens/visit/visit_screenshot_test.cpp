// The visit tab drawn offscreen into PNG files for a person to look at: the built-in page and a published page
// that hides and reorders sections, each at a phone's size and a desktop window's, and the whole built-in page.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "support/screen_harness/screen_window.h"
#include "support/store_arranger.h"
#include "visit_harness.h"

using testsupport::arrange;
using testsupport::ScreenWindow;

namespace visittest {
namespace {

// A still for the published poster: warm light over a dark counter.
QByteArray posterBytes() {
    // The width of 640 is also how drewPicture recognises this poster, so the two have to change
    // together.
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient light(0, 0, 640, 360);
    light.setColorAt(0, QColor("#F3B562"));
    light.setColorAt(1, QColor("#5B2A1C"));
    // The gradient covers the whole image, which is necessary because a new QImage starts with
    // undefined pixels.
    painter.fillRect(image.rect(), light);
    painter.fillRect(QRect(0, 250, 640, 110), QColor("#2B1A12"));
    painter.setBrush(QColor("#E8D8B0"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(80, 200, 150, 70));
    painter.drawEllipse(QRect(330, 190, 190, 80));
    // Painting is finished before the image is encoded, so the PNG holds everything drawn above.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Identity, story and recognition first; hours and large orders hidden; a few texts of the deli's own.
SiteContent publishedContent() {
    // Location is not mentioned and is therefore appended after the film, giving identity, story,
    // recognition, film, location. The fourth recognition entry has both a source and a title,
    // since an entry beyond the built-in three needs both to be shown. The film names a site asset
    // as its poster, so the picture has to come through the image transport.
    SiteContent content = visitPage({
        section(QStringLiteral("identity"),
                {field(QStringLiteral("intro"),
                       QStringLiteral("Chicago-style Italian beef and deli sandwiches, made to order on Main Street."))}),
        section(QStringLiteral("story"), {field(QStringLiteral("title"), QStringLiteral("Three generations of beef"))},
                true, QStringLiteral("featured")),
        section(QStringLiteral("recognition"),
                {field(QStringLiteral("recognition-4-source"), QStringLiteral("MAIN STREET WEEKLY")),
                 field(QStringLiteral("recognition-4-title"), QStringLiteral("Readers' favourite lunch / 2024"))}),
        hidden(QStringLiteral("hours")),
        hidden(QStringLiteral("large-orders")),
        section(QStringLiteral("film"), {field(QStringLiteral("poster"), QStringLiteral("/api/site-assets/film.png")),
                                         field(QStringLiteral("headline"), QStringLiteral("Behind the counter"))}),
    });
    // Without a published headline the identity panel shows this name in capitals, and
    // PublishedPageAtPhoneSize looks for exactly that.
    content.site.name = QStringLiteral("Quenderhof's Deli & Beef");
    content.site.phone = QStringLiteral("+1 (512) 555-0148 ext. 2");
    return content;
}

// A test calls show first, which builds the scene and its window, then saves the picture and
// checks a few of the painted texts. Those checks only make sure the picture shows the intended
// page; its looks are left to a person.
class VisitScreenshot : public ::testing::Test {
protected:
    // The poster loads once the film card is on screen: `waitForPoster` when it is.
    void show(bool published, int width, int height, bool waitForPoster = false) {
        scene = std::make_unique<VisitPlatform>(true, published);
        if (published) {
            // The answer is in place before the content is published and the window shown, so the
            // first poster request already finds it. Any address gets the same picture.
            scene->images.setHandler([](const net::HTTPRequest&) {
                return net::TransportResult(net::HTTPResponse{200, posterBytes(), {{"Content-Type", "image/png"}}});
            });
            // The store holds the published page before the first layout, so the window does not
            // start from the built-in one.
            arrange(scene->store->siteContent, publishedContent());
        }
        window = std::make_unique<ScreenWindow>(testsupport::WindowSize{"visit", width, height, 1}, &scene->executor);
        // The views read the store from the environment, so it has to be there before the root
        // view is shown.
        window->environment().setObject(scene->store);
        window->show(scene->root());
        if (waitForPoster) {
            // The poster arrives through the image cache.
            for (int i = 0; i < 100 && !drewPicture(); ++i) {
                QTest::qWait(20);
                settle();
            }
            // This check does not end the test, so the picture is still saved when the poster is
            // missing.
            EXPECT_TRUE(drewPicture());
        }
    }
    void settle() { window->settle(); }
    bool drewPicture() const {
        for (const auto& command : window->tree().displayList().commands)
            if (const auto* draw = std::get_if<ui::ImageDraw>(&command))
                if (draw->image.width() == 640) return true;
        return false;
    }
    QStringList paintedTexts() const { return window->paintedTexts(); }
    void save(const QString& name, double scale) { EXPECT_FALSE(window->shoot(name, scale).image.isNull()); }

    // The order of these two members matters. Members are destroyed in reverse, so the window goes
    // first, while the executor it points to and the views it shows still exist.
    std::unique_ptr<VisitPlatform> scene;
    std::unique_ptr<ScreenWindow> window;
};

TEST_F(VisitScreenshot, BuiltInPageAtPhoneSize) {
    show(false, 390, 844);
    // Saved before the text checks, so there is a picture to look at even when one of them fails.
    save(QStringLiteral("visit_built_in_phone.png"), 2);
    const QStringList texts = paintedTexts();
    for (const char* expected : {"418 S Main Street", "Directions", "Call the deli", "Group lunch", "Catering",
                                 "WATCH THE DELI FILM"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(VisitScreenshot, BuiltInPageAtDesktopSize) {
    show(false, 1280, 800);
    save(QStringLiteral("visit_built_in_desktop.png"), 1);
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("INSIDE QUENDERHOF'S")));
}

TEST_F(VisitScreenshot, BuiltInWholePage) {
    // A window this tall paints the lower panels without scrolling, which is what lets the texts
    // of hours, large orders, story and recognition be checked at once.
    show(false, 390, 3600);
    save(QStringLiteral("visit_built_in_whole_page.png"), 1);
    const QStringList texts = paintedTexts();
    for (const char* expected : {"CURRENT HOURS", "LUNCHES & EVENTS", "READ THE DELI STORY & SOURCES", "HILL PLATE"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(VisitScreenshot, PublishedPageAtPhoneSize) {
    show(true, 390, 844);
    save(QStringLiteral("visit_published_phone.png"), 2);
    const QStringList texts = paintedTexts();
    // The published name in capitals proves that the page is not the built-in one.
    EXPECT_TRUE(texts.contains(QStringLiteral("QUENDERHOF'S DELI & BEEF")));
    // Large orders is hidden on this page, and its quick tile has to go with it.
    EXPECT_FALSE(texts.contains(QStringLiteral("Group lunch")));
}

TEST_F(VisitScreenshot, PublishedPageAtDesktopSize) {
    show(true, 1280, 800);
    save(QStringLiteral("visit_published_desktop.png"), 1);
    // The published story title, "Three generations of beef", as the panel prints it in capitals.
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("THREE GENERATIONS OF BEEF")));
}

TEST_F(VisitScreenshot, PublishedWholePage) {
    // This shot asks for the poster, since the tall window brings the film card, fourth on this
    // page, onto the screen.
    show(true, 390, 3000, true);
    save(QStringLiteral("visit_published_whole_page.png"), 1);
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("MAIN STREET WEEKLY")));
}

}  // namespace
}  // namespace visittest
