#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "host_test_window.h"
#include "ui/host/host_window.h"
#include "ui/testing/window_test_host.h"
#include "ui/tree/element.h"
#include "ui/ui.h"

namespace ui {
namespace {

struct FormModel : ObservableObject {
    Published<QString> note{this};
    Published<QString> password{this};
    Published<QString> code{this};
    Published<bool> noteFocused{this, false};
    Published<bool> codeEnabled{this, false};
    Published<bool> showSheet{this, false};
};

// A form whose fields sit in a scroll view above 1400 points of filler, so scrolling moves them under the
// scroll view's edge.
class FormScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<FormModel>();
        auto& model = m;
        return VStack(HAlign::leading, 0, {
                   Text(QStringLiteral("Kitchen note")).font(Font::headline()).padding(16),
                   ScrollView(VStack(HAlign::leading, 12, {
                       TextField(QStringLiteral("Note for the kitchen"), bind(m.note), true)
                           .lineLimit(1, 4)
                           .focused(bind(m.noteFocused))
                           .padding(8),
                       SecureField(QStringLiteral("Password"), bind(m.password)).padding(8),
                       TextField(QStringLiteral("Promo code"), bind(m.code))
                           .disabled(!m.codeEnabled.get())
                           .promptColor(Color::rgb(24, 26, 23, 0.72))
                           .padding(8),
                       Rectangle().fill(Color::gray()).frame(std::nullopt, 1400),
                   })),
               })
            .sheet(bind(m.showSheet), [&model] {
                return Button(QStringLiteral("Done"), [&model] { model.showSheet.set(false); });
            });
    }
};

using hosttest::settle;

class HostEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_shared<FormModel>();
        window = hosttest::openWindow(model, [] { return Screen<FormScreen>(); });
        ASSERT_NE(window, nullptr);
    }

    template <class Editor>
    Editor* editor(const QString& placeholder) const {
        for (auto* e : window->findChildren<Editor*>())
            if (e->placeholderText() == placeholder) return e;
        return nullptr;
    }

    std::shared_ptr<FormModel> model;
    std::unique_ptr<HostWindow> window;
};

TEST_F(HostEditorsTest, EditorsFollowTheFieldKind) {
    auto* note = editor<QPlainTextEdit>(QStringLiteral("Note for the kitchen"));
    auto* password = editor<QLineEdit>(QStringLiteral("Password"));
    auto* code = editor<QLineEdit>(QStringLiteral("Promo code"));
    ASSERT_TRUE(note && password && code);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(code->isEnabled());

    model->codeEnabled.set(true);
    settle(*window);
    code = editor<QLineEdit>(QStringLiteral("Promo code"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->isEnabled());
}

// The editor shows the placeholder in the colour the view asks for, as the painted field does.
TEST_F(HostEditorsTest, PlaceholdersTakeThePromptColour) {
    auto* password = editor<QLineEdit>(QStringLiteral("Password"));
    auto* code = editor<QLineEdit>(QStringLiteral("Promo code"));
    ASSERT_TRUE(password && code);
    EXPECT_EQ(code->palette().color(QPalette::PlaceholderText), QColor::fromRgbF(24 / 255.0, 26 / 255.0, 23 / 255.0, 0.72));
    EXPECT_EQ(password->palette().color(QPalette::PlaceholderText),
              QColor::fromRgbF(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3));
}

TEST_F(HostEditorsTest, AGrowingFieldTakesNewLinesAndItsEditorGrowsWithIt) {
    auto* note = editor<QPlainTextEdit>(QStringLiteral("Note for the kitchen"));
    ASSERT_NE(note, nullptr);
    const int oneLine = note->height();
    QTest::mouseClick(note->viewport(), Qt::LeftButton);
    EXPECT_TRUE(model->noteFocused.get());
    QTest::keyClicks(note, QStringLiteral("No onions"));
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QStringLiteral("Extra pickles"));
    settle(*window);
    EXPECT_EQ(model->note.get(), QStringLiteral("No onions\nExtra pickles"));
    EXPECT_GT(note->height(), oneLine * 3 / 2);
    EXPECT_TRUE(note->hasFocus());
    EXPECT_EQ(note->textCursor().position(), model->note.get().size());

    EXPECT_TRUE(window->saveScreenshot(hosttest::screenshotPath(QStringLiteral("kitchen_note.png")), 2));
}

TEST_F(HostEditorsTest, FocusFollowsTheBindingBothWays) {
    auto* note = editor<QPlainTextEdit>(QStringLiteral("Note for the kitchen"));
    auto* password = editor<QLineEdit>(QStringLiteral("Password"));
    ASSERT_TRUE(note && password);
    model->noteFocused.set(true);
    settle(*window);
    EXPECT_TRUE(note->hasFocus());

    // Another field taken by the person: the flag drops.
    QTest::mouseClick(password, Qt::LeftButton);
    settle(*window);
    EXPECT_TRUE(password->hasFocus());
    EXPECT_FALSE(model->noteFocused.get());

    // The flag raised by the program moves the keyboard back.
    model->noteFocused.set(true);
    settle(*window);
    EXPECT_TRUE(note->hasFocus());
    model->noteFocused.set(false);
    settle(*window);
    EXPECT_FALSE(note->hasFocus());
    EXPECT_FALSE(password->hasFocus());
}

TEST_F(HostEditorsTest, EditorsAreClippedByTheirScrollViewAndHiddenWhenScrolledAway) {
    auto* password = editor<QLineEdit>(QStringLiteral("Password"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isVisible());
    EXPECT_TRUE(password->mask().isEmpty());  // whole: no mask

    const Element* field = window->tree().find(window->tree().textFields()[1].id);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->clip.has_value());
    const double viewportTop = field->clip->y;
    // Drag the content up until the field straddles the top edge of the scroll view.
    const double by = field->frame.y - viewportTop + field->frame.height / 2;
    const QPoint start(200, 600);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(window.get(), start - QPoint(0, int(by * step / 10)));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, start - QPoint(0, int(by)));
    settle(*window);
    ASSERT_TRUE(password->isVisible());
    EXPECT_FALSE(password->mask().isEmpty());
    EXPECT_LT(password->mask().boundingRect().height(), password->height());
    EXPECT_EQ(password->mask().boundingRect().bottom(), password->rect().bottom());

    for (const Element* e = window->tree().find(window->tree().textFields()[1].id); e; e = e->parent)
        if (e->kind == NodeKind::scrollView) window->tree().setScrollOffset(e->id, {0, 400});
    settle(*window);
    EXPECT_FALSE(password->isVisible());
}

TEST_F(HostEditorsTest, EscapeClosesAPresentedSheet) {
    model->showSheet.set(true);
    settle(*window);
    ASSERT_EQ(window->tree().layers().size(), 2u);
    // Fields of the window below the sheet give up their editors while it is up.
    EXPECT_EQ(editor<QLineEdit>(QStringLiteral("Password"))->isVisible(), false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle(*window);
    EXPECT_EQ(window->tree().layers().size(), 1u);
    EXPECT_FALSE(model->showSheet.get());
    EXPECT_TRUE(editor<QLineEdit>(QStringLiteral("Password"))->isVisible());
}

struct SheetFormModel : ObservableObject {
    Published<QString> name{this};
    Published<bool> showSheet{this, true};
};

// A sheet whose only content is a field, as a form presented over the window.
class SheetFormScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<SheetFormModel>();
        return Text(QStringLiteral("Underneath")).sheet(bind(m.showSheet), [&m] {
            return TextField(QStringLiteral("Name for pickup"), bind(m.name)).padding(16);
        });
    }
};

// Escape in a field of a sheet puts the keyboard away first, as the Done key would; the next one closes the sheet.
TEST(HostEditors, EscapeInASheetsFieldLeavesTheFieldBeforeItClosesTheSheet) {
    auto model = std::make_shared<SheetFormModel>();
    auto window = hosttest::openWindow(model, [] { return Screen<SheetFormScreen>(); });
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->tree().textFields().size(), 1u);
    auto* edit = qobject_cast<QLineEdit*>(window->editorFor(window->tree().textFields()[0].id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::MouseFocusReason);
    settle(*window);
    ASSERT_TRUE(window->tree().focusedField());

    QTest::keyClick(edit, Qt::Key_Escape);
    settle(*window);
    EXPECT_FALSE(window->tree().focusedField());
    EXPECT_TRUE(model->showSheet.get());
    EXPECT_FALSE(edit->hasFocus());

    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle(*window);
    EXPECT_FALSE(model->showSheet.get());
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A text field's editor is a widget too, but it can move: it rides down with the painted sheet as it rises, its
// prompt never waiting at the final place over the sheet's moving header.
TEST(HostEditorsOnSheets, TheEditorRisesWithItsSheet) {
    using namespace std::chrono_literals;
    auto model = std::make_shared<FormModel>();
    auto text = std::make_shared<QString>();
    WindowTestHost host([model, text] {
        return Text("Page").sheet(bind(model->showSheet), [text] {
            return VStack(HAlign::leading, 0, {Text("Bar").frame(std::nullopt, 44), TextField("Optional request", Binding<QString>::box(text))});
        });
    });
    host.tree().setMotionEnabled(true);
    model->showSheet.set(true);
    host.settle();
    const Query field = byRole(Role::textField);
    const double finalY = host.find(field).frame().y;
    host.advance(100ms);
    QWidget* editor = host.editor(field);
    ASSERT_NE(editor, nullptr);
    const double lowered = host.tree().loweredBy(host.find(field).element()->id);
    ASSERT_GT(lowered, 20);
    EXPECT_NEAR(editor->y(), finalY + lowered, 1);
    host.advance(300ms);
    EXPECT_DOUBLE_EQ(host.tree().loweredBy(host.find(field).element()->id), 0);
    EXPECT_NEAR(editor->y(), finalY, 1);
}

}  // namespace
}  // namespace ui
