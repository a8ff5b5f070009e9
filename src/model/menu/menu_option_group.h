#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "model/menu/menu_option.h"

// One customisation group of a menu item.
struct MenuOptionGroup {
    // How the group's options are chosen. Read from the wire text by exact comparison; every other text is
    // multiSelect. The text itself is kept as it came, so a stored menu keeps what the service sent.
    enum class DisplayType { singleSelect, multiSelect, quantitySelect };

    QString id;
    QString name;
    QString displayType = QStringLiteral("multi-select");  // "single-select", "multi-select", "quantity-select"
    std::int64_t selectionMin = 0;
    std::int64_t selectionMax = 0;
    QStringList preselectedOptionIDs;
    QList<MenuOption> options;
    bool customization = false;
    std::optional<QString> kind;
    std::optional<std::int64_t> sourceSelectionMax;
    bool expandedSelection = false;
    bool expandedSelectionApproved = false;
    QList<QStringList> exclusiveOptionSets;
    std::optional<QString> sourceDisplayType;

    DisplayType displayKind() const { return displayTypeFromWire(displayType); }
    static DisplayType displayTypeFromWire(QStringView text);

    bool operator==(const MenuOptionGroup&) const = default;
};

size_t qHash(const MenuOptionGroup& group, size_t seed = 0);

// The menu JSON form. An absent "selection_max" defaults to the larger of the minimum and the number of options.
json::Value encode(const MenuOptionGroup& group);
std::optional<MenuOptionGroup> decodeMenuOptionGroup(const json::Value& value);
