/*
 * Assembles one screen out of a single SampleModel: body() takes the model from the environment,
 * reads its fields while it builds the views, and hands the controls bindings or closures that
 * write back to it. A test can therefore drive the screen through the model and read the outcome
 * there. The closures hold a plain reference, so the model has to be in the environment before the
 * first build and has to outlive the views. The rows and the placeholder pages depend on their
 * arguments alone.
 */
#pragma once

// A phone-style sample screen for the host's offscreen tests and benchmarks: four tabs, a navigation bar, a
// search field, a scrolling list of 100 rows, a sheet and an alert with a text field. Header-only so that only
// the programs that include it depend on the view host.

#include <QString>
#include <memory>

#include "ui/ui.h"

namespace testsupport {

struct SampleModel : observation::ObservableObject {
    // Holds the tag of a tab, 0 to 3 as listed in body().
    observation::Published<int> tab{this, 0};
    observation::Published<QString> search{this};
    observation::Published<bool> showSheet{this, false};
    observation::Published<bool> showAlert{this, false};
    // A draft: the alert's field edits it, and Save copies it to savedName. Cancel has no action
    // of its own here, so it leaves savedName as it was.
    observation::Published<QString> usualName{this};
    observation::Published<QString> savedName{this};
    // Zero or less gives an empty list, since the loop in menu() then never runs.
    observation::Published<int> rowCount{this, 100};
    observation::Published<int> unrelated{this, 0};  // read by the screen, changes nothing visible
    // Goes up by one for each submit of the search field, whatever the text.
    observation::Published<int> submits{this, 0};
};

class SampleScreen : public ui::Component {
public:
    ui::View body() override {
        auto& m = environmentObject<SampleModel>();
        (void)m.unrelated.get();
        // The four pages are arguments of the TabView, so each run of body() builds them, the
        // menu's rows included, whichever tab is selected.
        return ui::TabView(ui::bind(m.tab), {
            {0, QStringLiteral("Menu"), QStringLiteral("list.bullet"), ui::NavigationStack(menu(m))},
            {1, QStringLiteral("Saved"), QStringLiteral("heart.fill"),
             ui::NavigationStack(placeholder(QStringLiteral("Saved"), QStringLiteral("heart")))},
            {2, QStringLiteral("Orders"), QStringLiteral("clock.arrow.circlepath"),
             ui::NavigationStack(placeholder(QStringLiteral("Orders"), QStringLiteral("bag")))},
            {3, QStringLiteral("Visit"), QStringLiteral("mappin.and.ellipse"),
             ui::NavigationStack(placeholder(QStringLiteral("Visit"), QStringLiteral("fork.knife")))},
        });
    }

    // The same index gives the same row again. Row 0 has the filled heart and costs $8.50; row 6
    // has it too (6 % 3 is 0) and costs $14.50; row 7 has the outline and starts the prices over
    // at $8.50.
    static ui::View row(int i) {
        using namespace ui;
        const Color accent = Color::fromHex(u"#C8102E");
        // The order of the modifiers matters: the paddings of 16 and 8 come before the background
        // and so lie inside the white card, while the 12 after the overlay is a margin outside it.
        // The id goes on last, on the finished row.
        return HStack(VAlign::center, 12, {
                   SystemImage(i % 3 ? QStringLiteral("heart") : QStringLiteral("heart.fill"))
                       .font(Font::body().bold())
                       .foreground(accent)
                       .frame(44, 44)
                       .background(Color::fromHex(u"#F8CC46")),
                   VStack(HAlign::leading, 2, {
                       Text(QStringLiteral("SANDWICH %1").arg(i)).font(Font::headline().width(FontWidth::condensed)),
                       Text(QStringLiteral("Rye, pastrami, mustard and pickles, pressed warm")).font(Font::footnote())
                           .foreground(Color::black().opacity(0.72)).lineLimit(1),
                   }),
                   Spacer(),
                   Text(QStringLiteral("$%1.50").arg(8 + i % 7)).font(Font::footnote().monospacedDigit().bold()),
               })
            .padding(Edges::horizontal, 16)
            .padding(Edges::vertical, 8)
            .background(RoundedRectangle(10).fill(Color::white()))
            .overlay(RoundedRectangle(10).strokeBorder(Color::black().opacity(0.2), 1))
            .padding(Edges::horizontal, 12)
            .id(i);
    }

private:
    ui::View menu(SampleModel& m) {
        using namespace ui;
        std::vector<View> rows;
        // The rows are made in full before the LazyVStack gets them, so a build costs one row()
        // call per row.
        for (int i = 0; i < m.rowCount.get(); ++i) rows.push_back(row(i));
        // Captured by reference, this name stands for the SampleModel itself and not for a local
        // of menu(), so the closures below may run after menu() has returned.
        auto& model = m;
        return VStack(HAlign::leading, 8, {
                   HStack(VAlign::center, 8, {
                       SystemImage(QStringLiteral("magnifyingglass")),
                       TextField(QStringLiteral("Search menu"), bind(m.search)).onSubmit([&model] {
                           model.submits.set(model.submits.get() + 1);
                       }),
                   })
                       .padding(12)
                       .background(RoundedRectangle(12).fill(Color::rgb(238, 238, 238)))
                       .padding(Edges::horizontal, 12),
                   HStack(VAlign::center, 8, {
                       Button(QStringLiteral("Open bag"), [&model] { model.showSheet.set(true); }),
                       Button(QStringLiteral("Name usual"), [&model] { model.showAlert.set(true); }),
                   })
                       .padding(Edges::horizontal, 12),
                   ScrollView(LazyVStack(HAlign::center, 8, std::move(rows))),
               })
            .navigationTitle(QStringLiteral("Menu"))
            .navigationBarTitleInline()
            .sheet(bind(m.showSheet), [&model] {
                // The content is given as a closure, so menu() itself builds none of it.
                return NavigationStack(VStack(HAlign::center, 16, {
                                           SystemImage(QStringLiteral("bag.fill")).font(Font::largeTitle()),
                                           Text(QStringLiteral("Your bag is empty")).font(Font::title2().bold()),
                                           Button(QStringLiteral("Close"), [&model] { model.showSheet.set(false); }),
                                       })
                                           .padding(24)
                                           .navigationTitle(QStringLiteral("Bag")));
            })
            .alertWithField(QStringLiteral("Name this usual"), bind(m.showAlert), QStringLiteral("Usual name"),
                            bind(m.usualName),
                            {
                                {QStringLiteral("Save"), ButtonRole::none,
                                 [&model] { model.savedName.set(model.usualName.get()); }},
                                {QStringLiteral("Cancel"), ButtonRole::cancel, {}},
                            },
                            QStringLiteral("Give it a short name."));
    }

    // The title appears twice, in the page and as the navigation title.
    static ui::View placeholder(const QString& title, const QString& symbol) {
        using namespace ui;
        return VStack(HAlign::center, 12, {
                   SystemImage(symbol).font(Font::largeTitle()),
                   Text(title).font(Font::title().bold()),
               })
            .navigationTitle(title);
    }
};

}  // namespace testsupport
