#pragma once
// Where each id of a menu list first stands, and which items share their id with another. The table holds
// positions only and compares the ids they point at, so a long menu costs about six bytes per item here instead
// of a string and a hash node each (a library map would keep a key of its own in every slot).
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/menu/menu_item.h"

class MenuIDIndex {
public:
    explicit MenuIDIndex(const QList<MenuItem>& menu) : shared_(std::size_t(menu.size())) {
        std::size_t capacity = 16;
        while (capacity < std::size_t(menu.size()) + std::size_t(menu.size()) / 2) capacity <<= 1;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        for (qsizetype i = 0; i < menu.size(); ++i) {
            std::size_t at = slotOf(menu, menu[i].id);
            if (slots_[at]) {
                shared_[std::size_t(i)] = shared_[slots_[at] - 1] = true;
            } else {
                slots_[at] = std::uint32_t(i + 1);
            }
        }
    }

    // Where `id` first stands in `menu` (the list the index was made from).
    std::optional<qsizetype> find(const QList<MenuItem>& menu, const QString& id) const {
        const std::uint32_t slot = slots_[slotOf(menu, id)];
        if (!slot) return std::nullopt;
        return qsizetype(slot - 1);
    }

    // Whether the item at `position` has an id that another item has too.
    bool isShared(qsizetype position) const { return shared_[std::size_t(position)]; }

private:
    // The slot that holds `id`'s first position, or the empty slot where it would go.
    std::size_t slotOf(const QList<MenuItem>& menu, const QString& id) const {
        std::size_t at = std::size_t(qHash(id)) & mask_;
        while (slots_[at] && menu[qsizetype(slots_[at] - 1)].id != id) at = (at + 1) & mask_;
        return at;
    }

    std::vector<std::uint32_t> slots_;  // position + 1; 0: empty
    std::size_t mask_ = 0;
    std::vector<bool> shared_;
};
