#include "ui/host/host_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "host_test_window.h"
#include "ui/testing/window_test_host.h"
#include "support/ui_host_sample_screen.h"
#include "ui/tree/element.h"

namespace ui {
namespace {

using testsupport::SampleModel;
using testsupport::SampleScreen;

using hosttest::screenshotPath;
using hosttest::settle;

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_shared<SampleModel>();
        window = hosttest::openWindow(model, [] { return Screen<SampleScreen>(); });
        ASSERT_NE(window, nullptr);
    }

    // Texts the window paints, in painting order, that lie at least partly inside the window.
    QStringList paintedTexts() const {
        QStringList texts;
        const Rect bounds{0, 0, double(window->width()), double(window->height())};
        for (const auto& command : window->tree().displayList().commands)
            if (const auto* run = std::get_if<TextRun>(&command); run && run->frame.intersects(bounds))
                texts << run->text;
        return texts;
    }

    // The on-screen text element a person would read or tap, found by what it says.
    const Element* textElement(const QString& text) const {
        const Element* found = nullptr;
        window->tree().forEachElement([&](const Element& e) {
            if (e.kind == NodeKind::text && e.visible && e.title == text) found = &e;
        });
        return found;
    }

    void tap(const QString& text) {
        const Element* target = textElement(text);
        ASSERT_NE(target, nullptr) << text.toStdString();
        const QPoint centre = QPointF(target->frame.midX(), target->frame.midY()).toPoint();
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
        settle(*window);
    }

    QLineEdit* editorWithPlaceholder(const QString& placeholder) const {
        for (auto* edit : window->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->placeholderText() == placeholder) return edit;
        return nullptr;
    }

    void save(const QString& name) { EXPECT_TRUE(window->saveScreenshot(screenshotPath(name), 2)); }

    std::shared_ptr<SampleModel> model;
    std::unique_ptr<HostWindow> window;
};

TEST_F(HostWindowTest, OpensAtPhoneSizeAndPaintsTabsBarAndList) {
    EXPECT_EQ(window->size(), QSize(390, 844));
    const QStringList texts = paintedTexts();
    for (const char* expected : {"Menu", "Saved", "Orders", "Visit", "SANDWICH 0", "Open bag"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;
    // A lazy list paints only what is near the viewport.
    EXPECT_FALSE(texts.contains(QStringLiteral("SANDWICH 99")));
    QLineEdit* search = editorWithPlaceholder(QStringLiteral("Search menu"));
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->hasFocus());  // no field is focused until someone taps one
    EXPECT_EQ(window->tree().focusedField(), std::nullopt);

    const QImage shot = window->screenshot(2);
    EXPECT_EQ(shot.size(), QSize(780, 1688));
    save(QStringLiteral("menu_tab.png"));

    window->resize(600, 700);
    settle(*window);
    EXPECT_EQ(window->tree().windowSize(), (Size{600, 700}));
}

TEST_F(HostWindowTest, WheelScrollsTheListAndKeepsItsOffsetAcrossRebuilds) {
    const Element* first = textElement(QStringLiteral("SANDWICH 0"));
    ASSERT_NE(first, nullptr);
    const QPointF inList(195, first->frame.midY());
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(inList, window->mapToGlobal(inList), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.get(), &wheel);
    }
    settle(*window);
    QStringList texts = paintedTexts();
    EXPECT_FALSE(texts.contains(QStringLiteral("SANDWICH 0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("SANDWICH 12")) || texts.contains(QStringLiteral("SANDWICH 10")));
    const QStringList scrolled = texts;

    model->unrelated.set(1);
    settle(*window);
    EXPECT_EQ(paintedTexts(), scrolled);
    save(QStringLiteral("menu_scrolled.png"));
}

// A notch moves the desktop's number of wheel lines; a touchpad's pixels move as many points.
TEST(HostWindowWheel, ANotchScrollsTheDesktopsStepAndATouchpadItsPixels) {
    auto model = std::make_shared<SampleModel>();
    auto window = hosttest::openWindow(model, [] {
        return ScrollView(VStack({Rectangle().frame(100, 3000)})).id("list");
    });
    ASSERT_NE(window, nullptr);
    std::uint64_t list = 0;
    window->tree().forEachElement([&](const Element& e) {
        if (e.kind == NodeKind::scrollView) list = e.id;
    });
    const auto wheel = [&](QPoint pixels, QPoint angle) {
        const QPointF at(195, 100);
        QWheelEvent event(at, window->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(window.get(), &event);
        settle(*window);
        return window->tree().scrollOffset(list).y;
    };
    EXPECT_DOUBLE_EQ(wheel({}, {0, -120}), QApplication::wheelScrollLines() * 20.0);
    EXPECT_DOUBLE_EQ(wheel({0, -7}, {0, -120}), QApplication::wheelScrollLines() * 20.0 + 7);
    EXPECT_DOUBLE_EQ(wheel({}, {0, 60}), QApplication::wheelScrollLines() * 10.0 + 7);  // half a notch back
}

TEST_F(HostWindowTest, TypingIntoTheSearchFieldUpdatesTheBindingAndSurvivesRebuilds) {
    QLineEdit* search = editorWithPlaceholder(QStringLiteral("Search menu"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("rye"));
    settle(*window);
    EXPECT_EQ(model->search.get(), QStringLiteral("rye"));
    EXPECT_TRUE(search->hasFocus());

    // A rebuild for some other reason keeps the same editor, its focus and its cursor.
    search->setCursorPosition(1);
    model->unrelated.set(2);
    settle(*window);
    EXPECT_EQ(editorWithPlaceholder(QStringLiteral("Search menu")), search);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->cursorPosition(), 1);
    QTest::keyClicks(search, QStringLiteral("X"));
    settle(*window);
    EXPECT_EQ(model->search.get(), QStringLiteral("rXye"));

    // The model changing the text reaches the editor; return submits.
    model->search.set(QStringLiteral("pastrami"));
    settle(*window);
    EXPECT_EQ(search->text(), QStringLiteral("pastrami"));
    QTest::keyClick(search, Qt::Key_Return);
    settle(*window);
    EXPECT_EQ(model->submits.get(), 1);
    save(QStringLiteral("search_typed.png"));
}

TEST_F(HostWindowTest, RebuildsAreCoalescedToOnePerTurn) {
    const auto before = window->updatesPerformed();
    for (int i = 0; i < 10; ++i) model->unrelated.set(100 + i);
    EXPECT_EQ(window->updatesPerformed(), before);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(window->updatesPerformed(), before + 1);
}

TEST_F(HostWindowTest, TappingButtonsPresentsTheSheetAndTheAlertWithAField) {
    tap(QStringLiteral("Open bag"));
    EXPECT_TRUE(model->showSheet.get());
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("Your bag is empty")));
    save(QStringLiteral("sheet.png"));
    tap(QStringLiteral("Close"));
    EXPECT_FALSE(model->showSheet.get());
    EXPECT_FALSE(paintedTexts().contains(QStringLiteral("Your bag is empty")));

    tap(QStringLiteral("Name usual"));
    ASSERT_TRUE(model->showAlert.get());
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("Name this usual")));
    QLineEdit* field = editorWithPlaceholder(QStringLiteral("Usual name"));
    ASSERT_NE(field, nullptr);
    // The search field lies under the alert's dimming: its editor hides and the window paints its text.
    EXPECT_EQ(editorWithPlaceholder(QStringLiteral("Search menu")), nullptr);
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("Search menu")));

    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("Friday club"));
    settle(*window);
    EXPECT_EQ(model->usualName.get(), QStringLiteral("Friday club"));
    save(QStringLiteral("alert_with_field.png"));
    tap(QStringLiteral("Save"));
    EXPECT_EQ(model->savedName.get(), QStringLiteral("Friday club"));
    EXPECT_FALSE(model->showAlert.get());
    EXPECT_EQ(editorWithPlaceholder(QStringLiteral("Usual name")), nullptr);
}

TEST_F(HostWindowTest, APressShowsOnTheButtonAndEndsWhenTheWindowLosesTheMouse) {
    auto dimmed = [this] {
        for (const auto& command : window->tree().displayList().commands)
            if (const auto* o = std::get_if<PushOpacity>(&command); o && o->opacity < 1) return true;
        return false;
    };
    ASSERT_FALSE(dimmed());
    const Element* label = textElement(QStringLiteral("Open bag"));
    ASSERT_NE(label, nullptr);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPointF(label->frame.midX(), label->frame.midY()).toPoint());
    settle(*window);
    EXPECT_TRUE(dimmed());

    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    settle(*window);
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(model->showSheet.get());
}

TEST_F(HostWindowTest, TappingATabSwitchesIt) {
    tap(QStringLiteral("Orders"));
    EXPECT_EQ(model->tab.get(), 2);
    EXPECT_FALSE(paintedTexts().contains(QStringLiteral("SANDWICH 0")));
    // The search field's editor belongs to the hidden tab.
    EXPECT_EQ(editorWithPlaceholder(QStringLiteral("Search menu")), nullptr);
    save(QStringLiteral("orders_tab.png"));
}

// The pointer moving over the window with no button held: the cursor takes the shape the tree asks for there and
// the hovered control is painted again with its hover state; leaving the window ends both.
TEST(HostWindowPointer, ThePointerShowsAHandOverALinkAndTheHoverStateFollowsIt) {
    WindowTestHost w([] {
        return VStack(HAlign::leading, 20, {Link("Website", QUrl("https://example.com/")).padding(12), Button("Bag", [] {})})
            .tint(Color::fromHex(u"#631723"));
    });
    const Rect link = w.find(byText("Website")).frame();
    const std::uint64_t painted = w.window().framesPainted();
    QTest::mouseMove(&w.window(), QPoint(int(link.midX()), int(link.midY())));
    w.settle();
    EXPECT_EQ(w.window().cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(w.tree().hoveredElement());
    QCoreApplication::processEvents();  // the repaint the hover state asked for
    EXPECT_GT(w.window().framesPainted(), painted);

    const Rect bag = w.find(byText("Bag")).frame();
    QTest::mouseMove(&w.window(), QPoint(int(bag.midX()), int(bag.midY())));
    w.settle();
    EXPECT_EQ(w.window().cursor().shape(), Qt::ArrowCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w.window(), &leave);
    w.settle();
    EXPECT_FALSE(w.tree().hoveredElement());
}

}  // namespace
}  // namespace ui
