// The item screen's state, the values derived from it and the one-time seeding at first showing.
#include "screens/item/item_detail_view.h"

#include "model/money.h"
#include "platform/text/comparison.h"
#include "platform/text/trimming.h"
#include "store/app_store.h"
#include "ui/component.h"

namespace {

// A usual's line is the seed when a usual is edited; any bag line handed in alongside is dropped.
std::optional<CartLine> seedLine(const std::optional<CartLine>& line, const std::optional<SavedUsual>& usual) {
    if (usual) return usual->line;
    // With neither a usual nor a line the seed is empty, and the rest of the screen takes that to
    // mean a new line.
    return line;
}

// Folds a line's repeated IDs into counts: a, b, a becomes a = 2 and b = 1. A missing key starts
// at zero, and without a seed the result is empty. selectedOptionIDs does the reverse when the
// choice is read out.
QHash<QString, std::int64_t> countsOf(const std::optional<CartLine>& seed) {
    QHash<QString, std::int64_t> counts;
    if (seed)
        for (const QString& id : seed->optionIDs) ++counts[id];
    return counts;
}

}  // namespace

// The order matters twice. seedLine reads the usual before the next initializer moves it away, and
// the published state is seeded after the member editingLine is set. The this-> is needed there:
// the plain name means the parameter, which lacks the line taken from a usual.
ItemDetailView::ItemDetailView(MenuItem item, std::optional<CartLine> editingLine,
                               std::optional<SavedUsual> editingUsual)
    : item(std::move(item)),
      editingLine(seedLine(editingLine, editingUsual)),
      editingUsual(std::move(editingUsual)),
      quantity(this, this->editingLine ? this->editingLine->quantity : 1),
      selectedOptionCounts(this, countsOf(this->editingLine)),
      note(this, this->editingLine ? this->editingLine->note : QString()) {}

AppStore& ItemDetailView::store() const { return environmentObject<AppStore>(); }

std::int64_t ItemDetailView::count(const MenuOption& option) const {
    // An option that was never touched has no entry and reads as zero; the look-up does not add
    // one.
    return selectedOptionCounts->value(option.id, 0);
}

// Writes through modify, as one change of the published map. A zero is stored as an entry and not
// removed, so readers must treat a zero and a missing key alike, as count does.
void ItemDetailView::setCount(const QString& optionID, std::int64_t value) {
    selectedOptionCounts.modify([&](QHash<QString, std::int64_t>& counts) { counts[optionID] = value; });
}

namespace {

// Walks every option in menu order once per id: an item that repeats an id across groups is read by its
// first occurrence, like the model's own look-ups, so a repeated id is never counted twice in a line.
template <class F>
void forEachOwnedOption(const MenuItem& item, F&& f) {
    QSet<QString> seen;
    for (const MenuOptionGroup& group : item.optionGroups)
        for (const MenuOption& option : group.options) {
            if (seen.contains(option.id)) continue;
            seen.insert(option.id);
            f(option);
        }
}

}  // namespace

// Repeats each ID as often as it is counted, in menu order and not in the order of tapping: b = 1
// and a = 2 give a, a, b when a comes first on the menu. Counts for IDs the item does not have are
// left out, because the walk goes over the item's options.
QStringList ItemDetailView::selectedOptionIDs() const {
    QStringList ids;
    forEachOwnedOption(item, [&](const MenuOption& option) {
        for (std::int64_t i = 0; i < count(option); ++i) ids.append(option.id);
    });
    return ids;
}

// One of an option shows the bare name, and two show the name followed by "× 2"; options at zero
// add nothing.
QStringList ItemDetailView::selectionSummaries() const {
    QStringList texts;
    forEachOwnedOption(item, [&](const MenuOption& option) {
        const std::int64_t c = count(option);
        if (c == 1) texts.append(option.name);
        if (c > 1) texts.append(option.name + QStringLiteral(" \u00D7 ") + QString::number(c));
    });
    return texts;
}

// Sums price times count over the chosen options: two at 75 cents and one at -50 give 100. A
// chosen option without a known price adds nothing here, so a present total does not mean that
// every price is known.
std::optional<std::int64_t> ItemDetailView::optionDeltaCents() const {
    std::optional<std::int64_t> total = 0;
    forEachOwnedOption(item, [&](const MenuOption& option) {
        const std::int64_t c = count(option);
        // Testing the total keeps an overflow final: once it is absent, later options cannot start
        // the sum again from a partial value.
        if (!option.priceDeltaCents || c == 0 || !total) return;
        const auto part = checkedMultiply(*option.priceDeltaCents, c);
        total = part ? checkedAdd(total, *part) : std::nullopt;
    });
    return total;
}

// Adds up quantities, not distinct options: one option taken twice and another once make 3. The
// group limits and minimums are compared with this figure.
std::int64_t ItemDetailView::selectedCount(const MenuOptionGroup& group) const {
    std::int64_t total = 0;
    for (const MenuOption& option : group.options) total += count(option);
    return total;
}

QList<MenuOptionGroup> ItemDetailView::customizationGroups() const {
    QList<MenuOptionGroup> groups;
    for (const MenuOptionGroup& group : item.optionGroups)
        if (group.customization) groups.append(group);
    return groups;
}

std::int64_t ItemDetailView::customizationSelectionCount() const {
    std::int64_t total = 0;
    for (const MenuOptionGroup& group : item.optionGroups)
        if (group.customization) total += selectedCount(group);
    return total;
}

QList<MenuOptionGroup> ItemDetailView::requiredGroups() const {
    QList<MenuOptionGroup> groups;
    for (const MenuOptionGroup& group : item.optionGroups)
        if (group.selectionMin > 0) groups.append(group);
    return groups;
}

QList<MenuOptionGroup> ItemDetailView::optionalGroups() const {
    QList<MenuOptionGroup> groups;
    for (const MenuOptionGroup& group : item.optionGroups)
        if (group.selectionMin == 0) groups.append(group);
    return groups;
}

// Required groups come first and optional ones after them, the same order as in visibleGroups. A
// group with a minimum of 2 and one choice is still missing.
QList<MenuOptionGroup> ItemDetailView::missingGroups() const {
    QList<MenuOptionGroup> groups;
    for (const MenuOptionGroup& group : requiredGroups() + optionalGroups())
        if (selectedCount(group) < group.selectionMin) groups.append(group);
    return groups;
}

QStringList ItemDetailView::missingGroupNames() const {
    QStringList names;
    for (const MenuOptionGroup& group : missingGroups()) names.append(group.name);
    return names;
}

// A search of spaces alone does not count as one, so visibleOptions and visibleGroups then filter
// nothing.
bool ItemDetailView::isSearchingIngredients() const { return !text::isBlank(customizationSearch.get()); }

// Matches the trimmed text, so " oni " finds what "oni" finds. Either the name or the ingredient
// ID may match, and an option without an ingredient ID is judged by name alone.
QList<MenuOption> ItemDetailView::visibleOptions(const MenuOptionGroup& group) const {
    if (!isSearchingIngredients()) return group.options;
    const QString needle = text::trimmed(customizationSearch.get());
    QList<MenuOption> options;
    for (const MenuOption& option : group.options) {
        const bool byName = text::localizedCaseInsensitiveContains(option.name, needle);
        const bool byIngredient =
            option.ingredientID && text::localizedCaseInsensitiveContains(*option.ingredientID, needle);
        if (byName || byIngredient) options.append(option);
    }
    return options;
}

QList<MenuOptionGroup> ItemDetailView::visibleGroups() const {
    QList<MenuOptionGroup> groups;
    // Outside a search each group passes, even one without options; during a search a group stays
    // only if at least one of its options matches.
    for (const MenuOptionGroup& group : requiredGroups() + optionalGroups())
        if (!isSearchingIngredients() || !visibleOptions(group).isEmpty()) groups.append(group);
    return groups;
}

// A search opens groups without writing to expandedGroupIDs, so clearing it brings back what the
// customer had opened before.
bool ItemDetailView::isGroupExpanded(const MenuOptionGroup& group) const {
    return expandedGroupIDs->contains(group.id) || !customizationSearch->isEmpty();
}

void ItemDetailView::setGroupExpanded(const MenuOptionGroup& group, bool expanded) {
    if (expanded) {
        expandedGroupIDs.modify([&](QSet<QString>& ids) { ids.insert(group.id); });
    } else if (customizationSearch->isEmpty()) {
        // While a search stands every group shows open, so a collapse would only hide results.
        expandedGroupIDs.modify([&](QSet<QString>& ids) { ids.remove(group.id); });
    }
}

// Settles the starting state in steps that build on each other: keep the seeded counts the item
// still offers, add suggestions for a new line, publish the counts, then open the groups that need
// attention.
void ItemDetailView::initializeOptionsIfNeeded() {
    if (didInitializeOptions) return;
    // Set first: showing the page again (back from a pushed screen) must not seed twice.
    didInitializeOptions = true;

    // IDs the item offers today. An edited line or usual may hold an option the menu has since
    // dropped, and such a count would otherwise stay in the state with no row to remove it.
    QSet<QString> offered;
    for (const MenuOptionGroup& group : item.optionGroups)
        for (const MenuOption& option : group.options) offered.insert(option.id);

    QHash<QString, std::int64_t> counts;
    for (auto it = selectedOptionCounts->cbegin(); it != selectedOptionCounts->cend(); ++it)
        if (offered.contains(it.key())) counts.insert(it.key(), it.value());

    // Only a new line starts from the menu's suggestions; an edited line keeps exactly what it had.
    if (!editingLine) {
        for (const MenuOptionGroup& group : item.optionGroups)
            for (const QString& id : group.preselectedOptionIDs) {
                // Looked up within the same group, so a suggestion that names an option the group
                // lacks is ignored, as is one that is sold out.
                const auto found = std::find_if(group.options.cbegin(), group.options.cend(),
                                                [&](const MenuOption& o) { return o.id == id; });
                if (found != group.options.cend() && isOptionAvailable(*found)) ++counts[id];
            }
    }
    // Has to come before the expansion step, because selectedCount reads the published counts and
    // not the local map.
    selectedOptionCounts = counts;

    // Adds to the groups already open and closes none. A required group that the suggestions or
    // the edited line already satisfy is not opened here.
    QSet<QString> expanded = expandedGroupIDs.get();
    for (const MenuOptionGroup& group : item.optionGroups)
        if (group.selectionMin > 0 && selectedCount(group) < group.selectionMin) expanded.insert(group.id);
    expandedGroupIDs = expanded;

    // A seeded note opens its section from the start, so text that will be saved with the line is
    // in view.
    isKitchenNoteExpanded = !note->isEmpty();
}

ui::View itemDetailScreen(const MenuItem& item, const std::optional<CartLine>& editingLine,
                          const std::optional<SavedUsual>& editingUsual) {
    // The key names what the screen was opened for, so a different item or line never inherits old choices.
    QString key = item.id;
    // A usual wins over a line, matching seedLine. The "usual" and "line" parts keep the two kinds
    // of ID apart, and a new line is keyed by the item ID alone.
    if (editingUsual) key += QStringLiteral("|usual|") + editingUsual->id.toString(QUuid::WithoutBraces);
    else if (editingLine) key += QStringLiteral("|line|") + editingLine->id.toString(QUuid::WithoutBraces);
    return ui::KeyedScreen<ItemDetailView>(key, item, editingLine, editingUsual);
}
