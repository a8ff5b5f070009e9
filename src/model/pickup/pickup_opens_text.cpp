#include "model/pickup/pickup_opens_text.h"

#include "platform/text/date_format.h"
#include "platform/text/fixed_date_format.h"

QString pickupOpensText(Date opensAt) {
    // A fixed pattern and locale: the deli states its hours the same way whatever the customer's settings.
    return QStringLiteral("Pickup opens ") + text::formatFixed(opensAt, u"EEE h:mm a z", text::deliTimeZone());
}
