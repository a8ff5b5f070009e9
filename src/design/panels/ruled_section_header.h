#pragma once

#include <QString>
#include <optional>

#include "ui/graphics/font.h"
#include "ui/view.h"

// A section title under a thick border-colour rule: the code (when not empty, as given, in the accent colour) and
// the title in capitals on one baseline, and an optional trailing text in capitals at the far end, which drops
// below the title at accessibility text sizes.
struct RuledSectionHeader {
    QString code;
    QString title;
    std::optional<QString> trailing;

    RuledSectionHeader(QString code, QString title, std::optional<QString> trailing = std::nullopt);

    ui::View body() const;
    ui::View body(ui::DynamicTypeSize dynamicTypeSize) const;
    operator ui::View() const { return body(); }
};
