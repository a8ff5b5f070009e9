#pragma once
#include <QStringView>

// The identifier forms that arrive from outside (app links, published id lists, push payloads). Each must
// match as a whole: a trailing newline or anything else around the id makes it invalid.
bool isValidMenuItemID(QStringView id);  // a letter or digit, then up to 119 letters, digits, "_" or "-"
bool isValidOrderID(QStringView id);     // "QD-" and 20 upper-case hexadecimal digits
