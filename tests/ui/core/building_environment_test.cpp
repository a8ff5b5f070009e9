#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/text/deterministic_text_metrics.h"
#include "ui/tree/view_tree.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// A mark handed down the tree, naming the place a view's code ran in.
class Place : public ObservableObject {
public:
    explicit Place(QString name) : name(std::move(name)) {}
    QString name;
};

std::shared_ptr<Place> place(const char* name) { return std::make_shared<Place>(QString::fromUtf8(name)); }

QString placeNow() {
    const EnvironmentValues* env = buildingEnvironment();
    if (!env) return QStringLiteral("outside");
    const Place* p = env->object<Place>();
    return p ? p->name : QStringLiteral("no place");
}

// Every place each piece of code saw, over all the times it ran.
std::map<QString, std::set<QString>> seen;

class PlaceScreen : public Component {
public:
    View body() override {
        seen["body"].insert(placeNow());
        return Text("screen");
    }
};

// Helpers that read the environment without a component at hand see the one the code that calls them runs in:
// a component's body, an environment reader, a button's style, a row a lazy stack makes while it is laid out,
// a presented sheet's content, the window's root; and none outside a build.
TEST(BuildingEnvironment, EveryPlaceThatMakesViewsSeesItsOwnEnvironment) {
    seen.clear();
    bool sheetShown = true;
    Binding<bool> sheet{[&] { return sheetShown; }, [&](bool shown) { sheetShown = shown; }};
    DeterministicTextMetrics metrics;
    ViewTree tree(metrics);
    tree.rootEnvironment().setObject(place("root"));
    tree.setRoot([&] {
        seen["root"].insert(placeNow());
        const auto row = [](int) {
            seen["row"].insert(placeNow());
            return Text("row");
        };
        return VStack({
                   Screen<PlaceScreen>().environmentObject(place("body")),
                   EnvironmentReader([](const EnvironmentValues&) {
                       seen["reader"].insert(placeNow());
                       return Text("reader");
                   }).environmentObject(place("reader")),
                   Button("Go", [] {})
                       .buttonStyle([](const ButtonConfiguration& c) {
                           seen["style"].insert(placeNow());
                           return c.label;
                       })
                       .environmentObject(place("style")),
                   ScrollView(LazyVStack(HAlign::leading, 0,
                                         {ForEach(std::vector<int>{1}, [](int i) { return QString::number(i); }, row)}))
                       .environmentObject(place("row")),
                   Text("under the sheet")
                       .sheet(sheet,
                              [] {
                                  seen["sheet"].insert(placeNow());
                                  return Text("sheet");
                              })
                       .environmentObject(place("sheet")),
               })
            .environmentObject(place("stack"));
    });
    tree.update({390, 844});
    tree.setNeedsRebuild();  // and again, when what was built is brought up to date
    tree.update({390, 844});
    for (const char* name : {"body", "reader", "style", "row", "sheet", "root"})
        EXPECT_EQ(seen[name], std::set<QString>{QString::fromUtf8(name)}) << name;
    EXPECT_EQ(placeNow(), "outside");
}

}  // namespace
