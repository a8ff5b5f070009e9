#include "store/app_store.h"

void AppStore::editContact(const CustomerContact& contact) { customerContact = contact.capped(); }

void AppStore::choosePickup(std::optional<Date> promisedAt) { selectedPickupAt = promisedAt; }

void AppStore::showCheckoutMessage(std::optional<QString> message) { checkoutMessage = std::move(message); }
