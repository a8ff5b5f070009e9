// Platform views (a web page's widget) in the real window: placed over their frame, hidden where a person could
// not see them, never freed by the window, and Escape inside them closing the sheet as it does elsewhere.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "host_test_window.h"
#include "ui/host/host_window.h"
#include "ui/testing/window_test_host.h"
#include "ui/tree/element.h"
#include "ui/ui.h"

namespace ui {
namespace {

// Stands for a web view: a focusable widget that keeps every key it is given.
class PageWidget : public QWidget {
public:
    PageWidget() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
};

struct PageModel : ObservableObject {
    Published<bool> showSheet{this, false};
    Published<bool> showAlert{this, false};
    Published<bool> pageShown{this, true};
    Published<double> pageOpacity{this, 1};
    QPointer<PageWidget> page = new PageWidget;
    ~PageModel() override { delete page; }
};

// A sheet with a 44-point bar above the page, and an alert the sheet can raise.
class PageScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<PageModel>();
        return Text(QStringLiteral("Visit"))
            .sheet(bind(m.showSheet), [&m] {
                return VStack(HAlign::leading, 0,
                              {
                                  Text(QStringLiteral("Bar")).frame(std::nullopt, 44),
                                  If(m.pageShown.get(), [&m] {
                                      return PlatformView([page = m.page] { return page.data(); })
                                          .opacity(m.pageOpacity.get());
                                  }),
                              })
                    .alert(QStringLiteral("Leave?"), bind(m.showAlert),
                           {AlertAction{QStringLiteral("Stay"), ButtonRole::cancel, {}}});
            });
    }
};

using hosttest::settle;

class HostPlatformViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_shared<PageModel>();
        window = hosttest::openWindow(model, [] { return Screen<PageScreen>(); });
        ASSERT_NE(window, nullptr);
    }

    const Element* pageElement() {
        const Element* found = nullptr;
        window->tree().forEachElement([&](const Element& e) {
            if (e.kind == NodeKind::platformView) found = &e;
        });
        return found;
    }

    std::shared_ptr<PageModel> model;
    std::unique_ptr<HostWindow> window;
};

TEST_F(HostPlatformViewsTest, TheWidgetCoversItsFrameOnlyWhileThePersonCanSeeIt) {
    EXPECT_FALSE(model->page->isVisible());  // nothing asks for it yet

    model->showSheet.set(true);
    settle(*window);
    const Element* view = pageElement();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(model->page->isVisible());
    EXPECT_EQ(model->page->parentWidget(), window.get());
    EXPECT_EQ(window->platformWidgetFor(view->id), model->page.data());
    EXPECT_EQ(model->page->geometry(), QRectF(view->frame.x, view->frame.y, view->frame.width, view->frame.height)
                                           .toAlignedRect());
    EXPECT_GT(model->page->height(), window->height() / 2);  // below the bar, all the way down

    // An alert over the sheet is drawn over the page: the widget makes way.
    model->showAlert.set(true);
    settle(*window);
    EXPECT_FALSE(model->page->isVisible());
    model->showAlert.set(false);
    settle(*window);
    EXPECT_TRUE(model->page->isVisible());

    // Faded out, or out of the tree, it hides; it comes back when the view does.
    model->pageOpacity.set(0);
    settle(*window);
    EXPECT_FALSE(model->page->isVisible());
    model->pageOpacity.set(1);
    model->pageShown.set(false);
    settle(*window);
    EXPECT_FALSE(model->page->isVisible());
    EXPECT_EQ(window->platformWidgetFor(view->id), nullptr);
    model->pageShown.set(true);
    settle(*window);
    EXPECT_TRUE(model->page->isVisible());

    // Closing the sheet hides it, and the window never frees what it did not make.
    model->showSheet.set(false);
    settle(*window);
    ASSERT_FALSE(model->page.isNull());
    EXPECT_FALSE(model->page->isVisible());
    window.reset();
    ASSERT_FALSE(model->page.isNull());
    EXPECT_EQ(model->page->parentWidget(), nullptr);
}

TEST_F(HostPlatformViewsTest, EscapeInTheWidgetClosesTheSheetAndTheWindowTakesTheKeyboardBack) {
    model->showSheet.set(true);
    settle(*window);
    ASSERT_TRUE(model->page->isVisible());
    auto* inner = new PageWidget;  // where the widget's own keyboard focus sits, as in a web view
    inner->setParent(model->page.data());
    inner->show();
    inner->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(inner->hasFocus());

    QTest::keyClick(inner, Qt::Key_Escape);
    settle(*window);
    EXPECT_FALSE(model->showSheet.get());
    EXPECT_FALSE(model->page->isVisible());
    EXPECT_FALSE(inner->hasFocus());
    EXPECT_TRUE(window->hasFocus());
}

TEST_F(HostPlatformViewsTest, EscapeInAFieldOfTheWidgetLeavesTheFieldFirst) {
    model->showSheet.set(true);
    settle(*window);
    model->page->setAttribute(Qt::WA_InputMethodEnabled);  // a text field of the page has the focus
    model->page->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(model->page->hasFocus());

    QTest::keyClick(model->page.data(), Qt::Key_Escape);
    settle(*window);
    EXPECT_TRUE(model->showSheet.get());
    EXPECT_TRUE(model->page->isVisible());
    EXPECT_TRUE(window->hasFocus());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle(*window);
    EXPECT_FALSE(model->showSheet.get());
}

// A widget cannot follow the painted sheet as it rises: it waits until the sheet is in place. It keeps the sheet's
// rounded corners.
TEST(HostPlatformViews, TheWidgetWaitsForTheRisingSheetAndKeepsItsRoundedCorners) {
    using namespace std::chrono_literals;
    auto model = std::make_shared<PageModel>();
    WindowTestHost host([model] { return Screen<PageScreen>().environmentObject(model); });
    host.tree().setMotionEnabled(true);
    model->showSheet.set(true);
    host.settle();
    EXPECT_FALSE(model->page->isVisible());
    host.advance(150ms);
    EXPECT_FALSE(model->page->isVisible());
    host.advance(200ms);
    ASSERT_TRUE(model->page->isVisible());

    const QRegion shown = model->page->mask().isEmpty() ? QRegion(model->page->rect()) : model->page->mask();
    const QRect r = model->page->rect();
    EXPECT_TRUE(shown.contains(r.center()));
    EXPECT_TRUE(shown.contains(QPoint(r.center().x(), r.bottom())));
    EXPECT_FALSE(shown.contains(r.bottomLeft()));  // the sheet's corner
    EXPECT_FALSE(shown.contains(r.bottomRight()));
}

}  // namespace
}  // namespace ui
