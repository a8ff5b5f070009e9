/*
 * Runs an HTTPS server on its own thread that plays a deli's ordering backend, with scripted
 * faults. A request first passes preRoute, which records it and may answer it from a fault, and
 * then its route's handler inside handled(), which can hold it. Handlers and the public setters
 * and getters work on one State behind one mutex. A purchase goes from quote to checkout to
 * payment to kitchen, and each step looks up what the one before stored. No timer moves orders:
 * the kitchen schedule is applied when an order is looked up.
 */
#include "loopback_service/loopback_service.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "loopback_service/pages.h"
#include "loopback_service/pickup_slots.h"
#include "loopback_service/service_time.h"

namespace loopback {

using nlohmann::json;
using Clock = std::chrono::system_clock;

namespace {

// An empty method or path matches any request in takeFault. Fields not set here keep the defaults
// of Fault.
Fault matching(Fault::Kind kind, std::string method, std::string path) {
    Fault f;
    f.kind = kind;
    f.method = std::move(method);
    f.path = std::move(path);
    return f;
}

}  // namespace

// After the wait the request goes on to its route and gets the real answer, unlike the other
// faults that preRoute takes.
Fault Fault::delayed(std::string method, std::string path, std::chrono::milliseconds delay) {
    Fault f = matching(Kind::delay, std::move(method), std::move(path));
    f.delay = delay;
    return f;
}

// Has the same shape as sendError gives, so a client reads a scripted refusal the way it reads a
// real one.
Fault Fault::errorEnvelope(std::string method, std::string path, int status, const std::string& code,
                           const std::string& message) {
    return rawBody(std::move(method), std::move(path), status,
                   json{{"error", {{"code", code}, {"message", message}}}}.dump());
}

// The body is sent as given with no check that it is JSON, so malformed or empty answers can be
// scripted too.
Fault Fault::rawBody(std::string method, std::string path, int status, std::string body, std::string contentType) {
    Fault f = matching(Kind::answer, std::move(method), std::move(path));
    f.status = status;
    f.body = std::move(body);
    f.contentType = std::move(contentType);
    return f;
}

// The client gets status 200 and the beginning of a JSON body, and then the connection ends. The
// route's handler does not run, so nothing changes in the service's state.
Fault Fault::dropConnection(std::string method, std::string path) {
    return matching(Kind::drop, std::move(method), std::move(path));
}

Fault Fault::redirect(std::string method, std::string path, std::string location, int status) {
    Fault f = matching(Kind::redirect, std::move(method), std::move(path));
    f.location = std::move(location);
    f.status = status;
    return f;
}

// The wait comes before the route's handler, so while the request is held it has not yet changed
// any order, quote or setting.
Fault Fault::heldRequest(std::string method, std::string path) {
    return matching(Kind::holdRequest, std::move(method), std::move(path));
}

// The wait comes after the route's handler, so the request has already taken effect. Even once
// released, the client gets only half of the body: a checkout can be stored although its answer
// never arrives whole.
Fault Fault::heldAnswer(std::string method, std::string path) {
    return matching(Kind::holdAnswer, std::move(method), std::move(path));
}

// Names are compared without regard to case, as HTTP header names are; when a header was sent more
// than once, the first one recorded is returned.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        // The sizes must be compared first, because this form of std::equal reads as many
        // characters from `name` as `key` has. The casts to uint8_t keep negative char values out
        // of std::tolower, which is undefined for them.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
            return value;
    }
    return std::nullopt;
}

namespace {

constexpr long long taxBasisPoints = 1025;  // Chicago's restaurant tax, 10.25 %
constexpr auto checkoutLifetime = std::chrono::minutes(30);
// Marks an answer as scripted. The error handler looks for it before filling in an empty body, and
// a client can see it as well.
constexpr const char* faultHeader = "X-Loopback-Fault";

// The record of the request this server thread is serving, so that its body joins the record once it is read.
// One thread serves one request from its arrival to its answer.
thread_local std::size_t servedRecord = 0;

// Splits the faults between two stages: preRoute takes the others before the body is read, and
// handled() takes the holds afterwards. A new kind of hold has to be added here, or preRoute would
// take it.
bool isHold(const Fault& fault) {
    return fault.kind == Fault::Kind::holdRequest || fault.kind == Fault::Kind::holdAnswer;
}

// Promises a body, sends its first part, then gives up: the client sees the connection end mid-answer.
void cutOff(httplib::Response& res, std::string start) {
    // The promised length must be larger than what is sent, or the client would take the answer as
    // complete. A start of 9 bytes promises 4096, one of 3000 bytes promises 6000.
    const std::size_t promised = std::max<std::size_t>(4096, start.size() * 2);
    // Drops the body a handler may have set, so that the provider below supplies the content
    // instead. `start` is a copy of its own, so clearing the body does not touch it.
    res.body.clear();
    res.set_header("Connection", "close");
    res.set_content_provider(promised, "application/json",
                             [start = std::move(start)](size_t offset, size_t, httplib::DataSink& sink) {
                                 // Returning false tells httplib to give up on the answer, so the
                                 // promised length is not reached.
                                 if (offset == 0 && !start.empty()) sink.write(start.data(), start.size());
                                 return false;
                             });
}

// Holds the amounts as they stood when the quote was made. Checkout copies them into the order, so
// a later change of menu prices or preparation time does not alter what the customer was quoted.
// The lines of the bag are not kept.
struct Quote {
    std::string id;
    long long subtotalCents = 0;
    long long taxCents = 0;
    long long prepMinutes = 0;
};

// Uses two clocks on purpose: checkoutExpiresAt is wall-clock time because it is sent to clients
// as a date, while statusSince is steady time, so setting the system clock does not move orders
// through the kitchen.
struct Order {
    OrderSnapshot snapshot;
    long long promisedMinutes = 0;
    Clock::time_point checkoutExpiresAt;
    KitchenClock::time_point statusSince = KitchenClock::now();  // when it took its current status
};

// Paid: the order goes to the kitchen now.
void markPaid(Order& order) {
    order.snapshot.status = "new";
    order.snapshot.paymentStatus = "paid";
    // The kitchen's first stay starts at payment. Without this, the time the order spent waiting
    // to be paid would count as kitchen time and could carry it several states on at the next
    // look.
    order.statusSince = KitchenClock::now();
}

struct Checkout {
    std::string fingerprint;  // what the key was first used for
    std::string orderID;
};

void sendJSON(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    sendJSON(res, status, json{{"error", {{"code", code}, {"message", message}}}});
}

// The false argument makes json::parse return a discarded value instead of throwing. Arrays,
// numbers and null are refused as well, so callers can look up members straight away.
std::optional<json> parseObject(const std::string& body) {
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// A missing member and one of another type give the same result: an "email" of 5 counts as no
// email.
std::optional<std::string> stringMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, because substr would throw if it were started at npos. For "
    // Ann " the first kept index is 2 and the last 4, which gives a length of 3.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Draws once per digit from the generator it is given. The one in State is shared by the server's
// threads, so callers hold the lock. 16 divides the generator's range evenly, so each digit is
// equally likely.
std::string randomHex(std::mt19937_64& random, int digits, bool upper) {
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char capital[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < digits; ++i) out += (upper ? capital : lower)[random() % 16];
    return out;
}

// Gives an empty string for a missing header or another scheme. The prefix is matched exactly,
// with its capital and its one space.
std::string bearerToken(const httplib::Request& req) {
    const std::string value = req.get_header_value("Authorization");
    static const std::string prefix = "Bearer ";
    return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : std::string();
}

}  // namespace

// Everything the server's threads and the public methods share. The mutex guards the data declared
// after it; stopping and handshakes are atomic because they are read or written without it. The
// mutex is not recursive, so a function described as running under the lock must not take it
// again. The route handlers and the TLS callback keep pointers into this object, so it has to stay
// at one address until the server thread has ended.
struct LoopbackService::State {
    Options options;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    int port = -1;
    // TLS handshakes completed, for measuring how often clients open connections.
    std::atomic<long long> handshakes{0};

    mutable std::mutex mutex;
    std::mt19937_64 random{std::random_device{}()};
    // Kept in the order they were added; the first match wins.
    std::vector<Fault> faults;
    // Only appended to, because servedRecord refers to an entry by its index. An index stays right
    // when the vector grows and moves its elements, which a pointer would not.
    std::vector<RecordedRequest> requests;
    json menuItems = defaultMenuItems();
    std::string menuRevision = "menu-1";
    bool checkoutEnabled = true;
    bool acceptingOrders = true;
    long long prepMinutes = 15;
    OpeningHours hours;
    KitchenSchedule kitchen;
    json siteContent = defaultSiteContent();
    std::map<std::string, std::pair<std::string, std::string>> assets;  // name -> bytes, content type
    std::map<std::string, std::string> webPages = defaultWebPages();   // path -> HTML
    std::map<std::string, Quote> quotes;
    std::map<std::string, Checkout> checkouts;  // by idempotency key
    // A std::map keeps its elements in place when others are inserted, so an Order pointer stays
    // good while new orders arrive. Its fields may still be touched only under the lock.
    std::map<std::string, Order> orders;
    // Ids in the order of their creation. The map sorts by id, and ids are random, so it cannot
    // give that order itself.
    std::vector<std::string> orderOrder;
    long long quoteCounter = 0;
    // Holds: how many requests wait now, how many were released and are still being handled, and how many
    // releases there were (a held request goes on once that number moves).
    mutable std::condition_variable holdChanged;
    int holding = 0;
    int releasing = 0;
    unsigned long long releases = 0;

    // Uses the port that was really bound, so it means something only after a successful start();
    // until then the port is -1.
    std::string origin() const { return "https://" + options.host + ":" + std::to_string(port); }

    // Sleeps in short steps so that stopping the service never waits for a scripted delay.
    void sleepUnlessStopping(std::chrono::milliseconds duration) const {
        // A zero duration returns at once, which matters because preRoute calls this for faults
        // that have no delay. The last step is cut to the time left: a delay of 12 ms is asked for
        // as 5, 5 and about 2.
        const auto end = std::chrono::steady_clock::now() + duration;
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(5), end - std::chrono::steady_clock::now()));
    }

    // The first fault matching the request among the holds, or among the others.
    std::optional<Fault> takeFault(const httplib::Request& req, bool holds) {
        // Takes the lock itself, so it must be called without it. req.path has no query string, so
        // a fault matches whatever the query is.
        const std::lock_guard lock(mutex);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if ((!it->method.empty() && it->method != req.method) || (!it->path.empty() && it->path != req.path) ||
                isHold(*it) != holds)
                continue;
            // Copied before the count goes down, because erase destroys the entry. With times at
            // 2, the first match leaves 1 and the second removes the fault. A count of zero or
            // less is not counted down, and the fault stays until clearFaults().
            Fault fault = *it;
            if (it->times > 0 && --it->times == 0) faults.erase(it);
            return fault;
        }
        return std::nullopt;
    }

    void record(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        // Cut from the raw request target, so the query is recorded as sent, without decoding; the
        // question mark is left out.
        if (const auto q = req.target.find('?'); q != std::string::npos) r.query = req.target.substr(q + 1);
        for (const auto& [key, value] : req.headers) r.headers.emplace_back(key, value);
        r.body = req.body;
        const std::lock_guard lock(mutex);
        requests.push_back(std::move(r));
        // Set under the same lock as the push_back; otherwise another thread could add its record
        // in between and this index would point at the wrong request.
        servedRecord = requests.size() - 1;
    }

    // Waits until released or stopping; true when released (the request then counts until handled).
    bool hold() {
        std::unique_lock lock(mutex);
        // Remembers the number of releases on arrival. If it is 3, the request goes on once it
        // becomes 4, while one that arrives after that release takes 4 as its ticket and waits for
        // the next. A plain flag could not tell the two apart.
        const unsigned long long ticket = releases;
        ++holding;
        // Wakes waitUntilHeld(), which watches the number of waiting requests.
        holdChanged.notify_all();
        holdChanged.wait(lock, [&] { return stopping || releases != ticket; });
        --holding;
        // True even if the service is stopping as well, since releaseHeld() has already counted
        // this request in `releasing` and finishReleased() must take it out again.
        return releases != ticket;
    }

    // Lets releaseHeld() return once the last released request gets here. It takes the lock, so it
    // is called after the handler has given up its own.
    void finishReleased() {
        const std::lock_guard lock(mutex);
        --releasing;
        holdChanged.notify_all();
    }

    // A route's handler, run once the request's body is read: the body joins the request's record, and a hold
    // fault keeps the request or its answer here until released.
    httplib::Server::Handler handled(httplib::Server::Handler handler) {
        return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(mutex);
                if (servedRecord < requests.size()) requests[servedRecord].body = req.body;
            }
            const std::optional<Fault> fault = takeFault(req, true);
            bool released = false;
            if (fault && fault->kind == Fault::Kind::holdRequest) released = hold();
            handler(req, res);
            if (fault && fault->kind == Fault::Kind::holdAnswer) {
                // The handler has returned and let go of the lock, so other requests are served as
                // usual while this answer waits.
                released = hold();
                // cutOff empties the body, and the error handler fills in empty bodies of failed
                // answers unless it finds this header.
                res.set_header(faultHeader, "1");
                cutOff(res, res.body.substr(0, res.body.size() / 2));
            }
            // Runs after the handler's changes are stored, so the caller of releaseHeld() sees
            // them. The answer itself is written by httplib after this function returns.
            if (released) finishReleased();
        };
    }

    httplib::Server::HandlerResponse preRoute(const httplib::Request& req, httplib::Response& res) {
        // Comes before the fault lookup, so requests that get a scripted answer are recorded too,
        // as are those for unknown paths.
        record(req);
        const std::optional<Fault> fault = takeFault(req, false);
        if (!fault) return httplib::Server::HandlerResponse::Unhandled;
        // Applies to all kinds taken here: an answer, drop or redirect with a delay set is sent
        // after it.
        sleepUnlessStopping(fault->delay);
        if (fault->kind == Fault::Kind::delay) return httplib::Server::HandlerResponse::Unhandled;
        // Answered before the request's body is read, so the connection cannot carry another request; and
        // the error handler must leave the scripted answer as it is.
        res.set_header("Connection", "close");
        res.set_header(faultHeader, "1");
        switch (fault->kind) {
        case Fault::Kind::delay:
            break;
        case Fault::Kind::answer:
            res.status = fault->status;
            res.set_content(fault->body, fault->contentType.c_str());
            break;
        case Fault::Kind::drop:
            res.status = 200;
            cutOff(res, "{\"order\":");
            break;
        case Fault::Kind::redirect:
            res.set_redirect(fault->location, fault->status);
            break;
        case Fault::Kind::holdRequest:
        case Fault::Kind::holdAnswer:
            break;  // taken by the route's handler, never here
        }
        return httplib::Server::HandlerResponse::Handled;
    }

    // The order with that id, moved on by the kitchen to where its schedule has it now; nothing for an unknown
    // id. Under the lock.
    Order* findOrder(const std::string& id) {
        const auto it = orders.find(id);
        if (it == orders.end()) return nullptr;
        // This is where time passes for an order. Code that reads the status through orders.find()
        // instead sees the state as of the last look. The returned pointer may be used only while
        // the lock is held.
        followSchedule(it->second.snapshot.status, it->second.statusSince, kitchen, KitchenClock::now());
        return &it->second;
    }
    // Why no order can be taken now, in the service's error form; nothing while orders are taken. Under the lock.
    bool refuseWhileClosed(httplib::Response& res) {
        // A pause is reported before closing hours when both apply. On true the refusal has been
        // written, and the caller must return without adding to the answer.
        if (!acceptingOrders || !checkoutEnabled) {
            sendError(res, 503, "checkout_disabled", "Online ordering is paused right now.");
            return true;
        }
        if (!hours.isOpen(Clock::now())) {
            sendError(res, 503, "outside_pickup_hours", "The deli is closed now. " + hours.text());
            return true;
        }
        return false;
    }

    json ordering() const;
    // The kitchen's two steps by hand, under the lock; false for an unknown order or a step that does not apply.
    bool advance(const std::string& id);
    bool cancel(const std::string& id);

    void routes();
    void kitchenRoutes();
    json orderJSON(const Order& order) const;
    Order* authorisedOrder(const httplib::Request& req, httplib::Response& res);
    void quote(const httplib::Request& req, httplib::Response& res);
    void checkout(const httplib::Request& req, httplib::Response& res);
    void pickupSlots(const httplib::Request& req, httplib::Response& res);
    void notifications(const httplib::Request& req, httplib::Response& res);
    void paymentPage(const httplib::Request& req, httplib::Response& res);
    void paymentAnswer(const httplib::Request& req, httplib::Response& res, bool confirmed);
};

// The lookup token is left out; the client gets it from the checkout answer and has to send it to
// reach this one.
json LoopbackService::State::orderJSON(const Order& order) const {
    const OrderSnapshot& o = order.snapshot;
    json body{{"id", o.id},
              {"status", o.status},
              {"payment_status", o.paymentStatus},
              {"subtotal_cents", o.subtotalCents},
              {"tax_cents", o.taxCents},
              {"total_cents", o.totalCents},
              {"refunded_cents", o.refundedCents},
              {"promised_minutes", order.promisedMinutes},
              {"pickup_name", o.pickupName}};
    // The payment page is offered only while the payment is open.
    if (o.status == "pending_payment") {
        body["checkout_url"] = origin() + "/pay/" + o.id;
        body["checkout_expires_at"] = formatTime(order.checkoutExpiresAt);
    }
    return body;
}

// The order named in the path, when the request carries its lookup token; otherwise the refusal is written.
Order* LoopbackService::State::authorisedOrder(const httplib::Request& req,
                                                      httplib::Response& res) {
    // matches[1] is the id captured from the path; matches[0] would be the whole path. The caller
    // must already hold the lock and keep it for as long as it uses the pointer.
    Order* order = findOrder(req.matches[1]);
    if (!order) {
        sendError(res, 404, "order_not_found", "We could not find that order.");
        return nullptr;
    }
    if (bearerToken(req) != order->snapshot.lookupToken) {
        sendError(res, 401, "invalid_lookup_token", "This order link is not valid on this device.");
        return nullptr;
    }
    return order;
}

void LoopbackService::State::quote(const httplib::Request& req, httplib::Response& res) {
    const std::optional<json> body = parseObject(req.body);
    // A missing "fulfillment" gives an empty optional, which is unequal to "pickup" and so is
    // refused too. The order of the tests matters: the items are looked at only when there is a
    // body that has them.
    if (!body || stringMember(*body, "fulfillment") != "pickup" || !body->contains("items") ||
        !(*body)["items"].is_array())
        return sendError(res, 400, "invalid_request", "The order request could not be read.");
    // Held to the end, so that the prices, the preparation time, the hours and the stored quote
    // belong to one moment. Parsing the body needs no lock and is done before.
    const std::lock_guard lock(mutex);
    if (refuseWhileClosed(res)) return;
    const json& lines = (*body)["items"];
    if (lines.empty()) return sendError(res, 422, "empty_bag", "Add something to your bag first.");

    long long subtotal = 0;
    for (const json& line : lines) {
        // A line that is not an object gets no id, matches no item and leaves below as
        // unknown_item. The later value() calls depend on this, since they throw on anything but
        // an object.
        const std::optional<std::string> itemID = line.is_object() ? stringMember(line, "menu_item_id") : std::nullopt;
        const auto item = std::find_if(menuItems.begin(), menuItems.end(), [&](const json& candidate) {
            return itemID && candidate.value("id", std::string()) == *itemID;
        });
        if (item == menuItems.end()) return sendError(res, 422, "unknown_item", "An item in your bag is no longer on the menu.");
        if (item->value("sold_out", false))
            return sendError(res, 409, "item_sold_out", item->value("name", std::string()) + " is sold out.");
        // A missing quantity becomes null and fails the integer test, as do 2.5 and "2". The type
        // is tested before get() is called. The limit of 20 holds for one line, not for the whole
        // bag.
        const json quantity = line.value("quantity", json());
        if (!quantity.is_number_integer() || quantity.get<long long>() < 1 || quantity.get<long long>() > 20)
            return sendError(res, 422, "invalid_quantity", "Each line needs a quantity from 1 to 20.");
        if (!line.contains("option_ids") || !line["option_ids"].is_array() || !line.contains("note") ||
            !line["note"].is_string())
            return sendError(res, 400, "invalid_request", "The order request could not be read.");
        // Prices come from the service's own menu; amounts a client might send are not read.
        long long unit = item->value("base_price_cents", 0LL);
        for (const json& optionID : line["option_ids"]) {
            // A copy rather than a pointer, because value() returns temporaries that are gone once
            // the loops end. Only this item's own groups are searched, so an option of another
            // item counts as unknown.
            std::optional<json> found;
            for (const json& group : item->value("option_groups", json::array()))
                for (const json& option : group.value("options", json::array()))
                    if (!found && optionID.is_string() && option.value("id", std::string()) == optionID.get<std::string>())
                        found = option;
            if (!found) return sendError(res, 422, "unknown_option", "A choice in your bag is no longer offered.");
            if (found->value("sold_out", false) || !found->value("ui_selectable", true))
                return sendError(res, 409, "option_sold_out", found->value("name", std::string()) + " is sold out.");
            // An id listed twice is charged twice: Italian Beef with "beef-extra-meat" given two
            // times comes to 1195 + 400 + 400 = 1995.
            unit += found->value("price_delta_cents", 0LL);
        }
        // The floor of zero applies to one unit before multiplying, so options with negative
        // prices cannot make a line reduce the rest of the bag. Two large Italian Beefs add (1195
        // + 350) * 2 = 3090.
        subtotal += std::max(0LL, unit) * quantity.get<long long>();
    }

    json pickup{{"mode", "suggest"}, {"source", "kitchen"}, {"estimate_minutes", prepMinutes}};
    Clock::time_point promised = Clock::now() + std::chrono::minutes(prepMinutes);
    if (const std::optional<std::string> requested = stringMember(*body, "requested_pickup_at")) {
        const std::optional<Clock::time_point> at = parseTime(*requested);
        if (!at) return sendError(res, 422, "invalid_pickup_time", "That pickup time could not be read.");
        pickup["requested_at"] = *requested;
        // A requested time can only move the promise later. With 15 minutes of preparation at
        // 12:00, a request for 12:10 is promised for 12:15 and one for 13:00 for 13:00.
        promised = std::max(promised, *at);
    }
    // A promise for exactly the closing time is refused as well. When there is no closing time to
    // compare with, the test is skipped.
    if (const auto closing = hours.closingOfTheDay(Clock::now()); closing && promised >= *closing)
        return sendError(res, 422, "pickup_after_closing", "That pickup time is after closing. " + hours.text());
    pickup["promised_at"] = formatTime(promised);

    Quote q;
    // The counter keeps ids apart even if the random part should repeat.
    q.id = "QT-" + std::to_string(++quoteCounter) + "-" + randomHex(random, 8, false);
    q.subtotalCents = subtotal;
    // Tax is taken once on the subtotal, not line by line; adding 5000 before the division rounds
    // to the nearest cent. For 1050 it is (1076250 + 5000) / 10000 = 108, where plain division
    // would give 107.
    q.taxCents = (subtotal * taxBasisPoints + 5000) / 10000;
    q.prepMinutes = prepMinutes;
    quotes[q.id] = q;
    sendJSON(res, 200,
             json{{"quote_id", q.id},
                  {"subtotal_cents", q.subtotalCents},
                  {"tax_cents", q.taxCents},
                  {"total_cents", q.subtotalCents + q.taxCents},
                  {"prep_minutes", q.prepMinutes},
                  {"currency", "USD"},
                  {"pickup", pickup}});
}

void LoopbackService::State::checkout(const httplib::Request& req, httplib::Response& res) {
    const std::optional<json> body = parseObject(req.body);
    const auto quoteID = body ? stringMember(*body, "quote_id") : std::nullopt;
    const auto key = body ? stringMember(*body, "idempotency_key") : std::nullopt;
    const auto name = body ? stringMember(*body, "pickup_name") : std::nullopt;
    // The name is tested in its trimmed form, so one made of spaces is refused. Email and phone
    // are optional and count as empty when missing.
    if (!quoteID || !key || key->empty() || !name || trimmed(*name).empty())
        return sendError(res, 400, "invalid_request", "The checkout request could not be read.");
    const std::string email = stringMember(*body, "email").value_or("");
    const std::string phone = stringMember(*body, "phone").value_or("");
    // Uses the name as sent, before trimming, so a retry has to repeat it exactly: "Ann" and "Ann
    // " are different checkouts. The line breaks keep neighbouring fields from running together.
    const std::string fingerprint = *quoteID + '\n' + *name + '\n' + email + '\n' + phone;

    // Covers both the search for the key and the storing of the order. Two requests arriving
    // together with the same key therefore end in one order: the second finds what the first
    // stored.
    const std::lock_guard lock(mutex);
    Order* order = nullptr;
    // Looked up before the quote and the opening hours, so a retry still gets its order after the
    // deli has closed or paused.
    if (const auto used = checkouts.find(*key); used != checkouts.end()) {
        // A retry with the same key is the same checkout; the key never starts a second, different one.
        if (used->second.fingerprint != fingerprint)
            return sendError(res, 409, "idempotency_key_reused",
                             "This order key was already used for a different checkout.");
        order = &orders.at(used->second.orderID);
    } else {
        const auto q = quotes.find(*quoteID);
        if (q == quotes.end()) return sendError(res, 404, "quote_not_found", "That price quote has expired. Please try again.");
        if (refuseWhileClosed(res)) return;
        Order created;
        created.snapshot.id = "QD-" + randomHex(random, 20, true);
        created.snapshot.lookupToken = randomHex(random, 32, false);
        created.snapshot.status = "pending_payment";
        created.snapshot.paymentStatus = "pending";
        created.snapshot.subtotalCents = q->second.subtotalCents;
        created.snapshot.taxCents = q->second.taxCents;
        created.snapshot.totalCents = q->second.subtotalCents + q->second.taxCents;
        created.snapshot.pickupName = trimmed(*name);
        created.promisedMinutes = q->second.prepMinutes;
        created.checkoutExpiresAt = Clock::now() + checkoutLifetime;
        // Copied now, because `created` is moved into the map on the next line and its strings
        // cannot be relied on after that.
        const std::string id = created.snapshot.id;
        orders[id] = std::move(created);
        orderOrder.push_back(id);
        checkouts[*key] = Checkout{fingerprint, id};
        order = &orders.at(id);
    }
    json answer{{"order_id", order->snapshot.id},
                {"lookup_token", order->snapshot.lookupToken},
                {"payment_status", order->snapshot.paymentStatus},
                {"status", order->snapshot.status}};
    // A retry that comes after payment gets the order and its token but no payment link.
    if (order->snapshot.status == "pending_payment") {
        answer["checkout_url"] = origin() + "/pay/" + order->snapshot.id;
        answer["checkout_expires_at"] = formatTime(order->checkoutExpiresAt);
    }
    sendJSON(res, 200, answer);
}

void LoopbackService::State::pickupSlots(const httplib::Request& req, httplib::Response& res) {
    const std::string date = req.get_param_value("date");
    const std::string count = req.get_param_value("item_count");
    const std::string units = req.get_param_value("complexity_units");
    const auto isNumber = [](const std::string& s) {
        // Only digits pass, so a sign, a space or an empty value is refused before std::stoll sees
        // it.
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); });
    };
    if (date.size() != 10 || !isNumber(count) || !isNumber(units))
        return sendError(res, 400, "invalid_request", "Pickup times need a date and the size of the order.");
    const long long items = std::stoll(count);
    const std::lock_guard lock(mutex);
    // Whole-number division drops the rest: with 15 minutes of preparation, 10 units add 2 and
    // make 17, and 3 units add nothing.
    const long long estimate = prepMinutes + std::stoll(units) / 4;
    sendJSON(res, 200, pickupSlotsAnswer(Clock::now(), hours, estimate, items));
}

void LoopbackService::State::notifications(const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard lock(mutex);
    // The token is checked before the body is read, so a wrong token gives 401 even when the
    // settings are malformed too.
    Order* order = authorisedOrder(req, res);
    if (!order) return;
    const std::optional<json> body = parseObject(req.body);
    const auto flag = [&](const char* key) -> std::optional<bool> {
        if (!body || !body->contains(key) || !(*body)[key].is_boolean()) return std::nullopt;
        return (*body)[key].get<bool>();
    };
    // All three flags must be present as booleans. A missing body makes the first flag empty, so
    // the test ends there and `body` is not dereferenced without a value.
    if (!flag("email_ready") || !flag("sms_ready") || !flag("push_ready") ||
        (body->contains("push_destination") && !(*body)["push_destination"].is_string()))
        return sendError(res, 400, "invalid_request", "The notification settings could not be read.");
    order->snapshot.pushReady = *flag("push_ready");
    // A request without a destination clears the one stored before; each call replaces the push
    // settings as a whole.
    order->snapshot.pushDestination = stringMember(*body, "push_destination");
    const std::string push = !order->snapshot.pushReady              ? "disabled"
                             : order->snapshot.pushDestination ? "enabled"
                                                               : "missing_destination";
    // Email and text messages are reported as disabled whatever was asked for; only the push
    // setting is kept with the order.
    sendJSON(res, 200,
             json{{"email_ready", false},
                  {"sms_ready", false},
                  {"push_ready", order->snapshot.pushReady},
                  {"channels", {{"email", "disabled"}, {"sms", "disabled"}, {"push", push}}}});
}

void LoopbackService::State::paymentPage(const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard lock(mutex);
    // Needs no lookup token: the page is opened from the checkout link, which carries only the
    // order's id.
    const auto it = orders.find(req.matches[1]);
    if (it == orders.end()) {
        res.status = 404;
        res.set_content("<!doctype html><title>Not found</title><p>No such payment.</p>", "text/html");
        return;
    }
    // The qualifier is needed because this method has the same name as the free function and would
    // hide it.
    res.set_content(loopback::paymentPage(it->second.snapshot), "text/html");
}

// The page hands the customer back to the app through its link, as the real payment provider does.
void LoopbackService::State::paymentAnswer(const httplib::Request& req, httplib::Response& res, bool confirmed) {
    const std::string id = req.matches[1];
    {
        const std::lock_guard lock(mutex);
        const auto it = orders.find(id);
        if (it == orders.end()) return sendError(res, 404, "order_not_found", "We could not find that order.");
        // Confirming again, or after a cancellation, changes nothing but still redirects, so a
        // second press cannot send an order back to "new". Cancelling here only returns to the
        // app: the order stays pending and can still be paid.
        if (confirmed && it->second.snapshot.status == "pending_payment") markPaid(it->second);
    }
    // Status 303 makes the browser follow with a GET after its POST.
    res.set_redirect("quenderhofs-order://checkout/return?result=" + std::string(confirmed ? "returned" : "cancelled") +
                         "&order=" + id,
                     303);
}

json LoopbackService::State::ordering() const {
    // Read once, so the open_now and next_open values are worked out for the same moment. The
    // caller holds the lock.
    const Clock::time_point now = Clock::now();
    json ordering{{"accepting_orders", acceptingOrders},
                  {"checkout_enabled", checkoutEnabled},
                  {"open_now", acceptingOrders && hours.isOpen(now)},
                  {"prep_minutes", prepMinutes}};
    // Depends on the hours alone: when ordering is paused during opening hours, no next opening is
    // given.
    if (!hours.isOpen(now))
        if (const auto opening = hours.nextOpening(now)) ordering["next_open"] = formatTime(*opening);
    return ordering;
}

// The kitchen's page and its buttons: outside "/api", since they are the deli's side, not the app's.
void LoopbackService::State::kitchenRoutes() {
    httplib::Server& s = *server;
    s.Get("/kitchen", handled([this](const httplib::Request&, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        std::vector<OrderSnapshot> newestFirst;
        // findOrder brings each order up to date before it is shown. Its result can be used
        // unchecked because ids are put in orderOrder together with their orders, and orders are
        // not removed.
        for (auto id = orderOrder.rbegin(); id != orderOrder.rend(); ++id) newestFirst.push_back(findOrder(*id)->snapshot);
        res.set_content(kitchenPage(newestFirst, kitchen), "text/html");
    }));
    // Both buttons differ only in the State method they call, so it is passed as a member pointer,
    // and locking, refusal and redirect are written once.
    const auto action = [this](bool (State::*step)(const std::string&)) {
        return handled([this, step](const httplib::Request& req, httplib::Response& res) {
            bool done = false;
            {
                const std::lock_guard lock(mutex);
                done = (this->*step)(req.matches[1]);
            }
            if (!done) return sendError(res, 409, "not_possible", "That order cannot take that step now.");
            // Reloading the page reached this way does not send the button's POST again.
            res.set_redirect("/kitchen", 303);
        });
    };
    s.Post(R"(/kitchen/orders/([^/]+)/advance)", action(&State::advance));
    s.Post(R"(/kitchen/orders/([^/]+)/cancel)", action(&State::cancel));
}

bool LoopbackService::State::advance(const std::string& id) {
    // The schedule is applied first, so the manual step starts from the present state: if the
    // "preparing" stay has just run out, this moves the order from "ready" to "completed".
    Order* order = findOrder(id);
    const std::optional<std::string> next = order ? nextKitchenStatus(order->snapshot.status) : std::nullopt;
    if (!next) return false;
    order->snapshot.status = *next;
    // The new state gets its full stay from now on.
    order->statusSince = KitchenClock::now();
    return true;
}

bool LoopbackService::State::cancel(const std::string& id) {
    Order* order = findOrder(id);
    // The lookup may itself have completed the order by schedule, in which case it can no longer
    // be cancelled.
    if (!order || !isCancellable(order->snapshot.status)) return false;
    OrderSnapshot& o = order->snapshot;
    o.status = "cancelled";
    // A paid order gets its whole total back. For an order still waiting for payment there is
    // nothing to refund, and its payment status is left alone.
    if (o.paymentStatus == "paid") {
        o.paymentStatus = "refunded";
        o.refundedCents = o.totalCents;
    }
    order->statusSince = KitchenClock::now();
    return true;
}

void LoopbackService::State::routes() {
    httplib::Server& s = *server;
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return preRoute(req, res); });
    using Handler = httplib::Server::Handler;
    // Routes go through these helpers so that each handler is wrapped by handled(). One registered
    // directly on the server would have no body in its record and would ignore hold faults.
    const auto get = [&](const char* pattern, Handler handler) { s.Get(pattern, handled(std::move(handler))); };
    const auto post = [&](const char* pattern, Handler handler) { s.Post(pattern, handled(std::move(handler))); };
    const auto put = [&](const char* pattern, Handler handler) { s.Put(pattern, handled(std::move(handler))); };
    get("/api/config", [this](const httplib::Request&, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        sendJSON(res, 200, json{{"checkout_enabled", checkoutEnabled}, {"menu_revision", menuRevision}});
    });
    get("/api/menu", [this](const httplib::Request&, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        sendJSON(res, 200,
                 json{{"revision", menuRevision},
                      {"ordering", ordering()},
                      {"items", menuItems}});
    });
    get("/api/site-content", [this](const httplib::Request&, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        sendJSON(res, 200, siteContent);
    });
    get(R"(/api/site-assets/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        const auto it = assets.find(req.matches[1]);
        if (it == assets.end()) return sendError(res, 404, "asset_not_found", "That image is not published.");
        res.set_content(it->second.first, it->second.second.c_str());
    });
    get("/api/pickup/slots", [this](const httplib::Request& req, httplib::Response& res) { pickupSlots(req, res); });
    post("/api/quotes", [this](const httplib::Request& req, httplib::Response& res) { quote(req, res); });
    post("/api/checkouts", [this](const httplib::Request& req, httplib::Response& res) { checkout(req, res); });
    get(R"(/api/orders/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        if (const Order* order = authorisedOrder(req, res)) sendJSON(res, 200, json{{"order", orderJSON(*order)}});
    });
    put(R"(/api/orders/([^/]+)/notifications)",
          [this](const httplib::Request& req, httplib::Response& res) { notifications(req, res); });
    get(R"(/pay/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) { paymentPage(req, res); });
    get(R"(/[A-Za-z0-9_-]+\.html)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(mutex);
        // The keys include the leading slash, so putWebPage needs a path such as "/about.html" for
        // this lookup to find it.
        const auto it = webPages.find(req.path);
        if (it == webPages.end()) {
            res.status = 404;
            res.set_content("<!doctype html><title>Not found</title><p>No such page.</p>", "text/html");
            return;
        }
        res.set_content(it->second, "text/html; charset=utf-8");
    });
    post(R"(/pay/([^/]+)/confirm)",
           [this](const httplib::Request& req, httplib::Response& res) { paymentAnswer(req, res, true); });
    post(R"(/pay/([^/]+)/cancel)",
           [this](const httplib::Request& req, httplib::Response& res) { paymentAnswer(req, res, false); });
    kitchenRoutes();
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Unknown paths and methods answer in the service's own error form; scripted answers stay as written.
        if (res.body.empty() && !res.has_header(faultHeader))
            sendError(res, res.status, res.status == 404 ? "not_found" : "request_failed",
                      res.status == 404 ? "That address is not part of the ordering service." : "The request failed.");
    });
}

LoopbackService::LoopbackService(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    // A certificate or key that cannot be loaded is not reported here; start() finds the server
    // invalid and returns false.
    state_->server = std::make_unique<httplib::SSLServer>(state_->options.certificateFile.c_str(),
                                                          state_->options.keyFile.c_str());
    // Without it every keep-alive request stalls for tens of milliseconds.
    state_->server->set_tcp_nodelay(true);
    // A connection may carry many requests, as the deli's own service allows; the library's default closes it
    // after five.
    state_->server->set_keep_alive_max_count(1000);
    if (SSL_CTX* context = state_->server->ssl_context()) {
        // OpenSSL takes a plain function pointer, so the lambda cannot capture anything and finds
        // the counter through the context instead. The counter lives in State, which outlasts the
        // server thread.
        SSL_CTX_set_app_data(context, &state_->handshakes);
        SSL_CTX_set_info_callback(context, [](const SSL* ssl, int where, int) {
            // OpenSSL calls this for many events during a connection; only the end of a handshake
            // is counted.
            if ((where & SSL_CB_HANDSHAKE_DONE) == 0) return;
            auto* counter = static_cast<std::atomic<long long>*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
            if (counter) ++*counter;
        });
    }
    state_->routes();
}

LoopbackService::~LoopbackService() { stop(); }

bool LoopbackService::start() {
    // A client that hangs up mid-answer must fail the write, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    State& s = *state_;
    if (!s.server->is_valid()) return false;
    // Port 0 lets the system choose a free port. If binding fails in either branch, the port does
    // not become positive and start() returns false without a thread.
    if (s.options.port == 0) {
        s.port = s.server->bind_to_any_port(s.options.host);
    } else if (s.server->bind_to_port(s.options.host, s.options.port)) {
        s.port = s.options.port;
    }
    if (s.port <= 0) return false;
    // The port is bound before the thread starts, so origin() is already right when start()
    // returns.
    s.thread = std::thread([&s] { s.server->listen_after_bind(); });
    // The thread needs a moment to enter its loop. Waiting here keeps callers from using the
    // server too early, and the limit of five seconds keeps a failed start from blocking them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s.server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.server->is_running();
}

void LoopbackService::stop() {
    // Set before the wake-up, because delays and holds test it. If they went on waiting, their
    // requests would not finish and the join below could block.
    state_->stopping = true;
    {
        // Under the lock, so that a hold about to wait sees it.
        const std::lock_guard lock(state_->mutex);
        state_->holdChanged.notify_all();
    }
    state_->server->stop();
    // The thread does not exist if start() failed or was not called, and it is already joined when
    // the destructor calls stop() a second time.
    if (state_->thread.joinable()) state_->thread.join();
}

int LoopbackService::port() const { return state_->port; }
long long LoopbackService::handshakes() const { return state_->handshakes; }
std::string LoopbackService::origin() const { return state_->origin(); }
std::string LoopbackService::apiBaseURL() const { return state_->origin() + "/api"; }

// Added at the end, so several faults for the same path are used up in the order they were
// scripted.
void LoopbackService::addFault(Fault fault) {
    const std::lock_guard lock(state_->mutex);
    state_->faults.push_back(std::move(fault));
}

void LoopbackService::clearFaults() {
    const std::lock_guard lock(state_->mutex);
    // Does not free requests that are already held; those wait for releaseHeld() or stop().
    state_->faults.clear();
}

// Returns false if the count is not reached in time. It counts requests waiting at this moment,
// not those released before.
bool LoopbackService::waitUntilHeld(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->holdChanged.wait_for(lock, timeout, [&] { return state_->holding >= count; });
}

void LoopbackService::releaseHeld() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    ++s.releases;
    // Must happen under the same lock as the new release number, before the woken requests lower
    // `holding`. With two held, `releasing` becomes 2, each finished handler takes one off, and
    // the wait below ends at 0. With none held it returns at once.
    s.releasing += s.holding;
    s.holdChanged.notify_all();
    s.holdChanged.wait(lock, [&] { return s.stopping || s.releasing == 0; });
}

void LoopbackService::setMenuItems(json items) {
    // Works on its own copy before taking the lock. The menu revision is not changed with the
    // items; setMenuRevision does that separately.
    for (json& item : items)
        if (item.is_object() && !item.contains("sold_out")) item["sold_out"] = false;
    const std::lock_guard lock(state_->mutex);
    state_->menuItems = std::move(items);
}

void LoopbackService::setMenuRevision(std::string revision) {
    const std::lock_guard lock(state_->mutex);
    state_->menuRevision = std::move(revision);
}

// Stops quotes and new checkouts just as setAcceptingOrders(false) does. The two are reported
// differently: /api/config shows only this one, while open_now depends on the other.
void LoopbackService::setCheckoutEnabled(bool enabled) {
    const std::lock_guard lock(state_->mutex);
    state_->checkoutEnabled = enabled;
}

void LoopbackService::setAcceptingOrders(bool accepting) {
    const std::lock_guard lock(state_->mutex);
    state_->acceptingOrders = accepting;
}

// Applies to later quotes and pickup times; quotes already given keep the minutes they were made
// with.
void LoopbackService::setPrepMinutes(long long minutes) {
    const std::lock_guard lock(state_->mutex);
    state_->prepMinutes = minutes;
}

void LoopbackService::setOpeningHours(OpeningHours hours) {
    const std::lock_guard lock(state_->mutex);
    state_->hours = hours;
}

void LoopbackService::setKitchenSchedule(KitchenSchedule schedule) {
    const std::lock_guard lock(state_->mutex);
    // Orders take the new stays from where the old schedule has brought them.
    for (auto& [id, order] : state_->orders)
        followSchedule(order.snapshot.status, order.statusSince, state_->kitchen, KitchenClock::now());
    // statusSince is kept, so the new stay counts from when the order took its state. An order
    // held by hand in "new" for 150 ms moves to "preparing" at the next look once stays become 100
    // ms.
    state_->kitchen = schedule;
}

void LoopbackService::setSiteContent(json envelope) {
    const std::lock_guard lock(state_->mutex);
    state_->siteContent = std::move(envelope);
}

void LoopbackService::putSiteAsset(const std::string& name, std::string bytes, std::string contentType) {
    const std::lock_guard lock(state_->mutex);
    state_->assets[name] = {std::move(bytes), std::move(contentType)};
}

void LoopbackService::putWebPage(const std::string& path, std::string html) {
    const std::lock_guard lock(state_->mutex);
    state_->webPages[path] = std::move(html);
}

// Does what the payment page's confirm button does. It returns false for an unknown order and for
// one that is no longer waiting for payment, so an order cannot be paid twice.
bool LoopbackService::completePayment(const std::string& orderID) {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->orders.find(orderID);
    if (it == state_->orders.end() || it->second.snapshot.status != "pending_payment") return false;
    markPaid(it->second);
    return true;
}

bool LoopbackService::failPayment(const std::string& orderID) {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->orders.find(orderID);
    if (it == state_->orders.end() || it->second.snapshot.status != "pending_payment") return false;
    // This state is off the kitchen's road: the order can be neither advanced nor cancelled from
    // here, and no schedule moves it.
    it->second.snapshot.status = "payment_failed";
    it->second.snapshot.paymentStatus = "failed";
    return true;
}

bool LoopbackService::advanceOrder(const std::string& orderID) {
    const std::lock_guard lock(state_->mutex);
    return state_->advance(orderID);
}

bool LoopbackService::cancelOrder(const std::string& orderID) {
    const std::lock_guard lock(state_->mutex);
    return state_->cancel(orderID);
}

// Sets both texts without checking them or their combination, and leaves the refunded amount as it
// is. The stay starts anew, so an order put into a kitchen state follows the schedule from now.
bool LoopbackService::setOrderStatus(const std::string& orderID, const std::string& status,
                                     const std::string& paymentStatus) {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->orders.find(orderID);
    if (it == state_->orders.end()) return false;
    it->second.snapshot.status = status;
    it->second.snapshot.paymentStatus = paymentStatus;
    it->second.statusSince = KitchenClock::now();
    return true;
}

bool LoopbackService::refund(const std::string& orderID, long long cents) {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->orders.find(orderID);
    if (it == state_->orders.end() || it->second.snapshot.paymentStatus == "pending" || cents < 1) return false;
    OrderSnapshot& o = it->second.snapshot;
    // Refunds add up but stop at the total. With a total of 1317 and 1000 already returned,
    // another 500 brings the sum to 1317 and the status to "refunded". The order's own status does
    // not change.
    o.refundedCents = std::min(o.totalCents, o.refundedCents + cents);
    o.paymentStatus = o.refundedCents == o.totalCents ? "refunded" : "partially_refunded";
    return true;
}

std::optional<OrderSnapshot> LoopbackService::order(const std::string& orderID) const {
    const std::lock_guard lock(state_->mutex);
    // Although the method is const, the lookup may move the order on by schedule. The caller gets
    // a copy, which later changes do not reach.
    const Order* order = state_->findOrder(orderID);
    if (!order) return std::nullopt;
    return order->snapshot;
}

std::vector<std::string> LoopbackService::orderIDs() const {
    const std::lock_guard lock(state_->mutex);
    return state_->orderOrder;
}

std::optional<std::string> LoopbackService::orderIDForKey(const std::string& idempotencyKey) const {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->checkouts.find(idempotencyKey);
    if (it == state_->checkouts.end()) return std::nullopt;
    return it->second.orderID;
}

std::vector<RecordedRequest> LoopbackService::requests() const {
    const std::lock_guard lock(state_->mutex);
    // A copy taken at this moment. A request still on its way to its handler, or answered by a
    // fault in preRoute, appears in it with an empty body.
    return state_->requests;
}

}  // namespace loopback
