/*
 * Manages favorites and saved usuals, which are named lines that can be ordered again, and writes
 * each change to the defaults store. Edits to a usual's line are checked against the current menu
 * and then pass through saveUsual, which replaces the entry or adds one. Ordering a usual builds a
 * new line from the current menu item and leaves the stored one untouched. Where an optional text
 * is returned, nothing means success.
 */
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "store/app_store.h"

namespace {

// The stored form of a usual's name, or nothing when it is not acceptable.
std::optional<QString> acceptableUsualName(const QString& name) {
    // Trimmed before counting, so spaces around the name do not use up the limit. The count is in
    // graphemes: an emoji built from several code points counts once.
    QString trimmed = text::trimmed(name);
    if (trimmed.isEmpty() || text::graphemeCount(trimmed) > SavedUsual::maxNameLength) return std::nullopt;
    return trimmed;
}

QString notAvailableMessage(const SavedUsual& usual) {
    return usual.line.name + QStringLiteral(" is not available right now. Your saved usual is unchanged.");
}

}  // namespace

void AppStore::toggleFavorite(const QString& id) {
    favoriteIDs.modify([&](QSet<QString>& ids) {
        // remove returns false when the id was not in the set, which means it was no favorite yet
        // and is added.
        if (!ids.remove(id)) ids.insert(id);
    });
    // Must come before the write, which would otherwise destroy a stored value that could not be
    // read at start-up.
    keepAsideIfUnreadable(favoritesKey);
    defaults.set(favoritesKey, QStringList(favoriteIDs->begin(), favoriteIDs->end()));
}

void AppStore::clearFavorites() {
    favoriteIDs = QSet<QString>{};
    keepAsideIfUnreadable(favoritesKey);
    defaults.set(favoritesKey, QStringList{});
}

// Fails only on an unacceptable name. A replaced usual keeps its id, its place and its creation
// time; if the id in replacing matches nothing, a new usual is added instead.
bool AppStore::saveUsual(const QString& name, const CartLine& line, std::optional<QUuid> replacing) {
    const std::optional<QString> trimmed = acceptableUsualName(name);
    if (!trimmed) return false;
    const Date stamp = now();
    CartLine stored = line;
    // The stored line gets an id of its own, so it never shares one with the line passed in.
    stored.id = QUuid::createUuid();

    QList<SavedUsual> usuals = savedUsuals.get();
    const auto existing = replacing ? std::find_if(usuals.begin(), usuals.end(),
                                                   [&](const SavedUsual& usual) { return usual.id == *replacing; })
                                    : usuals.end();
    if (existing != usuals.end()) {
        *existing = SavedUsual{existing->id, *trimmed, stored, existing->createdAt, stamp};
    } else {
        usuals.prepend(SavedUsual{QUuid::createUuid(), *trimmed, stored, stamp, stamp});
        // At the limit, adding one at the front drops the last entry.
        if (usuals.size() > retainedUsualLimit) usuals.resize(retainedUsualLimit);
    }
    savedUsuals = std::move(usuals);
    persistUsuals();
    return true;
}

void AppStore::persistUsuals() { persist(savedUsuals->mid(0, retainedUsualLimit), usualsKey); }

bool AppStore::renameUsual(const QUuid& id, const QString& name) {
    const std::optional<QString> trimmed = acceptableUsualName(name);
    if (!trimmed) return false;
    const auto it = std::find_if(savedUsuals->begin(), savedUsuals->end(),
                                 [&](const SavedUsual& usual) { return usual.id == id; });
    if (it == savedUsuals->end()) return false;
    // Kept as an index because changing a QList can detach it, which would leave the iterator
    // pointing into the old data.
    const qsizetype index = it - savedUsuals->begin();
    const Date stamp = now();
    savedUsuals.modify([&](QList<SavedUsual>& usuals) {
        usuals[index].name = *trimmed;
        usuals[index].updatedAt = stamp;
    });
    persistUsuals();
    return true;
}

void AppStore::deleteUsual(const QUuid& id) {
    QList<SavedUsual> usuals = savedUsuals.get();
    usuals.removeIf([&](const SavedUsual& usual) { return usual.id == id; });
    savedUsuals = std::move(usuals);
    persistUsuals();
}

// Checks run in order: the usual exists, its item is on sale, the options fit, then quantity and
// note. The first failure returns its text before anything is written.
std::optional<QString> AppStore::updateUsual(const QUuid& id, std::int64_t quantity, const QStringList& optionIDs,
                                             const QString& note) {
    const auto it = std::find_if(savedUsuals->begin(), savedUsuals->end(),
                                 [&](const SavedUsual& usual) { return usual.id == id; });
    if (it == savedUsuals->end()) return QStringLiteral("That saved usual is no longer on this device.");
    // A copy, because saveUsual replaces the list this iterator points into while the name is
    // still in use.
    const SavedUsual usual = *it;
    const MenuItem* item = menuItem(usual.line.menuItemID);
    if (!item || item->isSoldOut) return notAvailableMessage(usual);
    if (std::optional<QString> problem = item->selectionValidationMessage(optionIDs))
        return QStringLiteral("Review this usual before saving: ") + *problem;
    const std::optional<CartLine> line = item->makeCartLine(quantity, optionIDs, note);
    if (!line) return QStringLiteral("Review the quantity and kitchen note before saving this usual.");
    // Passing the usual's own id makes this a replacement in place under the same name.
    if (!saveUsual(usual.name, *line, usual.id))
        return QStringLiteral("That usual could not be saved. Your prior version is unchanged.");
    return std::nullopt;
}

std::optional<QString> AppStore::addUsualToBag(const SavedUsual& usual) {
    if (std::optional<QString> refused = bagRefusal(true)) return refused;
    const MenuItem* item = menuItem(usual.line.menuItemID);
    if (!item || item->isSoldOut) return notAvailableMessage(usual);
    if (std::optional<QString> problem = item->selectionValidationMessage(usual.line.optionIDs))
        return QStringLiteral("Review this usual before ordering: ") + *problem;
    const std::optional<CartLine> line = item->makeCartLine(usual.line.quantity, usual.line.optionIDs, usual.line.note);
    if (!line) return QStringLiteral("Review this usual before ordering. Your saved usual is unchanged.");
    if (std::optional<QString> refused = placeLine(*line)) return refused;
    // The line is already in the bag here, so this text is a notice and not a refusal. Only an
    // explicit false triggers it; an unset pricingResolved does not.
    if (line->pricingResolved == std::optional<bool>(false))
        return QStringLiteral("This usual was added, but one or more current prices still need deli confirmation.");
    return std::nullopt;
}
