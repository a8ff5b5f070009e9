#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "app_on_display.h"
#include "screen_reader.h"

namespace {

using screenreader::named;
using screenreader::Object;
using screenreader::shown;

// Long enough for a loaded machine running a whole suite beside this test.
constexpr int kStartMs = 90'000;
constexpr int kChangeMs = 30'000;

// The app as its own process on an X display of its own, with nothing of the user's: its own settings folders,
// no ordering service (the built-in menu), its own single-instance name.
class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside tools/with-test-session.sh, which starts the accessibility bus";
        ASSERT_TRUE(dir.isValid());
        QFile info(dir.filePath("Info.json"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("{}\n");
        info.close();

        QString error;
        ASSERT_TRUE(run.startDisplay(error)) << error.toStdString();
        QProcessEnvironment env = run.environment(dir.path());
        env.insert("QUENDERHOFS_INFO_FILE", dir.filePath("Info.json"));
        ASSERT_TRUE(run.startApp(QD_APP_PROGRAM, env, error)) << error.toStdString();
        ASSERT_TRUE(reader.findApplication("com.quenderhofsdeli.Deli", kStartMs, run.appPid())) << reader.lastError();
    }

    std::vector<Object> readUntil(const std::function<bool(const std::vector<Object>&)>& holds, int timeoutMs = kChangeMs) {
        return reader.readUntil(holds, timeoutMs);
    }

    QTemporaryDir dir;
    screenreader::AppOnDisplay run;
    screenreader::Reader reader;
};

TEST_F(ScreenReader, ReadsTheTabsMovesThroughTheControlsAndOrdersThroughTheBus) {
    // The current tab.
    auto objects = readUntil([](const auto& o) {
        const Object* menu = named(o, "page tab", "Menu");
        return menu && menu->has("selected");
    }, kStartMs);
    const Object* menu = named(objects, "page tab", "Menu");
    ASSERT_NE(menu, nullptr) << shown(objects);
    EXPECT_TRUE(menu->has("selected"));
    EXPECT_NE(named(objects, "frame", "Quenderhof's Deli"), nullptr) << shown(objects);
    std::vector<std::string> tabs;
    for (const Object& o : objects)
        if (o.role == "page tab") tabs.push_back(o.name + (o.has("selected") ? " (selected)" : ""));
    EXPECT_EQ(tabs, (std::vector<std::string>{"Menu (selected)", "Saved", "Orders", "Visit"}));

    // The controls in the order a screen reader moves through them: the top bar first, the tab bar last.
    std::vector<std::string> controls;
    for (const Object& o : objects)
        if (o.has("focusable") && o.role != "frame") controls.push_back(o.name);
    ASSERT_GE(controls.size(), 6u) << shown(objects);
    EXPECT_EQ(std::vector<std::string>(controls.begin(), controls.begin() + 3),
              (std::vector<std::string>{"Bag, 0 items", "Search menu or ingredient", "Menu category, All"}));
    EXPECT_EQ(controls.back(), "Visit");
    const Object* bag = named(objects, "push button", "Bag, 0 items");
    ASSERT_NE(bag, nullptr) << shown(objects);
    EXPECT_EQ(bag->actions, (std::vector<std::string>{"Press"}));

    // Open a sandwich, add it, and hear the bag count it.
    ASSERT_TRUE(reader.perform("Italian Beef, $11.95", "Press")) << reader.lastError();
    objects = readUntil([](const auto& o) { return named(o, "push button", "Add to bag $11.95") != nullptr; });
    ASSERT_NE(named(objects, "push button", "Add to bag $11.95"), nullptr) << shown(objects);
    EXPECT_NE(named(objects, "push button", "Back"), nullptr) << shown(objects);
    ASSERT_TRUE(reader.perform("Add to bag", "Press")) << reader.lastError();
    objects = readUntil([](const auto& o) { return named(o, "push button", "Bag, 1 item") != nullptr; });
    ASSERT_NE(named(objects, "push button", "Bag, 1 item"), nullptr) << shown(objects);

    // The bag opens as a modal sheet: the window beneath is no longer read.
    ASSERT_TRUE(reader.perform("Bag, 1 item", "Press")) << reader.lastError();
    objects = readUntil([](const auto& o) {
        for (const Object& x : o)
            if (x.role == "dialog") return true;
        return false;
    });
    const Object* sheet = nullptr;
    for (const Object& o : objects)
        if (o.role == "dialog") sheet = &o;
    ASSERT_NE(sheet, nullptr) << shown(objects);
    EXPECT_TRUE(sheet->has("modal"));
    EXPECT_EQ(named(objects, "page tab", "Menu"), nullptr) << shown(objects);
}

}  // namespace
