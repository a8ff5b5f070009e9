#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "loopback_service/kitchen.h"
#include "loopback_service/loopback_service.h"

// The loopback service's HTML pages: the hosted payment page a customer pays on, and the kitchen's page that
// moves orders on or cancels them by hand. Customer texts (the pickup name) are escaped wherever they appear.
namespace loopback {

std::string htmlEscaped(std::string_view text);
std::string dollars(long long cents);  // "$12.34"

std::string paymentPage(const OrderSnapshot& order);

// The orders newest first, each with the buttons that apply to its state.
std::string kitchenPage(const std::vector<OrderSnapshot>& newestFirst, const KitchenSchedule& schedule);

}  // namespace loopback
