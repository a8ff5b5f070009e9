#include "service/api_client.h"
#include "service/wire/pickup_records.h"

rt::Task<ServiceResult<PickupAvailability>> APIClient::fetchPickupSlots(const QString& date, std::int64_t itemCount,
                                                                        std::int64_t complexityUnits) const {
    const QList<net::QueryItem> query{
        {QStringLiteral("date"), date},
        {QStringLiteral("item_count"), QString::number(itemCount)},
        {QStringLiteral("complexity_units"), QString::number(complexityUnits)},
    };
    return sendAndDecode<PickupAvailability>(transport_, getJSON(u"pickup/slots", std::nullopt, query),
                                             [](const json::Value& body) -> std::optional<PickupAvailability> {
                                                 const auto envelope = PickupSlotsEnvelope::decode(body);
                                                 if (!envelope) return std::nullopt;
                                                 return envelope->availability();
                                             });
}
