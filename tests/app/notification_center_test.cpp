#include <gtest/gtest.h>

#include <memory>

#include "app/notification_center.h"

namespace {

TEST(NotificationCenter, DeliversByNameInOrderUntilTheSubscriptionGoes) {
    NotificationCenter center;
    QStringList seen;
    auto first = std::make_unique<ui::Subscription>(
        center.addObserver("a", [&](const AppNotification& n) { seen.append("first " + n.object.toString()); }));
    ui::Subscription second = center.addObserver("a", [&](const AppNotification&) { seen.append("second"); });
    ui::Subscription other = center.addObserver("b", [&](const AppNotification&) { seen.append("other"); });

    center.post("a", QStringLiteral("x"));
    EXPECT_EQ(seen, (QStringList{"first x", "second"}));

    first.reset();
    seen.clear();
    center.post("a");
    EXPECT_EQ(seen, QStringList{"second"});
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalledAndSubscriptionsMayOutliveTheCentre) {
    auto center = std::make_unique<NotificationCenter>();
    int laterCalls = 0;
    ui::Subscription later;
    ui::Subscription earlier = center->addObserver("a", [&](const AppNotification&) { later.reset(); });
    later = center->addObserver("a", [&](const AppNotification&) { ++laterCalls; });
    center->post("a");
    EXPECT_EQ(laterCalls, 0);

    ui::Subscription kept = center->addObserver("a", [](const AppNotification&) {});
    center.reset();
    kept.reset();  // nothing left to remove it from
}

}  // namespace
