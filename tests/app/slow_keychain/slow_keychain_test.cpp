// The app's window and store on a keyring that answers five seconds late (a slow or hung gnome-keyring, or one
// waiting behind its unlock prompt): the window goes on painting and answers a tap while the store waits, and the
// checkout keeps its order of keychain writes. Real parts throughout: the Qt event loop, the window offscreen,
// libsecret over the session bus (through a Secret Service that holds each item call for five seconds before the
// test session's gnome-keyring gets it) and HTTPS to the loopback ordering service.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "app/content_view.h"
#include "loopback_service/loopback_service.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/keychain/libsecret_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/net/curl_transport.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "platform/runtime/wall_clock.h"
#include "store/app_store.h"
#include "support/slow_secret_service.h"
#include "support/store_arranger.h"
#include "support/store_over_service.h"
#include "support/test_data.h"
#include "ui/host/host_window.h"
#include "ui/testing/driving.h"

using namespace std::chrono_literals;

namespace {

constexpr auto keyringDelay = 5s;

const char* menuItems = R"([{"id":"club","name":"Club","category":"Sandwiches","description":"Turkey and bacon",
  "popular":true,"vegetarian":false,"price_label":"$12.00","base_price_cents":1200}])";

class SlowKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        // Before libsecret's first use in this process: it keeps the service it finds then.
        ASSERT_TRUE(keyring.start());
        qputenv("SECRET_SERVICE_BUS_NAME", keyring.busName().toUtf8());
        keyring.onAnswered = [this](const testsupport::SlowSecretService::Answered& answered) {
            if (answered.account.isEmpty()) return;
            // What has happened by the moment each write is kept, before the store can know it is.
            writes.append({answered.account, postedCheckouts(), store && !store->orders->isEmpty()});
        };

        service.setMenuItems(nlohmann::json::parse(menuItems));
        ASSERT_TRUE(service.start());
        bundle = testsupport::serviceBundle(folder.path(), service.apiBaseURL());
        ASSERT_TRUE(bundle);
        defaults = std::make_unique<defaults::FileUserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
        store = std::make_shared<AppStore>(
            Platform{executor, wallClock, transport, *defaults, keychain, notifier, push, opener, *bundle});
        window.setRoot([s = store] { return ui::Screen<ContentView>().environmentObject(s); });
        window.resize(ui::HostWindow::kDefaultWidth, ui::HostWindow::kDefaultHeight);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // Every call in flight answered before the parts go, so no answer arrives to nothing.
        EXPECT_TRUE(QTest::qWaitFor([this] { return keyring.waiting() == 0; }, 30'000));
    }

    int postedCheckouts() const {
        int posted = 0;
        for (const loopback::RecordedRequest& request : service.requests())
            posted += request.method == "POST" && request.path == "/api/checkouts";
        return posted;
    }

    // Asks the window for a frame every 16 ms while `waiting` holds, for at most `limit`, and counts the frames
    // it painted.
    std::uint64_t framesWhile(const std::function<bool()>& waiting, std::chrono::milliseconds limit) {
        const std::uint64_t before = window.framesPainted();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &window, [this] { window.update(); });
        ticker.start(16);
        QElapsedTimer clock;
        clock.start();
        while (waiting() && clock.elapsed() < limit.count()) QTest::qWait(10);
        return window.framesPainted() - before;
    }

    // A click on the tab, as the customer's; how long until the store has it.
    qint64 tapTab(const QString& name, int tag) {
        const auto found = ui::driving::findAll(window.tree(), ui::byRole(ui::Role::tabItem, name));
        if (found.size() != 1) {
            ADD_FAILURE() << "no single tab " << name.toStdString();
            return -1;
        }
        const ui::Rect r = window.tree().find(found.front())->frame;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(r.x + r.width / 2), int(r.y + r.height / 2)));
        if (!QTest::qWaitFor([&] { return store->selectedTab.get() == tag; }, 2000)) return -1;
        return clock.elapsed();
    }

    struct Write {
        QString account;
        int checkoutsPostedBefore;
        bool orderRecordedBefore;
    };

    testsupport::SlowSecretService keyring{keyringDelay};
    QList<Write> writes;
    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    QTemporaryDir folder;
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::SystemWallClock wallClock;
    net::CurlTransport transport{{QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true}};
    keychain::LibsecretKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    std::unique_ptr<bundle::Bundle> bundle;
    std::unique_ptr<defaults::FileUserDefaults> defaults;
    std::shared_ptr<AppStore> store;
    ui::HostWindow window;
};

}  // namespace

TEST_F(SlowKeyring, TheWindowGoesOnAndTheCheckoutKeepsItsOrderOfWrites) {
    // The start-up reads the keychain: five seconds before the keyring answers.
    const rt::TaskHandle startup = rt::spawn(executor, store->bootstrap());
    QTest::qWait(200);
    ASSERT_FALSE(store->didRestore());
    const qint64 answeredIn = tapTab(QStringLiteral("Saved"), ContentView::savedTag);
    EXPECT_GE(answeredIn, 0) << "the tap was never answered";
    EXPECT_LT(answeredIn, 1000) << "milliseconds to answer a tap while the keychain is read";
    const std::uint64_t frames = framesWhile([&] { return !store->didRestore(); }, 3000ms);
    EXPECT_FALSE(store->didRestore()) << "the keyring answered before the frames were counted";
    EXPECT_GE(frames, 60u) << "frames painted in three seconds of waiting for the keyring";
    RecordProperty("frames_while_keyring_waits", int(frames));
    RecordProperty("tap_answered_ms", int(answeredIn));
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup.isDone(); }, 30'000));
    ASSERT_TRUE(store->canCheckout());

    // The checkout: every keychain write waits five seconds, and the window still paints meanwhile.
    const std::optional<CartLine> line = store->menu->first().makeCartLine(1, {}, {});
    ASSERT_TRUE(line);
    testsupport::arrange(store->cart, QList<CartLine>{*line});
    using Outcome = std::optional<CheckoutResult<QUrl>>;
    auto result = std::make_shared<Outcome>();
    const rt::TaskHandle checkout = rt::spawn(
        executor, [](std::shared_ptr<AppStore> s, std::shared_ptr<Outcome> out) -> rt::Task<void> {
            CustomerContact ada{"Ada", "ada@example.com", ""};
            *out = co_await s->beginCheckout(std::move(ada));
        }(store, result));
    EXPECT_GE(framesWhile([&] { return !checkout.isDone(); }, 3000ms), 60u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checkout.isDone(); }, 60'000));
    ASSERT_TRUE(*result && **result) << (*result ? (**result).error().errorDescription().toStdString() : "");
    ASSERT_EQ(service.orderIDs().size(), 1u);
    const QString order = QString::fromStdString(service.orderIDs().front());

    // The attempt was kept before the checkout was posted; the lookup token before the order was recorded.
    QStringList accounts;
    for (const Write& write : writes) {
        if (write.account == AppStore::contactAccount) continue;
        accounts << write.account;
        if (write.account == AppStore::attemptAccount) {
            EXPECT_EQ(write.checkoutsPostedBefore, 0);
        }
        if (write.account == order) {
            EXPECT_EQ(write.checkoutsPostedBefore, 1);
            EXPECT_FALSE(write.orderRecordedBefore);
        }
    }
    EXPECT_EQ(accounts, (QStringList{AppStore::attemptAccount, order, AppStore::pendingAccount}));
    EXPECT_EQ(store->orders->size(), 1);
    EXPECT_TRUE(store->pendingCheckout.get());
}
