#include "store/app_store.h"

void AppStore::editContact(const CustomerContact& contact) {
    // Typed before the keychain gave the stored contact back: the customer's own wins over it.
    if (restoreBegun_ && !didRestore_) contactEditedDuringRestore_ = true;
    customerContact = contact.capped();
}

void AppStore::choosePickup(std::optional<Date> promisedAt) { selectedPickupAt = promisedAt; }

void AppStore::showCheckoutMessage(std::optional<QString> message) { checkoutMessage = std::move(message); }
