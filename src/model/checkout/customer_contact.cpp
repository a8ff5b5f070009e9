#include "model/checkout/customer_contact.h"

#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/text/graphemes.h"

CustomerContact CustomerContact::capped() const {
    CustomerContact c = *this;
    if (text::graphemeCount(c.pickupName) > pickupNameLimit)
        c.pickupName = text::graphemePrefix(c.pickupName, pickupNameLimit);
    if (text::graphemeCount(c.phone) > phoneLimit) c.phone = text::graphemePrefix(c.phone, phoneLimit);
    return c;
}

json::Value encode(const CustomerContact& c) {
    json::Writer w;
    w.set("pickupName", c.pickupName).set("email", c.email).set("phone", c.phone);
    return std::move(w).take();
}

std::optional<CustomerContact> decodeCustomerContact(const json::Value& value) {
    CustomerContact c;
    json::Reader r(value);
    r.required("pickupName", c.pickupName).required("email", c.email).required("phone", c.phone);
    if (!r.ok()) return std::nullopt;
    return c;
}
