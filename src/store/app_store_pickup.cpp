#include <algorithm>

#include "platform/text/date_format.h"
#include "platform/text/fixed_date_format.h"
#include "service/api_client.h"
#include "service/wire/pickup_records.h"
#include "store/app_store.h"
#include "store/overlap_guard.h"

namespace {

constexpr std::int64_t complexityUnitCap = 10000;

}  // namespace

rt::Task<void> AppStore::refreshPickupSlots() {
    if (!api.isConfigured() || cart->isEmpty() || isRefreshingPickupSlots) co_return;
    OverlapGuard guard(isRefreshingPickupSlots, life_);

    // The figures of the bag as it is now; changes while the request is out do not restart it.
    std::int64_t itemCount = 0;
    std::int64_t units = 0;
    for (const CartLine& line : cart.get()) {
        itemCount += line.quantity;
        const std::int64_t perItem = line.optionIDs.size() / 4 + 1;
        // Capped as it grows, so no bag can overflow the figure.
        const std::int64_t lineUnits = std::clamp<std::int64_t>(line.quantity, 0, complexityUnitCap) *
                                       std::min(perItem, complexityUnitCap);
        units = std::min(units + lineUnits, complexityUnitCap);
    }
    const QString date = text::formatFixed(now(), u"yyyy-MM-dd", text::deliTimeZone());

    ServiceResult<PickupAvailability> answer = std::unexpected(APIClientError::networkUnavailable());
    try {
        answer = co_await client_->fetchPickupSlots(date, itemCount, units);
    } catch (const rt::Cancelled&) {
        // Like any failure: the fallback, and "as soon as possible".
    }
    if (!answer) {
        pickupAvailability = fallbackPickupAvailability();
        selectedPickupAt = std::nullopt;
        co_return;
    }
    pickupAvailability = *answer;
    if (const std::optional<Date> chosen = selectedPickupAt.get()) {
        const bool stillOffered = std::any_of(answer->slots.begin(), answer->slots.end(), [&](const PickupSlot& slot) {
            return slot.available && slot.promisedAt == *chosen;
        });
        if (!stillOffered) selectedPickupAt = std::nullopt;
    }
}
