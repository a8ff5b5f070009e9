#include "service/identifiers.h"

#include "platform/text/whole_match.h"

bool isValidOrderID(QStringView id) { return text::matchesWhole(u"^QD-[0-9A-F]{20}$", id); }

bool isValidMenuItemID(QStringView id) { return text::matchesWhole(u"^[A-Za-z0-9][A-Za-z0-9_-]{0,119}$", id); }
