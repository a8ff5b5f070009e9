#include "store/app_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/content_view.h"
#include "app_harness.h"
#include "platform/links/single_instance.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using apptest::AppHarness;
using apptest::kOrderA;

TEST(AppLinks, EachLinkStartsOneTaskAndTheShellFollowsTheStore) {
    AppHarness h;
    apptest::storeKeptOrders(h.parts(), {kOrderA});
    h.showWindow();

    // The handler returns at once; the store acts in the task it started.
    h.app().openIncomingURL("quenderhofs-order://visit");
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::menuTag);
    EXPECT_EQ(h.executor().pendingWork(), 1u);
    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::visitTag);
    EXPECT_TRUE(h.host().exists(ui::byText("418 S Main Street")));

    // A menu item link opens the item screen for a new bag line on the Menu tab; going back clears the request.
    h.app().openIncomingURL("quenderhofs-order://menu/italian-beef-a3od");
    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::menuTag);
    EXPECT_TRUE(h.host().exists(ui::byText("Add to bag")));
    EXPECT_FALSE(h.host().exists(ui::byText("BEEF & SAUSAGE COMBO")));  // the menu list lies beneath
    h.host().back();
    EXPECT_EQ(h.store().requestedMenuItem.get(), std::nullopt);
    EXPECT_TRUE(h.host().exists(ui::byText("BEEF & SAUSAGE COMBO")));

    // An order link closes the bag sheet, switches to Orders and opens the order there.
    arrange(h.store().isCartPresented, true);
    h.host().settle();
    ASSERT_EQ(h.host().presentationCount(), 1);
    h.app().openIncomingURL("quenderhofs-order://orders/" + kOrderA);
    h.host().settle();
    EXPECT_EQ(h.host().presentationCount(), 0);
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::ordersTag);
    EXPECT_EQ(h.store().requestedOrderID.get(), kOrderA);
    EXPECT_TRUE(h.host().exists(ui::byText("ORDER #101 / CURRENT STATUS")));
    // Closing the order screen clears the request.
    h.host().back();
    EXPECT_EQ(h.store().requestedOrderID.get(), std::nullopt);

    // A link the parser refuses changes nothing.
    h.app().openIncomingURL("quenderhofs-order://orders/qd-0123");
    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::ordersTag);
    EXPECT_EQ(h.store().requestedOrderID.get(), std::nullopt);
}

// The running app: its window, and the instance that takes the links later starts of the program hand over.
class AppLinkHandOff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        apptest::storeKeptOrders(h.parts(), {kOrderA});
        h.showWindow();
        ASSERT_TRUE(running.listen());
        running.onURL = [this](QString url) {
            ++received;
            h.app().openIncomingURL(std::move(url));
        };
    }
    // What a later start sees: the running app's instance, and no display.
    QProcessEnvironment laterStart() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUENDERHOFS_INSTANCE_NAME", socket);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }
    // Runs the command to its end and until a link has come (or ten seconds have passed).
    void run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(program, arguments);
        ASSERT_TRUE(second.waitForStarted(5000));
        QElapsedTimer waited;
        waited.start();
        while ((second.state() != QProcess::NotRunning || received == 0) && waited.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            second.waitForFinished(10);
        }
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    }
    void expectTheOrderShown() {
        h.host().settle();
        EXPECT_EQ(h.store().selectedTab.get(), ContentView::ordersTag);
        EXPECT_TRUE(h.host().exists(ui::byText("ORDER #101 / CURRENT STATUS")));
    }

    QTemporaryDir folder;
    const QString socket = folder.filePath("instance");
    AppHarness h;
    links::SingleInstance running{socket};
    int received = 0;
};

// The desktop starts the program again with the link; that process hands it to the running app and exits.
TEST_F(AppLinkHandOff, ALinkGivenToASecondProcessReachesTheRunningOne) {
    run(QStringLiteral(QD_APP_PROGRAM), {"quenderhofs-order://orders/" + kOrderA}, laterStart());
    ASSERT_EQ(received, 1);
    expectTheOrderShown();
}

// The desktop finds the handler of "quenderhofs-order" links by the app's desktop entry, under the app's desktop
// id, and starts what it names; the link reaches the running app.
TEST_F(AppLinkHandOff, ALinkOpenedOnTheDesktopReachesTheRunningOneThroughTheDesktopEntry) {
    const QString applications = folder.filePath("data/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QD_DESKTOP_ENTRY), applications + "/com.quenderhofsdeli.Deli.desktop"));
    // What installing does (Debian's trigger runs it): the folder's index of link and file handlers.
    const QString indexer = QStandardPaths::findExecutable("update-desktop-database");
    ASSERT_FALSE(indexer.isEmpty()) << "update-desktop-database (desktop-file-utils) is not installed";
    ASSERT_EQ(QProcess::execute(indexer, {applications}), 0);
    QProcessEnvironment desktop = laterStart();
    desktop.insert("XDG_DATA_DIRS", folder.filePath("data"));  // no other handler anywhere
    desktop.insert("XDG_DATA_HOME", folder.filePath("home"));
    desktop.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    desktop.insert("XDG_CONFIG_DIRS", folder.filePath("config"));
    desktop.insert("PATH", QFileInfo(QStringLiteral(QD_APP_PROGRAM)).path() + ':' + desktop.value("PATH"));
    const QString gio = QStandardPaths::findExecutable("gio");
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is not installed";

    QProcess handler;
    handler.setProcessEnvironment(desktop);
    handler.start(gio, {"mime", "x-scheme-handler/quenderhofs-order"});
    ASSERT_TRUE(handler.waitForFinished(10'000));
    EXPECT_TRUE(handler.readAllStandardOutput().contains("com.quenderhofsdeli.Deli.desktop"));

    run(gio, {"open", "quenderhofs-order://orders/" + kOrderA}, desktop);
    ASSERT_EQ(received, 1);
    expectTheOrderShown();
}

// A start with --hand-off only passes its links on: to the open window when there is one, and otherwise it says
// so by its exit status, with no window (nor display) of its own.
TEST(AppLinks, AHandOffOnlyStartNeverOpensAWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString socket = folder.filePath("instance");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUENDERHOFS_INSTANCE_NAME", socket);
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    const auto handOff = [&](const QString& link) {
        QProcess start;
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral(QD_APP_PROGRAM), {QStringLiteral("--hand-off"), link});
        while (!start.waitForFinished(20)) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(start.exitStatus(), QProcess::NormalExit) << start.readAllStandardError().toStdString();
        return start.exitCode();
    };

    EXPECT_EQ(handOff("quenderhofs-order://visit"), 3);

    links::SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    QStringList received;
    running.onURL = [&](QString url) { received << url; };
    EXPECT_EQ(handOff("quenderhofs-order://visit"), 0);
    QElapsedTimer waited;
    waited.start();
    while (received.isEmpty() && waited.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, QStringList{"quenderhofs-order://visit"});
}

}  // namespace
