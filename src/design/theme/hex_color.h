#pragma once

#include <QStringView>

#include "ui/graphics/color.h"

// A colour from a published colour text: everything that is not a letter, mark or digit is trimmed from both ends
// ("#" and blanks go, inner characters stay), and the rest is read as an unsigned 64-bit hexadecimal number whose
// bits 16-23, 8-15 and 0-7 are red, green and blue. Higher bits are ignored and there is no short form ("ABC" is
// 0x000ABC). An empty rest, any other character or a number past 64 bits gives opaque black.
ui::Color colorFromHex(QStringView text);
