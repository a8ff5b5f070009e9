// The Debian package as a machine gets it: its control fields, what it unpacks to, and the unpacked program,
// started from wherever it was unpacked, finding its own data beside itself.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kID = QStringLiteral("com.quenderhofsdeli.Deli");

// What the program writes, expecting it to succeed.
QString run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60'000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString field(const char* name) {
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), QStringLiteral(QD_PACKAGE), name}).trimmed();
}

// The smallest rectangle holding every pixel where two pictures of one size differ (empty when none does).
QRect differingArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}

// The same window: one size, and no difference beyond a single glyph. A run of the whole suite beside it now and
// then draws one glyph of a start a shade apart (seen: a digit of the bag's count); a window that found other data
// or none differs in whole blocks.
::testing::AssertionResult sameWindow(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << " and " << b.width() << "x"
                                             << b.height();
    const QRect area = differingArea(a, b);
    if (area.width() <= 16 && area.height() <= 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "they differ in " << area.x() << "," << area.y() << " " << area.width()
                                         << "x" << area.height();
}

// The unpacked package, in a folder of its own.
class UnpackedPackage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(QD_PACKAGE))) << "no package at " QD_PACKAGE;
        run(QStringLiteral("dpkg"), {QStringLiteral("-x"), QStringLiteral(QD_PACKAGE), root.path()});
    }
    QString at(const QString& path) const { return root.filePath(path); }

    // The window a program writes at its start, offscreen, with a home and no configuration of its own.
    QImage startToScreenshot(const QString& program, const QString& name, const QString& resources = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"QUENDERHOFS_INFO_FILE", "QUENDERHOFS_RESOURCES_DIR", "QUENDERHOFS_TEXT_SIZE"})
            environment.remove(QLatin1String(variable));
        if (!resources.isEmpty()) environment.insert("QUENDERHOFS_RESOURCES_DIR", resources);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.filePath(name));
        environment.insert("XDG_DATA_HOME", home.filePath(name + "/data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath(name + "/config"));
        environment.insert("XDG_CACHE_HOME", home.filePath(name + "/cache"));
        const QString shot = home.filePath(name + ".png");
        run(program, {QStringLiteral("--screenshot"), shot}, environment);
        return QImage(shot);
    }

    QTemporaryDir root, home;
};

TEST(DebianPackage, NamesItselfAndDependsOnWhatTheProgramLinksAndOpens) {
    EXPECT_EQ(field("Package"), "quenderhofs-deli");
    EXPECT_EQ(field("Version"), QD_PROJECT_VERSION);
    EXPECT_EQ(field("Architecture"), run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).trimmed());
    const QStringList depends = field("Depends").split(QStringLiteral(", "));
    const auto dependsOn = [&depends](const QString& package) {
        return std::any_of(depends.begin(), depends.end(), [&](const QString& d) { return d.section(' ', 0, 0) == package; });
    };
    // Found in the program's libraries by dpkg-shlibdeps, with the versions it needs.
    for (const char* library : {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6", "libsecret-1-0",
                                "libglib2.0-0", "libxcb1", "libstdc++6"})
        EXPECT_TRUE(dependsOn(QLatin1String(library))) << library << " in " << depends.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(depends.begin(), depends.end(), [](const QString& d) { return d.startsWith("libicu"); }));
    // Opened at run time, never linked.
    for (const char* data : {"fonts-dejavu-core", "fonts-dejavu-extra", "tzdata", "ca-certificates"})
        EXPECT_TRUE(dependsOn(QLatin1String(data))) << data;
}

TEST_F(UnpackedPackage, HoldsTheProgramItsDataAndTheDesktopsFilesUnderUsrOnly) {
    QStringList files;
    for (QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(root.path()).relativeFilePath(it.next());
    for (const QString& file : files) EXPECT_TRUE(file.startsWith("usr/")) << file.toStdString();

    EXPECT_TRUE(QFileInfo(at("usr/bin/quenderhofs-deli")).isExecutable());
    EXPECT_TRUE(files.contains("usr/share/quenderhofs-deli/Info.json"));
    EXPECT_TRUE(files.contains("usr/share/quenderhofs-deli/resources/catalogue.json"));
    EXPECT_TRUE(files.contains("usr/share/applications/" + kID + ".desktop"));
    EXPECT_TRUE(files.contains("usr/share/metainfo/" + kID + ".metainfo.xml"));
    EXPECT_TRUE(files.contains("usr/share/icons/hicolor/scalable/apps/" + kID + ".svg"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString icon = QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kID);
        EXPECT_EQ(QImage(at(icon)).size(), QSize(size, size)) << icon.toStdString();
    }
    // What the desktop and software centres read still validates where it lands.
    run(QStringLiteral("desktop-file-validate"), {at("usr/share/applications/" + kID + ".desktop")});
    run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         at("usr/share/metainfo/" + kID + ".metainfo.xml")});
}

// Started from the unpacked tree, the program finds its catalogue and pictures relative to itself: its window is
// the build's own, and not the window of a program that found no resources.
TEST_F(UnpackedPackage, TheUnpackedProgramStartsToItsWindowWithItsOwnData) {
    const QImage unpacked = startToScreenshot(at("usr/bin/quenderhofs-deli"), QStringLiteral("unpacked"));
    ASSERT_FALSE(unpacked.isNull());
    const QImage built = startToScreenshot(QStringLiteral(QD_APP_PROGRAM), QStringLiteral("built"));
    const QString folder = QCoreApplication::applicationDirPath();
    unpacked.save(folder + QStringLiteral("/unpacked_program.png"));
    if (unpacked != built) built.save(folder + QStringLiteral("/built_program.png"));
    EXPECT_TRUE(sameWindow(unpacked, built));
    const QImage bare = startToScreenshot(at("usr/bin/quenderhofs-deli"), QStringLiteral("bare"), home.filePath("none"));
    EXPECT_FALSE(sameWindow(unpacked, bare));
}

}  // namespace
