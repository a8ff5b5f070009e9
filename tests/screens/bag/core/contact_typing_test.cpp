// The checkout contact form typed key by key in the real window, as a customer at a keyboard does.
#include <QTest>

#include "bag_screen_harness.h"
#include "support/store_arranger.h"
#include "ui/testing/window_test_host.h"

using testsupport::arrange;

using namespace bagtest;
using ui::byRole;
using ui::byText;
using ui::Role;

namespace {

// The checkout screen of a bag of `lines` lines, in the bag sheet of the real window.
struct ContactTyping {
    explicit ContactTyping(int lines = 1, ui::Size size = {390, 844}) {
        QList<CartLine> bag;
        for (int i = 0; i < lines; ++i) bag.append(clubLine());
        arrange(b.store->cart, bag);
        w = std::make_unique<ui::WindowTestHost>(b.h.executor, b.shell(), size);
        w->tap(buttonNamed(QStringLiteral("REVIEW CHECKOUT")));
    }
    bool focused(const ui::Query& field) {
        return w->focusedField() && w->find(field).element() && *w->focusedField() == w->find(field).element()->id;
    }
    BagScreen b;
    std::unique_ptr<ui::WindowTestHost> w;
};

}  // namespace

// In a short window the next field sits below the fold when Return moves the focus to it: it is brought into
// sight, so the keys typed next reach it rather than nothing.
TEST(ContactTyping, ReturnBringsTheNextFieldIntoSightAndItTakesTheKeys) {
    ContactTyping c(6, {390, 520});
    ui::WindowTestHost& w = *c.w;
    w.typeKeys(nameField, QStringLiteral("Ada Lovelace"));
    w.pressKey(Qt::Key_Return);
    EXPECT_TRUE(c.focused(emailField));
    w.pressKey(Qt::Key_A);
    EXPECT_EQ(c.b.store->customerContact->email, QStringLiteral("a"));
    w.pressKey(Qt::Key_Return);
    EXPECT_TRUE(c.focused(phoneField));
    w.pressKey(Qt::Key_5);
    EXPECT_EQ(c.b.store->customerContact->phone, QStringLiteral("5"));
    EXPECT_EQ(c.b.store->customerContact->pickupName, QStringLiteral("Ada Lovelace"));
}

// Escape is the keyboard's way to the Done bar's action: the field lets go and the bag sheet stays. The submit bar
// was there all along.
TEST(ContactTyping, EscapeLeavesTheFieldAndKeepsTheSheet) {
    ContactTyping c;
    ui::WindowTestHost& w = *c.w;
    w.typeKeys(nameField, QStringLiteral("Ada"));
    EXPECT_TRUE(w.exists(buttonNamed(QStringLiteral("CONTINUE TO SECURE PAYMENT"))));
    w.pressKey(Qt::Key_Escape);
    EXPECT_TRUE(c.b.sheetIsOpen());
    EXPECT_FALSE(w.focusedField());
    EXPECT_TRUE(w.exists(buttonNamed(QStringLiteral("CONTINUE TO SECURE PAYMENT"))));
}

// One click on the submit button while a field has the focus submits: the press takes the focus from the field,
// and the button it landed on must still be the one the release finds.
TEST(ContactTyping, OneClickOnTheSubmitButtonFromAFocusedFieldSubmits) {
    ContactTyping c;
    ui::WindowTestHost& w = *c.w;
    c.b.serviceTakesCheckouts();
    w.typeKeys(nameField, QStringLiteral("Ada"));
    ASSERT_TRUE(c.focused(nameField));
    const ui::Rect button = w.find(buttonNamed(QStringLiteral("CONTINUE TO SECURE PAYMENT"))).frame();
    const QPoint at(int(button.x + button.width / 2), int(button.y + button.height / 2));
    QTest::mousePress(w.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    w.settle();
    QTest::mouseRelease(w.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    w.settle();
    EXPECT_TRUE(c.b.h.service.routes().contains(QStringLiteral("POST quotes")));
}

// Return in the last field submits nothing, though the submit button is enabled right below it.
TEST(ContactTyping, ReturnInThePhoneFieldSubmitsNothing) {
    ContactTyping c;
    ui::WindowTestHost& w = *c.w;
    c.b.serviceTakesCheckouts();
    w.typeKeys(nameField, QStringLiteral("Ada"));
    w.pressKey(Qt::Key_Return);
    w.pressKey(Qt::Key_Return);
    ASSERT_TRUE(c.focused(phoneField));
    w.pressKey(Qt::Key_Return);
    EXPECT_TRUE(c.focused(phoneField));
    EXPECT_TRUE(w.find(buttonNamed(QStringLiteral("CONTINUE TO SECURE PAYMENT"))).isEnabled());
    EXPECT_FALSE(c.b.h.service.routes().contains(QStringLiteral("POST quotes")));
}

TEST(ContactTyping, TabAndShiftTabMoveBetweenTheFields) {
    ContactTyping c;
    ui::WindowTestHost& w = *c.w;
    w.typeKeys(nameField, QStringLiteral("Ada"));
    w.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(c.focused(emailField));
    w.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(c.focused(phoneField));
    w.pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(c.focused(emailField));
}

// The caps hold key by key: the key past the limit leaves neither the store nor the editor longer.
TEST(ContactTyping, KeysPastTheCapsAreNotKept) {
    ContactTyping c;
    ui::WindowTestHost& w = *c.w;
    arrange(c.b.store->customerContact, CustomerContact{QString(99, u'n'), {}, QString(31, u'5')});
    w.settle();
    w.typeKeys(nameField, QStringLiteral("a"));
    w.pressKey(Qt::Key_B);
    EXPECT_EQ(c.b.store->customerContact->pickupName, QString(99, u'n') + u'a');
    EXPECT_EQ(w.editorText(nameField), QString(99, u'n') + u'a');
    w.typeKeys(phoneField, QStringLiteral("6"));
    w.pressKey(Qt::Key_7);
    EXPECT_EQ(c.b.store->customerContact->phone, QString(31, u'5') + u'6');
    EXPECT_EQ(w.editorText(phoneField), QString(31, u'5') + u'6');
    EXPECT_TRUE(c.focused(phoneField));
}
