#pragma once
// Looking inside a found view the way a screen test reads it: the control within, the texts it shows.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "ui/testing/query.h"
#include "ui/tree/element.h"

namespace testsupport {

// The first element of `kind` at or below `e`, breadth first.
inline const ui::Element* below(const ui::Element* e, ui::NodeKind kind) {
    if (!e) return nullptr;
    std::vector<const ui::Element*> queue{e};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]->kind == kind) return queue[i];
        for (const ui::Element* k : queue[i]->children) queue.push_back(k);
    }
    return nullptr;
}

// Every text at or below `e`, in order.
inline QStringList textsBelow(const ui::Element* e) {
    QStringList texts;
    if (!e) return texts;
    if (e->kind == ui::NodeKind::text) texts << e->title;
    for (const ui::Element* k : e->children) texts << textsBelow(k);
    return texts;
}

// A query for one element already found, so that an action on it goes through the test driver like any other:
// a disabled or covered element is refused, never activated directly.
inline ui::Query theElement(const ui::Element* e, const QString& description) {
    const std::uint64_t id = e ? e->id : 0;
    return ui::Query{[id](const ui::Element& candidate) { return id != 0 && candidate.id == id; }, description};
}

}  // namespace testsupport
