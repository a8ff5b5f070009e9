#include "model/checkout/customer_contact.h"

#include "platform/json/reader.h"
#include "platform/json/writer.h"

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
