// Renders the app's scalable icon to the fixed sizes of an icon theme, at build time:
//   quenderhofs-icon-render ICON.svg OUTPUT-ROOT NAME SIZE...   ->   OUTPUT-ROOT/<SIZE>x<SIZE>/apps/NAME.png
// Qt SVG draws it, the same renderer the app's own pictures use, so every size comes from the one drawing.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr, "usage: quenderhofs-icon-render ICON.svg OUTPUT-ROOT NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(arguments[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s is not a drawing Qt SVG can read\n", qPrintable(arguments[1]));
        return 1;
    }
    for (qsizetype i = 4; i < arguments.size(); ++i) {
        bool ok = false;
        const int size = arguments[i].toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "%s is not an icon size\n", qPrintable(arguments[i]));
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments[2]).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        if (!QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + arguments[3] + QStringLiteral(".png"))) {
            std::fprintf(stderr, "cannot write the %d-pixel icon under %s\n", size, qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
