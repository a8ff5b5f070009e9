#include "model/menu/menu_option_group.h"

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

#include <string_view>
#include <utility>

size_t qHash(const MenuOptionGroup& g, size_t seed) {
    seed = qHashMulti(seed, g.id, g.name, g.displayType, g.selectionMin, g.selectionMax, g.preselectedOptionIDs,
                      g.options);
    return qHashMulti(seed, g.customization, hashOptional(g.kind), hashOptional(g.sourceSelectionMax),
                      g.expandedSelection, g.expandedSelectionApproved, g.exclusiveOptionSets,
                      hashOptional(g.sourceDisplayType));
}

namespace {

// The wire texts of the display types.
constexpr std::pair<std::u16string_view, MenuOptionGroup::DisplayType> displayTypeTexts[] = {
    {u"single-select", MenuOptionGroup::DisplayType::singleSelect},
    {u"multi-select", MenuOptionGroup::DisplayType::multiSelect},
    {u"quantity-select", MenuOptionGroup::DisplayType::quantitySelect},
};

std::optional<QStringList> decodeStringList(const json::Value& value) { return json::as<QStringList>(value); }

}  // namespace

MenuOptionGroup::DisplayType MenuOptionGroup::displayTypeFromWire(QStringView text) {
    for (const auto& [wire, type] : displayTypeTexts)
        if (text == QStringView(wire.data(), qsizetype(wire.size()))) return type;
    return DisplayType::multiSelect;
}

json::Value encode(const MenuOptionGroup& g) {
    json::Writer w;
    w.set("id", g.id).set("name", g.name).set("display_type", g.displayType);
    w.set("selection_min", g.selectionMin).set("selection_max", g.selectionMax);
    w.set("preselected_option_ids", g.preselectedOptionIDs).set("options", g.options);
    w.set("customization", g.customization).setIfPresent("kind", g.kind);
    w.setIfPresent("source_selection_max", g.sourceSelectionMax);
    w.set("expanded_selection", g.expandedSelection).set("expanded_selection_approved", g.expandedSelectionApproved);
    w.set("exclusive_option_sets", g.exclusiveOptionSets).setIfPresent("source_display_type", g.sourceDisplayType);
    return std::move(w).take();
}

std::optional<MenuOptionGroup> decodeMenuOptionGroup(const json::Value& value) {
    MenuOptionGroup g;
    json::Reader r(value);
    r.required("id", g.id).required("name", g.name);
    r.withDefault("display_type", g.displayType, QStringLiteral("multi-select"));
    // The options come first: the maximum's default depends on how many there are.
    r.withDefault("options", g.options, QList<MenuOption>{}, decodeMenuOption);
    r.withDefault("selection_min", g.selectionMin, 0);
    r.withDefault("selection_max", g.selectionMax, std::max<std::int64_t>(g.selectionMin, g.options.size()));
    r.withDefault("preselected_option_ids", g.preselectedOptionIDs, QStringList{});
    r.withDefault("customization", g.customization, false).optional("kind", g.kind);
    r.optional("source_selection_max", g.sourceSelectionMax);
    r.withDefault("expanded_selection", g.expandedSelection, false);
    r.withDefault("expanded_selection_approved", g.expandedSelectionApproved, false);
    r.withDefault("exclusive_option_sets", g.exclusiveOptionSets, QList<QStringList>{}, decodeStringList);
    r.optional("source_display_type", g.sourceDisplayType);
    if (!r.ok()) return std::nullopt;
    return g;
}
