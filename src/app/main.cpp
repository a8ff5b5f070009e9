#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenderhof's Deli"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quenderhof's Deli"));
    window.resize(390, 844);
    window.show();
    return app.exec();
}
