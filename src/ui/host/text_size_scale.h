#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "ui/graphics/font.h"

namespace ui {

// The step of the text-size setting for a desktop's text-scaling factor (1.0: the desktop's default size).
// Anything that is not a positive number reads as the default.
DynamicTypeSize dynamicTypeSizeForTextScale(double factor);

// The setting's steps by the names the code gives them ("xSmall" ... "xxxLarge", "accessibility1" ...
// "accessibility5"), in any letter case; nothing for another text.
std::optional<DynamicTypeSize> dynamicTypeSizeNamed(QStringView name);
QString dynamicTypeSizeName(DynamicTypeSize size);
// All twelve names, smallest first.
QStringList dynamicTypeSizeNames();

}  // namespace ui
