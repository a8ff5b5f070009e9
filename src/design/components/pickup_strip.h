#pragma once

#include <QString>

#include "ui/view.h"

class AppStore;

// The ruled band on the menu tab: a bar that is green while online checkout is open (accent otherwise), the deli's
// address when the published home hero is hidden, and one status sentence. One accessibility element whose label
// always names the address. Reads the store from the environment and follows it at every rebuild.
struct PickupStrip {
    ui::View body() const;
    ui::View body(const AppStore& store) const;
    operator ui::View() const { return body(); }

    // The published address, trimmed, when it has 1 to 200 characters; else "418 S Main Street".
    static QString address(const AppStore& store);
    // Price confirmation first, then open checkout, then the service's own message as it came.
    static QString statusText(const AppStore& store);
    static QString statusLabel(const AppStore& store);
    static bool showsAddressLine(const AppStore& store);
};
