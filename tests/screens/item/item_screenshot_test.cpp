// The item page of a sandwich drawn offscreen into PNG files for a person to look at: a fresh configuration at a
// phone's size, and an edited line on a window tall enough to show the whole page.
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "item_screenshot_scene.h"
#include "support/screen_harness/screen_window.h"
#include "ui/presentation.h"

namespace itemtest {
namespace {

using testsupport::ScreenWindow;
using testsupport::screenshotPath;

class ItemScreenshot : public ::testing::Test {
protected:
    void show(bool editedLine, int height) {
        scene = makeScreenshotScene(editedLine);
        window = std::make_unique<ScreenWindow>(
            testsupport::WindowSize{"tall", ui::HostWindow::kDefaultWidth, height, 2});
        installScene(scene, window->environment());
        window->show(sceneRoot(scene));
    }
    // The page painted the texts a person needs to read to configure the item.
    QStringList paintedTexts() const { return window->paintedTexts(); }

    // The text titled so (the first, or the first in the same button as `beside`).
    const ui::Element* textTitled(const QString& title, const ui::Element* beside = nullptr) const {
        const ui::Element* found = nullptr;
        window->tree().forEachElement([&](const ui::Element& e) {
            if (found || e.kind != ui::NodeKind::text || e.title != title) return;
            if (!beside || buttonOf(&e) == buttonOf(beside)) found = &e;
        });
        return found;
    }
    static const ui::Element* buttonOf(const ui::Element* e) {
        for (; e; e = e->parent)
            if (e->kind == ui::NodeKind::button || e->kind == ui::NodeKind::toggle) return e;
        return nullptr;
    }
    std::uint64_t controlTitled(const QString& title) const {
        const ui::Element* text = textTitled(title);
        const ui::Element* control = text ? buttonOf(text) : nullptr;
        return control ? control->id : 0;
    }

    std::shared_ptr<ScreenshotScene> scene;
    std::unique_ptr<ScreenWindow> window;
};

TEST_F(ItemScreenshot, ANewSandwichAtPhoneSize) {
    show(false, ui::HostWindow::kDefaultHeight);
    const QString path = screenshotPath(QStringLiteral("item_detail_new_sandwich.png"));
    ASSERT_TRUE(window->window().saveScreenshot(path, 2));
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(2 * ui::HostWindow::kDefaultWidth, 2 * ui::HostWindow::kDefaultHeight));
    const QStringList texts = paintedTexts();
    for (const char* expected : {"REUBEN", "BREAD", "CHOOSE 1", "Choose 2 required options"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(ItemScreenshot, AnEditedSandwichWholePage) {
    show(true, 1900);
    const QString path = screenshotPath(QStringLiteral("item_detail_edited_sandwich.png"));
    ASSERT_TRUE(window->window().saveScreenshot(path, 1));
    EXPECT_FALSE(QImage(path).isNull());
    const QStringList texts = paintedTexts();
    for (const char* expected : {"KITCHEN NOTE", "QUANTITY", "Update bag", "Bacon \u00D7 2", "CUSTOMIZE"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(ItemScreenshot, TheConfirmationAfterUpdatingALine) {
    show(true, ui::HostWindow::kDefaultHeight);
    std::optional<std::uint64_t> primary;
    window->tree().forEachElement([&](const ui::Element& e) {
        if (e.kind == ui::NodeKind::text && e.title == QStringLiteral("Update bag"))
            for (const ui::Element* p = &e; p; p = p->parent)
                if (p->kind == ui::NodeKind::button) {
                    primary = p->id;
                    break;
                }
    });
    ASSERT_TRUE(primary.has_value());
    window->tree().activate(*primary);
    window->window().updateNow();
    ASSERT_TRUE(window->window().saveScreenshot(screenshotPath(QStringLiteral("item_detail_bag_updated.png")), 2));
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("BAG UPDATED")));
}

// The keyboard's focus ring on the primary button (the last control: one Shift+Tab from nothing focused), at a
// phone's size and on a desktop-sized window, with the required choices made so that it reads "Add to bag" and
// the total on one baseline.
TEST_F(ItemScreenshot, TheKeyboardFocusOnThePrimaryButtonAtPhoneAndDesktopSize) {
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        show(false, size.height());
        window->window().resize(size);
        window->window().updateNow();
        for (const QString& choice : {QStringLiteral("Rye"), QStringLiteral("Russian dressing")}) {
            ASSERT_TRUE(window->tree().activate(controlTitled(choice))) << choice.toStdString();
            window->window().updateNow();
        }
        const ui::Element* words = textTitled(QStringLiteral("Add to bag"));
        const ui::Element* total = textTitled(QStringLiteral("$12.00"), words);
        ASSERT_TRUE(words && total) << size.width();
        EXPECT_NEAR(words->frame.y + words->text.firstBaseline, total->frame.y + total->text.firstBaseline, 1e-9);
        QTest::keyClick(&window->window(), Qt::Key_Tab, Qt::ShiftModifier);
        window->window().updateNow();
        const auto ring = window->window().focusRing();
        ASSERT_TRUE(ring) << size.width();
        const QString name = QStringLiteral("item_detail_focused_%1x%2.png").arg(size.width()).arg(size.height());
        ASSERT_TRUE(window->window().saveScreenshot(screenshotPath(name), 2));
        // The ring goes around the primary button, at the foot of the window.
        EXPECT_GT(ring->y, size.height() / 2) << size.width();
        EXPECT_LE(ring->maxY(), size.height()) << size.width();
    }
}

}  // namespace
}  // namespace itemtest
