#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "loopback_service/kitchen.h"
#include "loopback_service/opening_hours.h"

// A small ordering service for tests and local runs: HTTPS on a loopback address, speaking the eight operations
// under "/api" (configuration, menu, site content, pickup slots, quotes, checkouts, order look-up, notification
// preferences), a hosted payment page under "/pay" that returns through an app link, a kitchen that moves paid
// orders on (on a schedule, or by hand on the page "/kitchen"), the deli's public web pages (group lunch,
// catering) at the origin's root, and faults that tests script in.
// It is a test double of the deli's service, not part of the app.
namespace loopback {

// A scripted misbehaviour for the requests it matches (method and path, either empty for any). A delay comes
// first, then the request is answered by the fault, or normally when the fault only delays. A hold keeps the
// request (or its answer) at the service until the test releases it, so that a test can act while the client
// waits: kill it, restart it, send the request again.
struct Fault {
    enum class Kind { delay, answer, drop, redirect, holdRequest, holdAnswer };

    Kind kind = Kind::answer;
    std::string method;
    std::string path;  // e.g. "/api/menu", without the query
    std::chrono::milliseconds delay{0};
    int status = 500;
    std::string body;  // answer: sent as is
    std::string contentType = "application/json";
    std::string location;  // redirect
    int times = 1;         // how many matching requests it applies to; 0 for all of them

    // Waits, then answers normally.
    static Fault delayed(std::string method, std::string path, std::chrono::milliseconds delay);
    // Any status with the service's error envelope.
    static Fault errorEnvelope(std::string method, std::string path, int status, const std::string& code,
                               const std::string& message);
    // Any status with any body: an HTML error page, malformed or wrong-typed JSON, nothing at all.
    static Fault rawBody(std::string method, std::string path, int status, std::string body,
                         std::string contentType = "application/json");
    // Starts an answer and hangs up in the middle of its body.
    static Fault dropConnection(std::string method, std::string path);
    static Fault redirect(std::string method, std::string path, std::string location, int status = 302);
    // Reads the whole request, then holds it unhandled until released; then it is handled and answered as usual.
    static Fault heldRequest(std::string method, std::string path);
    // Handles the request (a checkout makes its order), then holds the answer until released; then the answer is
    // cut off in its middle, as if the connection died on the way back.
    static Fault heldAnswer(std::string method, std::string path);
};

// A request as it arrived, for tests that check what went over the wire.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // empty when a fault answered before the body was read

    std::optional<std::string> header(const std::string& name) const;  // the name compared case-insensitively
};

// What the service knows of one order.
struct OrderSnapshot {
    std::string id;
    std::string lookupToken;
    std::string status;         // "pending_payment", "new", "preparing", "ready", ...
    std::string paymentStatus;  // "pending", "paid", ...
    long long subtotalCents = 0;
    long long taxCents = 0;
    long long totalCents = 0;
    long long refundedCents = 0;
    std::string pickupName;
    bool pushReady = false;
    std::optional<std::string> pushDestination;
};

class LoopbackService {
public:
    struct Options {
        std::string certificateFile;  // PEM
        std::string keyFile;          // PEM
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
    };

    explicit LoopbackService(Options options);
    ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    // Binds and serves on a thread of its own; false when the certificate or the port cannot be had.
    bool start();
    // Stops serving; scripted delays end early. Idempotent; also done by the destructor.
    void stop();

    int port() const;
    // TLS handshakes the service has completed since it started: one per connection a client opened.
    long long handshakes() const;
    std::string origin() const;      // "https://127.0.0.1:<port>"
    std::string apiBaseURL() const;  // origin + "/api"

    // Scripting. Everything below is safe to call while the service runs.
    void addFault(Fault fault);
    void clearFaults();
    // Waits until at least `count` requests are held by hold faults (up to `timeout`); false when they are not.
    bool waitUntilHeld(int count, std::chrono::milliseconds timeout) const;
    // Lets every request held now go on, and returns once each has been handled and its answer written or cut
    // off (or the service stopped). Requests held later stay held.
    void releaseHeld();
    void setMenuItems(nlohmann::json items);  // service items; a missing "sold_out" reads as false
    void setMenuRevision(std::string revision);
    void setCheckoutEnabled(bool enabled);
    void setAcceptingOrders(bool accepting);
    void setPrepMinutes(long long minutes);
    // Outside these hours the service is closed: no pickup slots, quotes or checkouts (around the clock at first).
    void setOpeningHours(OpeningHours hours);
    // How paid orders move through the kitchen; at first they move only by hand.
    void setKitchenSchedule(KitchenSchedule schedule);
    void setSiteContent(nlohmann::json envelope);
    void putSiteAsset(const std::string& name, std::string bytes, std::string contentType);
    // A page of the deli's public web site, served at `path` ("/group.html") as HTML.
    void putWebPage(const std::string& path, std::string html);

    // The order's road on the service's side. False for an unknown order or a step that does not apply.
    bool completePayment(const std::string& orderID);  // pending_payment -> new, paid
    bool failPayment(const std::string& orderID);      // pending_payment -> payment_failed, failed
    bool advanceOrder(const std::string& orderID);     // new -> preparing -> ready -> completed, by hand
    // Cancelled before pickup; a captured payment is refunded in full.
    bool cancelOrder(const std::string& orderID);
    bool refund(const std::string& orderID, long long cents);  // paid -> refunded or partially_refunded
    // Any state at all, for roads the steps above do not take (expired, cancelled, disputed, even states the
    // app does not know).
    bool setOrderStatus(const std::string& orderID, const std::string& status, const std::string& paymentStatus);

    std::optional<OrderSnapshot> order(const std::string& orderID) const;
    std::vector<std::string> orderIDs() const;  // in creation order
    // The order a checkout's idempotency key made; nothing for a key the service has not accepted.
    std::optional<std::string> orderIDForKey(const std::string& idempotencyKey) const;
    std::vector<RecordedRequest> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The built-in menu (service items), site content and public web pages (by path) the service starts with; the
// content states the hours.
nlohmann::json defaultMenuItems();
nlohmann::json defaultSiteContent(const OpeningHours& hours = OpeningHours::aroundTheClock());
std::map<std::string, std::string> defaultWebPages();

}  // namespace loopback
