#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ui/view.h"

// The block shown when a list has nothing in it: an outlined symbol tile, a thick rule, the title in capitals, the
// message, and, only when both a title and an action are given, a primary button that runs the action. It fills the
// space offered, aligned leading, padded 22.
struct EmptyState {
    QString icon;
    QString title;
    QString message;
    std::optional<QString> actionTitle;
    std::function<void()> action;

    EmptyState(QString icon, QString title, QString message, std::optional<QString> actionTitle = std::nullopt,
               std::function<void()> action = {});

    ui::View body() const;
    operator ui::View() const { return body(); }
};
