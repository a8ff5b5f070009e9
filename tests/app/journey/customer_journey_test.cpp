// The customer's road from the menu to a picked-up order, as a customer takes it: the real program on its own
// display and the real platform parts (the session keychain, HTTPS to the loopback ordering service with this
// run's certificate authority, desktop notifications), operated over the accessibility bus. The payment is made on
// the service's hosted page without following its link back to the app, so the app learns of it only by asking;
// the service's kitchen then moves the order on by its own clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app_on_display.h"
#include "loopback_service/loopback_service.h"
#include "model/checkout/customer_contact.h"
#include "platform/keychain/libsecret_keychain.h"
#include "screen_reader.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/fake_notification_server.h"
#include "support/hosted_payment.h"
#include "support/keychain_turn.h"
#include "support/recording_opener.h"
#include "support/store_over_service.h"
#include "support/test_data.h"

using namespace std::chrono_literals;
using screenreader::Object;
using screenreader::shown;

namespace {

// Long enough for a loaded machine running a whole suite, sanitizers and all, beside this test.
constexpr int kStartMs = 90'000;
constexpr int kChangeMs = 30'000;
// The kitchen's clock: the ready state lasts through several of the order screen's 5-second refreshes.
const loopback::KitchenSchedule kKitchen{3s, 3s, 15s};

bool hasName(const std::vector<Object>& objects, const std::string& prefix, const std::string& role = {}) {
    for (const Object& o : objects)
        if (o.name.rfind(prefix, 0) == 0 && (role.empty() || o.role == role)) return true;
    return false;
}

const Object* firstNamed(const std::vector<Object>& objects, const std::string& prefix, const std::string& role) {
    for (const Object& o : objects)
        if (o.role == role && o.name.rfind(prefix, 0) == 0) return &o;
    return nullptr;
}

// What a screen reader reads right after `heading`: on the order screen, the current status under its heading.
std::string readAfter(const std::vector<Object>& objects, const std::string& heading) {
    for (std::size_t i = 0; i + 1 < objects.size(); ++i)
        if (objects[i].name == heading) return objects[i + 1].name;
    return {};
}

// The notification server in a thread of its own, so that it answers the app at once while the test waits on the
// accessibility bus.
class NotificationServerThread {
public:
    NotificationServerThread() {
        anchor_.moveToThread(&thread_);
        thread_.start();
        inThread([this] {
            server_ = std::make_unique<testsupport::FakeNotificationServer>();
            started_ = server_->start();
        });
    }
    ~NotificationServerThread() {
        QThread* home = QThread::currentThread();
        inThread([this, home] {
            server_.reset();
            anchor_.moveToThread(home);
        });
        thread_.quit();
        thread_.wait();
    }
    bool started() const { return started_; }
    QList<testsupport::FakeNotificationServer::Notification> notifications() {
        QList<testsupport::FakeNotificationServer::Notification> posted;
        inThread([&] { posted = server_->notifications(); });
        return posted;
    }

private:
    template <class F>
    void inThread(F&& work) {
        QMetaObject::invokeMethod(&anchor_, std::forward<F>(work), Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    QObject anchor_;  // lives in the thread: the server is made, asked and destroyed there
    std::unique_ptr<testsupport::FakeNotificationServer> server_;
    bool started_ = false;
};

class CustomerJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside tools/with-test-session.sh, which starts the keychain and the accessibility bus";
        ASSERT_TRUE(keychainTurn.isHeld());
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(notifications.started()) << "no notification server on the session bus";

        // The service the run command starts: the app's own catalogue as its menu, and a kitchen clock.
        QFile catalogue(QStringLiteral(QD_CATALOGUE_PATH));
        ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
        service.setMenuItems(nlohmann::json::parse(catalogue.readAll().toStdString())["items"]);
        service.setKitchenSchedule(kKitchen);
        ASSERT_TRUE(service.start());
        testsupport::forgetStoreItems(keychain, {});
        ASSERT_TRUE(testsupport::rememberContact(keychain, CustomerContact{"Ada", "", ""}));
        ASSERT_TRUE(testsupport::writeInfoFile(dir.path(), service.apiBaseURL()));
        // The desktop's opener writes down the page it is given and opens nothing: the test pays on it itself.
        ASSERT_TRUE(opener.install());

        QString error;
        ASSERT_TRUE(run.startDisplay(error)) << error.toStdString();
        QProcessEnvironment env = run.environment(dir.path());
        env.insert("QUENDERHOFS_INFO_FILE", dir.filePath("Info.json"));
        env.insert("QUENDERHOFS_EXTRA_CA_FILE", testsupport::pkiFile("ca.pem"));
        opener.addTo(env);
        ASSERT_TRUE(run.startApp(QD_APP_PROGRAM, env, error)) << error.toStdString();
        ASSERT_TRUE(reader.findApplication("com.quenderhofsdeli.Deli", kStartMs, run.appPid())) << reader.lastError();
    }

    void TearDown() override {
        run.stopApp();
        testsupport::forgetStoreItems(keychain, service.orderIDs());
    }

    std::vector<Object> readUntil(const std::function<bool(const std::vector<Object>&)>& holds, int ms = kChangeMs) {
        return reader.readUntil(holds, ms);
    }

    // Performs `action` on the first object named so once it is there and enabled.
    void whenThere(const std::string& role, const std::string& prefix, const std::string& action = "Press") {
        const auto objects = readUntil([&](const std::vector<Object>& o) {
            const Object* found = firstNamed(o, prefix, role);
            return found && found->has("enabled");
        });
        ASSERT_NE(firstNamed(objects, prefix, role), nullptr) << prefix << " is not there:\n" << shown(objects);
        ASSERT_TRUE(reader.perform(prefix, action)) << reader.lastError();
    }

    // The page the app handed to the desktop's opener, once it has.
    QString openedPage() {
        readUntil([&](const auto&) { return !opener.opened().isEmpty(); });
        return opener.opened();
    }

    testsupport::SessionKeychainTurn keychainTurn;  // first: held until everything below is gone
    QTemporaryDir dir;
    testsupport::RecordingOpener opener{dir.path()};
    NotificationServerThread notifications;
    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    keychain::LibsecretKeychain keychain;
    screenreader::AppOnDisplay run;
    screenreader::Reader reader;
};

TEST_F(CustomerJourney, FromTheMenuToAPickedUpOrder) {
    // An item into the bag.
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Italian Beef, $11.95"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Add to bag"));
    auto objects = readUntil([](const auto& o) { return hasName(o, "Bag, 1 item", "push button"); });
    ASSERT_TRUE(hasName(objects, "Bag, 1 item", "push button")) << shown(objects);

    // Ready alerts on, on the Orders tab.
    ASSERT_NO_FATAL_FAILURE(whenThere("page tab", "Orders"));
    ASSERT_NO_FATAL_FAILURE(whenThere("check box", "Ready-for-pickup notifications", "Toggle"));
    objects = readUntil([](const auto& o) {
        const Object* alerts = firstNamed(o, "Ready-for-pickup notifications", "check box");
        return alerts && alerts->has("checked");
    });
    ASSERT_TRUE(firstNamed(objects, "Ready-for-pickup notifications", "check box")->has("checked")) << shown(objects);

    // Checkout, and on to the payment page.
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Bag, 1 item"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "REVIEW CHECKOUT"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "CONTINUE TO SECURE PAYMENT"));
    const QString page = openedPage();
    ASSERT_FALSE(page.isEmpty()) << "no payment page opened:\n" << shown(reader.read());
    ASSERT_EQ(service.orderIDs().size(), 1u);
    const std::string id = service.orderIDs().front();
    EXPECT_EQ(page.toStdString(), service.origin() + "/pay/" + id);
    objects = readUntil([](const auto& o) { return hasName(o, "FINISH PAYMENT"); });
    ASSERT_TRUE(hasName(objects, "FINISH PAYMENT")) << shown(objects);

    // Paid on the hosted page; its way back to the app is not taken, so the app learns it from the service.
    ASSERT_FALSE(testsupport::payOnHostedPage(service, QUrl(page)).empty());
    const std::string orderHeading = "ORDER #" + id.substr(3) + " / CURRENT STATUS";
    objects = readUntil([&](const auto& o) { return hasName(o, orderHeading) && !hasName(o, "", "dialog"); });
    ASSERT_TRUE(hasName(objects, orderHeading)) << "the paid order did not open:\n" << shown(objects);
    EXPECT_FALSE(hasName(objects, "", "dialog")) << "the bag sheet is still open:\n" << shown(objects);
    EXPECT_FALSE(hasName(objects, "FINISH PAYMENT")) << shown(objects);

    // The kitchen moves it on; the app says once that it is ready, and shows it picked up.
    objects = readUntil([&](const auto& o) { return readAfter(o, orderHeading) == "READY FOR PICKUP"; }, 60'000);
    EXPECT_EQ(readAfter(objects, orderHeading), "READY FOR PICKUP") << shown(objects);
    readUntil([&](const auto&) { return !notifications.notifications().isEmpty(); });
    objects = readUntil([&](const auto& o) { return readAfter(o, orderHeading) == "PICKED UP"; }, 60'000);
    ASSERT_EQ(readAfter(objects, orderHeading), "PICKED UP") << shown(objects);
    EXPECT_TRUE(hasName(objects, "This order is complete.")) << shown(objects);
    const auto posted = notifications.notifications();
    ASSERT_EQ(posted.size(), 1) << "ready notifications";
    EXPECT_EQ(posted.first().summary.toStdString(), "Order #" + id.substr(3) + " is ready");
    EXPECT_EQ(posted.first().body, "Pick it up at Quenderhof's Deli, 418 S Main Street.");
    EXPECT_EQ(service.order(id)->status, "completed");
}

}  // namespace
