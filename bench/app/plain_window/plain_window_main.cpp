// A plain Qt Widgets window of the app's size (a title, a search field and a list), started the way the app is:
// what any Qt Widgets program takes from main() to its first painted frame, the bar the app's start is held to.
// Prints "first frame N ms" and quits.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            std::printf("first frame %lld ms\n", static_cast<long long>(clock_.elapsed()));
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Quenderhof's Deli")));
    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search menu or ingredient"));
    layout->addWidget(search);
    auto* list = new QListWidget;
    for (int i = 0; i < 20; ++i) list->addItem(QStringLiteral("Item %1").arg(i));
    layout->addWidget(list);
    window.resize(390, 844);
    FirstPaint firstPaint(sinceStart);
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
