// The window driver types as a person does, one key at a time into the real editors; a field whose editor is
// replaced or loses the focus while the screen changes around it fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "ui/testing/window_test_host.h"
#include "ui/ui.h"

namespace ui {
namespace {

const QStringList kFillings{"pepper", "pepperoni", "pesto", "pickles", "provolone", "salami"};

struct SearchModel : ObservableObject {
    Published<QString> query{this};
    Published<QString> note{this};
};

// Everything before the field depends on what was typed: a hint that goes at the first key, a row per match
// that comes and goes, a line that appears from the second key. The field moves at almost every key.
class MovingFieldScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<SearchModel>();
        const QString query = m.query.get();
        QStringList matches;
        for (const QString& f : kFillings)
            if (!query.isEmpty() && f.startsWith(query)) matches << f;
        return VStack(HAlign::leading, 8,
                      {If(query.isEmpty(), [] { return Text("Type to find a filling").padding(20); }),
                       ForEach(matches, [](const QString& f) { return f; }, [](const QString& f) { return Text(f); }),
                       If(query.size() >= 2, [&] { return Text(QString("%1 found").arg(matches.size())); }),
                       TextField("Filling", bind(m.query)),
                       If(!m.note->isEmpty(), [] { return Text("Note added"); }),
                       TextField("Note", bind(m.note), true).lineLimit(1, 3),
                       Spacer()});
    }
};

// The same screen written the fragile way: optional children pushed into the column only when present.
class PushedChildrenScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<SearchModel>();
        std::vector<View> column;
        if (m.query->isEmpty()) column.push_back(Text("Type to find a filling").padding(20));
        column.push_back(TextField("Filling", bind(m.query)));
        column.push_back(Spacer());
        return VStack(HAlign::leading, 8, std::move(column));
    }
};

TEST(WindowTyping, AFieldThatMovesKeepsEveryKeyItsEditorAndTheFocus) {
    auto model = std::make_shared<SearchModel>();
    auto w = WindowTestHost::present<MovingFieldScreen>(model);
    const QWidget* editor = w->editor(byPlaceholder("Filling"));
    const double top = w->find(byPlaceholder("Filling")).frame().y;

    w->typeKeys(byPlaceholder("Filling"), "pep");
    EXPECT_EQ(model->query.get(), "pep");
    EXPECT_EQ(w->editor(byPlaceholder("Filling")), editor);
    EXPECT_TRUE(w->exists(byText("pepperoni")));
    EXPECT_FALSE(w->exists(byText("pesto")));
    EXPECT_NE(w->find(byPlaceholder("Filling")).frame().y, top);
    // The cursor stayed where the keys left it: a further key lands at the end.
    auto* line = qobject_cast<QLineEdit*>(w->editor(byPlaceholder("Filling")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->cursorPosition(), 3);

    w->pressKey(Qt::Key_Backspace);
    w->pressKey(Qt::Key_Backspace);
    EXPECT_EQ(model->query.get(), "p");
    EXPECT_TRUE(w->exists(byText("pickles")));
    EXPECT_EQ(w->editor(byPlaceholder("Filling")), editor);

    // A multi-line field below, with a line appearing before it at the first key; Return starts a new line.
    w->typeKeys(byPlaceholder("Note"), QString::fromUtf8("no onions\nthanks \u2013 \xF0\x9F\xA5\xAA"));
    EXPECT_EQ(model->note.get(), QString::fromUtf8("no onions\nthanks \u2013 \xF0\x9F\xA5\xAA"));
    EXPECT_EQ(model->query.get(), "p");
}

TEST(WindowTyping, AFieldPushedAfterAnOptionalChildIsReportedWhenItsEditorIsReplaced) {
    auto model = std::make_shared<SearchModel>();
    auto w = WindowTestHost::present<PushedChildrenScreen>(model);
    EXPECT_NONFATAL_FAILURE(w->typeKeys(byPlaceholder("Filling"), "pep"),
                            "after typing \"p\" (key 1 of 3) into text field \"Filling\", its editor was replaced");
    EXPECT_EQ(model->query.get(), "p");  // the rest went nowhere, as the customer saw
}

TEST(WindowTyping, TapsClickWhatIsThereAfterScrollingItIntoSight) {
    auto taps = std::make_shared<int>(0);
    WindowTestHost w([taps] {
        return ScrollView(VStack({Rectangle().frame(100, 1500), Button("Far below", [taps] { ++*taps; })}));
    });
    w.tap(byText("Far below"));
    EXPECT_EQ(*taps, 1);
    EXPECT_TRUE(w.find(byText("Far below")).isVisible());
}

}  // namespace
}  // namespace ui
