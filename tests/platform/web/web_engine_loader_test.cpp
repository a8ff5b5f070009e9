// Where a program looks for the engine plugin, and what it gets when no plugin loads (the web sheet then offers
// the system browser).
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/web/web_engine_loader.h"

namespace web {
namespace {

TEST(WebEngineLoader, LooksBesideTheProgramThenInTheInstalledPluginFolder) {
    const QString name = WebEngineLoader::pluginFileName();
    EXPECT_EQ(WebEngineLoader::pluginFilesFor("/opt/deli/bin", "../lib/quenderhofs-deli/plugins"),
              (QStringList{"/opt/deli/bin/" + name, "/opt/deli/lib/quenderhofs-deli/plugins/" + name}));
    EXPECT_EQ(WebEngineLoader::pluginFilesFor("/opt/deli/bin", "."), QStringList{"/opt/deli/bin/" + name});
    EXPECT_EQ(WebEngineLoader::pluginFilesFor("/opt/deli/bin", "/usr/lib/deli"),
              (QStringList{"/opt/deli/bin/" + name, "/usr/lib/deli/" + name}));
}

TEST(WebEngineLoader, WithoutAPluginThereIsNoEngineAndItIsNotSoughtAgain) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(WebEngineLoader::pluginFileName());
    WebEngineLoader nothing({missing}, {});
    EXPECT_EQ(nothing.engine(), nullptr);
    EXPECT_FALSE(nothing.isLoaded());
    EXPECT_TRUE(nothing.errorString().contains(missing));

    // A file of that name that is no plugin at all.
    QFile bogus(missing);
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a shared library");
    bogus.close();
    WebEngineLoader broken({missing}, {});
    EXPECT_EQ(broken.engine(), nullptr);
    EXPECT_FALSE(broken.errorString().isEmpty());
    EXPECT_EQ(broken.engine(), nullptr);
    EXPECT_FALSE(broken.isLoaded());
}

}  // namespace
}  // namespace web
