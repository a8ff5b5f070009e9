/*
 * Runs a view tree inside a real HostWindow and drives it with Qt mouse, wheel and key events.
 * Clicks, single keys and virtual time end in settle(), which repeats executor work, Qt events and
 * tree updates until the tree and executor are quiet. Because a settle can rebuild the tree, ids
 * rather than element pointers are carried across it. A tap runs from query to element id, through
 * scrolling into view, to a click at a window position; typing starts with the same click and then
 * checks editor, focus and bound value after each key.
 */
#include "ui/testing/window_test_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/testing/driving.h"

namespace ui {

namespace {
// Bounds settle(), so a tree that dirties itself on each rebuild ends in a test failure instead of
// an endless loop.
constexpr int kMaxSettleRounds = 64;

// A null editor or another widget class gives an empty string, so an empty result does not prove
// that an editor exists.
QString textOf(const QWidget* editor) {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(editor)) return plain->toPlainText();
    return {};
}

// How a character reads in a failure message.
std::string shown(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return '"' + out.toStdString() + '"';
}

// The key a keyboard reports for a character: its own for ASCII, none for the rest (the text carries it).
Qt::Key keyFor(char32_t c) {
    // Space is 0x20, which the range test below leaves out.
    if (c == U' ') return Qt::Key_Space;
    if (c < 0x80 && c > 0x20) return Qt::Key(QTest::asciiToKey(char(c)));
    return Qt::Key_unknown;
}
}  // namespace

// ownExecutor_ is declared before executor_ and scope_, so it already exists when their
// initializers use it.
WindowTestHost::WindowTestHost(std::function<View()> root, Size window)
    : ownExecutor_(std::make_unique<rt::ManualExecutor>()), executor_(ownExecutor_.get()), scope_(*executor_) {
    open(std::move(root), window);
}

// ownExecutor_ stays null here; the caller's executor must outlive the host, which keeps only a
// pointer to it.
WindowTestHost::WindowTestHost(rt::ManualExecutor& executor, std::function<View()> root, Size window)
    : executor_(&executor), scope_(executor) {
    open(std::move(root), window);
}

// The explicit reset also keeps opened_ alive while the window goes: it is declared after window_,
// so it would otherwise be destroyed first, though the openURL handler writes to it.
WindowTestHost::~WindowTestHost() {
    // The window's tree ends its view tasks on this executor: let it go while the executor is still current.
    window_.reset();
}

void WindowTestHost::open(std::function<View()> root, Size size) {
    window_ = std::make_unique<HostWindow>();
    // Installed before setRoot(), so the handler is in place from the first build; it records the
    // URL and opens nothing.
    window_->tree().rootEnvironment().openURL = [this](const QUrl& url) {
        opened_.push_back(url);
        return true;
    };
    window_->setRoot(std::move(root));
    window_->resize(int(std::lround(size.width)), int(std::lround(size.height)));
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) ADD_FAILURE() << "the test window was never shown";
    // Keys go to the active window's focused widget, as on a desktop.
    window_->activateWindow();
    // The focus checks in typeKeys() need an active window. ADD_FAILURE does not stop the test, so
    // construction still runs to its end.
    if (!QTest::qWaitForWindowActive(window_.get())) ADD_FAILURE() << "the test window never became active";
    settle();
}

EnvironmentValues& WindowTestHost::environment() { return window_->tree().rootEnvironment(); }

void WindowTestHost::settle() {
    for (int round = 0; round < kMaxSettleRounds; ++round) {
        executor_->runUntilIdle();
        // Posted rebuilds, the editors' signals and focus changes.
        QCoreApplication::processEvents();
        window_->updateNow();
        // Tested after the update, because a rebuild can itself start tasks or write state that
        // needs another round.
        if (!window_->tree().needsUpdate() && executor_->pendingWork() == 0) return;
    }
    ADD_FAILURE() << "the view tree keeps changing: some state is written on every rebuild";
}

void WindowTestHost::advance(rt::Duration d) {
    executor_->advance(d);
    settle();
}

std::vector<Found> WindowTestHost::findAll(const Query& q) {
    settle();
    std::vector<Found> found;
    for (std::uint64_t id : driving::findAll(tree(), q)) found.emplace_back(&tree(), id);
    return found;
}

std::optional<Found> WindowTestHost::query(const Query& q) {
    settle();
    const auto id = driving::single(driving::findAll(tree(), q), q, false);
    if (!id) return std::nullopt;
    return Found(&tree(), *id);
}

Found WindowTestHost::find(const Query& q) {
    settle();
    const auto id = driving::single(driving::findAll(tree(), q), q, true);
    return id ? Found(&tree(), *id) : Found();
}

namespace {
// What of `e` a person can see: inside its clips and scroll views, and inside the window.
Rect seenPart(const Element* e, Size window) {
    Rect r = e->frame;
    const auto cut = [&r](const Rect& by) {
        const double left = std::max(r.x, by.x), top = std::max(r.y, by.y);
        const double right = std::min(r.x + r.width, by.x + by.width);
        const double bottom = std::min(r.y + r.height, by.y + by.height);
        // Clamping at zero turns rectangles that do not meet into an empty one. A frame at y 800,
        // 100 tall, in a window 844 tall keeps a height of 44.
        r = {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
    };
    if (e->clip) cut(*e->clip);
    cut(Rect{0, 0, window.width, window.height});
    return r;
}

const Element* enclosingScrollView(const Element* e) {
    // Starts at the parent, so a scroll view asked about itself yields the one around it.
    for (const Element* p = e->parent; p; p = p->parent)
        if (p->kind == NodeKind::scrollView) return p;
    return nullptr;
}
}  // namespace

bool WindowTestHost::reveal(std::uint64_t id) {
    // Scrolls with the wheel, as a person does, until the whole view (or as much as fits) is in sight.
    for (int step = 0; step < 200; ++step) {
        // Looked up anew at each step, since the settle() below may have removed or replaced the
        // element.
        const Element* e = tree().find(id);
        if (!e) return false;
        const Rect seen = seenPart(e, tree().windowSize());
        const Element* scroller = enclosingScrollView(e);
        // An element taller than its scroll view counts as whole once it fills it: 1000 in a view
        // of 600 needs 599.5 visible.
        const bool whole = seen.height >= std::min(e->frame.height, scroller ? scroller->frame.height : e->frame.height) - 0.5;
        if (seen.width > 0 && seen.height > 0 && whole) return true;
        if (!scroller) return seen.width > 0 && seen.height > 0;
        const Rect view = seenPart(scroller, tree().windowSize());
        double dy = 0;
        // Taking the smaller distance stops a tall element at its top edge. With a view from 0 to
        // 600, an element at 700 that is 100 tall needs min(700, 200) = 200, sent as a step of
        // 120.
        if (e->frame.y < view.y) dy = e->frame.y - view.y;
        else dy = std::min(e->frame.y - view.y, e->frame.y + e->frame.height - (view.y + view.height));
        dy = std::clamp(dy, -120.0, 120.0);
        // No vertical scrolling is left to do, so any visible part is enough.
        if (std::abs(dy) < 0.5) return seen.width > 0 && seen.height > 0;
        const QPointF at(view.x + view.width / 2, view.y + view.height / 2);
        // Qt's wheel delta is negative for scrolling down, hence -dy; it travels as the pixel
        // delta, with the angle delta left empty.
        QWheelEvent wheel(at, window_->mapToGlobal(at), QPoint(0, int(std::lround(-dy))), QPoint(),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window_.get(), &wheel);
        settle();
    }
    return false;
}

void WindowTestHost::click(std::uint64_t id) {
    if (!reveal(id)) {
        ADD_FAILURE() << "the view cannot be scrolled into sight";
        return;
    }
    // The element is still there: reveal() returns true without settling after its last lookup.
    const Rect r = seenPart(tree().find(id), tree().windowSize());
    // Rounding down keeps the point inside thin views: one at x 10 and 1 wide has its middle at
    // 10.5, and rounding up would give 11, past its edge.
    const QPoint at(int(std::floor(r.x + r.width / 2)), int(std::floor(r.y + r.height / 2)));
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void WindowTestHost::tap(const Query& q) {
    Found f = find(q);
    if (const Element* t = driving::target(tree(), f.element(), q, std::nullopt)) click(t->id);
}

// The pointer belongs to the tree, so take the id from it before anything settles.
const Element* WindowTestHost::field(const Query& q) {
    Found f = find(q);
    return driving::target(tree(), f.element(), q, NodeKind::textField);
}

QWidget* WindowTestHost::editor(const Query& q) {
    const Element* f = field(q);
    return f ? window_->editorFor(f->id) : nullptr;
}

QString WindowTestHost::editorText(const Query& q) { return textOf(editor(q)); }

void WindowTestHost::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window_->windowHandle(), key, modifiers);
    settle();
}

void WindowTestHost::typeKeys(const Query& q, const QString& text) {
    const Element* f = field(q);
    if (!f) return;
    // Copied now, because click() settles and f may not survive that.
    const std::uint64_t id = f->id;
    const std::string name = driving::describe(q);
    click(id);
    // QPointer becomes null when the widget is destroyed, which lets the loop below notice a lost
    // editor.
    const QPointer<QWidget> editor = window_->editorFor(id);
    if (!editor) {
        ADD_FAILURE() << name << " has no editor on screen to type into";
        return;
    }
    if (QApplication::focusWidget() != editor) {
        ADD_FAILURE() << "clicking " << name << " did not give its editor the keyboard focus";
        return;
    }
    const bool multiline = qobject_cast<QPlainTextEdit*>(editor.data()) != nullptr;
    // The expected text grows at its end, so the cursor must start there. In a multi-line editor
    // End alone stops at the end of the line; Ctrl+End reaches the end of the document.
    pressKey(Qt::Key_End, multiline ? Qt::ControlModifier : Qt::NoModifier);

    QString expected = textOf(editor);
    // Reads the tree afresh on each call. A field that is gone gives nullopt, which never equals
    // the expected text and so fails the check.
    const auto boundText = [&]() -> std::optional<QString> {
        for (const TextFieldInfo& info : tree().textFields())
            if (info.id == id) return info.text;
        return std::nullopt;
    };
    // UTF-32 makes one key event per code point, so U+1F600, two QChars long, is not split into
    // halves.
    const std::u32string characters = text.toStdU32String();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const QString typed = QString::fromUcs4(&c, 1);
        if (c == U'\n') {
            QTest::keyClick(window_->windowHandle(), Qt::Key_Return);
            if (multiline) expected += QLatin1Char('\n');
        } else {
            QTest::sendKeyEvent(QTest::Click, window_->windowHandle(), keyFor(c), typed, Qt::NoModifier);
            expected += typed;
        }
        settle();

        const std::string where = "after typing " + shown(typed) + " (key " + std::to_string(i + 1) + " of " +
                                  std::to_string(characters.size()) + ") into " + name + ", ";
        // Comes first because the later checks compare against this editor, and a destroyed one
        // would read as empty text.
        if (!editor || window_->editorFor(id) != editor) {
            ADD_FAILURE() << where << "its editor was replaced: the field has another identity now, or its editor "
                          << "was made anew";
            return;
        }
        if (QApplication::focusWidget() != editor) {
            ADD_FAILURE() << where << "its editor lost the keyboard focus";
            return;
        }
        if (tree().focusedField() != id) {
            ADD_FAILURE() << where << "the view tree no longer has it focused";
            return;
        }
        if (textOf(editor) != expected) {
            ADD_FAILURE() << where << "its editor shows " << shown(textOf(editor)) << ", not " << shown(expected);
            return;
        }
        if (boundText() != expected) {
            ADD_FAILURE() << where << "the value it is bound to is " << shown(boundText().value_or(QString()))
                          << ", not " << shown(expected);
            return;
        }
    }
}

}  // namespace ui
