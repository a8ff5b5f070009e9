#pragma once
#include <QStringView>

// "QD-" and twenty upper-case hexadecimal digits: the only order ids that may become a request path, a
// keychain account or a route.
bool isValidOrderID(QStringView id);
// A letter or digit, then up to 119 letters, digits, "_" or "-".
bool isValidMenuItemID(QStringView id);
