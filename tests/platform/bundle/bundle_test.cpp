/*
 * Checks how a Bundle reads keys from a JSON information file and finds files in a resources
 * folder. The fixture gives each test a temporary folder and two paths in it; a test writes the
 * files it needs and then builds a Bundle on those paths. Other tests hand the information over
 * directly, or let forApplication choose the paths from environment variables or the program's own
 * folder. A missing key or file comes back as an empty optional, and a failed listing as an empty
 * list.
 */
#include <gtest/gtest.h>
#include "platform/bundle/bundle.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates the parent folders first, so tests can write straight into nested paths. Truncating lets
// one path be written again with shorter content. The file is closed when f goes out of scope, so
// the bytes are there for a Bundle built afterwards. A failed assertion leaves this function but
// not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is read in the initialiser list, before the variable changes. A null value
    // clears the variable, while an empty but non-null one sets it to empty text.
    ScopedEnv(const char* name, const QString& value) : name_(name), saved_(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toUtf8());
        }
    }
    ~ScopedEnv() {
        // A null saved value means the variable was not set, which differs from being set to
        // empty, so it is removed again rather than set.
        if (saved_.isNull()) {
            qunsetenv(name_);
        } else {
            qputenv(name_, saved_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    QByteArray saved_;
};

class BundleTest : public ::testing::Test {
protected:
    // Must stay declared before the two paths, whose initialisers call it. Neither path exists
    // until a test writes there.
    QTemporaryDir dir;
    QString info = dir.filePath(QStringLiteral("Info.json"));
    QString resources = dir.filePath(QStringLiteral("resources"));
};

}  // namespace

TEST_F(BundleTest, InformationKeysOfEveryType) {
    writeFile(info, R"({"OrderingAPIBaseURL":"https://deli.example/api","PublicWebBaseURL":"https://deli.example/",
        "count":5,"ratio":1.5,"flag":true,"nothing":null,"list":["a",1],"dict":{"k":"v"},"dup":"first","dup":"second"})");
    const bundle::Bundle b(info, resources);
    EXPECT_EQ(b.infoString(QStringLiteral("OrderingAPIBaseURL")), QStringLiteral("https://deli.example/api"));
    EXPECT_EQ(b.infoString(QStringLiteral("PublicWebBaseURL")), QStringLiteral("https://deli.example/"));
    EXPECT_EQ(b.infoValue(QStringLiteral("count")), json::Value(5));
    EXPECT_EQ(b.infoValue(QStringLiteral("ratio")), json::Value(1.5));
    EXPECT_EQ(b.infoValue(QStringLiteral("flag")), json::Value(true));
    EXPECT_EQ(b.infoValue(QStringLiteral("nothing")), json::Value(nullptr));  // present, holding null
    EXPECT_EQ(b.infoValue(QStringLiteral("list")), json::Value::parse(R"(["a",1])"));
    EXPECT_EQ(b.infoValue(QStringLiteral("dict")), json::Value::parse(R"({"k":"v"})"));
    // A repeated key keeps its first value.
    EXPECT_EQ(b.infoString(QStringLiteral("dup")), QStringLiteral("first"));
    // Only text reads as text; a missing key is nothing.
    for (const char* key : {"count", "flag", "nothing", "list", "dict", "absent"})
        EXPECT_EQ(b.infoString(QString::fromLatin1(key)), std::nullopt) << key;
    // An absent key gives no value at all, unlike the key above that is present and holds null.
    EXPECT_EQ(b.infoValue(QStringLiteral("absent")), std::nullopt);
}

TEST(Bundle, InformationGivenDirectly) {
    const auto b = bundle::Bundle::withInfo(json::Value{{"OrderingAPIBaseURL", "https://x.example"}, {"n", 1}});
    EXPECT_EQ(b.infoString(QStringLiteral("OrderingAPIBaseURL")), QStringLiteral("https://x.example"));
    EXPECT_EQ(b.infoString(QStringLiteral("n")), std::nullopt);
    // Without a resources folder nothing is found, not even files at the root of the file system.
    EXPECT_EQ(b.pathForResource(QStringLiteral("tmp"), QString()), std::nullopt);
    // Joining an empty resources path to etc and hosts would give /etc/hosts, a file that many
    // systems have.
    EXPECT_EQ(b.pathForResourceInFolder(QStringLiteral("hosts"), QString(), QStringLiteral("etc")), std::nullopt);
    EXPECT_TRUE(b.resourcesInFolder(QStringLiteral("etc")).isEmpty());
    // A list holding the key's name as an element is not an object with that key.
    EXPECT_EQ(bundle::Bundle::withInfo(json::Value::array({"OrderingAPIBaseURL"})).infoValue(QStringLiteral("OrderingAPIBaseURL")),
              std::nullopt);
}

TEST_F(BundleTest, MissingOrMalformedInformationFileGivesNoKeys) {
    const bundle::Bundle missing(info, resources);
    EXPECT_EQ(missing.infoString(QStringLiteral("OrderingAPIBaseURL")), std::nullopt);

    // In turn: a missing closing brace, text after the object, a list at the top level, an empty
    // file and text that is not JSON. The first two hold a readable key and value, so a parser
    // that kept what it had read so far would fail here.
    for (const QByteArray& content : {QByteArray(R"({"OrderingAPIBaseURL":"https://x.example")"),
                                      QByteArray(R"({"OrderingAPIBaseURL":"https://x.example"} extra)"),
                                      QByteArray(R"(["OrderingAPIBaseURL"])"), QByteArray(""),
                                      QByteArray("OrderingAPIBaseURL = https://x.example")}) {
        writeFile(info, content);
        const bundle::Bundle b(info, resources);
        EXPECT_EQ(b.infoValue(QStringLiteral("OrderingAPIBaseURL")), std::nullopt) << content.constData();
    }

    // A folder where the file should be is no file either.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder.json"))));
    EXPECT_EQ(bundle::Bundle(dir.filePath(QStringLiteral("folder.json")), resources).infoValue(QStringLiteral("x")),
              std::nullopt);
}

TEST_F(BundleTest, ResourcesByNameTypeAndFolder) {
    writeFile(resources + QStringLiteral("/catalogue.json"), "{}");
    writeFile(resources + QStringLiteral("/QuenderhofsLogo.png"), "png");
    writeFile(resources + QStringLiteral("/CataloguePhotos/reuben.jpg"), "jpg");
    writeFile(resources + QStringLiteral("/CataloguePhotos/blt.jpg"), "jpg");
    writeFile(resources + QStringLiteral("/CataloguePhotos/nested/deep.jpg"), "jpg");
    // This file exists just outside the resources folder, so the lookups through .. below come
    // back empty because they are refused, not because nothing is there.
    writeFile(dir.filePath(QStringLiteral("outside.json")), "{}");
    const bundle::Bundle b(info, resources);

    EXPECT_EQ(b.pathForResource(QStringLiteral("catalogue"), QStringLiteral("json")),
              resources + QStringLiteral("/catalogue.json"));
    EXPECT_EQ(b.pathForResource(QStringLiteral("QuenderhofsLogo.png"), QString()),
              resources + QStringLiteral("/QuenderhofsLogo.png"));
    EXPECT_EQ(b.pathForResource(QStringLiteral("catalogue"), QStringLiteral("txt")), std::nullopt);
    EXPECT_EQ(b.pathForResource(QStringLiteral("missing"), QStringLiteral("json")), std::nullopt);
    EXPECT_EQ(b.pathForResource(QStringLiteral("CataloguePhotos"), QString()), std::nullopt);  // a folder
    EXPECT_EQ(b.pathForResource(QStringLiteral("../outside"), QStringLiteral("json")), std::nullopt);

    EXPECT_EQ(b.pathForResourceInFolder(QStringLiteral("reuben"), QStringLiteral("jpg"), QStringLiteral("CataloguePhotos")),
              resources + QStringLiteral("/CataloguePhotos/reuben.jpg"));
    EXPECT_EQ(b.pathForResourceInFolder(QStringLiteral("deep"), QStringLiteral("jpg"), QStringLiteral("CataloguePhotos/nested")),
              resources + QStringLiteral("/CataloguePhotos/nested/deep.jpg"));
    EXPECT_EQ(b.pathForResourceInFolder(QStringLiteral("reuben"), QStringLiteral("png"), QStringLiteral("CataloguePhotos")),
              std::nullopt);
    // The file exists, and the lookup above finds it with the nested path given as the folder. A
    // name may not carry a path itself.
    EXPECT_EQ(b.pathForResourceInFolder(QStringLiteral("nested/deep"), QStringLiteral("jpg"), QStringLiteral("CataloguePhotos")),
              std::nullopt);
    EXPECT_EQ(b.pathForResourceInFolder(QStringLiteral("outside"), QStringLiteral("json"), QStringLiteral("..")),
              std::nullopt);

    // The list is sorted by name, although reuben was written first, and leaves out the file in
    // the nested folder.
    EXPECT_EQ(b.resourcesInFolder(QStringLiteral("CataloguePhotos")),
              (QStringList{resources + QStringLiteral("/CataloguePhotos/blt.jpg"),
                           resources + QStringLiteral("/CataloguePhotos/reuben.jpg")}));
    EXPECT_TRUE(b.resourcesInFolder(QStringLiteral("NoSuchFolder")).isEmpty());
    // This path leads back to the resources folder, which does hold files, so the empty list comes
    // from refusing the .. part.
    EXPECT_TRUE(b.resourcesInFolder(QStringLiteral("CataloguePhotos/..")).isEmpty());
}

TEST_F(BundleTest, ApplicationBundleFollowsTheEnvironment) {
    writeFile(info, R"({"OrderingAPIBaseURL":"https://env.example"})");
    writeFile(resources + QStringLiteral("/catalogue.json"), "{}");
    {
        // Both guards need names: an unnamed temporary would restore the variable before
        // forApplication reads it.
        ScopedEnv infoEnv("QUENDERHOFS_INFO_FILE", info);
        ScopedEnv resourcesEnv("QUENDERHOFS_RESOURCES_DIR", resources);
        const bundle::Bundle b = bundle::Bundle::forApplication();
        EXPECT_EQ(b.infoString(QStringLiteral("OrderingAPIBaseURL")), QStringLiteral("https://env.example"));
        EXPECT_TRUE(b.pathForResource(QStringLiteral("catalogue"), QStringLiteral("json")));
    }
    {
        // Without the variables: beside the program.
        ScopedEnv infoEnv("QUENDERHOFS_INFO_FILE", QString());
        ScopedEnv resourcesEnv("QUENDERHOFS_RESOURCES_DIR", QString());
        const bundle::Bundle b = bundle::Bundle::forApplication();
        const QString programDir = QCoreApplication::applicationDirPath();
        EXPECT_EQ(b.infoFilePath(), programDir + QStringLiteral("/Info.json"));
        const QString beside = programDir + QStringLiteral("/resources");
        // For a program in /usr/bin this is /usr/share/quenderhofs-deli/resources, once cleanPath
        // has folded the .. away.
        const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../share/quenderhofs-deli/resources"));
        EXPECT_TRUE(b.resourcesPath() == beside || b.resourcesPath() == installed) << b.resourcesPath().toStdString();
    }
}

// The app's own icon at each fixed size of the icon theme folder it came with, smallest first; other sizes,
// other icons and the scalable drawing are not window icons.
TEST_F(BundleTest, AppIconsAreTheFixedSizesOfTheAppsOwnIcon) {
    const QString icons = dir.filePath(QStringLiteral("icons"));
    const QString id = QStringLiteral("com.quenderhofsdeli.Deli");
    // Three of these qualify. The others fail on a size that is not square, the scalable folder,
    // another icon's name and a folder name that merely contains a size.
    for (const char* file : {"hicolor/48x48/apps/%1.png", "hicolor/16x16/apps/%1.png", "hicolor/128x128/apps/%1.png",
                             "hicolor/64x32/apps/%1.png", "hicolor/scalable/apps/%1.svg", "hicolor/24x24/apps/other.png",
                             "hicolor/x16x16/apps/%1.png"})
        writeFile(icons + QLatin1Char('/') + QString::fromLatin1(file).arg(id), "png");
    const bundle::Bundle b(info, resources, icons);
    // The order is by number: sorted as text, 128x128 would come before 16x16.
    EXPECT_EQ(b.appIconPaths(), (QStringList{icons + "/hicolor/16x16/apps/" + id + ".png",
                                             icons + "/hicolor/48x48/apps/" + id + ".png",
                                             icons + "/hicolor/128x128/apps/" + id + ".png"}));
    // No icon folder and a folder that does not exist both give an empty list.
    EXPECT_TRUE(bundle::Bundle(info, resources).appIconPaths().isEmpty());
    EXPECT_TRUE(bundle::Bundle(info, resources, dir.filePath(QStringLiteral("none"))).appIconPaths().isEmpty());
}
