/*
 * Checks which changes accessibilityChanges() reports between two accessibility trees of the same
 * window. The fixture keeps one model and one host; changesOf() takes a tree, runs a step on the
 * model, lets the host settle, takes a second tree and turns the differences into short strings to
 * compare. Since the model lives through a whole test, steps build on what earlier ones left
 * behind.
 */
#include "ui/tree/accessibility_changes.h"

#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

class Model : public ObservableObject {
public:
    Published<int> quantity{this, 1};
    Published<bool> added{this, false};
    Published<bool> alerts{this, false};
    Published<bool> expanded{this, false};
    Published<double> maximum{this, 1500};
    Published<int> tab{this, 0};
    Published<bool> sheet{this, false};
    // While this is empty, page() leaves the message text out altogether; the sheet shows the same
    // field.
    Published<QString> message{this, ""};
};

// The quantity text is on the page from the start, so it is marked to announce its changes; the
// two conditional texts can also appear, and ask for arrivalAndChanges so that their first showing
// is spoken too.
View page(Model& m) {
    return VStack({Text(QStringLiteral("Item quantity %1").arg(m.quantity.get())).accessibilityAnnouncement(),
                   Button("Increase item quantity", [&m] { m.quantity = m.quantity.get() + 1; }),
                   If(m.added.get(), Text("ADDED TO BAG").accessibilityAnnouncement(Announcement::arrivalAndChanges)),
                   If(!m.message.get().isEmpty(),
                      [&] { return Text(m.message.get()).accessibilityAnnouncement(Announcement::arrivalAndChanges); }),
                   Toggle("Ready alerts", bind(m.alerts)), DisclosureGroup(bind(m.expanded), Text("SIZE"), Text("Regular")),
                   Slider(bind(m.maximum), 1050, 1700, 50).accessibilityLabel("Maximum").accessibilityValue(QStringLiteral("Up to %1").arg(m.maximum.get()))});
}

View window(const std::shared_ptr<Model>& m) {
    return TabView(bind(m->tab), {Tab{0, "Menu", "list.bullet", page(*m)}, Tab{1, "Saved", "heart.fill", Text("Saved")}})
        .sheet(bind(m->sheet), [m] { return Text(m->message.get()).accessibilityAnnouncement(Announcement::arrivalAndChanges); });
}

class AccessibilityChangesTest : public ::testing::Test {
protected:
    // The changes a step makes, each as "kind name" (announcements with what they say).
    QStringList changesOf(const std::function<void()>& step) {
        const AccessibleElement before = accessibilityTree(host.tree());
        step();
        host.settle();
        const AccessibleElement after = accessibilityTree(host.tree());
        QStringList out;
        for (const AccessibleChange& c : accessibilityChanges(before, after)) {
            // An element that is gone from the new tree is printed with an empty name.
            // Announcements carry their own text and need no lookup.
            const AccessibleElement* x = findAccessible(after, c.id);
            const QString name = x ? x->label : QString();
            switch (c.kind) {
            case AccessibleChange::Kind::name: out << "name " + name; break;
            case AccessibleChange::Kind::checked: out << "checked " + name; break;
            case AccessibleChange::Kind::selected: out << "selected " + name; break;
            case AccessibleChange::Kind::expanded: out << "expanded " + name; break;
            case AccessibleChange::Kind::value: out << "value " + name; break;
            case AccessibleChange::Kind::announcement: out << "announce " + c.text; break;
            }
        }
        return out;
    }

    // Declared before host, whose initialiser copies it: members are initialised in the order they
    // are declared.
    std::shared_ptr<Model> model = std::make_shared<Model>();
    TestHost host{[m = model] { return window(m); }, Size{390, 1000}};
};

TEST_F(AccessibilityChangesTest, EachChangeIsToldAsTheKindOfChangeItIs) {
    struct Case {
        const char* what;
        std::function<void(Model&)> step;
        QStringList told;
    };
    // The order counts, as the cases share one model. The first message fills an empty place and
    // is merely announced, while the second replaces a text already there and so is also a change
    // of name. The slider keeps its label, but its value text goes from "Up to 1500" to "Up to
    // 1450". The tab switch comes last, since it puts another page in place of these controls.
    const std::vector<Case> cases{
        {"a count that announces its changes", [](Model& m) { m.quantity = 2; },
         {"name Item quantity 2", "announce Item quantity 2"}},
        {"a confirmation that arrives", [](Model& m) { m.added = true; }, {"announce ADDED TO BAG"}},
        {"a message that arrives, then changes", [](Model& m) { m.message = "Your bag is saved."; },
         {"announce Your bag is saved."}},
        {"", [](Model& m) { m.message = "Checkout is closed."; }, {"name Checkout is closed.", "announce Checkout is closed."}},
        {"a switch", [](Model& m) { m.alerts = true; }, {"checked Ready alerts"}},
        {"a disclosure", [](Model& m) { m.expanded = true; }, {"expanded SIZE"}},
        {"a slider and the text of its value", [](Model& m) { m.maximum = 1450; }, {"name Maximum", "value Maximum"}},
        {"the shown tab", [](Model& m) { m.tab = 1; }, {"selected Menu", "selected Saved"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changesOf([&] { c.step(*model); }).join(" | ").toStdString(), c.told.join(" | ").toStdString()) << c.what;
}

TEST_F(AccessibilityChangesTest, NothingIsToldWhenNothingChangesAndALayerThatOpensOrClosesAnnouncesNothing) {
    EXPECT_TRUE(changesOf([] {}).isEmpty());
    // Set and settled outside changesOf(), so that the announcement of its arrival is not counted
    // against the sheet.
    model->message = "Your bag is saved.";
    host.settle();
    // The sheet is heard through the focus moving into it; the message inside it is read there, not announced.
    EXPECT_TRUE(changesOf([&] { model->sheet = true; }).isEmpty());
    // Back on the window, the message beneath is not news.
    EXPECT_TRUE(changesOf([&] { model->sheet = false; }).isEmpty());
}

}  // namespace
