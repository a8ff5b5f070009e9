#pragma once
// The app as a customer meets it, for tests over the accessibility bus: the real program on a display of its own
// against the loopback ordering service (the app's own catalogue as its menu), a returning customer whose contact
// is in the keychain, the desktop's opener writing down the pages it is given, a screen reader listening on the bus
// and a keyboard on the display. Each test case runs in a test session of its own, so the keychain is its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_on_display.h"
#include "keys_on_display.h"
#include "loopback_service/loopback_service.h"
#include "model/checkout/customer_contact.h"
#include "platform/keychain/libsecret_keychain.h"
#include "screen_reader.h"
#include "support/recording_opener.h"
#include "support/store_over_service.h"
#include "support/test_data.h"

namespace screenreader {

// Long enough for a loaded machine running a whole suite, sanitizers and all, beside these tests.
inline constexpr int kStartMs = 90'000;
inline constexpr int kChangeMs = 30'000;

inline const Object* firstNamed(const std::vector<Object>& objects, const std::string& role, const std::string& prefix) {
    for (const Object& o : objects)
        if (o.role == role && o.name.rfind(prefix, 0) == 0) return &o;
    return nullptr;
}

// The first event of that type whose source has that role and a name starting so.
inline const Event* firstEvent(const std::vector<Event>& events, const std::string& type, const std::string& role,
                               const std::string& prefix = {}, int detail1 = -1) {
    for (const Event& e : events)
        if (e.type == type && e.role == role && e.name.rfind(prefix, 0) == 0 && (detail1 < 0 || e.detail1 == detail1))
            return &e;
    return nullptr;
}

// What a screen reader is told without moving: the announcements, in order.
inline std::vector<std::string> announced(const std::vector<Event>& events) {
    std::vector<std::string> said;
    for (const Event& e : events)
        if (e.type == "object:state-changed:showing" && e.detail1 == 1 && e.role == "notification") said.push_back(e.name);
    return said;
}

class OrderingOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside tools/with-test-session.sh, which starts the keychain and the accessibility bus";
        ASSERT_TRUE(dir.isValid());
        QFile catalogue(QStringLiteral(QD_CATALOGUE_PATH));
        ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
        service.setMenuItems(nlohmann::json::parse(catalogue.readAll().toStdString())["items"]);
        ASSERT_TRUE(service.start());
        testsupport::forgetStoreItems(keychain, {});
        ASSERT_TRUE(testsupport::rememberContact(keychain, CustomerContact{"Ada", "", ""}));
        ASSERT_TRUE(testsupport::writeInfoFile(dir.path(), service.apiBaseURL()));
        ASSERT_TRUE(opener.install());

        QString error;
        ASSERT_TRUE(run.startDisplay(error)) << error.toStdString();
        QProcessEnvironment env = run.environment(dir.path());
        env.insert("QUENDERHOFS_INFO_FILE", dir.filePath("Info.json"));
        env.insert("QUENDERHOFS_EXTRA_CA_FILE", testsupport::pkiFile("ca.pem"));
        opener.addTo(env);
        ASSERT_TRUE(reader.listen()) << reader.lastError();
        ASSERT_TRUE(run.startApp(QD_APP_PROGRAM, env, error)) << error.toStdString();
        ASSERT_TRUE(reader.findApplication("com.quenderhofsdeli.Deli", kStartMs, run.appPid())) << reader.lastError();
        // The service's menu is in when its sandwiches are.
        const auto objects = readUntil([](const auto& o) { return firstNamed(o, "push button", "Italian Beef, $11.95"); });
        ASSERT_NE(firstNamed(objects, "push button", "Italian Beef, $11.95"), nullptr) << shown(objects);
        ASSERT_TRUE(keys.open(run.display().toStdString(), run.appPid(), kStartMs)) << keys.lastError();
        events();
    }

    void TearDown() override {
        run.stopApp();
        testsupport::forgetStoreItems(keychain, service.orderIDs());
    }

    std::vector<Object> readUntil(const std::function<bool(const std::vector<Object>&)>& holds, int ms = kChangeMs) {
        return reader.readUntil(holds, ms);
    }
    // The events since the last call, once `holds` is true of them (or the wait is over).
    std::vector<Event> events(const std::function<bool(const std::vector<Event>&)>& holds = {}, int ms = kChangeMs) {
        if (!holds) return reader.eventsUntil([](const auto&) { return true; }, 0);
        return reader.eventsUntil(holds, ms);
    }
    // Presses `key`; gives what was heard once `heard` holds of it (or the wait is over).
    std::vector<Event> press(const std::string& key, const std::function<bool(const std::vector<Event>&)>& heard) {
        events();
        EXPECT_TRUE(keys.press(key)) << keys.lastError();
        return events(heard);
    }
    // Presses `key` until the focus lands on an object of that role named so (at most `most` times); gives what was
    // heard with the last key.
    std::vector<Event> pressUntilFocused(const std::string& key, const std::string& role, const std::string& prefix,
                                         int most) {
        std::vector<Event> heard;
        const auto anyFocus = [](const std::vector<Event>& e) {
            return std::any_of(e.begin(), e.end(), [](const Event& x) { return x.type == "focus:"; });
        };
        for (int i = 0; i < most; ++i) {
            heard = press(key, anyFocus);
            if (focusedOn(heard, role, prefix)) return heard;
        }
        ADD_FAILURE() << key << " never reached " << role << " \"" << prefix << "\":\n" << shown(reader.read());
        return heard;
    }
    static const Event* focusedOn(const std::vector<Event>& heard, const std::string& role, const std::string& prefix) {
        const Event* last = nullptr;
        for (const Event& e : heard)
            if (e.type == "focus:") last = &e;
        return last && last->role == role && last->name.rfind(prefix, 0) == 0 ? last : nullptr;
    }
    static std::function<bool(const std::vector<Event>&)> focusOn(const std::string& role, const std::string& prefix) {
        return [role, prefix](const auto& e) { return focusedOn(e, role, prefix) != nullptr; };
    }
    // Performs `action` on the first object of that role named so once it is there and enabled.
    void whenThere(const std::string& role, const std::string& prefix, const std::string& action = "Press") {
        const auto objects = readUntil([&](const std::vector<Object>& o) {
            const Object* found = firstNamed(o, role, prefix);
            return found && found->has("enabled");
        });
        ASSERT_NE(firstNamed(objects, role, prefix), nullptr) << prefix << " is not there:\n" << shown(objects);
        ASSERT_TRUE(reader.perform(prefix, action)) << reader.lastError();
    }

    QTemporaryDir dir;
    testsupport::RecordingOpener opener{dir.path()};
    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    keychain::LibsecretKeychain keychain;
    AppOnDisplay run;
    Reader reader;
    KeysOnDisplay keys;
};

}  // namespace screenreader
