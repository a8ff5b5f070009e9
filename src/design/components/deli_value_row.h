#pragma once

#include <QString>
#include <optional>

#include "ui/graphics/color.h"
#include "ui/graphics/font.h"
#include "ui/view.h"

// A label and its value: a row aligned on the first text baseline with at least 8 points between them, or a
// column at accessibility text sizes. The value is never cut in height; with `valueKeepsTogether` it also stays on
// one line at its full width. Both texts are drawn as given.
struct DeliValueRow {
    QString label;
    QString value;
    ui::Font labelFont;
    ui::Font valueFont;
    bool valueKeepsTogether = false;
    std::optional<ui::Color> valueColor;

    DeliValueRow(QString label, QString value, ui::Font labelFont, ui::Font valueFont, bool valueKeepsTogether,
                 std::optional<ui::Color> valueColor = std::nullopt);

    // Reads the text-size setting from the environment it is placed in.
    ui::View body() const;
    ui::View body(ui::DynamicTypeSize dynamicTypeSize) const;
    operator ui::View() const { return body(); }
};
