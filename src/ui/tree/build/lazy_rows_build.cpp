// What a lazy stack builds: its parts and their rows' sums, but records and elements only for the rows layout asks
// for (those in and near the viewport), kept by identity with their measured heights across updates.

#include <algorithm>

#include "ui/tree/build/build_support.h"
#include "ui/tree/building_environment.h"

namespace ui {

using namespace build;

namespace {

// The parts of a lazy stack's rows, groups spliced in as a container's children are: views given whole (a row
// each) and groups whose rows are made on demand, left unmade.
struct Part {
    std::uint64_t id = 0;          // the identity of the view, or of the group
    const View* view = nullptr;    // a view given whole, or
    const View* source = nullptr;  // the group whose rows are made on demand
    const RowSource& rows() const { return *static_cast<const GroupNode&>(source->node()).rows; }
};

void partsOf(const std::vector<View>& views, std::uint64_t id, std::vector<Part>& out) {
    std::uint64_t index = 0;
    for (const View& v : views) {
        ++index;
        if (v.kind() == NodeKind::empty) continue;
        const std::uint64_t childId = childIdentity(v, id, index);
        if (v.kind() == NodeKind::group) {
            const auto& group = static_cast<const GroupNode&>(v.node());
            if (group.rows) out.push_back({childId, nullptr, &v});
            else partsOf(group.children, childId, out);
            continue;
        }
        out.push_back({childId, &v, nullptr});
    }
}

// A view's explicit key, also when given under modifiers such as appear hooks (what scrolling to a key looks for).
QString explicitKey(const View& view) {
    for (const Node* node = &view.node(); node;) {
        if (node->kind == NodeKind::identity) return static_cast<const IdentityNode*>(node)->key;
        const auto* modifier = dynamic_cast<const ModifierNode*>(node);
        node = modifier ? &modifier->content.node() : nullptr;
    }
    return {};
}

// Whether the rows of `parts` are those the stack has, each with the same identity in the same place: the same
// views given whole (by identity) and groups making the same keys.
bool sameRows(const LazyRows& lazy, const std::vector<Part>& parts) {
    if (lazy.parts.size() != parts.size()) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const LazyRows::Part& was = lazy.parts[i];
        const Part& now = parts[i];
        if (was.id != now.id || (was.source != 0) != (now.source != nullptr)) return false;
        if (!now.source) continue;
        const View& before = lazy.sources[was.source - 1];
        if (before.nodePtr() == now.source->nodePtr()) continue;
        if (!static_cast<const GroupNode&>(before.node()).rows->sameKeys(now.rows())) return false;
    }
    return true;
}

// Rows by identity, in one open-addressed table (a list of thousands of rows is looked up on every keystroke
// that filters it).
class IdentityIndex {
public:
    // Only the rows that carry something (elements, a measured height, kept state) are worth finding again: a
    // row that carries nothing is made anew alike. After a scroll or two that is a screenful or so of a long list.
    static bool carries(const LazyRows::Row& row) { return row.element || row.height >= 0 || row.kept; }

    void build(std::vector<LazyRows::Part>& parts) {
        std::size_t carrying = 0;
        for (const LazyRows::Part& part : parts)
            for (const auto& [place, row] : part.rows) carrying += carries(row);
        std::size_t capacity = 16;
        while (capacity < carrying * 2) capacity <<= 1;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (LazyRows::Part& part : parts)
            for (auto& [place, row] : part.rows) {
                if (!carries(row)) continue;
                std::size_t at = std::size_t(row.id) & mask_;
                while (slots_[at].row) at = (at + 1) & mask_;
                slots_[at] = {row.id, &row};
            }
    }
    bool built() const { return !slots_.empty(); }
    LazyRows::Row* find(std::uint64_t id) const {
        for (std::size_t at = std::size_t(id) & mask_; slots_[at].row; at = (at + 1) & mask_)
            if (slots_[at].id == id) return slots_[at].row;
        return nullptr;
    }

private:
    struct Slot {
        std::uint64_t id = 0;
        LazyRows::Row* row = nullptr;  // none: empty
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

void updateRows(LazyRows& lazy, const std::vector<Part>& parts) {
    for (std::size_t p = 0; p < parts.size(); ++p) {
        LazyRows::Part& place = lazy.parts[p];
        const Part& part = parts[p];
        if (part.view) {
            LazyRows::Row& row = place.rows.at(0);
            if (row.view.nodePtr() == part.view->nodePtr()) continue;
            row.view = *part.view;
            place.key = explicitKey(*part.view);
            row.stale = row.element != nullptr;
            continue;
        }
        View& source = lazy.sources[place.source - 1];
        if (source.nodePtr() == part.source->nodePtr()) continue;
        // A new group making the same keys: what it makes may differ, so its rows are made again from it.
        source = *part.source;
        for (auto& [at, row] : place.rows) {
            row.unmake();
            row.stale = row.element != nullptr;
        }
        std::erase_if(place.rows, [](const auto& entry) { return entry.second.bare(); });
    }
}

// Rows keep their elements, heights and kept state by identity. A part that stays (by identity) with the same
// keys takes its rows over whole, wherever it moved to, with their sums; only a part with other keys matches its
// rows one by one.
void rebuildRows(ViewTree::Impl& impl, Element* e, const std::vector<Part>& parts) {
    ElementState& s = *e->state;
    LazyRows& lazy = *s.lazy;
    const std::vector<View> oldSources = std::move(lazy.sources);
    std::vector<LazyRows::Part> oldParts = std::move(lazy.parts);
    std::vector<LazyRows::Sums> oldSums = std::move(lazy.sums);
    const std::size_t oldTotal = oldParts.empty() ? 0 : oldParts.back().first + oldParts.back().count;
    lazy.sources.clear();
    lazy.parts.clear();
    lazy.sums.clear();
    lazy.parts.reserve(parts.size());
    // The rows built before, in row order (as the children are), with their places then.
    std::vector<std::pair<Element*, std::size_t>> wasBuilt;
    wasBuilt.reserve(e->children.size());
    for (Element* child : e->children) wasBuilt.emplace_back(child, lazy.rowOf.at(child));
    std::vector<std::pair<Element*, std::size_t>> built;  // the rows built now, in row order
    std::size_t total = 0;
    for (const Part& part : parts) total += part.view ? 1 : part.rows().size();
    bool structureChanged = oldTotal != total;
    IdentityIndex index;

    const auto oldPart = [&](std::size_t at, std::uint64_t id) -> LazyRows::Part* {
        if (at < oldParts.size() && oldParts[at].id == id) return &oldParts[at];
        for (LazyRows::Part& was : oldParts)
            if (was.id == id) return &was;
        return nullptr;
    };
    const auto take = [&](LazyRows::Row& row, LazyRows::Row& kept, bool sameView, std::size_t at) {
        if (kept.element) built.emplace_back(kept.element, at);
        row.element = std::exchange(kept.element, nullptr);
        row.kept = std::move(kept.kept);
        row.height = kept.height;
        row.stale = row.element && (kept.stale || !sameView);
        if (sameView) row.view = std::move(kept.view);
        kept.id = 0;
    };
    std::uint32_t first = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        LazyRows::Part* was = oldPart(p, part.id);
        if (was && was->first != first) structureChanged = true;
        if (part.view) {
            LazyRows::Part& place = lazy.parts.emplace_back(LazyRows::Part{part.id, first, 1, 0, {}});
            LazyRows::Row& row = place.rows[0];
            const auto wasRow = was && !was->source ? was->rows.find(0) : LazyRows::Records::iterator();
            if (was && !was->source && wasRow != was->rows.end() && wasRow->second.id == part.id) {
                LazyRows::Row& kept = wasRow->second;
                take(row, kept, kept.view.nodePtr() == part.view->nodePtr(), first);
            } else {
                structureChanged = true;
            }
            row.id = part.id;
            row.view = *part.view;
            place.key = explicitKey(*part.view);
            lazy.sums.push_back(lazy.sumsOf(lazy.parts.size() - 1));
            first += 1;
            continue;
        }
        if (lazy.sources.empty() || lazy.sources.back().nodePtr() != part.source->nodePtr())
            lazy.sources.push_back(*part.source);
        const auto source = std::uint32_t(lazy.sources.size());
        const RowSource& keys = part.rows();
        const std::size_t count = keys.size();
        const View* before = was && was->source ? &oldSources[was->source - 1] : nullptr;
        const bool sameGroup = before && before->nodePtr() == part.source->nodePtr();
        const bool sameKeys = before && was->count == count &&
                              (sameGroup || static_cast<const GroupNode&>(before->node()).rows->sameKeys(keys));
        LazyRows::Part& place =
            lazy.parts.emplace_back(LazyRows::Part{part.id, first, std::uint32_t(count), count == 0 ? 0 : source, {}});
        if (sameKeys) {
            // The same rows in the same places of the part, taken over whole. Only built rows hold a view made
            // from the group: made again when it is another one.
            place.rows = std::move(was->rows);
            was->rows.clear();
            for (const auto& [element, at] : wasBuilt) {
                if (at < was->first || at >= was->first + was->count) continue;
                LazyRows::Row& row = place.rows.at(std::uint32_t(at - was->first));
                if (!sameGroup) {
                    row.unmake();
                    row.stale = true;
                }
                built.emplace_back(element, first + (at - was->first));
            }
        } else {
            // Only the rows that carried something before carry it now: the others have no record.
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t id = lazy.idOf(place, std::uint32_t(i));
                LazyRows::Row* kept = nullptr;
                const auto wasRow = was ? was->rows.find(std::uint32_t(i)) : LazyRows::Records::iterator();
                if (was && wasRow != was->rows.end() && wasRow->second.id == id) {
                    kept = &wasRow->second;
                } else {
                    structureChanged = true;
                    if (!index.built()) index.build(oldParts);
                    kept = index.find(id);
                }
                // Another group: what it makes may differ.
                if (!kept || kept->id != id) continue;
                LazyRows::Row& row = place.rows[std::uint32_t(i)];
                row.id = id;
                take(row, *kept, false, first + i);
                if (row.bare()) place.rows.erase(std::uint32_t(i));
            }
        }
        // Rows taken over as they were have the heights they had: their sums come along.
        LazyRows::Sums* came = sameKeys ? &oldSums[std::size_t(was - oldParts.data())] : nullptr;
        if (came && count != 0 && came->measured.size() == count) lazy.sums.push_back(std::move(*came));
        else lazy.sums.push_back(lazy.sumsOf(lazy.parts.size() - 1));
        first += std::uint32_t(count);
    }
    lazy.addUpParts();

    // The children are the rows built, in row order; those built before and not taken go.
    lazy.rowOf.clear();
    e->children.clear();
    for (const auto& [element, row] : built) {
        element->parent = e;
        lazy.rowOf[element] = row;
        e->children.push_back(element);
    }
    for (const auto& [element, at] : wasBuilt)
        if (!lazy.rowOf.count(element)) impl.destroy(element);
    std::erase_if(s.placedRows, [&](Element* r) { return !lazy.rowOf.count(r); });
    if (structureChanged) impl.markLayoutChanged(e);
}

}  // namespace

std::uint64_t LazyRows::idOf(const Part& part, std::uint32_t at) const {
    if (!part.source) return part.id;
    const RowSource& keys = sourceOf(part);
    const std::optional<std::uint64_t> slot = keys.slot(at);
    return mixIdentity(part.id, slot ? *slot : keySlot(keys.key(at)), std::uint64_t(NodeKind::identity));
}

void ViewTree::Impl::buildLazyRows(Element* e) {
    const auto& n = as<StackNode>(e);
    ElementState& s = stateFor(e);
    if (!s.lazy) {
        s.lazy = std::make_unique<LazyRows>();
        lazyStacks.insert(e);
    }
    LazyRows& lazy = *s.lazy;
    lazy.spacing = n.spacing.value_or(8);

    std::vector<Part> parts;
    partsOf(n.children, e->id, parts);
    if (sameRows(lazy, parts)) {
        // The same rows in the same places (a keystroke that left a long list as it was): only what changed is
        // looked at, not every row.
        updateRows(lazy, parts);
    } else {
        rebuildRows(*this, e, parts);
    }
    // The rows on the screen follow now; the others when they come back near it.
    for (Element* built : std::vector<Element*>(e->children)) {
        const std::size_t i = lazy.rowOf.at(built);
        LazyRows::Row& row = lazy.row(i);
        if (row.stale && built->placed) {
            update(built, lazy.viewOf(i), e->env);
            lazy.row(i).stale = false;
        }
    }
}

Element* ViewTree::Impl::ensureRow(Element* stack, std::size_t index, Scope* owner) {
    LazyRows& lazy = *stack->state->lazy;
    LazyRows::Row& row = lazy.row(index);
    const bool building = row.stale || !row.element ||
                          (row.element->flags & (Element::needsRebuild | Element::scopeDirty | Element::dirtyBelow));
    if (!building) return row.element;
    // Built inside the layout pass as part of the stack's owner: what the row reads, its owner depends on.
    const bool outerBuilding = std::exchange(this->building, true);
    const bool outerFresh = std::exchange(freshScope, false);
    observation::Tracking tracking(owner);
    BuildingEnvironment rowEnvironment(*stack->env);
    if (!row.element) {
        // A row given back before takes back the state its elements kept.
        const std::unique_ptr<std::vector<KeptElement>> kept = std::move(row.kept);
        struct Adopting {
            std::vector<KeptElement>*& current;
            std::vector<KeptElement>* outer;
            ~Adopting() { current = outer; }
        } adopting{this->adopting, std::exchange(this->adopting, kept.get())};
        Element* built = create(lazy.viewOf(index), stack, row.id, stack->env);
        lazy.row(index).element = built;
        lazy.rowOf[built] = index;
        auto& children = stack->children;
        const auto at = std::lower_bound(children.begin(), children.end(), index,
                                         [&](const Element* c, std::size_t i) { return lazy.rowOf.at(c) < i; });
        children.insert(at, built);
    } else if (row.stale) {
        update(row.element, lazy.viewOf(index), stack->env);
    } else {
        refresh(row.element);
    }
    lazy.row(index).stale = false;
    freshScope = outerFresh;
    this->building = outerBuilding;
    return lazy.row(index).element;
}

namespace {

// What the elements of a row about to be given back keep: the instances of components whose state changed since
// they were made (one that never changed is made again alike from its node), change hooks' last values and
// scroll offsets. Everything else (elements, sizes, text, environments made inside) goes.
void keepState(Element* e, std::vector<KeptElement>& out) {
    if (ElementState* s = e->state) {
        KeptElement k;
        if (e->kind == NodeKind::component && s->component && s->component->hasChanged()) {
            k.component = std::move(s->component);
            k.componentType = s->componentType;
            k.componentKey = s->componentKey;
        }
        if (e->kind == NodeKind::lifecycle && s->hasLastValue) {
            k.lastValue = std::move(s->lastValue);
            k.hasLastValue = true;
        }
        if (e->kind == NodeKind::scrollView && (s->offset.x != 0 || s->offset.y != 0)) k.offset = s->offset;
        if (k.component || k.hasLastValue || k.offset) {
            k.id = e->id;
            out.push_back(std::move(k));
        }
    }
    for (Element* c : e->children) keepState(c, out);
    if (e->bar) keepState(e->bar, out);
}

}  // namespace

void ViewTree::Impl::adoptKeptState(Element* e) {
    for (KeptElement& k : *adopting) {
        if (k.id != e->id) continue;
        ElementState& s = stateFor(e);
        if (k.component) {
            s.component = std::move(k.component);
            s.componentType = k.componentType;
            s.componentKey = std::move(k.componentKey);
        }
        if (k.hasLastValue) {
            s.lastValue = std::move(k.lastValue);
            s.hasLastValue = true;
        }
        if (k.offset) s.offset = *k.offset;
        return;
    }
}

void ViewTree::Impl::releaseFarRows(Element* stack, std::size_t keepFirst, std::size_t keepEnd) {
    LazyRows& lazy = *stack->state->lazy;
    // The rows where something is under way stay: a focused field, a press or a drag, what presents a layer.
    std::vector<const Element*> busy;
    const auto rowAround = [&](const Element* x) {
        for (; x && x->parent; x = x->parent)
            if (x->parent == stack) {
                busy.push_back(x);
                return;
            }
    };
    for (const std::optional<std::uint64_t>& id : {focused, pressedId, dragScrollId})
        if (id) rowAround(lookup(*id));
    for (const auto& entry : layerEntries) rowAround(entry->requester);

    std::vector<Element*> released;
    for (Element* row : stack->children) {
        const std::size_t i = lazy.rowOf.at(row);
        if (i >= keepFirst && i < keepEnd) continue;
        if (std::find(busy.begin(), busy.end(), row) != busy.end()) continue;
        released.push_back(row);
    }
    if (released.empty()) return;
    for (Element* row : released) {
        const std::size_t i = lazy.rowOf.at(row);
        LazyRows::Row& r = lazy.row(i);
        auto kept = std::make_unique<std::vector<KeptElement>>();
        keepState(row, *kept);
        if (!kept->empty()) r.kept = std::move(kept);
        lazy.rowOf.erase(row);
        std::erase(stack->state->placedRows, row);
        r.element = nullptr;
        r.stale = false;
        if (lazy.parts[lazy.partOf(i)].source) r.unmake();  // made again when needed
        lazy.dropIfBare(i);
        destroy(row);
    }
    std::erase_if(stack->children, [&](const Element* c) { return !lazy.rowOf.count(c); });
}

void ViewTree::Impl::suspendRow(Element* row) {
    const auto suspend = [&](const auto& self, Element* e) -> void {
        if (e->kind == NodeKind::component && e->state && e->state->scope) {
            e->state->scope->clearDependencies();
            e->flags |= Element::scopeDirty;
            for (Element* p = e->parent; p && p != row->parent; p = p->parent) p->flags |= Element::dirtyBelow;
        }
        for (Element* c : e->children) self(self, c);
        if (e->bar) self(self, e->bar);
    };
    suspend(suspend, row);
}

}  // namespace ui
