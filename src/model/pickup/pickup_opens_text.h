#pragma once
#include <QString>

#include "platform/runtime/date.h"

// "Pickup opens " and the instant in the deli's own time, e.g. "Pickup opens Tue 9:00 AM CST".
QString pickupOpensText(Date opensAt);
