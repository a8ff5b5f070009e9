/*
 * Checks which answers of the ordering service the API client accepts, and what it makes of those
 * it accepts. A test sets a status 200 answer with respond, runs a client call to its end and then
 * reads the result, so the answer has to be in place before the call. Most tests check the mapped
 * values of one valid answer and then hand a table of small changes to a shared helper, which
 * repeats the call for each change. A refused answer must come back as invalidResponse, whatever
 * part of the body was wrong.
 */
#include "service/wire/checkout_records.h"
#include "service/wire/menu_records.h"
#include "service/wire/order_records.h"
#include "service/wire/pickup_records.h"
#include "service_test_support.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace servicetest;

namespace {

// One change to a valid answer and whether the answer must still be accepted.
struct Change {
    // Printed when an expectation fails. All rows of a table share the same two EXPECT lines, so
    // the source position alone would not tell which row broke.
    const char* what;
    // Edits the body in place. It receives a fresh copy of the valid answer, so a row may erase
    // members or replace the whole document without affecting the next row.
    std::function<void(Json&)> apply;
    // For true, only the presence of a value is checked; what that value holds has to be tested
    // separately.
    bool accepted;
};

// Holds the shared helpers. expectAnswers judges a whole call as accepted or refused, while
// menuWith and firstItemWith return what the client mapped, so that a test can look at single
// fields.
class APIClientAnswers : public FakeServiceTest {
protected:
    // Runs the operation once per change against the changed answer; every refusal must be invalidResponse.
    template <class T>
    void expectAnswers(const Json& valid, std::initializer_list<Change> changes,
                       const std::function<rt::Task<ServiceResult<T>>()>& operation) {
        // The valid body is copied, changed and set as the answer before operation() is called
        // again, so each row gets its own answer and its own task. EXPECT rather than ASSERT lets
        // the later rows run after one has failed.
        for (const Change& change : changes) {
            Json body = valid;
            change.apply(body);
            respond(200, body);
            const ServiceResult<T> result = run(operation());
            if (change.accepted) {
                EXPECT_TRUE(result.has_value()) << change.what;
            } else {
                // Comparing with std::unexpected fails in two cases: when the client returned a
                // value, and when it returned some other error such as networkUnavailable.
                EXPECT_EQ(result, std::unexpected(APIClientError::invalidResponse())) << change.what;
            }
        }
    }

    // Returns the whole result, error included, so the caller decides how to treat a missing menu.
    // The change is given the root of the menu body, not an item.
    ServiceResult<APIClient::MenuResult> menuWith(const std::function<void(Json&)>& change) {
        Json body = menuAnswer();
        change(body);
        respond(200, body);
        return run(client.fetchMenu());
    }

    // Changes only the first item of the menu and returns that item as the client mapped it. The
    // rest of the fixture stays as it is, so a refused menu can be traced to this one change.
    MenuItem firstItemWith(const std::function<void(Json&)>& change) {
        const auto menu = menuWith([&](Json& m) { change(m["items"][0]); });
        // A fatal ASSERT can only be used in a function returning void. A missing menu is
        // therefore recorded as a failure here, and the caller's field checks then run against a
        // default MenuItem instead of reading a menu that is not there.
        EXPECT_TRUE(menu.has_value());
        return menu ? menu->items.first() : MenuItem{};
    }
};

// The revision has to be a non-empty string, and a single blank already counts as one. The flag
// has to be a JSON boolean: neither 1 nor null is converted. Members the client does not know are
// ignored, so the service can add one without breaking this call.
TEST_F(APIClientAnswers, Configuration) {
    respond(200, configurationAnswer());
    const auto config = run(client.fetchConfiguration());
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->checkoutEnabled);
    EXPECT_EQ(config->menuRevision, u"r7"_s);
    // The result type must be named, because T cannot be deduced from a lambda passed where a
    // std::function is expected.
    expectAnswers<APIClient::RemoteConfiguration>(
        configurationAnswer(),
        {
            {"revision of one blank", [](Json& b) { b["menu_revision"] = " "; }, true},
            {"unknown member", [](Json& b) { b["extra"] = 1; }, true},
            {"empty revision", [](Json& b) { b["menu_revision"] = ""; }, false},
            {"revision missing", [](Json& b) { b.erase("menu_revision"); }, false},
            {"revision a number", [](Json& b) { b["menu_revision"] = 7; }, false},
            {"flag as 1", [](Json& b) { b["checkout_enabled"] = 1; }, false},
            {"flag null", [](Json& b) { b["checkout_enabled"] = nullptr; }, false},
            {"an array", [](Json& b) { b = Json::array({b}); }, false},
        },
        [&] { return client.fetchConfiguration(); });
}

// One bad item or a bad ordering block refuses the whole menu; the client does not drop the faulty
// item and keep the others.
TEST_F(APIClientAnswers, MenuAsAWhole) {
    respond(200, menuAnswer());
    const auto menu = run(client.fetchMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->revision, u"r7"_s);
    ASSERT_EQ(menu->items.size(), 2);
    EXPECT_EQ(menu->items[0].id, u"reuben"_s);
    EXPECT_EQ(menu->items[1].id, u"cannoli"_s);
    EXPECT_TRUE(menu->acceptingOrders && menu->checkoutEnabled && menu->openNow);
    EXPECT_EQ(menu->prepMinutes, 15);
    EXPECT_FALSE(menu->nextOpenAt);

    // The edges to keep: ids are compared with case, so "REUBEN" beside "reuben" is fine while
    // "reuben" twice is not; a price of 0 is allowed but -1 and 12.5 are not; preparation time
    // starts at 1. The next opening time may be null and may have a fraction, but it needs a zone,
    // since without one it names no definite moment.
    expectAnswers<APIClient::MenuResult>(
        menuAnswer(),
        {
            {"no revision", [](Json& m) { m.erase("revision"); }, true},
            {"ids differing in case", [](Json& m) { m["items"][1]["id"] = "REUBEN"; }, true},
            {"next open with fraction", [](Json& m) { m["ordering"]["next_open"] = "2025-02-01T10:30:00.5Z"; }, true},
            {"next open without fraction", [](Json& m) { m["ordering"]["next_open"] = "2025-02-01T10:30:00-06:00"; }, true},
            {"next open null", [](Json& m) { m["ordering"]["next_open"] = nullptr; }, true},
            {"price 0", [](Json& m) { m["items"][0]["base_price_cents"] = 0; }, true},
            {"no items", [](Json& m) { m["items"] = Json::array(); }, false},
            {"prep 0", [](Json& m) { m["ordering"]["prep_minutes"] = 0; }, false},
            {"prep negative", [](Json& m) { m["ordering"]["prep_minutes"] = -5; }, false},
            {"same id twice", [](Json& m) { m["items"][1]["id"] = "reuben"; }, false},
            {"empty id", [](Json& m) { m["items"][0]["id"] = ""; }, false},
            {"empty name", [](Json& m) { m["items"][1]["name"] = ""; }, false},
            {"negative price", [](Json& m) { m["items"][0]["base_price_cents"] = -1; }, false},
            {"next open without zone", [](Json& m) { m["ordering"]["next_open"] = "2025-02-01T10:30:00"; }, false},
            {"next open not a date", [](Json& m) { m["ordering"]["next_open"] = "tomorrow"; }, false},
            {"no ordering", [](Json& m) { m.erase("ordering"); }, false},
            {"sold_out missing", [](Json& m) { m["items"][1].erase("sold_out"); }, false},
            {"price label missing", [](Json& m) { m["items"][0].erase("price_label"); }, false},
            {"price with a fraction", [](Json& m) { m["items"][0]["base_price_cents"] = 12.5; }, false},
            {"option group without id", [](Json& m) { m["items"][0]["option_groups"] = Json::array({{{"name", "Bread"}}}); }, false},
            {"allergens not a list", [](Json& m) { m["items"][0]["allergens"] = "milk"; }, false},
        },
        [&] { return client.fetchMenu(); });

    // The table above only proves that such a time is accepted. This call checks its value:
    // 16:30:00.500Z on 1 February 2025 is 1738427400.5, so the half second must not be cut off.
    const auto withNextOpen = menuWith([](Json& m) { m["ordering"]["next_open"] = "2025-02-01T16:30:00.500Z"; });
    ASSERT_TRUE(withNextOpen);
    EXPECT_EQ(withNextOpen->nextOpenAt, Date::fromUnixSeconds(1738427400.5));
}

// Follows one item through the mapping, first unchanged and then with one or more members altered,
// to show which wire members decide each field.
TEST_F(APIClientAnswers, MenuItemMapping) {
    const MenuItem plain = firstItemWith([](Json&) {});
    EXPECT_EQ(plain.name, u"Reuben"_s);
    EXPECT_EQ(plain.priceCents, 1250);
    EXPECT_TRUE(plain.priceResolved);
    EXPECT_EQ(plain.priceDisplay, u"$12.50"_s);
    EXPECT_FALSE(plain.variablePrice);
    EXPECT_TRUE(plain.isPopular);
    EXPECT_FALSE(plain.isGlutenFree);
    EXPECT_TRUE(plain.allergens.isEmpty());
    EXPECT_TRUE(plain.optionGroups.isEmpty());
    EXPECT_FALSE(plain.isSoldOut);
    EXPECT_FALSE(plain.shortName);

    // A missing price does not refuse the menu. It maps to 0 with priceResolved false, so code
    // reading priceCents has to look at that flag to tell an unknown price from a real price of 0.
    const MenuItem unpriced = firstItemWith([](Json& i) { i.erase("base_price_cents"); });
    EXPECT_EQ(unpriced.priceCents, 0);
    EXPECT_FALSE(unpriced.priceResolved);

    // A nullptr status leaves that member as the fixture has it, so a row can test one status
    // alone.
    struct Resolution {
        const char* priceStatus;
        const char* availabilityStatus;
        bool resolved;
    };
    // Either status can make the price unresolved by itself, but only in the exact lower-case
    // spelling: "unknown" does, "UNKNOWN" does not. Other words, such as "confirmed" and "listed",
    // leave it resolved.
    for (const Resolution& r : {Resolution{"unknown", nullptr, false}, Resolution{nullptr, "needs_confirmation", false},
                                Resolution{"UNKNOWN", nullptr, true}, Resolution{nullptr, "NEEDS_CONFIRMATION", true},
                                Resolution{"confirmed", "listed", true}}) {
        const MenuItem item = firstItemWith([&](Json& i) {
            if (r.priceStatus) i["price_status"] = r.priceStatus;
            if (r.availabilityStatus) i["availability_status"] = r.availabilityStatus;
        });
        // The label falls back to the availability status when the price status is null; each row
        // sets at least one of them, so a null pointer is never streamed.
        EXPECT_EQ(item.priceResolved, r.resolved) << (r.priceStatus ? r.priceStatus : r.availabilityStatus);
    }

    // The plus sign at the end of the label is enough to mark the price as variable when the
    // fixture is otherwise unchanged.
    EXPECT_TRUE(firstItemWith([](Json& i) { i["price_label"] = "$12.50+"; }).variablePrice);
    // An explicit variable_price wins over the label: "$12.50+" together with false gives a fixed
    // price.
    EXPECT_FALSE(firstItemWith([](Json& i) {
                     i["price_label"] = "$12.50+";
                     i["variable_price"] = false;
                 }).variablePrice);
    // The member also works in the other direction, making the price variable under the fixture's
    // unchanged label.
    EXPECT_TRUE(firstItemWith([](Json& i) { i["variable_price"] = true; }).variablePrice);

    // An item that cannot be selected counts as sold out even though sold_out itself is unchanged.
    // Setting ui_selectable to true adds nothing, and sold_out alone is enough as well.
    EXPECT_TRUE(firstItemWith([](Json& i) { i["ui_selectable"] = false; }).isSoldOut);
    EXPECT_FALSE(firstItemWith([](Json& i) { i["ui_selectable"] = true; }).isSoldOut);
    EXPECT_TRUE(firstItemWith([](Json& i) { i["sold_out"] = true; }).isSoldOut);

    const MenuItem full = firstItemWith([](Json& i) {
        i["short_name"] = "Reub";
        i["gluten_free"] = true;
        // A braced list of plain strings becomes a JSON array. It would become an object only if
        // each element were itself a pair starting with a string, as in the option group below.
        i["allergens"] = {"wheat", "milk"};
        i["option_groups"] = Json::array({{{"id", "bread"}, {"name", "Bread"}, {"options", Json::array()}}});
    });
    EXPECT_EQ(full.shortName, u"Reub"_s);
    EXPECT_TRUE(full.isGlutenFree);
    EXPECT_EQ(full.allergens, (QStringList{u"wheat"_s, u"milk"_s}));
    ASSERT_EQ(full.optionGroups.size(), 1);
    EXPECT_EQ(full.optionGroups[0].id, u"bread"_s);
}

// An unusable image reference never refuses the menu; the item is kept with an empty image name.
TEST_F(APIClientAnswers, MenuImageNames) {
    struct Case {
        std::optional<std::string> image;
        QString expected;
    };
    // Surrounding white space is trimmed and a plain path is cut to its last part, so
    // "photos/reuben.jpg" gives "reuben.jpg". A site asset path instead becomes a full URL on the
    // service's host. A URL on another host gives an empty name, and so does a ".." segment
    // anywhere, even where the last part alone would look usable.
    const Case cases[] = {
        {std::nullopt, u""_s},
        {"reuben.jpg", u"reuben.jpg"_s},
        {" photos/reuben.jpg\n", u"reuben.jpg"_s},
        {"/api/site-assets/reuben.jpg", u"https://deli.example/api/site-assets/reuben.jpg"_s},
        {"https://deli.example/api/site-assets/a.png", u"https://deli.example/api/site-assets/a.png"_s},
        {"https://cdn.example/reuben.jpg", u""_s},
        {"../secret/reuben.jpg", u""_s},
        {"photos/../reuben.jpg", u""_s},
        {"/images/reuben.jpg", u"reuben.jpg"_s},
        {"   ", u""_s},
    };
    for (const Case& c : cases) {
        const MenuItem item = firstItemWith([&](Json& i) {
            // With no value the member is left as the fixture has it, which is a different case
            // from the blank text in the last row.
            if (c.image) i["image"] = *c.image;
        });
        EXPECT_EQ(item.imageName, c.expected) << c.image.value_or("<none>");
    }
}

// Site content passes two gates: the body must decode, and the decoded envelope must also be
// valid. The oversized body below fails at the second gate, the body without a revision is refused
// as well.
TEST_F(APIClientAnswers, SiteContentMustBeValid) {
    const Json envelope{{"revision", "s1"},
                        {"content", {{"site", {{"name", "Quenderhof's Deli"}}}, {"navigation", Json::array()}}}};
    respond(200, envelope);
    const auto content = run(client.fetchSiteContent());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->revision, u"s1"_s);
    EXPECT_EQ(content->content.site.name, u"Quenderhof's Deli"_s);

    Json tooManyPages = envelope;
    // The pages member does not exist yet. Indexing creates it as null and the first push_back
    // turns it into an array, which ends with the ids p0 to p199.
    for (int i = 0; i < 200; ++i) tooManyPages["content"]["pages"].push_back({{"id", "p" + std::to_string(i)}});
    // Decoding has to succeed here, as the result is dereferenced at once. This shows that the
    // refusal below comes from the limits and not from an unreadable body.
    SiteContentEnvelope decoded = *decodeSiteContentEnvelope(tooManyPages);
    // Guards the test itself: if the limits were raised past this fixture, the failure would point
    // here instead of at the client.
    ASSERT_FALSE(decoded.isValid()) << "the fixture must break a limit";
    respond(200, tooManyPages);
    EXPECT_EQ(run(client.fetchSiteContent()), std::unexpected(APIClientError::invalidResponse()));
    // Keeps the valid content but leaves out the revision, so the missing member is the only
    // difference from the accepted envelope.
    respond(200, Json{{"content", envelope["content"]}});
    EXPECT_EQ(run(client.fetchSiteContent()), std::unexpected(APIClientError::invalidResponse()));
}

// Checks the mapping of slots and times, then the limits of each member.
TEST_F(APIClientAnswers, PickupSlots) {
    respond(200, pickupAnswer());
    const auto availability = run(client.fetchPickupSlots(u"2025-01-31"_s, 3, 7));
    ASSERT_TRUE(availability);
    EXPECT_EQ(availability->mode, u"suggest"_s);
    EXPECT_EQ(availability->timezone, u"America/Chicago"_s);
    // The quarter second has to survive the mapping. It has an exact binary form, so the
    // comparison needs no tolerance.
    EXPECT_EQ(availability->recommendedAt, Date::fromUnixSeconds(1738342800.25));
    EXPECT_EQ(availability->generatedAt, Date::fromUnixSeconds(1738341600));
    EXPECT_FALSE(availability->statusMessage);
    ASSERT_EQ(availability->slots.size(), 1);
    // Compares the slot as a whole. Its two times are 17:00:00Z and 17:05:00Z, 300 seconds apart,
    // which is the distance the rows on promised_at below work against.
    EXPECT_EQ(availability->slots[0],
              (PickupSlot{Date::fromUnixSeconds(1738342800), Date::fromUnixSeconds(1738343100), true, 4, 12,
                          u"kitchen"_s}));

    // The mode must be one of the known words in lower case, while the time zone is any non-empty
    // text and is not looked up. A promise may equal the slot start but not precede it by even a
    // second. Remaining units may be 0, the estimate may not. The year is judged in UTC: 00:04 on
    // the first day of year 0 at +05:20 is 18:44 on the last day of year -1, and is refused.
    expectAnswers<PickupAvailability>(
        pickupAnswer(),
        {
            {"off without slots", [](Json& b) { b["mode"] = "off"; b["slots"] = Json::array(); }, true},
            {"automatic", [](Json& b) { b["mode"] = "automatic"; }, true},
            {"any time zone text", [](Json& b) { b["timezone"] = "somewhere"; }, true},
            {"promised at the start", [](Json& b) { b["slots"][0]["promised_at"] = "2025-01-31T17:00:00Z"; }, true},
            {"no units left", [](Json& b) { b["slots"][0]["remaining_units"] = 0; }, true},
            {"no recommendation", [](Json& b) { b.erase("recommendation"); }, true},
            {"mode in capitals", [](Json& b) { b["mode"] = "Suggest"; }, false},
            {"unknown mode", [](Json& b) { b["mode"] = "manual"; }, false},
            {"empty time zone", [](Json& b) { b["timezone"] = ""; }, false},
            {"promised a second early", [](Json& b) { b["slots"][0]["promised_at"] = "2025-01-31T16:59:59Z"; }, false},
            {"units negative", [](Json& b) { b["slots"][0]["remaining_units"] = -1; }, false},
            {"estimate 0", [](Json& b) { b["slots"][0]["estimate_minutes"] = 0; }, false},
            {"recommendation not a date", [](Json& b) { b["recommendation"] = "soon"; }, false},
            {"generated_at missing", [](Json& b) { b.erase("generated_at"); }, false},
            {"slot start without zone", [](Json& b) { b["slots"][0]["starts_at"] = "2025-01-31T17:00:00"; }, false},
            {"slot start in the year -1 in UTC",
             [](Json& b) { b["slots"][0]["starts_at"] = "0000-01-01T00:04:00+05:20"; }, false},
            {"slot source missing", [](Json& b) { b["slots"][0].erase("source"); }, false},
        },
        [&] { return client.fetchPickupSlots(u"2025-01-31"_s, 1, 1); });
}

// Checks the optional pickup block first, then the arithmetic that ties the amounts together.
TEST_F(APIClientAnswers, Quote) {
    Json withPickup = quoteAnswer();
    // The estimate of 15 matches the preparation time of the quote; the table below shows that 16
    // would refuse the answer.
    withPickup["pickup"] = {{"requested_at", "2025-01-31T17:05:00.000Z"}, {"promised_at", "2025-01-31T17:10:00Z"},
                            {"mode", "suggest"}, {"source", "kitchen"}, {"estimate_minutes", 15}};
    respond(200, withPickup);
    const auto quote = run(client.createQuote({}, std::nullopt));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->quoteID, u"Q-1"_s);
    EXPECT_EQ(quote->totalCents, 1083);
    EXPECT_EQ(quote->requestedPickupAt, Date::fromUnixSeconds(1738343100));
    EXPECT_EQ(quote->promisedAt, Date::fromUnixSeconds(1738343400));
    EXPECT_EQ(quote->pickupMode, u"suggest"_s);
    EXPECT_EQ(quote->pickupSource, u"kitchen"_s);

    // The currency is accepted in lower case and kept as sent, so code comparing it later cannot
    // count on capitals.
    respond(200, [] { Json q = quoteAnswer(); q["currency"] = "usd"; return q; }());
    EXPECT_EQ(run(client.createQuote({}, std::nullopt))->currency, u"usd"_s);

    // The total must equal subtotal plus tax, here 1000 + 83 = 1083, so 1084 is refused. The rows
    // with -1 also adjust the total (999 and 82) so that the sum still fits and only the sign can
    // be the reason. The pickup block may be absent or empty, but null is refused.
    expectAnswers<APIClient::QuoteResponse>(
        quoteAnswer(),
        {
            {"no pickup", [](Json&) {}, true},
            {"pickup without estimate", [](Json& q) { q["pickup"] = Json::object(); }, true},
            {"estimate equal to prep", [](Json& q) { q["pickup"] = {{"estimate_minutes", 15}}; }, true},
            {"estimate different", [](Json& q) { q["pickup"] = {{"estimate_minutes", 16}}; }, false},
            {"pickup null", [](Json& q) { q["pickup"] = nullptr; }, false},
            {"pickup time without zone", [](Json& q) { q["pickup"] = {{"promised_at", "2025-01-31T17:10:00"}}; }, false},
            {"total 1084", [](Json& q) { q["total_cents"] = 1084; }, false},
            {"tax -1", [](Json& q) { q["tax_cents"] = -1; q["total_cents"] = 999; }, false},
            {"subtotal -1", [](Json& q) { q["subtotal_cents"] = -1; q["total_cents"] = 82; }, false},
            {"prep 0", [](Json& q) { q["prep_minutes"] = 0; }, false},
            {"euro", [](Json& q) { q["currency"] = "EUR"; }, false},
            {"empty quote id", [](Json& q) { q["quote_id"] = ""; }, false},
            {"sum past 64 bits",
             [](Json& q) {
                 // INT64_MAX + 1 does not fit in 64 bits, and a sum that wrapped around would be
                 // INT64_MIN, exactly the total given here. The check therefore has to notice the
                 // overflow and not just compare the two sides.
                 q["subtotal_cents"] = INT64_MAX;
                 q["tax_cents"] = 1;
                 q["total_cents"] = INT64_MIN;
             },
             false},
            {"currency missing", [](Json& q) { q.erase("currency"); }, false},
        },
        [&] { return client.createQuote({}, std::nullopt); });
}

// The checkout answer carries the URL of the payment page, the order id and the token for later
// lookups, so their form is checked strictly before anything uses them.
TEST_F(APIClientAnswers, Checkout) {
    respond(200, checkoutAnswer());
    const auto checkout = run(client.createCheckout(u"Q-1"_s, u"K"_s, u"Ann"_s, std::nullopt, std::nullopt));
    ASSERT_TRUE(checkout);
    EXPECT_EQ(checkout->orderID, QString::fromLatin1(orderID));
    EXPECT_EQ(checkout->lookupToken, u"tok-1"_s);
    EXPECT_EQ(checkout->checkoutURL, QUrl(u"https://pay.example/s/1"_s));
    EXPECT_EQ(checkout->checkoutExpiresAt, Date::fromUnixSeconds(1738344900));
    EXPECT_EQ(checkout->paymentStatus, PaymentStatus::pending);
    EXPECT_EQ(checkout->status, OrderStatus::pendingPayment);

    // The URL may be missing, but a present one needs lower-case https, a host and no user part;
    // port, query and fragment are allowed. Order ids and status words are compared with case. The
    // status word "received" is refused although OrderStatus has a value of that name, so enum
    // names must not be taken for wire words.
    expectAnswers<APIClient::CheckoutResponse>(
        checkoutAnswer(),
        {
            {"no checkout url", [](Json& c) { c.erase("checkout_url"); }, true},
            {"url with port, query and fragment", [](Json& c) { c["checkout_url"] = "https://pay.example:8443/s?a=1#x"; }, true},
            {"already paid", [](Json& c) { c["payment_status"] = "paid"; c["status"] = "new"; }, true},
            {"http url", [](Json& c) { c["checkout_url"] = "http://pay.example/s/1"; }, false},
            {"url in capitals", [](Json& c) { c["checkout_url"] = "HTTPS://pay.example/s/1"; }, false},
            {"url with user", [](Json& c) { c["checkout_url"] = "https://ann@pay.example/s/1"; }, false},
            {"url without host", [](Json& c) { c["checkout_url"] = "https:///s/1"; }, false},
            {"url empty", [](Json& c) { c["checkout_url"] = ""; }, false},
            {"empty token", [](Json& c) { c["lookup_token"] = ""; }, false},
            // The token becomes a header: anything but visible ASCII could end it and start another.
            {"token of every visible ASCII character", [](Json& c) {
                 std::string all;
                 // Runs over the 94 characters from 0x21 to 0x7e. The neighbours on both sides,
                 // the space at 0x20 and DEL at 0x7f, are refused by their own rows, which fixes
                 // both ends of the range.
                 for (char ch = 0x21; ch <= 0x7e; ++ch) all.push_back(ch);
                 c["lookup_token"] = all;
             }, true},
            {"token with CR LF", [](Json& c) { c["lookup_token"] = "tok\r\nX-Injected: 1"; }, false},
            {"token with LF", [](Json& c) { c["lookup_token"] = "tok\nX"; }, false},
            {"token with a space", [](Json& c) { c["lookup_token"] = "tok 1"; }, false},
            {"token with a tab", [](Json& c) { c["lookup_token"] = "tok\t1"; }, false},
            {"token with NUL", [](Json& c) { c["lookup_token"] = std::string("tok\0", 4); }, false},
            {"token with DEL", [](Json& c) { c["lookup_token"] = "tok\x7f"; }, false},
            {"token not ASCII", [](Json& c) { c["lookup_token"] = "t\u00f6k"; }, false},
            {"empty order id", [](Json& c) { c["order_id"] = ""; }, false},
            {"order id lower case", [](Json& c) { c["order_id"] = "QD-0123456789abcdef0123"; }, false},
            {"order id with a path", [](Json& c) { c["order_id"] = "QD-0123456789ABCDEF0123/x"; }, false},
            {"unknown status", [](Json& c) { c["status"] = "received"; }, false},
            {"unknown payment status", [](Json& c) { c["payment_status"] = "PAID"; }, false},
            {"expiry without zone", [](Json& c) { c["checkout_expires_at"] = "2025-01-31T17:35:00"; }, false},
        },
        [&] { return client.createCheckout(u"Q-1"_s, u"K"_s, u"Ann"_s, std::nullopt, std::nullopt); });
}

// The order arrives wrapped in an "order" member, and its id is compared with the id that was
// asked for.
TEST_F(APIClientAnswers, Order) {
    const QString id = QString::fromLatin1(orderID);
    respond(200, Json{{"order", orderFields()}});
    const auto order = run(client.fetchOrder(id, u"tok"_s));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->status, OrderStatus::received);
    EXPECT_EQ(order->paymentStatus, PaymentStatus::paid);
    EXPECT_EQ(order->promisedMinutes, 15);
    EXPECT_EQ(order->pickupName, u"Ann"_s);
    EXPECT_FALSE(order->checkoutURL);

    // Lets a row edit the order's fields directly although the body wraps them. The change is
    // captured by value, because the returned lambda is called after the parameter has gone.
    const auto inOrder = [](std::function<void(Json&)> change) {
        return [change](Json& body) { change(body["order"]); };
    };
    // A refund may run from 0 up to the total of 1083, both included, so 1084 and -1 are refused.
    // An id that differs only in its last digit is refused too, which keeps one order's answer
    // from being shown as another's. The last row does without inOrder because it replaces the
    // wrapper itself.
    expectAnswers<APIClient::RemoteOrder>(
        Json{{"order", orderFields()}},
        {
            {"refund 0", inOrder([](Json& o) { o["refunded_cents"] = 0; }), true},
            {"refund of the total", inOrder([](Json& o) { o["refunded_cents"] = 1083; }), true},
            {"hosted page", inOrder([](Json& o) {
                 o["checkout_url"] = "https://pay.example/s/1";
                 // A fraction and an offset may appear together: this is 16:35:00.123 in UTC.
                 o["checkout_expires_at"] = "2025-01-31T17:35:00.123+01:00";
             }), true},
            {"page expiring in the year 10000 in UTC", inOrder([](Json& o) {
                 // The same URL as in the accepted row above, so only the expiry can cause the
                 // refusal.
                 o["checkout_url"] = "https://pay.example/s/1";
                 // Written with a four-digit year, but 23:30 at -01:00 is 00:30 on 1 January 10000
                 // in UTC, past the last year the client accepts.
                 o["checkout_expires_at"] = "9999-12-31T23:30:00-01:00";
             }), false},
            {"refund past the total", inOrder([](Json& o) { o["refunded_cents"] = 1084; }), false},
            {"refund -1", inOrder([](Json& o) { o["refunded_cents"] = -1; }), false},
            {"promised 0", inOrder([](Json& o) { o["promised_minutes"] = 0; }), false},
            {"empty pickup name", inOrder([](Json& o) { o["pickup_name"] = ""; }), false},
            {"empty id", inOrder([](Json& o) { o["id"] = ""; }), false},
            {"another order", inOrder([](Json& o) { o["id"] = "QD-0123456789ABCDEF0124"; }), false},
            {"totals off", inOrder([](Json& o) { o["total_cents"] = 1082; }), false},
            {"http checkout url", inOrder([](Json& o) { o["checkout_url"] = "http://pay.example/s/1"; }), false},
            {"unknown status", inOrder([](Json& o) { o["status"] = "baking"; }), false},
            {"not wrapped", [](Json& b) { b = b["order"]; }, false},
        },
        [&] { return client.fetchOrder(id, u"tok"_s); });
}

// The ready flags and the channel words are separate: the flags must be JSON booleans, so the text
// "true" is refused, while a channel may hold a word such as "queued" and is passed on as text.
TEST_F(APIClientAnswers, NotificationPreferences) {
    respond(200, preferenceAnswer());
    const auto result = run(client.updateNotificationPreferences(QString::fromLatin1(orderID), u"t"_s, true, u"apns:ab"_s));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->pushReady);
    EXPECT_EQ(result->channels.push, u"enabled"_s);
    EXPECT_EQ(result->channels.email, u"disabled"_s);

    // These calls leave out the last argument, which the call above sets, so the operation is run
    // both with and without it.
    expectAnswers<APIClient::NotificationChannelResult>(
        preferenceAnswer(),
        {
            {"any channel words", [](Json& b) { b["channels"]["push"] = "queued"; }, true},
            {"no channels", [](Json& b) { b.erase("channels"); }, false},
            {"push channel missing", [](Json& b) { b["channels"].erase("push"); }, false},
            {"sms_ready missing", [](Json& b) { b.erase("sms_ready"); }, false},
            {"push_ready a text", [](Json& b) { b["push_ready"] = "true"; }, false},
        },
        [&] { return client.updateNotificationPreferences(QString::fromLatin1(orderID), u"t"_s, true, std::nullopt); });
}

}  // namespace
