#include "ui/host/host_accessibility.h"

#include <QAccessible>
#include <gtest/gtest.h>

#include "ui/testing/window_test_host.h"
#include "ui/ui.h"

namespace ui {
namespace {

class Model : public ObservableObject {
public:
    Published<int> count{this, 1};
    Published<bool> alerts{this, false};
    Published<double> spice{this, 2};
    Published<bool> sheet{this, false};
    Published<QString> name{this, "Ada"};
};

class BagScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<Model>();
        auto* model = &m;
        const QString label = m.count.get() == 1 ? QStringLiteral("Bag, 1 item") : QStringLiteral("Bag, %1 items").arg(m.count.get());
        return VStack({Text("Sandwiches").accessibilityHeader(),
                       Button(Text("BAG"), [model] { model->sheet = true; }).accessibilityLabel(label),
                       Button("Add one", [model] { model->count = model->count + 1; })
                           .accessibilityHint("Puts another in the bag"),
                       Toggle("Ready alerts", bind(m.alerts)),
                       Slider(bind(m.spice), 0, 5, 1),
                       TextField("Pickup name", bind(m.name))})
            .sheet(bind(m.sheet), [] { return Text("Your bag").accessibilityHeader(); });
    }
};

class HostAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<WindowTestHost>([m = model] { return Screen<BagScreen>().environmentObject(m); });
        w->window().setWindowTitle("Quenderhof's Deli");
        window = QAccessible::queryAccessibleInterface(&w->window());
        ASSERT_NE(window, nullptr);
    }

    QAccessibleInterface* child(const QString& name) {
        for (int i = 0; i < window->childCount(); ++i)
            if (QAccessibleInterface* c = window->child(i); c && c->text(QAccessible::Name) == name) return c;
        return nullptr;
    }

    std::shared_ptr<Model> model = std::make_shared<Model>();
    std::unique_ptr<WindowTestHost> w;
    QAccessibleInterface* window = nullptr;
};

TEST_F(HostAccessibilityTest, TheWindowShowsItsElementsWithRolesNamesAndStates) {
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Quenderhof's Deli");
    ASSERT_EQ(window->childCount(), 6);

    struct Expected {
        QString name;
        QAccessible::Role role;
    };
    const std::vector<Expected> expected{{"Sandwiches", QAccessible::Heading}, {"Bag, 1 item", QAccessible::Button},
                                         {"Add one", QAccessible::Button},     {"Ready alerts", QAccessible::CheckBox},
                                         {"", QAccessible::Slider},            {"Pickup name", QAccessible::EditableText}};
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface* c = window->child(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text(QAccessible::Name).toStdString(), expected[i].name.toStdString()) << i;
        EXPECT_EQ(c->role(), expected[i].role) << i;
        EXPECT_EQ(c->parent(), window);
        EXPECT_EQ(window->indexOfChild(c), i);
        EXPECT_TRUE(window->rect().contains(c->rect())) << i;
    }
    EXPECT_EQ(child("Add one")->text(QAccessible::Description), "Puts another in the bag");
    EXPECT_TRUE(child("Add one")->state().focusable);
    EXPECT_FALSE(child("Sandwiches")->state().focusable);
    EXPECT_TRUE(child("Ready alerts")->state().checkable);
    EXPECT_FALSE(child("Ready alerts")->state().checked);
    // The field's text is its native editor's: read through the element.
    ASSERT_NE(child("Pickup name")->textInterface(), nullptr);
    EXPECT_EQ(child("Pickup name")->textInterface()->text(0, 3), "Ada");
}

TEST_F(HostAccessibilityTest, ActionsPressTogglesAndStepThroughTheTree) {
    QAccessibleInterface* add = child("Add one");
    ASSERT_NE(add->actionInterface(), nullptr);
    EXPECT_EQ(add->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    w->settle();
    EXPECT_EQ(model->count.get(), 2);
    // The same interface answers for the same element after the rebuild, under its new name.
    EXPECT_TRUE(add->isValid());
    ASSERT_NE(child("Bag, 2 items"), nullptr);

    child("Ready alerts")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    w->settle();
    EXPECT_TRUE(model->alerts.get());
    EXPECT_TRUE(child("Ready alerts")->state().checked);

    QAccessibleInterface* slider = window->child(4);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), 2);
    EXPECT_EQ(slider->valueInterface()->maximumValue().toDouble(), 5);
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    w->settle();
    EXPECT_EQ(model->spice.get(), 3);
}

TEST_F(HostAccessibilityTest, TheKeyboardFocusAndPresentationsShowInTheTree) {
    w->pressKey(Qt::Key_Tab);
    EXPECT_TRUE(child("Bag, 1 item")->state().focused);
    EXPECT_FALSE(child("Add one")->state().focused);
    EXPECT_EQ(window->focusChild(), child("Bag, 1 item"));

    // A sheet is modal: it is all there is, and the elements beneath are gone.
    const QAccessible::Id bag = QAccessible::uniqueId(child("Bag, 1 item"));
    w->pressKey(Qt::Key_Space);
    ASSERT_EQ(window->childCount(), 1);
    QAccessibleInterface* sheet = window->child(0);
    EXPECT_EQ(sheet->role(), QAccessible::Dialog);
    EXPECT_EQ(sheet->text(QAccessible::Name), "Your bag");
    EXPECT_TRUE(sheet->state().modal);
    ASSERT_EQ(sheet->childCount(), 1);
    EXPECT_EQ(sheet->child(0)->parent(), sheet);
    const QAccessibleInterface* covered = QAccessible::accessibleInterface(bag);
    EXPECT_TRUE(!covered || !covered->isValid()) << "the covered button is no longer there for a screen reader";
}

}  // namespace
}  // namespace ui
