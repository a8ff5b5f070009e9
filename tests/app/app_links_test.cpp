#include "store/app_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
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

// The desktop starts the program again with the link; that process hands it to the running app and exits.
TEST(AppLinks, ALinkGivenToASecondProcessReachesTheRunningOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString socket = folder.filePath("instance");

    AppHarness h;
    apptest::storeKeptOrders(h.parts(), {kOrderA});
    h.showWindow();
    links::SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    int received = 0;
    running.onURL = [&](QString url) {
        ++received;
        h.app().openIncomingURL(std::move(url));
    };

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUENDERHOFS_INSTANCE_NAME", socket);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(QD_APP_PROGRAM), {"quenderhofs-order://orders/" + kOrderA});
    ASSERT_TRUE(second.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    while ((second.state() != QProcess::NotRunning || received == 0) && waited.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_EQ(received, 1);

    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::ordersTag);
    EXPECT_TRUE(h.host().exists(ui::byText("ORDER #101 / CURRENT STATUS")));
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
