/*
 * Builds both windows over rows from the same generator, so they hold and filter identical data.
 * On our side typed text travels through the field's binding into the model's query, and the
 * screen's body picks the matching entries again; on the widget side the edit signal only shows or
 * hides rows that stay built. Both window constructors show, wait for exposure, activate and
 * settle before returning, so a QApplication must already exist. A caller times a change by
 * creating a PaintCounter, making the change and then calling untilPainted.
 */
#pragma once

// One scenario built twice, for measuring the view layer against plain Qt Widgets in the same run: a window with
// a search field over a scrolling list of menu-row-like rows (photo, badge, category, name, description, price,
// tag, status word, heart), filtered by the search text on every keystroke.
//   - ours: a HostWindow showing a screen component whose lazy stack holds one keyed row component per match;
//   - widgets: a QWidget with a QLineEdit over a QScrollArea holding one row widget (ten child widgets) per item,
//     the rows that do not match hidden.

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "ui/host/host_window.h"
#include "ui/ui.h"

namespace menubench {

struct MenuEntry {
    QString id, category, name, description, price;
    bool popular = false, vegetarian = false;
    bool operator==(const MenuEntry&) const = default;
};

// The data depends on the index alone, so each run measures the same rows. Index 12 gives "Chicken
// Parmesan 12" in Soups at $11.95 (8 + 12 % 9), vegetarian but not popular. The count must not be
// negative, because the cast for reserve would turn it into a huge size.
inline std::vector<MenuEntry> menuEntries(int count) {
    static const char* const names[] = {"Italian Beef", "Meatball Sub", "Chicken Parmesan", "Porchetta",
                                        "Egg & Pepper", "Caprese Salad", "Garlic Bread", "Arancini",
                                        "Tomato Basil Soup", "Cannoli"};
    static const char* const categories[] = {"Sandwiches", "Salads", "Soups", "Sides", "Sweets"};
    std::vector<MenuEntry> entries;
    entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        MenuEntry e;
        e.id = QStringLiteral("item-%1").arg(i);
        e.name = QStringLiteral("%1 %2").arg(QString::fromLatin1(names[i % 10])).arg(i);
        e.category = QString::fromLatin1(categories[i % 5]);
        e.description = QStringLiteral("Slow-cooked, sliced thin and piled high on a French roll with our own giardiniera "
                                       "and a side of gravy for dipping, number %1.")
                            .arg(i);
        e.price = QStringLiteral("$%1.95").arg(8 + i % 9);
        // Index 0 and then every 28th row carry both flags, so the rows differ in how many labels
        // they hold.
        e.popular = i % 7 == 0;
        e.vegetarian = i % 4 == 0;
        entries.push_back(std::move(e));
    }
    return entries;
}

// What both windows filter by: the name holds the search text, whatever the case.
inline bool matches(const MenuEntry& e, const QString& query) {
    // Category and description are not searched: "soup" finds "Tomato Basil Soup 8", which is
    // filed under Sides, but not "Chicken Parmesan 2", which is filed under Soups.
    return query.isEmpty() || e.name.contains(query, Qt::CaseInsensitive);
}

// ---- ours ----

struct MenuModel : ui::ObservableObject {
    explicit MenuModel(int count) : entries(menuEntries(count)) {}
    std::vector<MenuEntry> entries;
    ui::Published<QString> query{this};
    // Holds entry ids; an id in the set means a filled heart. It starts empty.
    ui::Published<QSet<QString>> favorites{this};
};

inline const ui::Color kAccent = ui::Color::fromHex(u"#631723");
inline const ui::Color kCream = ui::Color::fromHex(u"#FFF7D5");

// About 25 elements, like the menu's own row.
class MenuRowView : public ui::Component {
public:
    explicit MenuRowView(MenuEntry entry) : entry(std::move(entry)) {}
    // Swaps the data and keeps the row object; body reads the entry afresh the next time it runs.
    void update(MenuEntry fresh) { entry = std::move(fresh); }
    MenuEntry entry;

    ui::View body() override {
        using namespace ui;
        auto& model = environmentObject<MenuModel>();
        const bool favorite = model.favorites->contains(entry.id);
        // Same size and colour as the photo frame in WidgetRow, which keeps the two rows
        // comparable; change them together.
        View photo = Rectangle()
                         .fill(Color::rgb(201, 191, 173))
                         .frame(92, 106)
                         .overlay(If(entry.popular,
                                     [] {
                                         return Text(QStringLiteral("POPULAR"))
                                             .font(Font::fixed(9, FontWeight::bold))
                                             .padding(Edges::horizontal, 6)
                                             .frame(std::nullopt, 22)
                                             .background(Color::fromHex(u"#F8CC46"));
                                     }),
                                  Alignment::bottomLeading());
        View text = VStack(HAlign::leading, 5,
                           {Text(entry.category.toUpper()).font(Font::caption()).foreground(Color::gray()),
                            Text(entry.name.toUpper()).font(Font::headline()).lineLimit(2).fixedSize(false, true),
                            Text(entry.description).font(Font::footnote()).foreground(Color::gray()).lineLimit(3),
                            HStack(VAlign::center, 8,
                                   {Text(entry.price).font(Font::subheadline().monospacedDigit().bold()),
                                    If(entry.vegetarian, [] { return Text(QStringLiteral("VEG")).font(Font::caption()); }),
                                    Spacer(),
                                    Text(QStringLiteral("VIEW \u2192")).font(Font::caption()).foreground(kAccent)})});
        View heart = Button(SystemImage(favorite ? QStringLiteral("heart.fill") : QStringLiteral("heart"))
                                .foreground(kAccent)
                                .frame(44, 44)
                                .background(kCream),
                            [&model, id = entry.id] {
                                // The id is copied into the closure, so a click does not depend on
                                // this row's entry, while the model is held by reference and must
                                // outlive the button. The casts to void give both arms one type,
                                // since remove returns a bool and insert an iterator.
                                model.favorites.modify([&](QSet<QString>& f) { f.contains(id) ? (void)f.remove(id) : (void)f.insert(id); });
                            })
                         .buttonStyle(plainButtonStyle());
        return ZStack(Alignment::topTrailing(), {HStack(VAlign::top, 12, {photo, text}).padding(Edges::vertical, 12), heart})
            .padding(Edges::horizontal, 16)
            .overlay(Rectangle().fill(kAccent.opacity(0.58)).frame(std::nullopt, 2), Alignment::top());
    }
};

class MenuListScreen : public ui::Component {
public:
    ui::View body() override {
        using namespace ui;
        auto& model = environmentObject<MenuModel>();
        const QString query = model.query.get();
        // Pointers avoid copying the texts of each match on every keystroke. They point into the
        // model's vector, so entries must not be changed or reallocated while a list made from
        // them is in use.
        std::vector<const MenuEntry*> shown;
        for (const MenuEntry& e : model.entries)
            if (matches(e, query)) shown.push_back(&e);
        // The search field stands outside the scroll view, so it stays put while the list moves.
        // Rows are keyed by entry id rather than by position, so filtering out earlier rows does
        // not change the key of a later one.
        return VStack(HAlign::leading, 0,
                      {HStack(VAlign::center, 8, {SystemImage(QStringLiteral("magnifyingglass")),
                                                  TextField(QStringLiteral("Search menu"), bind(model.query))})
                           .padding(12)
                           .background(kCream),
                       ScrollView(LazyVStack(HAlign::leading, 0,
                                             {ForEach(std::move(shown), [](const MenuEntry* e) { return e->id; },
                                                      [](const MenuEntry* e) { return Screen<MenuRowView>(*e); })}))});
    }
};

// The model is declared before the window, so the window is destroyed first and its views never
// outlive the model they refer to.
struct OurWindow {
    std::shared_ptr<MenuModel> model;
    ui::HostWindow window;

    explicit OurWindow(int rows) : model(std::make_shared<MenuModel>(rows)) {
        // Has to come before the root is set: the bodies of the screen and its rows ask the
        // environment for this model.
        window.tree().rootEnvironment().setObject(model);
        window.setRoot([] { return ui::Screen<MenuListScreen>(); });
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.activateWindow();
        settle();
    }
    // Drains events already posted, forces the pending update, then gives one more turn to
    // whatever that update posted.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window.updateNow();
        QCoreApplication::processEvents();
    }
    // Every row built once: a screen at a time to the end of the list, then back to the top.
    void scrollThroughAndBack() {
        const std::uint64_t scroller = scrollViewId();
        // The step must be positive: with a window 60 or less in height the loop below would never
        // advance. A height of 844 gives steps of 784.
        const double page = window.height() - 60;
        // The content height is asked for again at each step, so the end of the loop follows any
        // change in size as lazy rows are built. Settling inside the loop matters too, or offsets
        // would be overwritten before their rows were built.
        for (double y = 0; y < window.tree().scrollContentSize(scroller).height; y += page) {
            window.tree().setScrollOffset(scroller, {0, y});
            settle();
        }
        window.tree().setScrollOffset(scroller, {});
        settle();
    }
    // Finds the native editor by its placeholder, which must stay equal to the text given to the
    // TextField in MenuListScreen. Returns null when no editor matches.
    QLineEdit* search() const {
        for (auto* edit : window.findChildren<QLineEdit*>())
            if (edit->placeholderText() == QStringLiteral("Search menu")) return edit;
        return nullptr;
    }
    // Returns 0 when the tree has no scroll view, and the last one visited if there were several;
    // this screen has one.
    std::uint64_t scrollViewId() const {
        std::uint64_t id = 0;
        const_cast<ui::HostWindow&>(window).tree().forEachElement([&](const ui::Element& e) {
            if (e.kind == ui::NodeKind::scrollView) id = e.id;
        });
        return id;
    }
};

// ---- widgets ----

class WidgetRow : public QWidget {
public:
    explicit WidgetRow(const MenuEntry& e) : entry(e) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        auto* photo = new QFrame;
        photo->setFixedSize(92, 106);
        // Without this flag the frame would not fill itself with the palette's Window colour set
        // below.
        photo->setAutoFillBackground(true);
        QPalette p = photo->palette();
        p.setColor(QPalette::Window, QColor(201, 191, 173));
        photo->setPalette(p);
        auto* photoLayout = new QVBoxLayout(photo);
        photoLayout->setContentsMargins(0, 0, 0, 0);
        // The stretch pushes the label to the bottom, where the other row has its overlay.
        photoLayout->addStretch();
        if (e.popular) photoLayout->addWidget(new QLabel(QStringLiteral("POPULAR")));
        row->addWidget(photo, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(5);
        column->addWidget(new QLabel(e.category.toUpper()));
        auto* name = new QLabel(e.name.toUpper());
        name->setWordWrap(true);
        column->addWidget(name);
        auto* description = new QLabel(e.description);
        description->setWordWrap(true);
        column->addWidget(description);
        auto* priceRow = new QHBoxLayout;
        priceRow->addWidget(new QLabel(e.price));
        if (e.vegetarian) priceRow->addWidget(new QLabel(QStringLiteral("VEG")));
        priceRow->addStretch();
        priceRow->addWidget(new QLabel(QStringLiteral("VIEW \u2192")));
        column->addLayout(priceRow);
        // Labels put into the column and price row have had no parent so far. Joining the layout
        // installed on this widget makes them its children, so they are deleted with the row.
        row->addLayout(column, 1);
        heart = new QToolButton;
        heart->setText(QStringLiteral("\u2661"));
        heart->setFixedSize(44, 44);
        row->addWidget(heart, 0, Qt::AlignTop);
    }
    // A copy, because the vector the rows are built from is a temporary that ends with the
    // constructor's loop, while the search filter reads this later.
    MenuEntry entry;
    QToolButton* heart = nullptr;
};

struct WidgetWindow {
    // Owns everything below it through Qt's parent tree; the raw pointers that follow only refer
    // to its descendants.
    QWidget window;
    QLineEdit* search = nullptr;
    QScrollArea* scroll = nullptr;
    std::vector<WidgetRow*> rows;

    explicit WidgetWindow(int count) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral("Search menu"));
        layout->addWidget(search);
        scroll = new QScrollArea;
        // Lets the content follow the viewport's width, so long descriptions wrap to it.
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* list = new QVBoxLayout(content);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (const MenuEntry& e : menuEntries(count)) {
            auto* row = new WidgetRow(e);
            rows.push_back(row);
            list->addWidget(row);
        }
        // Takes up the spare height when few rows match, keeping them at the top instead of spread
        // out.
        list->addStretch();
        scroll->setWidget(content);
        layout->addWidget(scroll);
        // The same filtering as ours, on every edit.
        QObject::connect(search, &QLineEdit::textEdited, &window, [this](const QString& text) {
            // Runs for typed edits only, since setText does not emit textEdited. Each edit visits
            // every row, matching or not, and hidden rows take no space in the layout.
            for (WidgetRow* row : rows) row->setVisible(matches(row->entry, text));
        });
        window.resize(390, 844);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.activateWindow();
        settle();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

// Counts paint events delivered anywhere in the application: a frame is done when the event loop has painted
// and then has nothing more to paint.
class PaintCounter : public QObject {
public:
    // A filter on the application object sees events for all widgets, so the QApplication must
    // outlive this counter.
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    std::uint64_t paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Counts per widget, not per frame: one turn that paints three widgets adds three.
        // Returning false lets the event go on to its receiver.
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Runs the event loop until something was painted and a further turn paints nothing.
inline bool untilPainted(PaintCounter& counter) {
    // Say the count is 5: a turn that paints three widgets makes it 8, and the next turn, still at
    // 8, returns true. Paints from before the call do not count, so call this right after the
    // change; if nothing is painted, it gives up after 1000 turns with false.
    const std::uint64_t before = counter.paints;
    for (int turn = 0; turn < 1000; ++turn) {
        const std::uint64_t seen = counter.paints;
        QCoreApplication::processEvents();
        if (counter.paints > before && counter.paints == seen) return true;
    }
    return false;
}

}  // namespace menubench
