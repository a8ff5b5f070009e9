#include "loopback_service/pages.h"

#include <chrono>
#include <cstdio>

namespace loopback {
namespace {

std::string statusTitle(const std::string& status) {
    if (status == "pending_payment") return "Waiting for payment";
    if (status == "new") return "Received";
    if (status == "preparing") return "Preparing";
    if (status == "ready") return "Ready for pickup";
    if (status == "completed") return "Picked up";
    if (status == "cancelled") return "Cancelled";
    if (status == "payment_failed") return "Payment failed";
    if (status == "expired") return "Payment expired";
    return status;
}

std::string button(const std::string& action, const std::string& label) {
    return "<form method=post action=\"" + action + "\"><button>" + label + "</button></form>";
}

std::string scheduleText(const KitchenSchedule& schedule) {
    if (schedule == KitchenSchedule{}) return "Orders move on only when you press their buttons.";
    const auto seconds = [](std::chrono::milliseconds stay) {
        return stay.count() > 0 ? std::to_string((stay.count() + 999) / 1000) + " s" : std::string("until moved");
    };
    return "A paid order stays received for " + seconds(schedule.received) + ", preparing for " +
           seconds(schedule.preparing) + " and ready for " + seconds(schedule.ready) +
           "; the buttons move it on sooner.";
}

}  // namespace

std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string dollars(long long cents) {
    char text[32];
    std::snprintf(text, sizeof text, "$%lld.%02lld", cents / 100, cents % 100);
    return text;
}

std::string paymentPage(const OrderSnapshot& o) {
    const std::string total = dollars(o.totalCents);
    return "<!doctype html><title>Secure payment</title>"
           "<h1>Quenderhof's Deli</h1><p>Order " + o.id + " for " + htmlEscaped(o.pickupName) + ": " + total + "</p>" +
           button("/pay/" + o.id + "/confirm", "Pay " + total) + button("/pay/" + o.id + "/cancel", "Cancel");
}

std::string kitchenPage(const std::vector<OrderSnapshot>& newestFirst, const KitchenSchedule& schedule) {
    std::string rows;
    for (const OrderSnapshot& o : newestFirst) {
        std::string actions;
        if (nextKitchenStatus(o.status))
            actions += button("/kitchen/orders/" + o.id + "/advance", "Move on to " + statusTitle(*nextKitchenStatus(o.status)));
        if (isCancellable(o.status)) actions += button("/kitchen/orders/" + o.id + "/cancel", "Cancel");
        rows += "<tr><td>" + o.id + "</td><td>" + htmlEscaped(o.pickupName) + "</td><td>" + dollars(o.totalCents) +
                "</td><td>" + statusTitle(o.status) + "</td><td>" + actions + "</td></tr>";
    }
    if (rows.empty()) rows = "<tr><td colspan=5>No orders yet.</td></tr>";
    // It reloads itself, so a page left open follows the schedule.
    return "<!doctype html><meta http-equiv=refresh content=5><title>Kitchen</title>"
           "<h1>Quenderhof's Deli kitchen</h1><p>" + scheduleText(schedule) + "</p>"
           "<table><tr><th>Order</th><th>Pickup name</th><th>Total</th><th>Status</th><th></th></tr>" + rows +
           "</table>";
}

}  // namespace loopback
