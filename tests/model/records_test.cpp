/*
 * Checks the JSON form in which cart lines, orders, checkouts and contacts are stored. Records
 * from the sample functions are encoded, often damaged in one place, and decoded again. A decoder
 * returns an empty optional when a required member is missing or has the wrong type, and that
 * failure spreads outwards, from a line to its order and from an order to its list. Optional
 * members are left out while they are unset. Two tests look at the records themselves instead: one
 * follows an accepted checkout into a pending checkout and an order, the other shortens contact
 * texts.
 */
#include <gtest/gtest.h>

#include "model/cart/saved_usual.h"
#include "model/checkout/checkout_attempt.h"
#include "model/checkout/customer_contact.h"
#include "model/checkout/pending_checkout.h"
#include "model/orders/order_record.h"
#include "model/pickup/pickup_slot.h"
#include "model/stored_list.h"
#include "model_test_support.h"

using modeltest::parseOrDie;
using modeltest::written;

namespace {

// Leaves pricingResolved unset, and the tests below rely on that: the exact text has no such key,
// and the test that removes each key in turn expects every key it finds to be required.
CartLine sampleLine() {
    CartLine line;
    line.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    line.menuItemID = "italian-beef";
    line.name = "Italian Beef";
    line.imageName = "beef.jpg";
    line.unitPriceCents = 1195;
    line.quantity = 2;
    // An option taken twice is listed twice, matching the "× 2" in the selections, so storage must
    // keep both the repeats and their order.
    line.optionIDs = {"beef-wet", "beef-extra-meat", "beef-extra-meat"};
    line.selections = {"Wet", "Extra beef \u00D7 2"};
    line.note = "cut in half / extra napkins \u2014 thanks";
    return line;
}

OrderRecord sampleOrder() {
    OrderRecord order;
    order.id = "QD-0123456789ABCDEF0123";
    order.displayNumber = "417";
    // The fraction .125 is exact in binary, so comparing the date after a round trip does not hang
    // on rounding. The promised time and the refund stay unset for the tests of absent keys.
    order.createdAt = Date{760035900.125};
    order.status = OrderStatus::received;
    order.items = {sampleLine()};
    order.subtotalCents = 2390;
    order.totalCents = 2617;
    order.pickupEstimate = "About 15 minutes";
    order.paymentStatus = PaymentStatus::paid;
    return order;
}

// An attempt for as soon as possible, with no e-mail or phone.
CheckoutAttempt sampleAttempt() {
    CheckoutAttempt attempt;
    attempt.quoteID = "quote-1";
    attempt.idempotencyKey = "B1D6F5B0-7C44-4E4B-9E36-3B8A1F0C9D21";
    attempt.items = {sampleLine()};
    attempt.subtotalCents = 2390;
    attempt.totalCents = 2617;
    attempt.prepMinutes = 15;
    attempt.pickupName = "Ada";
    attempt.createdAt = Date{760035900};
    return attempt;
}

}  // namespace

TEST(StoredForm, CartLineIsWrittenMemberNamedWithAnUpperCaseUUID) {
    CartLine line = sampleLine();
    // The whole text is compared, which fixes several things at once: keys in alphabetical order,
    // the UUID in upper case although the sample gives it in lower case, the slash written with a
    // backslash, and the dash and multiplication sign kept as plain UTF-8.
    EXPECT_EQ(written(encode(line)),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","imageName":"beef.jpg","menuItemID":"italian-beef",)"
              R"("name":"Italian Beef","note":"cut in half \/ extra napkins — thanks",)"
              R"("optionIDs":["beef-wet","beef-extra-meat","beef-extra-meat"],"quantity":2,)"
              R"("selections":["Wet","Extra beef × 2"],"unitPriceCents":1195})");
    // False is a value of its own and must be written; only the unset state leaves the key out.
    line.pricingResolved = false;
    EXPECT_EQ(encode(line)["pricingResolved"], false);
}

TEST(StoredForm, CartLinePricingResolvedIsOptional) {
    auto value = encode(sampleLine());
    auto line = decodeCartLine(value);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->pricingResolved, std::nullopt);
    // Null reads as unset and not as false, so a line of unknown state is not taken for one whose
    // pricing is unresolved.
    value["pricingResolved"] = nullptr;
    EXPECT_EQ(decodeCartLine(value)->pricingResolved, std::nullopt);
    value["pricingResolved"] = false;
    EXPECT_EQ(decodeCartLine(value)->pricingResolved, false);
    value["id"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    EXPECT_EQ(decodeCartLine(value)->id, sampleLine().id) << "either case reads";
}

TEST(StoredForm, CartLineFailsOnAnyMissingOrMistypedMember) {
    const auto good = encode(sampleLine());
    for (const auto& [key, unused] : good.items()) {
        auto missing = good;
        missing.erase(key);
        EXPECT_FALSE(decodeCartLine(missing)) << key;
    }
    // The UUID must have its hyphens and no braces, which is stricter than QUuid::fromString,
    // since that accepts braces. The price is 2 to the power 63, one beyond the largest signed
    // 64-bit integer. The 0 is refused because a number does not stand in for a boolean, and the
    // null because the note is required even though it may be thought of as optional.
    const std::pair<const char*, json::Value> bad[] = {
        {"id", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"},
        {"id", "E621E1F8C36C495A93FC0C247A3E6E5F"},
        {"id", "not-a-uuid"},
        {"quantity", 1.5},
        {"quantity", "2"},
        {"unitPriceCents", 9223372036854775808.0},
        {"optionIDs", json::Value::array({"a", 1})},
        {"pricingResolved", 0},
        {"note", nullptr},
    };
    for (const auto& [key, value] : bad) {
        auto changed = good;
        changed[key] = value;
        EXPECT_FALSE(decodeCartLine(changed)) << key << " = " << value.dump();
    }
}

TEST(StoredForm, OrderRecordLeavesOutAbsentOptionalsAndRoundTrips) {
    OrderRecord order = sampleOrder();
    const auto value = encode(order);
    EXPECT_FALSE(value.contains("promisedAt"));
    EXPECT_FALSE(value.contains("refundedCents"));
    // The stored text for received is "new", not the enumerator's name. Changing it would make
    // orders already stored under the old text unreadable.
    EXPECT_EQ(value["status"], "new");
    EXPECT_EQ(value["paymentStatus"], "paid");
    EXPECT_EQ(decodeOrderRecord(value), order);

    order.promisedAt = Date{90};
    // A refund of 0 is not the same as an unset one, and the round trip must keep them apart.
    order.refundedCents = 0;
    order.status = OrderStatus::pendingPayment;
    order.paymentStatus = PaymentStatus::partiallyRefunded;
    EXPECT_EQ(decodeOrderRecord(encode(order)), order);
    EXPECT_EQ(qHash(*decodeOrderRecord(encode(order))), qHash(order));
}

TEST(StoredForm, StatusesReadOnlyTheirRawValues) {
    for (const auto status : allOrderStatuses) {
        auto value = encode(sampleOrder());
        value["status"] = encode(status);
        EXPECT_EQ(decodeOrderRecord(value)->status, status);
    }
    // Going through the full list means that a payment status added there without a matching text
    // in both directions is caught here.
    for (const auto status : allPaymentStatuses) EXPECT_EQ(decodePaymentStatus(encode(status)), status);
    EXPECT_EQ(rawValue(PaymentStatus::partiallyRefunded), "partially_refunded");
    EXPECT_EQ(rawValue(OrderStatus::pendingPayment), "pending_payment");
    // Matching is exact: the enumerator's own name, another letter case, an empty text and a
    // trailing space all fail, and the whole order fails with them. There is no fallback status.
    for (const char* raw : {"received", "New", "", "ready "}) {
        auto value = encode(sampleOrder());
        value["status"] = raw;
        EXPECT_FALSE(decodeOrderRecord(value)) << raw;
    }
    auto value = encode(sampleOrder());
    value["paymentStatus"] = "partiallyRefunded";
    EXPECT_FALSE(decodeOrderRecord(value));
    value["paymentStatus"] = nullptr;
    EXPECT_FALSE(decodeOrderRecord(value));
}

TEST(StoredForm, OneBadElementMakesTheWholeStoredListUnreadable) {
    const QList<OrderRecord> orders{sampleOrder(), sampleOrder()};
    const QByteArray bytes = encodeStoredList(orders);
    EXPECT_EQ(decodeStoredList(bytes, decodeOrderRecord), orders);

    // The damage is done on the parsed value and written back to bytes, so the list decoder sees
    // well-formed JSON with one wrong member.
    auto value = *json::parse(bytes);
    value[1]["status"] = "lost";
    EXPECT_EQ(decodeStoredList(json::write(value), decodeOrderRecord), std::nullopt);
    // Starts again from the undamaged bytes, so that only the quantity is wrong this time. That
    // fault sits inside a line inside an order and must still reject the list.
    value = *json::parse(bytes);
    value[0]["items"][0]["quantity"] = "one";
    EXPECT_EQ(decodeStoredList(json::write(value), decodeOrderRecord), std::nullopt);

    // An empty array is a valid, empty list, whereas an object or broken text gives no list at
    // all. Callers can thus tell having nothing stored from being unable to read what is stored.
    EXPECT_EQ(decodeStoredList("[]", decodeCartLine), QList<CartLine>{});
    EXPECT_EQ(decodeStoredList("{}", decodeCartLine), std::nullopt);
    EXPECT_EQ(decodeStoredList("[", decodeCartLine), std::nullopt);
}

TEST(StoredForm, InstantsAreSecondsSince2001) {
    SavedUsual usual;
    usual.id = QUuid::createUuid();
    usual.name = "Tuesday lunch";
    usual.line = sampleLine();
    usual.createdAt = Date{90};
    usual.updatedAt = Date{-1};
    const auto value = encode(usual);
    const std::string text = written(value);
    // The comma and the closing brace in the search texts matter: they rule out a longer number
    // such as 90.0. Date{90} is a minute and a half into 2001 UTC, and -1 is the second before
    // that year began.
    EXPECT_NE(text.find(R"("createdAt":90,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("updatedAt":-1})"), std::string::npos) << text;
    EXPECT_EQ(decodeSavedUsual(value), usual);

    // The fraction .123 has no exact binary form, so the writer must give enough digits for the
    // parser to arrive at the same double.
    usual.updatedAt = Date{760035900.123};
    EXPECT_EQ(decodeSavedUsual(*json::parse(json::write(encode(usual)))), usual) << "the fraction survives text";

    auto broken = encode(usual);
    broken["line"]["id"] = 7;
    EXPECT_FALSE(decodeSavedUsual(broken));
    broken = encode(usual);
    // This text names the same instant as Date{90}, but only a number is accepted.
    broken["createdAt"] = "2001-01-01T00:01:30Z";
    EXPECT_FALSE(decodeSavedUsual(broken));
}

TEST(StoredForm, CheckoutAttemptForAsSoonAsPossibleHasNoRequestedTime) {
    CheckoutAttempt attempt = sampleAttempt();
    const auto value = encode(attempt);
    for (const char* key : {"requestedPickupAt", "promisedAt", "email", "phone"}) EXPECT_FALSE(value.contains(key));
    EXPECT_EQ(decodeCheckoutAttempt(value), attempt);

    attempt.requestedPickupAt = Date{760036800};
    attempt.promisedAt = Date{760036900};
    attempt.email = "ada@example.com";
    // An empty phone is set, unlike the missing one above, and must come back as an empty text and
    // not as absent.
    attempt.phone = "";
    // Goes through stored bytes, where the comparison above stays with the JSON value.
    EXPECT_EQ(decodeStoredRecord(encodeStoredRecord(attempt), decodeCheckoutAttempt), attempt);
}

TEST(StoredForm, PendingCheckoutKeepsItsPaymentURL) {
    // Has no payment URL, expiry or promised time at first, so the first round trip covers the
    // unset state and the second the filled one.
    PendingCheckout pending;
    pending.orderID = "QD-0123456789ABCDEF0123";
    pending.idempotencyKey = "key";
    pending.items = {sampleLine()};
    pending.createdAt = Date{1};
    pending.pickupName = "Ada";
    EXPECT_EQ(decodePendingCheckout(encode(pending)), pending);

    pending.checkoutURL = QUrl("https://pay.example.com/session/abc?x=1");
    pending.checkoutExpiresAt = Date{1800};
    pending.promisedAt = Date{900};
    const auto value = encode(pending);
    EXPECT_EQ(value["checkoutURL"], "https://pay.example.com/session/abc?x=1");
    EXPECT_EQ(decodePendingCheckout(value), pending);

    auto broken = value;
    // The bracket of the IPv6 address is never closed, so the text is not a valid URL. That fails
    // the record instead of giving an empty URL, while null below simply means that there is none.
    broken["checkoutURL"] = "http://[::1";
    EXPECT_FALSE(decodePendingCheckout(broken));
    broken["checkoutURL"] = 5;
    EXPECT_FALSE(decodePendingCheckout(broken));
    broken["checkoutURL"] = nullptr;
    EXPECT_EQ(decodePendingCheckout(broken)->checkoutURL, std::nullopt);
}

// An accepted checkout becomes a pending checkout and an order record carrying the attempt's own values.
TEST(CheckoutRecords, AcceptedCheckoutMakesThePendingCheckoutAndTheOrderRecord) {
    CheckoutAttempt attempt = sampleAttempt();
    attempt.requestedPickupAt = Date{760036800};
    attempt.promisedAt = Date{760036900};
    attempt.email = "ada@example.com";

    // The pending checkout takes its creation time and idempotency key from the attempt and not
    // from the moment of acceptance. Only the order id, the payment URL and the expiry are passed
    // in from outside. The e-mail and requested time set above have no place in the expected
    // record.
    const PendingCheckout pending = PendingCheckout::fromAttempt(
        attempt, "QD-0123456789ABCDEF0123", QUrl("https://pay.example.com/s/1"), Date{760037700});
    PendingCheckout expected;
    expected.orderID = "QD-0123456789ABCDEF0123";
    expected.checkoutURL = QUrl("https://pay.example.com/s/1");
    expected.checkoutExpiresAt = Date{760037700};
    expected.idempotencyKey = attempt.idempotencyKey;
    expected.items = attempt.items;
    expected.subtotalCents = 2390;
    expected.totalCents = 2617;
    expected.prepMinutes = 15;
    expected.promisedAt = Date{760036900};
    expected.pickupName = "Ada";
    expected.createdAt = Date{760035900};
    EXPECT_EQ(pending, expected);

    // The second step derives some texts: the display number is the order id without its "QD-",
    // and the 15 preparation minutes become "15 min". The refund starts at 0 and not unset, so a
    // refund total is known from the start.
    const OrderRecord record = OrderRecord::fromPendingCheckout(pending, OrderStatus::received, PaymentStatus::paid);
    OrderRecord order;
    order.id = "QD-0123456789ABCDEF0123";
    order.displayNumber = "0123456789ABCDEF0123";
    order.createdAt = Date{760035900};
    order.status = OrderStatus::received;
    order.items = attempt.items;
    order.subtotalCents = 2390;
    order.totalCents = 2617;
    order.pickupEstimate = "15 min";
    order.promisedAt = Date{760036900};
    order.paymentStatus = PaymentStatus::paid;
    order.refundedCents = 0;
    EXPECT_EQ(record, order);
}

TEST(StoredForm, CustomerContactWritesEmptyTexts) {
    const CustomerContact contact{"Ada", "", ""};
    // A contact writes empty texts and requires all three keys, unlike a checkout attempt, whose
    // e-mail and phone may be absent.
    EXPECT_EQ(written(encode(contact)), R"({"email":"","phone":"","pickupName":"Ada"})");
    EXPECT_EQ(decodeCustomerContact(encode(contact)), contact);
    EXPECT_FALSE(decodeCustomerContact(parseOrDie(R"({"pickupName":"Ada","email":""})")));
}

// The caps count what the customer sees as one character and leave the e-mail whole.
TEST(CustomerContactCaps, CutOnlyTheNameAndPhonePastTheirLimits) {
    // Two code points that are shown as one flag. In a QString they take four UTF-16 units, so
    // cutting by units could split the flag or count it four times.
    const QString flag = QStringLiteral("\U0001F1FA\U0001F1F8");
    const QString email = QString(200, u'e');
    // In the third row the name is 99 letters and two flags, 101 visible characters in 107 units;
    // the cap of 100 keeps one whole flag and leaves 103 units. The phone has 31 digits, a flag
    // and a 6, so its cap of 32 drops only the 6. The last row shows that surrounding spaces are
    // kept.
    struct Case {
        QString name, phone, cappedName, cappedPhone;
    } cases[] = {
        {QString(100, u'n'), QString(32, u'5'), QString(100, u'n'), QString(32, u'5')},
        {QString(101, u'n'), QString(33, u'5'), QString(100, u'n'), QString(32, u'5')},
        {QString(99, u'n') + flag + flag, QString(31, u'5') + flag + u'6', QString(99, u'n') + flag,
         QString(31, u'5') + flag},
        {QStringLiteral("  Ada  "), QString(), QStringLiteral("  Ada  "), QString()},
    };
    for (const Case& c : cases) {
        const CustomerContact capped = CustomerContact{c.name, email, c.phone}.capped();
        EXPECT_EQ(capped, (CustomerContact{c.cappedName, email, c.cappedPhone})) << c.name.size();
    }
}

TEST(StoredForm, PickupSlotRoundTrips) {
    const PickupSlot slot{Date{600}, Date{900}, true, 4, 15, "kitchen"};
    EXPECT_EQ(decodePickupSlot(encode(slot)), slot);
    // The first three members alone are not enough for a slot, even though each of them has the
    // right type.
    EXPECT_FALSE(decodePickupSlot(parseOrDie(R"({"startsAt":600,"promisedAt":900,"available":true})")));
}
