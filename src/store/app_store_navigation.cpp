/*
 * Sets the selected tab and the bag's visibility, and clears requests to show a menu item or
 * order.
 */
#include "store/app_store.h"

void AppStore::selectTab(int tab) { selectedTab = tab; }

void AppStore::presentBag() { isCartPresented = true; }

void AppStore::dismissBag() { isCartPresented = false; }

void AppStore::clearRequestedMenuItem() { requestedMenuItem = std::nullopt; }

void AppStore::clearRequestedOrder() { requestedOrderID = std::nullopt; }
