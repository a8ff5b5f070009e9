/*
 * Checks how Qt's application state maps to a ScenePhase and what the window does when the phase
 * changes. Assigning scene().phase sets the work off and settle() runs it; the keychain's write
 * count and the transport's request counts then show whether the contact was saved or the content
 * refreshed.
 */
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "platform/runtime/run_sync.h"

#include <gtest/gtest.h>

#include "app_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using apptest::AppHarness;
using apptest::requestCount;

TEST(ScenePhase, FollowsQtsApplicationState) {
    const std::pair<Qt::ApplicationState, ScenePhase> cases[] = {
        {Qt::ApplicationActive, ScenePhase::active},
        {Qt::ApplicationInactive, ScenePhase::inactive},
        {Qt::ApplicationHidden, ScenePhase::background},
        {Qt::ApplicationSuspended, ScenePhase::background},
    };
    for (const auto& [state, phase] : cases) EXPECT_EQ(scenePhaseFrom(state), phase) << state;
}

// Counts writes to the whole keychain, not just the contact's, so the first test compares against
// the count at start.
int contactWrites(AppHarness& h) { return h.parts().keychain.writeCount(); }

TEST(ScenePhase, LeavingActiveSavesTheContactEachTimeAndBecomingActiveRefreshes) {
    AppHarness h;
    h.showWindow();
    // The phase the window starts in runs nothing.
    const int writesAtStart = contactWrites(h);
    const int configAtStart = requestCount(h.parts().transport, "config");

    CustomerContact contact;
    contact.pickupName = "Ada";
    arrange(h.store().customerContact, contact);
    h.app().scene().phase = ScenePhase::inactive;
    h.host().settle();
    EXPECT_EQ(contactWrites(h), writesAtStart + 1);
    EXPECT_TRUE(h.parts().keychain.contains(SecureStore::serviceName, AppStore::contactAccount));
    // Reads the contact back through the store, since a write count alone would not show that the
    // right value was saved.
    EXPECT_EQ(rt::runSync(h.executor(), h.store().loadSecureContact(AppStore::contactAccount)), contact);

    // Saved again on every change away from active, even with nothing new to save.
    h.app().scene().phase = ScenePhase::background;
    h.host().settle();
    EXPECT_EQ(contactWrites(h), writesAtStart + 2);
    EXPECT_EQ(requestCount(h.parts().transport, "config"), configAtStart);

    // Becoming active: one task refreshing menu, site content and the pending checkout; nothing saved.
    h.app().scene().phase = ScenePhase::active;
    h.host().settle();
    EXPECT_EQ(contactWrites(h), writesAtStart + 2);
    EXPECT_EQ(requestCount(h.parts().transport, "config"), configAtStart + 1);
    // Measured against the config count taken at start, which works because start-up requests both
    // paths equally often.
    EXPECT_EQ(requestCount(h.parts().transport, "site-content"), configAtStart + 1);
}

TEST(ScenePhase, AWindowStartingInTheBackgroundSavesNothingUntilTheNextChange) {
    AppHarness h(/*configured=*/true, ScenePhase::background);
    h.showWindow();
    EXPECT_EQ(contactWrites(h), 0);
    // A change, but not one away from active, so the write count stays at zero while the refresh
    // still runs.
    h.app().scene().phase = ScenePhase::active;
    h.host().settle();
    EXPECT_EQ(contactWrites(h), 0);
    EXPECT_EQ(requestCount(h.parts().transport, "config"), 2);  // the start-up sequence and the change
}

}  // namespace
