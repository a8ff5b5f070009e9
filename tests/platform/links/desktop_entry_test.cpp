#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QProcess>

#include <gtest/gtest.h>

// The desktop entry is what makes the browser hand "quenderhofs-order" links to the app, and what the desktop
// shows for the app's window: both go by the app's desktop id.
TEST(DesktopEntry, RegistersTheAppAsTheOrderLinkHandlerUnderItsDesktopID) {
    QFile file(QStringLiteral(QD_DESKTOP_FILE));
    EXPECT_TRUE(file.fileName().endsWith("/com.quenderhofsdeli.Deli.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> entry;
    bool inMainGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith('[')) inMainGroup = line == "[Desktop Entry]";
        const qsizetype equals = line.indexOf('=');
        if (inMainGroup && equals > 0) entry.insert(line.left(equals), line.mid(equals + 1));
    }
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Quenderhof's Deli");
    EXPECT_EQ(entry.value("Exec"), "quenderhofs-deli %u");
    EXPECT_TRUE(entry.value("MimeType").split(';').contains("x-scheme-handler/quenderhofs-order"));
    EXPECT_EQ(entry.value("Icon"), "com.quenderhofsdeli.Deli");
    EXPECT_EQ(entry.value("StartupWMClass"), "com.quenderhofsdeli.Deli");

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is not installed";
    QProcess validate;
    validate.start(validator, {file.fileName()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
}
