/*
 * Checks NotificationCenter's delivery contract: post calls the observers of that name, in the
 * order they were added, before it returns. An observer lasts as long as its Subscription, which
 * may be dropped during a post or after the centre itself has gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/notification_center.h"

namespace {

TEST(NotificationCenter, DeliversByNameInOrderUntilTheSubscriptionGoes) {
    NotificationCenter center;
    QStringList seen;
    auto first = std::make_unique<observation::Subscription>(
        center.addObserver("a", [&](const AppNotification& n) { seen.append("first " + n.object.toString()); }));
    observation::Subscription second = center.addObserver("a", [&](const AppNotification&) { seen.append("second"); });
    observation::Subscription other = center.addObserver("b", [&](const AppNotification&) { seen.append("other"); });

    center.post("a", QStringLiteral("x"));
    EXPECT_EQ(seen, (QStringList{"first x", "second"}));

    // This is unique_ptr's reset, so the Subscription is destroyed, and its destructor alone has
    // to remove the observer.
    first.reset();
    seen.clear();
    center.post("a");
    EXPECT_EQ(seen, QStringList{"second"});
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalledAndSubscriptionsMayOutliveTheCentre) {
    auto center = std::make_unique<NotificationCenter>();
    int laterCalls = 0;
    observation::Subscription later;
    // Captures `later` by reference while it is still empty; by the time of the post it holds the
    // second observer's subscription.
    observation::Subscription earlier = center->addObserver("a", [&](const AppNotification&) { later.reset(); });
    later = center->addObserver("a", [&](const AppNotification&) { ++laterCalls; });
    center->post("a");
    EXPECT_EQ(laterCalls, 0);

    observation::Subscription kept = center->addObserver("a", [](const AppNotification&) {});
    center.reset();
    kept.reset();  // nothing left to remove it from
}

}  // namespace
