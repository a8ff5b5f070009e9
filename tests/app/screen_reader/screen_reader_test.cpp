#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "screen_reader.h"

namespace {

using screenreader::Object;
using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine running a whole suite beside this test.
constexpr int kStartMs = 90'000;
constexpr int kChangeMs = 30'000;

std::string shown(const std::vector<Object>& objects) {
    std::ostringstream out;
    for (const Object& o : objects) {
        out << std::string(std::size_t(o.depth) * 2, ' ') << o.role << " \"" << o.name << "\"";
        for (const std::string& s : o.states)
            if (s != "enabled" && s != "showing") out << ' ' << s;
        out << '\n';
    }
    return out.str();
}

const Object* named(const std::vector<Object>& objects, const std::string& role, const std::string& name) {
    for (const Object& o : objects)
        if (o.role == role && o.name == name) return &o;
    return nullptr;
}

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

        // The display number comes back on the server's output once it accepts connections.
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(30'000)) << "Xvfb did not start";
        QByteArray number;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!number.contains('\n') && Clock::now() < deadline) {
            xvfb.waitForReadyRead(500);
            number += xvfb.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb named no display";

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.remove("QT_SCALE_FACTOR");
        env.insert("QUENDERHOFS_INFO_FILE", dir.filePath("Info.json"));
        env.insert("QUENDERHOFS_INSTANCE_NAME", QString("qd-screen-reader-%1").arg(QCoreApplication::applicationPid()));
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            QDir().mkpath(dir.filePath(folder));
            env.insert(folder, dir.filePath(folder));
        }
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QD_APP_PROGRAM, {});
        ASSERT_TRUE(app.waitForStarted(30'000)) << "the app did not start";
        ASSERT_TRUE(reader.findApplication("quenderhofs-deli", kStartMs)) << reader.lastError();
    }

    void TearDown() override {
        for (QProcess* p : {&app, &xvfb}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10'000)) {
                p->kill();
                p->waitForFinished(10'000);
            }
        }
    }

    // Reads the app again and again until `holds` is true of what it shows, or the time is up (then the last
    // reading is returned, for the failure message).
    std::vector<Object> readUntil(const std::function<bool(const std::vector<Object>&)>& holds, int timeoutMs = kChangeMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<Object> objects = reader.read();
        while (!holds(objects) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            objects = reader.read();
        }
        return objects;
    }

    QTemporaryDir dir;
    QProcess xvfb;
    QProcess app;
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
    ASSERT_TRUE(reader.perform("POPULAR SANDWICHES ITALIAN BEEF", "Press")) << reader.lastError();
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

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
