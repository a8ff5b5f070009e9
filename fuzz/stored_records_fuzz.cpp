// Every stored record: the bag, usuals and orders as stored lists; the checkout attempt, pending checkout and
// contact as the keychain keeps them. The first byte picks the record; what decodes must encode and read back.
#include <cstddef>
#include <cstdint>

#include "model/cart/cart_line.h"
#include "model/cart/saved_usual.h"
#include "model/checkout/checkout_attempt.h"
#include "model/checkout/customer_contact.h"
#include "model/checkout/pending_checkout.h"
#include "model/orders/order_record.h"
#include "model/stored_list.h"

namespace {

template <class Decode>
void list(QByteArrayView bytes, Decode decode) {
    const auto items = decodeStoredList(bytes, decode);
    if (!items) return;
    const QByteArray again = encodeStoredList(*items);
    if (!again.isEmpty() && !decodeStoredList(again, decode)) __builtin_trap();
}

template <class Decode>
void record(QByteArrayView bytes, Decode decode) {
    const auto value = decodeStoredRecord(bytes, decode);
    if (!value) return;
    const QByteArray again = encodeStoredRecord(*value);
    if (!again.isEmpty() && !decodeStoredRecord(again, decode)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
    case 0: list(bytes, decodeCartLine); break;
    case 1: list(bytes, decodeSavedUsual); break;
    case 2: list(bytes, decodeOrderRecord); break;
    case 3: record(bytes, decodeCheckoutAttempt); break;
    case 4: record(bytes, decodePendingCheckout); break;
    case 5: record(bytes, decodeCustomerContact); break;
    }
    return 0;
}
