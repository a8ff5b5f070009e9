// Renaming a usual key by key in the real window: every character reaches the alert's field, the field keeps its
// editor and focus while Save turns on and off around it, and Save takes the name as typed.
#include "saved_test_support.h"
#include "platform/text/casing.h"
#include "ui/testing/window_test_host.h"

namespace screentest {
namespace {

TEST_F(SavedTab, RenamingKeyByKeyInTheWindow) {
    const QString start = QString(55, u'x');
    save({usualOf(menu(0), start)});
    auto s = h.shared;
    ui::WindowTestHost w(h.executor, [s] { return ui::NavigationStack(ui::Screen<FavoritesView>()).environmentObject(s); });
    w.tap(ui::byLabel(QStringLiteral("Manage ") + start + QStringLiteral(", rename or delete")));
    w.tap(ui::byText("Rename"));
    const ui::Query field = ui::byPlaceholder("Usual name");
    const ui::Query saveButton = ui::byRole(ui::Role::button, "Save");
    ASSERT_EQ(w.editorText(field), start);

    w.typeKeys(field, QStringLiteral(" club"));  // 60 characters
    EXPECT_TRUE(w.find(saveButton).isEnabled());
    w.typeKeys(field, QStringLiteral("s"));  // 61
    EXPECT_FALSE(w.find(saveButton).isEnabled());
    w.pressKey(Qt::Key_Backspace);
    w.settle();
    EXPECT_EQ(w.editorText(field), start + QStringLiteral(" club"));
    EXPECT_TRUE(w.find(saveButton).isEnabled());

    w.tap(saveButton);
    EXPECT_FALSE(w.exists(ui::byRole(ui::Role::alert)));
    EXPECT_EQ(h.st().savedUsuals->first().name, start + QStringLiteral(" club"));
    EXPECT_TRUE(w.exists(ui::byText(text::uppercased(start + QStringLiteral(" club")))));
}

}  // namespace
}  // namespace screentest
