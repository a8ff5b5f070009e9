// The app killed in the middle of checkout and started again. The real program runs as its own process on the real
// platform parts (its settings file, the session keychain, HTTPS to the loopback ordering service with this run's
// certificate authority) and is operated over the accessibility bus as a customer's screen reader would. The
// checkout request is held at the service, the process is killed (SIGKILL) while it waits, and a second process on
// the same settings file and keychain must find the attempt as it was, the bag intact and locked, and resume it to
// exactly one order under the attempt's key.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <string>

#include <nlohmann/json.hpp>

#include "app_on_display.h"
#include "loopback_service/loopback_service.h"
#include "model/checkout/checkout_attempt.h"
#include "model/checkout/customer_contact.h"
#include "model/checkout/pending_checkout.h"
#include "model/stored_list.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/keychain/libsecret_keychain.h"
#include "platform/text/currency.h"
#include "screen_reader.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/keychain_now.h"
#include "support/keychain_turn.h"
#include "support/recording_opener.h"
#include "support/store_over_service.h"
#include "support/test_data.h"

using namespace std::chrono_literals;
using screenreader::named;
using screenreader::Object;
using screenreader::shown;

namespace {

// Long enough for a loaded machine running a whole suite, sanitizers and all, beside this test.
constexpr int kStartMs = 90'000;
constexpr int kChangeMs = 30'000;
constexpr auto kServiceWait = 60s;

// One sandwich, under a name the built-in catalogue does not have: seeing it proves the service's menu arrived.
const char* menuJSON = R"([{"id":"night-club","name":"Night Shift Club","category":"Sandwiches",
  "description":"Turkey and bacon","popular":true,"vegetarian":false,"price_label":"$12.00","base_price_cents":1200}])";

bool hasNamePrefix(const std::vector<Object>& objects, const std::string& role, const std::string& prefix,
                   bool enabled = false) {
    for (const Object& o : objects)
        if (o.role == role && o.name.rfind(prefix, 0) == 0 && (!enabled || o.has("enabled"))) return true;
    return false;
}

bool hasText(const std::vector<Object>& objects, const std::string& text) {
    for (const Object& o : objects)
        if (o.name == text) return true;
    return false;
}

std::optional<nlohmann::json> jsonBody(const loopback::RecordedRequest& request) {
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    return body;
}

class CheckoutCrash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside tools/with-test-session.sh, which starts the keychain and the accessibility bus";
        ASSERT_TRUE(keychainTurn.isHeld());
        ASSERT_TRUE(dir.isValid());
        service.setMenuItems(nlohmann::json::parse(menuJSON));
        ASSERT_TRUE(service.start());
        forgetStoreItems();
        ASSERT_TRUE(testsupport::rememberContact(keychain, CustomerContact{"Ada", "", ""}));

        ASSERT_TRUE(testsupport::writeInfoFile(dir.path(), service.apiBaseURL()));
        // The desktop's opener: the page the app hands to the browser is written down, nothing is opened.
        ASSERT_TRUE(opener.install());

        QString error;
        ASSERT_TRUE(run.startDisplay(error)) << error.toStdString();
    }

    void TearDown() override {
        run.stopApp();
        forgetStoreItems();
    }

    QString settingsFile() const { return dir.filePath("XDG_DATA_HOME/quenderhofs-deli/defaults.json"); }

    // The program on the same settings folders, keychain and service every time.
    void launch() {
        QProcessEnvironment env = run.environment(dir.path());
        env.insert("QUENDERHOFS_INFO_FILE", dir.filePath("Info.json"));
        env.insert("QUENDERHOFS_EXTRA_CA_FILE", testsupport::pkiFile("ca.pem"));
        opener.addTo(env);
        QString error;
        ASSERT_TRUE(run.startApp(QD_APP_PROGRAM, env, error)) << error.toStdString();
        ASSERT_TRUE(reader.findApplication("com.quenderhofsdeli.Deli", kStartMs, run.appPid())) << reader.lastError();
    }

    void killApp() {
        ASSERT_EQ(::kill(pid_t(run.appPid()), SIGKILL), 0);
        ASSERT_TRUE(run.app().waitForFinished(kChangeMs));
        EXPECT_EQ(run.app().exitStatus(), QProcess::CrashExit);
    }

    // Presses the first object whose name starts with `prefix` once it is there (and enabled).
    void pressWhenThere(const std::string& role, const std::string& prefix) {
        const auto objects = reader.readUntil(
            [&](const std::vector<Object>& o) { return hasNamePrefix(o, role, prefix, true); }, kChangeMs);
        ASSERT_TRUE(hasNamePrefix(objects, role, prefix, true)) << prefix << " is not there:\n" << shown(objects);
        ASSERT_TRUE(reader.perform(prefix, "Press")) << reader.lastError();
    }

    // The item of the app's account as the session keychain holds it now.
    keychain::ReadResult stored(const QString& account) {
        return testsupport::keychainNow(keychain.read(SecureStore::serviceName, account));
    }

    std::optional<CheckoutAttempt> storedAttempt() {
        const keychain::ReadResult text = stored(AppStore::attemptAccount);
        if (!text.isFound()) return std::nullopt;
        return decodeStoredRecord(text.value().toUtf8(), decodeCheckoutAttempt);
    }

    // The bag as the settings file holds it now, read from a copy so that the app's own file stays untouched.
    std::optional<QByteArray> storedBag() const {
        const QString copy = dir.filePath("settings-read.json");
        QFile::remove(copy);
        if (!QFile::copy(settingsFile(), copy)) return std::nullopt;
        const defaults::FileUserDefaults file(copy);
        return file.data(AppStore::cartKey);
    }

    // The bodies of the requests the service got for that method and path (null for one that is not an object).
    std::vector<nlohmann::json> requestBodies(const std::string& method, const std::string& path) const {
        std::vector<nlohmann::json> bodies;
        for (const loopback::RecordedRequest& r : service.requests())
            if (r.method == method && r.path == path) bodies.push_back(jsonBody(r).value_or(nlohmann::json()));
        return bodies;
    }

    void forgetStoreItems() { testsupport::forgetStoreItems(keychain, service.orderIDs()); }

    // The customer's road up to the checkout request, which the service holds (`hold`). Then the process is killed
    // and started again, the state it comes back to is checked, and checkout is resumed.
    void crashAndResume(loopback::Fault hold);

    testsupport::SessionKeychainTurn keychainTurn;  // first: held until everything below is gone
    QTemporaryDir dir;
    testsupport::RecordingOpener opener{dir.path()};
    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    keychain::LibsecretKeychain keychain;
    screenreader::AppOnDisplay run;
    screenreader::Reader reader;
};

void CheckoutCrash::crashAndResume(loopback::Fault hold) {
    const bool orderMadeFirst = hold.kind == loopback::Fault::Kind::holdAnswer;
    service.addFault(std::move(hold));
    ASSERT_NO_FATAL_FAILURE(launch());

    // Into the bag, then to checkout and on to payment.
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "Night Shift Club, $12.00"));
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "Add to bag"));
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "Bag, 1 item"));
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "REVIEW CHECKOUT"));
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "CONTINUE TO SECURE PAYMENT"));
    ASSERT_TRUE(service.waitUntilHeld(1, kServiceWait)) << shown(reader.read());

    // What the process stored before its request left: the attempt in the keychain, the bag in the settings file.
    const std::optional<CheckoutAttempt> attempt = storedAttempt();
    ASSERT_TRUE(attempt);
    const QString keptAttempt = stored(AppStore::attemptAccount).value();
    const std::optional<QByteArray> bag = storedBag();
    ASSERT_TRUE(bag);
    const auto lines = decodeStoredList(*bag, decodeCartLine);
    ASSERT_TRUE(lines && lines->size() == 1) << bag->toStdString();
    EXPECT_EQ(lines->first().menuItemID, "night-club");
    EXPECT_EQ(attempt->items, *lines);
    std::vector<nlohmann::json> sent = requestBodies("POST", "/api/checkouts");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("idempotency_key", ""), attempt->idempotencyKey.toStdString());
    EXPECT_EQ(sent[0].value("quote_id", ""), attempt->quoteID.toStdString());

    // Held before the service handled it, or after it made the order.
    EXPECT_EQ(service.orderIDs().size(), orderMadeFirst ? 1u : 0u);

    ASSERT_NO_FATAL_FAILURE(killApp());
    ASSERT_NO_FATAL_FAILURE(launch());

    // The bag came back whole, and locked behind the attempt.
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "Bag, 1 item"));
    auto objects = reader.readUntil(
        [](const auto& o) { return named(o, "push button", "Increase Night Shift Club quantity") != nullptr; }, kChangeMs);
    const Object* increase = named(objects, "push button", "Increase Night Shift Club quantity");
    ASSERT_NE(increase, nullptr) << shown(objects);
    EXPECT_FALSE(increase->has("enabled")) << "the bag is not locked:\n" << shown(objects);
    EXPECT_TRUE(hasText(objects, "This order is locked while checkout is being recovered or secure payment is pending. "
                                 "Return to checkout to continue safely."))
        << shown(objects);
    EXPECT_EQ(storedBag().value_or(QByteArray()).toStdString(), bag->toStdString());
    EXPECT_EQ(stored(AppStore::attemptAccount).value().toStdString(),
              keptAttempt.toStdString());

    // Checkout offers to resume the attempt as it was quoted.
    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "REVIEW CHECKOUT"));
    objects = reader.readUntil([](const auto& o) { return hasText(o, "RESUME CHECKOUT"); }, kChangeMs);
    ASSERT_TRUE(hasText(objects, "RESUME CHECKOUT")) << shown(objects);
    EXPECT_TRUE(hasText(objects, "PICKUP NAME / ADA")) << shown(objects);
    EXPECT_TRUE(hasText(objects, text::formatUSD(attempt->totalCents).toStdString())) << shown(objects);

    ASSERT_NO_FATAL_FAILURE(pressWhenThere("push button", "RETRY SECURE PAYMENT"));
    // Done when the app hands the payment page to the desktop.
    QString opened;
    objects = reader.readUntil(
        [&](const auto&) {
            opened = opener.opened();
            return !opened.isEmpty();
        },
        kChangeMs);
    ASSERT_FALSE(opened.isEmpty()) << "no payment page opened:\n" << shown(objects);

    // One order, made under the attempt's key; every checkout request carried that key and the one quote.
    ASSERT_EQ(service.orderIDs().size(), 1u);
    const std::string id = service.orderIDs().front();
    EXPECT_EQ(service.orderIDForKey(attempt->idempotencyKey.toStdString()), id);
    EXPECT_EQ(opened.toStdString(), service.origin() + "/pay/" + id);
    EXPECT_EQ(requestBodies("POST", "/api/quotes").size(), 1u);
    sent = requestBodies("POST", "/api/checkouts");
    EXPECT_EQ(sent.size(), 2u);
    for (const nlohmann::json& body : sent) {
        EXPECT_EQ(body.value("idempotency_key", ""), attempt->idempotencyKey.toStdString());
        EXPECT_EQ(body.value("quote_id", ""), attempt->quoteID.toStdString());
    }
    // The attempt became the pending checkout of that order.
    EXPECT_FALSE(stored(AppStore::attemptAccount).isFound());
    const keychain::ReadResult pendingText = stored(AppStore::pendingAccount);
    ASSERT_TRUE(pendingText.isFound());
    const std::optional<PendingCheckout> pending = decodeStoredRecord(pendingText.value().toUtf8(), decodePendingCheckout);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->orderID.toStdString(), id);
    EXPECT_EQ(pending->idempotencyKey.toStdString(), attempt->idempotencyKey.toStdString());
    EXPECT_EQ(stored(QString::fromStdString(id)).value().toStdString(),
              service.order(id)->lookupToken);

    // The request the first process left behind goes on now, under the same key: still the one order.
    service.releaseHeld();
    EXPECT_EQ(service.orderIDs(), std::vector<std::string>{id});
}

}  // namespace

// Killed while the service holds the checkout request unhandled; resumed while it is still held.
TEST_F(CheckoutCrash, KilledWhileTheCheckoutRequestIsHeld) {
    crashAndResume(loopback::Fault::heldRequest("POST", "/api/checkouts"));
}

// Killed after the service made the order, while its answer is held: resuming finds that order.
TEST_F(CheckoutCrash, KilledAfterTheServiceMadeTheOrder) {
    crashAndResume(loopback::Fault::heldAnswer("POST", "/api/checkouts"));
}
