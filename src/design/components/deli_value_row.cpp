#include "design/components/deli_value_row.h"

#include "design/environment/environment_reader.h"
#include "ui/views.h"

DeliValueRow::DeliValueRow(QString label, QString value, ui::Font labelFont, ui::Font valueFont,
                           bool valueKeepsTogether, std::optional<ui::Color> valueColor)
    : label(std::move(label)),
      value(std::move(value)),
      labelFont(labelFont),
      valueFont(valueFont),
      valueKeepsTogether(valueKeepsTogether),
      valueColor(valueColor) {}

ui::View DeliValueRow::body() const {
    return EnvironmentReader([row = *this](const ui::EnvironmentValues& env) { return row.body(env.dynamicTypeSize); });
}

ui::View DeliValueRow::body(ui::DynamicTypeSize dynamicTypeSize) const {
    ui::View labelText = ui::Text(label).font(labelFont);
    ui::View valueText = ui::Text(value).font(valueFont).fixedSize(valueKeepsTogether, true);
    if (valueColor) valueText = valueText.foreground(*valueColor);
    ui::View row = ui::isAccessibilitySize(dynamicTypeSize)
                       ? ui::VStack(ui::HAlign::leading, 4, {labelText, valueText})
                       : ui::HStack(ui::VAlign::firstTextBaseline, 10, {labelText, ui::Spacer(8), valueText});
    return row.maxWidth(ui::Alignment::leading());
}
