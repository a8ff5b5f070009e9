/*
 * Runs the app on a manually advanced clock and a recording transport to check the task its window
 * content carries. Showing the window runs the start-up sequence, after which the task sleeps and
 * fetches again each minute. Closing the window ends the task, and an unconfigured app sends no
 * requests at all.
 */
#include "store/app_store.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using namespace std::chrono_literals;
using apptest::AppHarness;
using apptest::kOrderA;
using apptest::kOrderB;
using apptest::requestCount;
using apptest::requestPaths;

TEST(StartupTask, RunsTheStartUpSequenceOnceThenMenuAndSiteContentEveryMinute) {
    AppHarness h;
    // The orders have to be kept before the window is shown, since showing it already sends their
    // requests.
    apptest::storeKeptOrders(h.parts(), {kOrderA, kOrderB});
    h.showWindow();
    // Restore, menu, site content, the kept orders one by one, then the push preferences of the open orders.
    EXPECT_EQ(requestPaths(h.parts().transport),
              (QStringList{"config", "site-content", "orders/" + kOrderA, "orders/" + kOrderB,
                           "orders/" + kOrderA + "/notifications", "orders/" + kOrderB + "/notifications"}));
    EXPECT_TRUE(h.store().didRestore());
    EXPECT_EQ(h.store().orders->size(), 2);

    // Marks where the start-up requests end, so that mid(before) below yields just those of the
    // first repeat.
    const auto before = h.parts().transport.requests().size();
    h.host().advance(59s);
    EXPECT_EQ(h.parts().transport.requests().size(), before);
    h.host().advance(1s);
    EXPECT_EQ(requestPaths(h.parts().transport).mid(before), (QStringList{"config", "site-content"}));

    // One fetch at start-up, one at 60 s and three here make the five expected of each path.
    for (int minute = 0; minute < 3; ++minute) h.host().advance(60s);
    EXPECT_EQ(requestCount(h.parts().transport, "config"), 5);
    EXPECT_EQ(requestCount(h.parts().transport, "site-content"), 5);
    // The loop never refreshes orders.
    EXPECT_EQ(requestCount(h.parts().transport, "orders/" + kOrderA), 1);
    EXPECT_EQ(requestCount(h.parts().transport, "orders/" + kOrderB), 1);
}

TEST(StartupTask, EndsWithTheWindowContentEvenDuringItsSleep) {
    AppHarness h;
    h.showWindow();
    h.host().advance(30s);
    const auto sent = h.parts().transport.requests().size();
    // At 30 s the task is halfway through its minute, so the close below lands inside the sleep.
    ASSERT_EQ(h.executor().pendingTimers(), 1u);  // the sleep

    h.closeWindow();
    // Ten more rounds would fall due in this time if the task had outlived its window.
    h.host().advance(10min);
    EXPECT_EQ(h.parts().transport.requests().size(), sent);
    EXPECT_TRUE(h.executor().isIdle());
    EXPECT_EQ(h.executor().liveTaskCount(), 0u);

    // Shown again, the content starts a new task: the sequence runs again, the restore does not.
    arrange(h.store().favoriteIDs, QSet<QString>{"meatball-sub"});
    // The favourite arranged while the window was closed is the marker that must survive this
    // second showing.
    h.showWindow();
    EXPECT_EQ(requestCount(h.parts().transport, "config"), 2);
    EXPECT_EQ(h.store().favoriteIDs.get(), QSet<QString>{"meatball-sub"});
}

TEST(StartupTask, WithoutAServiceSendsNothingAndShowsTheBuiltInCatalogue) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    // Long enough for five rounds of the loop, had there been a service to ask.
    h.host().advance(5min);
    EXPECT_TRUE(h.parts().transport.requests().isEmpty());
    EXPECT_EQ(h.store().apiStatus.get(), AppStore::unavailableStatus());
    EXPECT_TRUE(h.host().exists(ui::byText("BEEF & SAUSAGE COMBO")));
    EXPECT_TRUE(h.host().exists(ui::byLabel("Pickup at 418 S Main Street. Online pickup ordering is unavailable.")));
}

}  // namespace
