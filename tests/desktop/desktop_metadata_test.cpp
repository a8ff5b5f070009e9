// The app's metainfo and icon as the desktop and software centres read them.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

namespace {

const QString kID = QStringLiteral("com.quenderhofsdeli.Deli");

// Each element's text by its path ("component/provides/mediatype"), the last one of a path winning, and the
// attributes of the ones that have them, as "path@name".
std::map<QString, QString> readMetainfo() {
    QFile file(QStringLiteral(QD_METAINFO));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::map<QString, QString> found;
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                found[path.join('/') + '@' + attribute.name().toString()] = attribute.value().toString();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            found[path.join('/')] += xml.text().toString().simplified();
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return found;
}

TEST(Metainfo, NamesTheAppsDesktopEntryLinkSchemeAndReleaseAndValidates) {
    const auto metainfo = readMetainfo();
    EXPECT_EQ(metainfo.at("component@type"), "desktop-application");
    EXPECT_EQ(metainfo.at("component/id"), kID);
    EXPECT_EQ(metainfo.at("component/launchable"), kID + ".desktop");
    EXPECT_EQ(metainfo.at("component/name"), "Quenderhof's Deli");
    EXPECT_EQ(metainfo.at("component/provides/mediatype"), "x-scheme-handler/quenderhofs-order");
    EXPECT_EQ(metainfo.at("component/content_rating@type"), "oars-1.1");
    EXPECT_EQ(metainfo.at("component/releases/release@version"), QD_PROJECT_VERSION);
    EXPECT_FALSE(metainfo.contains("component/screenshots"));  // none until they have a public address

    const QString validator = QStandardPaths::findExecutable("appstreamcli");
    ASSERT_FALSE(validator.isEmpty()) << "appstreamcli (appstream) is not installed";
    QProcess validate;
    validate.start(validator, {"validate", "--no-net", QStringLiteral(QD_METAINFO)});
    ASSERT_TRUE(validate.waitForFinished(30'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
}

// Every fixed size of the icon theme is there, drawn to its size: the badge fills the middle and leaves the
// corners clear, down to 16 pixels, where the cream Q still stands out from the maroon disc.
TEST(AppIcon, EachFixedSizeShowsTheBadgeAndTheQ) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString path = QStringLiteral(QD_ICON_THEME_DIR "/hicolor/%1x%1/apps/%2.png").arg(size).arg(kID);
        const QImage icon(path);
        ASSERT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0) << size;
        int cream = 0, maroon = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor c = QColor::fromRgba(icon.pixel(x, y));
                if (c.alpha() < 250) continue;
                if (c.lightness() > 200) ++cream;
                if (c.red() > 70 && c.red() < 130 && c.green() < 50) ++maroon;
            }
        }
        // The Q covers about a fifth of the icon, the maroon it stands on at least an eighth.
        EXPECT_GT(cream, size * size / 10) << size;
        EXPECT_GT(maroon, size * size / 8) << size;
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral(QD_ICON_THEME_DIR "/hicolor/scalable/apps/") + kID + ".svg"));
}

}  // namespace
