// Building the element tree from view values, and the hooks that run once it is laid out.
//
// Elements live across updates. An update re-evaluates only what is marked: components whose observed state
// changed (their scope was told), elements asked to rebuild themselves (a pressed button, an opened menu, a
// pushed screen), the window's root and presented layers when what they read changed, and everything after a
// forced rebuild. What an evaluation returns is reconciled with the elements already there by identity:
// matching elements are updated in place (keeping their state and, when nothing that sizes them changed, their
// cached sizes), new ones are made, and those gone are destroyed.

#include <QHash>
#include <algorithm>

#include "platform/runtime/executor.h"
#include "ui/controls.h"
#include "ui/tree/chrome.h"
#include "ui/tree/view_tree_impl.h"
#include "ui/views.h"

namespace ui {

namespace {

// Scrambles 64 bits so that nearly equal inputs, such as neighbouring slots under one parent, come
// out far apart. Each step can be undone, so two different inputs never give the same result here,
// and with no seed involved the same place in the tree gets the same identity on each update.
std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Slots for the parts a node builds itself, apart from child positions.
enum : std::uint64_t {
    // Child positions count up from 1 in flatten, so starting here keeps them apart from these
    // slots in containers of up to sixteen million children. The names that follow take the next
    // numbers: slotSecondary is 0x1000002.
    slotContent = 0x1000001,
    slotSecondary,
    slotLabel,
    slotBar,
    slotLevel,
    slotSheet,
    slotAlert,
    slotMenu,
};

// The cast is unchecked, so e->kind must already be known to match T. The reference points into
// the node the element holds now and must not be used once e->node has been replaced.
template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

using EnvPtr = std::shared_ptr<const EnvironmentValues>;

// Whether two nodes of one kind size and place their content alike (what they do on tap does not matter here).
bool sameLayout(const Node& a, const Node& b) {
    if (&a == &b) return true;
    if (a.kind != b.kind) return false;
    // The casts below rely on the kinds having been found equal above. A field that affects size
    // or placement has to be compared in its case: if it is missing, update keeps cached sizes
    // that were computed from the old value.
    switch (a.kind) {
    case NodeKind::text:
        return static_cast<const TextNode&>(a).text == static_cast<const TextNode&>(b).text;
    case NodeKind::image: {
        const auto& x = static_cast<const ImageNode&>(a);
        const auto& y = static_cast<const ImageNode&>(b);
        // Which picture is shown does not count: swapping one 40 by 40 image for another of the
        // same size keeps the cached sizes.
        return x.naturalSize == y.naturalSize && x.resizable == y.resizable;
    }
    case NodeKind::spacer:
        return static_cast<const SpacerNode&>(a).minLength == static_cast<const SpacerNode&>(b).minLength;
    case NodeKind::stack:
    case NodeKind::adaptiveStack: {
        const auto& x = static_cast<const StackNode&>(a);
        const auto& y = static_cast<const StackNode&>(b);
        return x.axis == y.axis && x.lazy == y.lazy && x.alignment == y.alignment && x.spacing == y.spacing &&
               x.centresMiddle == y.centresMiddle;
    }
    case NodeKind::grid: {
        const auto& x = static_cast<const GridNode&>(a);
        const auto& y = static_cast<const GridNode&>(b);
        if (x.alignment != y.alignment || x.spacing != y.spacing || x.columns.size() != y.columns.size()) return false;
        for (std::size_t i = 0; i < x.columns.size(); ++i)
            if (x.columns[i].minimum != y.columns[i].minimum || x.columns[i].maximum != y.columns[i].maximum ||
                x.columns[i].spacing != y.columns[i].spacing)
                return false;
        return true;
    }
    case NodeKind::viewThatFits: {
        const auto& x = static_cast<const ViewThatFitsNode&>(a);
        const auto& y = static_cast<const ViewThatFitsNode&>(b);
        return x.horizontal == y.horizontal && x.vertical == y.vertical;
    }
    case NodeKind::padding:
        return static_cast<const PaddingNode&>(a).insets == static_cast<const PaddingNode&>(b).insets;
    case NodeKind::frame: {
        const auto& x = static_cast<const FrameNode&>(a);
        const auto& y = static_cast<const FrameNode&>(b);
        return x.width == y.width && x.height == y.height && x.alignment == y.alignment;
    }
    case NodeKind::flexFrame: {
        const auto& x = static_cast<const FlexFrameNode&>(a);
        const auto& y = static_cast<const FlexFrameNode&>(b);
        return x.minWidth == y.minWidth && x.idealWidth == y.idealWidth && x.maxWidth == y.maxWidth &&
               x.minHeight == y.minHeight && x.idealHeight == y.idealHeight && x.maxHeight == y.maxHeight &&
               x.alignment == y.alignment;
    }
    case NodeKind::fixedSize: {
        const auto& x = static_cast<const FixedSizeNode&>(a);
        const auto& y = static_cast<const FixedSizeNode&>(b);
        return x.horizontal == y.horizontal && x.vertical == y.vertical;
    }
    case NodeKind::aspectRatio: {
        const auto& x = static_cast<const AspectRatioNode&>(a);
        const auto& y = static_cast<const AspectRatioNode&>(b);
        return x.ratio == y.ratio && x.mode == y.mode;
    }
    case NodeKind::clip:
        return static_cast<const ClipNode&>(a).cornerRadius == static_cast<const ClipNode&>(b).cornerRadius;
    case NodeKind::secondary: {
        const auto& x = static_cast<const SecondaryNode&>(a);
        const auto& y = static_cast<const SecondaryNode&>(b);
        return x.overlay == y.overlay && x.alignment == y.alignment;
    }
    case NodeKind::opacity:
        return static_cast<const OpacityNode&>(a).opacity == static_cast<const OpacityNode&>(b).opacity;
    case NodeKind::offset: {
        const auto& x = static_cast<const OffsetNode&>(a);
        const auto& y = static_cast<const OffsetNode&>(b);
        return x.dx == y.dx && x.dy == y.dy;
    }
    case NodeKind::ignoresSafeArea:
        return static_cast<const IgnoresSafeAreaNode&>(a).edges == static_cast<const IgnoresSafeAreaNode&>(b).edges;
    case NodeKind::safeAreaInset: {
        const auto& x = static_cast<const SafeAreaInsetNode&>(a);
        const auto& y = static_cast<const SafeAreaInsetNode&>(b);
        return x.edge == y.edge && x.alignment == y.alignment && x.spacing == y.spacing;
    }
    case NodeKind::layoutPriority:
        return static_cast<const LayoutPriorityNode&>(a).priority == static_cast<const LayoutPriorityNode&>(b).priority;
    case NodeKind::textField: {
        const auto& x = static_cast<const TextFieldNode&>(a);
        const auto& y = static_cast<const TextFieldNode&>(b);
        // The bound text is left out on purpose: buildKind compares it with the text stored in the
        // element's state and marks the layout itself when it differs.
        return x.placeholder == y.placeholder && x.vertical == y.vertical && x.secure == y.secure;
    }
    case NodeKind::progress:
        // Only the presence of a value counts. Going from 0.2 to 0.7 keeps the cached sizes, while
        // going from no value to 0.2 drops them.
        return static_cast<const ProgressNode&>(a).value.has_value() == static_cast<const ProgressNode&>(b).value.has_value();
    case NodeKind::scrollView:
        return static_cast<const ScrollViewNode&>(a).axis == static_cast<const ScrollViewNode&>(b).axis;
    default:
        // Their size is their content's, or the offer; what they show is reconciled below them.
        return true;
    }
}

// Whether two environments size text and symbols alike.
bool sameLayoutEnvironment(const EnvironmentValues& a, const EnvironmentValues& b) {
    // Only what is compared here drops cached sizes. A new environment that differs in tint or
    // isEnabled still makes update rebuild the element, but its measured sizes are kept.
    return &a == &b || (a.font == b.font && a.dynamicTypeSize == b.dynamicTypeSize && a.lineLimit == b.lineLimit &&
                        a.lineLimitMin == b.lineLimitMin && a.reservesSpace == b.reservesSpace &&
                        a.lineSpacing == b.lineSpacing && a.tracking == b.tracking);
}

}  // namespace

std::uint64_t mixIdentity(std::uint64_t parent, std::uint64_t slot, std::uint64_t kind) {
    // The slot is multiplied before the kind is added so that the two cannot trade places: with a
    // plain sum, slot 1 with kind 3 and slot 2 with kind 2 would both be 4. Since the parent is
    // mixed in too, one id stands for the whole path from the root, and a change anywhere on that
    // path gives everything below it new ids.
    return splitmix(parent ^ splitmix(slot * 0x100000001b3ULL + kind));
}

// Setting the top bit keeps keys away from child positions and from the fixed slots, which are
// small numbers. The hash itself keeps 63 bits, and its fixed seed gives equal keys equal slots.
std::uint64_t keySlot(const QString& key) { return std::uint64_t(qHash(key, 0x51ed)) | (1ULL << 63); }

// The element owns its state but not its children: ViewTree::Impl::destroy takes the children down
// before the element is recycled.
Element::~Element() { delete state; }

ElementPool::~ElementPool() = default;  // every element was recycled by then

// Hands out a slot from the free list, first adding a block of 128 when the list is empty. Blocks
// stay allocated for the life of the pool, so an element's address does not change while it lives
// and the tree can use plain pointers. New slots are chained front to front, so the last one of a
// block is handed out first.
Element* ElementPool::make() {
    if (!free_) {
        constexpr std::size_t kBlock = 128;
        blocks_.push_back(std::make_unique<Slot[]>(kBlock));
        for (std::size_t i = 0; i < kBlock; ++i) {
            blocks_.back()[i].next = free_;
            free_ = &blocks_.back()[i];
        }
    }
    Slot* slot = free_;
    free_ = slot->next;
    return new (&slot->element) Element;
}

// Runs the destructor by hand, as the element was constructed in place, and puts the slot at the
// front of the free list. The very next make reuses it, so a pointer left behind would soon name a
// different element; destroy therefore removes the element from the tree's lookup lists before it
// gets here. The cast relies on the element lying at the start of its slot.
void ElementPool::recycle(Element* e) {
    e->~Element();
    auto* slot = reinterpret_cast<Slot*>(e);
    slot->next = free_;
    free_ = slot;
}

// This only leaves marks and may ask for an update. The evaluation itself happens in a later
// build, so a value may change many times in between at little cost.
void Scope::dependencyChanged() { tree.scopeChanged(*this); }

// ---- the children of one element ----

namespace {

// Matches the children an element builds now with those it had, by identity: a kept child is updated, a new one
// made, and whatever is left over destroyed when done (also when a body throws half way).
class Children {
public:
    // Takes over the parent's list, so while a build runs parent->children holds just what has
    // been added again so far. The clear puts the moved-from vector into a known empty state.
    Children(ViewTree::Impl& impl, Element* parent) : impl_(impl), parent_(parent), old_(std::move(parent->children)) {
        parent->children.clear();
        parent->children.reserve(old_.size());
    }
    ~Children() { finish(); }
    // A copy would hold the same leftover pointers, and both destructors would destroy them.
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    Element* add(const View& view, std::uint64_t id, const EnvPtr& env) {
        Element* existing = take(id);
        Element* e;
        // An equal id does not imply an equal kind. Ids from flatten have the kind mixed in, but
        // those of navigation levels do not, so a level whose screen changes from a stack to a
        // scroll view arrives here with a kind its element cannot take over.
        if (existing && existing->kind == view.kind()) {
            impl_.update(existing, view, env);
            e = existing;
        } else {
            // The old element goes before the new one is made because both use the same id in
            // byId.
            if (existing) impl_.destroy(existing);
            e = impl_.create(view, parent_, id, env);
            changed_ = true;
        }
        parent_->children.push_back(e);
        return e;
    }

    // Keeps every child as it is (a component that need not evaluate again).
    void keepAll() {
        // Nulling the entries keeps finish from destroying the children. The order stays the same
        // and changed_ stays false, so the parent's cached sizes survive.
        for (Element*& e : old_)
            if (e) parent_->children.push_back(std::exchange(e, nullptr));
    }

    // Keeps a child as it is, without building it (a tab not shown); false when there is none.
    bool keep(std::uint64_t id) {
        Element* existing = take(id);
        if (!existing) return false;
        parent_->children.push_back(existing);
        return true;
    }

    // Runs once, by an explicit call or from the destructor. Whatever was not taken is destroyed,
    // and the parent is marked a single time however many children were made, moved or removed.
    void finish() {
        if (finished_) return;
        finished_ = true;
        for (Element* e : old_)
            if (e) {
                impl_.destroy(e);
                changed_ = true;
            }
        old_.clear();
        if (changed_) impl_.markLayoutChanged(parent_);
    }

private:
    // Hands out an old child at most once, leaving null in its place. With old children A, B, C
    // and the new order A, X, B, C, A matches directly, X misses and builds the index, and B and C
    // match directly again. With the new order A, C, the C is found through the index and counts
    // as moved, while B is left for finish.
    Element* take(std::uint64_t id) {
        // Children usually come back in the same order: the next one is checked first.
        if (next_ < old_.size() && old_[next_] && old_[next_]->id == id) return std::exchange(old_[next_++], nullptr);
        // The index is built at the first miss, so an update that keeps the order never pays for
        // it.
        if (!indexed_) {
            indexed_ = true;
            index_.reserve(old_.size());
            for (std::size_t i = 0; i < old_.size(); ++i)
                if (old_[i]) index_.emplace(old_[i]->id, i);
        }
        auto it = index_.find(id);
        // The index is not kept up to date, so an entry may point to a child already handed out,
        // for instance when one id is asked for twice. That counts as not found, and add then
        // makes a new element.
        if (it == index_.end() || !old_[it->second]) return nullptr;
        changed_ = true;  // moved: the parent places its children anew
        return std::exchange(old_[it->second], nullptr);
    }

    ViewTree::Impl& impl_;
    Element* parent_;
    std::vector<Element*> old_;
    std::size_t next_ = 0;
    bool indexed_ = false;
    bool finished_ = false;
    bool changed_ = false;
    std::unordered_map<std::uint64_t, std::size_t> index_;
};

// The children of a container: groups spliced in, each child's identity its key or its slot.
std::uint64_t childIdentity(const View& v, std::uint64_t parent, std::uint64_t position) {
    // A keyed view ignores its position, so a row with key "a" that moves from place 1 to place 3
    // keeps its identity, and with it its element and state. Without a key the position decides.
    const NodeKind kind = v.kind();
    const std::uint64_t slot =
        kind == NodeKind::identity ? keySlot(static_cast<const IdentityNode&>(v.node()).key) : position;
    return mixIdentity(parent, slot, std::uint64_t(kind));
}

// The result holds pointers into the given views, so these must outlive it and must not be moved
// meanwhile.
void flatten(const std::vector<View>& views, std::uint64_t id, std::vector<std::pair<std::uint64_t, const View*>>& out) {
    std::uint64_t index = 0;
    for (const View& v : views) {
        // Counted before empty views are skipped. In a pair of an optional view and a text, the
        // text is at position 2 whether or not the first is there, so its element survives when
        // the optional view comes and goes.
        ++index;
        const NodeKind kind = v.kind();
        if (kind == NodeKind::empty) continue;
        const std::uint64_t childId = childIdentity(v, id, index);
        if (kind == NodeKind::group) {
            // The group's own id becomes the parent id of its children. A group that grows from
            // two to three children therefore does not renumber the views after it.
            flatten(static_cast<const GroupNode&>(v.node()).allChildren(), childId, out);
            continue;
        }
        out.emplace_back(childId, &v);
    }
}

// The same for the rows of a lazy stack, with rows made on demand left unmade: their identities come from
// their keys, as when made (a keyed view).
struct FlatRow {
    std::uint64_t id = 0;
    const View* view = nullptr;   // a view given whole, or
    const View* source = nullptr; // the group whose rows are made on demand, and the row's place in it
    std::size_t index = 0;
};

void flattenRows(const std::vector<View>& views, std::uint64_t id, std::vector<FlatRow>& out) {
    std::uint64_t index = 0;
    for (const View& v : views) {
        ++index;
        if (v.kind() == NodeKind::empty) continue;
        const std::uint64_t childId = childIdentity(v, id, index);
        if (v.kind() == NodeKind::group) {
            const auto& group = static_cast<const GroupNode&>(v.node());
            if (!group.rows) {
                flattenRows(group.children, childId, out);
                continue;
            }
            // This is the same id childIdentity computes for a view with this key, reached without
            // making the view. A list of a thousand keys costs a thousand hashes here, and a row
            // keeps its element when it is made later.
            const std::vector<QString>& keys = group.rows->keys;
            for (std::size_t i = 0; i < keys.size(); ++i)
                out.push_back({mixIdentity(childId, keySlot(keys[i]), std::uint64_t(NodeKind::identity)), nullptr, &v, i});
            continue;
        }
        out.push_back({childId, &v, nullptr, 0});
    }
}

// Row positions by identity, in one open-addressed table (a list of thousands of rows is looked up on every
// keystroke that filters it).
class IdentityIndex {
public:
    // The capacity is a power of two, so a mask can replace the division, and at least twice the
    // row count: 100 rows get 256 slots. At least half the slots stay empty, which is what ends
    // the probing here and in find.
    void build(const std::vector<LazyRows::Row>& rows) {
        std::size_t capacity = 16;
        while (capacity < rows.size() * 2) capacity <<= 1;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The ids are already well mixed, so their low bits serve as the starting place. When
            // two rows share an id, the earlier one comes first on the probe path and is the one
            // find returns.
            std::size_t at = std::size_t(rows[i].id) & mask_;
            while (slots_[at].position) at = (at + 1) & mask_;
            slots_[at] = {rows[i].id, std::uint32_t(i + 1)};
        }
    }
    bool built() const { return !slots_.empty(); }
    // The table must have been built: an unbuilt one has no slot to look at, hence built(). The
    // search ends at the first empty slot, which is right because entries are not removed one by
    // one.
    std::optional<std::size_t> find(std::uint64_t id) const {
        for (std::size_t at = std::size_t(id) & mask_; slots_[at].position; at = (at + 1) & mask_)
            if (slots_[at].id == id) return std::size_t(slots_[at].position - 1);
        return std::nullopt;
    }

private:
    struct Slot {
        std::uint64_t id = 0;
        std::uint32_t position = 0;  // row + 1; 0: empty
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// The search begins at the parent, so a stack nested in another finds the outer one and not
// itself.
Element* navigationStackAround(const Element* e) {
    for (Element* p = e->parent; p; p = p->parent)
        if (p->kind == NodeKind::navigationStack) return p;
    return nullptr;
}

// The navigation stack whose bar a bar setting feeds: the nearest, unless a tab view comes first.
Element* barOwner(const Element* e) {
    for (Element* p = e->parent; p; p = p->parent) {
        if (p->kind == NodeKind::tabView) return nullptr;
        if (p->kind == NodeKind::navigationStack) return p;
    }
    return nullptr;
}

}  // namespace

// ---- marking work ----

void ViewTree::Impl::requestUpdate() {
    // The handler is told only when the tree goes from clean to dirty, so ten state writes in a
    // row cause one call. During a build it stays silent, because the rounds in build pick up new
    // marks themselves.
    const bool wasClean = !dirty && !layoutDirty;
    dirty = true;
    if (wasClean && !building && needsUpdateHandler) needsUpdateHandler();
}

void ViewTree::Impl::markDirty() {
    if (building) return;  // a body that writes state while it is read would rebuild forever
    // This asks for a full evaluation, root, layers and components alike, where scopeChanged
    // reaches only the part that read the value.
    forced = true;
    requestUpdate();
}

void ViewTree::Impl::markLayoutDirty() {
    // Uses the same clean test as requestUpdate, so whichever of the two comes first makes the one
    // call to the handler.
    const bool wasClean = !dirty && !layoutDirty;
    layoutDirty = true;
    if (wasClean && needsUpdateHandler) needsUpdateHandler();
}

void ViewTree::Impl::scopeChanged(Scope& scope) {
    if (building) return;  // as markDirty: what a body writes while it is read is not a change to follow
    // A scope belongs to the root, to a presented layer or to a component. The first two are
    // evaluated whole, so a flag on them is enough; a component has to be found again inside its
    // tree.
    if (&scope == &rootScope) {
        rootDirty = true;
    } else if (scope.layer) {
        scope.layer->dirty = true;
    } else if (scope.element) {
        scope.element->flags |= Element::scopeDirty;
        // The marks on the ancestors are the trail refresh follows down from the root. Without
        // them the branch would be skipped and the component's own flag never seen.
        for (Element* p = scope.element->parent; p; p = p->parent) p->flags |= Element::dirtyBelow;
    }
    requestUpdate();
}

// Unlike scopeChanged this also works during a build. A destination that registers while its stack
// is not being built relies on that: the mark leads to another round in build.
void ViewTree::Impl::markForRebuild(Element* e) {
    e->flags |= Element::needsRebuild;
    for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::dirtyBelow;
    requestUpdate();
}

// Use this when a size may have changed: it drops the cached sizes of the element and of its
// ancestors. It does not ask for an update itself; within a build that is not needed, since build
// ends by setting layoutDirty.
void ViewTree::Impl::markLayoutChanged(Element* e) {
    e->flags |= Element::layoutDirty;
    e->hasLastText = false;
    e->cacheCount = e->cacheNext = 0;
    // Every enclosing size may depend on it.
    for (Element* p = e->parent; p; p = p->parent) {
        p->cacheCount = p->cacheNext = 0;
        p->flags |= Element::layoutDirtyBelow;
    }
}

// Use this when only positions change. The cached sizes stay valid, and an update is requested.
void ViewTree::Impl::markNeedsPlacing(Element* e) {
    e->flags |= Element::layoutDirty;
    for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::layoutDirtyBelow;
    markLayoutDirty();
}

// Finds whose dependencies should grow when the element reads something: the nearest component
// above it, else the layer whose root is the topmost ancestor, else the window's root. The search
// starts at the parent, so a component is owned by the one around it; its own body is tracked by
// its own scope in buildKind.
Scope* ViewTree::Impl::ownerScope(const Element* e) {
    const Element* top = e;
    for (const Element* p = e->parent; p; p = p->parent) {
        if (p->kind == NodeKind::component && p->state && p->state->scope) return p->state->scope.get();
        top = p;
    }
    for (const auto& entry : layerEntries)
        if (entry->root == top) return entry->scope.get();
    return &rootScope;
}

// State is made on first use, so plain elements such as spacers carry none. The returned reference
// stays valid until the element is destroyed.
ElementState& ViewTree::Impl::stateFor(Element* e) {
    if (!e->state) e->state = new ElementState;
    return *e->state;
}

// ---- the update ----

void ViewTree::Impl::build() {
    building = true;
    // A body that throws (a wiring mistake) must not leave the tree deaf to later changes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building};
    ++builds;
    // A new environment object, even with equal values, counts as a change because update compares
    // pointers. The generation is a counter and not a flag so that parts passed over now, such as
    // a tab not shown, notice later: a component last evaluated in generation 3 sees 4 when it is
    // reached and evaluates.
    if (forced) {
        forced = false;
        ++forcedGeneration;
        rootDirty = true;
        rootEnvShared = std::make_shared<EnvironmentValues>(rootEnv);
        for (const auto& entry : layerEntries) entry->dirty = true;
    }
    // Looking at the roots is enough, as marking an element flags its ancestors up to there.
    // refresh clears dirtyBelow on the way down even where a hidden tab or an off-screen row keeps
    // its own flags, so postponed work does not hold the loop open.
    const auto pending = [&] {
        constexpr auto work = Element::needsRebuild | Element::scopeDirty | Element::dirtyBelow;
        if (rootDirty || (rootElement && (rootElement->flags & work))) return true;
        for (const auto& entry : layerEntries)
            if (entry->dirty || (entry->root && (entry->root->flags & work))) return true;
        return false;
    };
    // What one part builds may ask another to build again (a destination registered with its stack).
    for (int round = 0; round < 8 && pending(); ++round) {
        // Evaluating the root reconciles the tree below it, so a separate refresh is not needed in
        // that round. The limit of eight rounds ends the loop when parts keep marking one another.
        if (rootDirty) evaluateRoot();
        else if (rootElement) refresh(rootElement);
        // Presentations found while building; building one may present more (an alert over a sheet).
        for (std::size_t i = 0; i < layerEntries.size(); ++i) {
            // The loop goes by index and reads the size again each time because building an entry
            // may append others. Entries are held by pointer, so a growing vector does not move
            // the one being built.
            LayerEntry& entry = *layerEntries[i];
            if (entry.dirty) evaluateLayer(entry);
            else if (entry.root) refresh(entry.root);
        }
    }

    layers.clear();
    layerRoots.clear();
    if (rootElement) layers.push_back({LayerKind::window, rootElement, {}, {}});
    for (const auto& entry : layerEntries)
        if (entry->root) layers.push_back({entry->kind, entry->root, entry->dismiss, entry->close, entry->requester});
    // The window stays first, as sorting starts after it, and the test avoids stepping past the
    // end of an empty list. The rest is ordered by kind, and the stable sort keeps the order of
    // request within a kind.
    std::stable_sort(layers.begin() + (layers.empty() ? 0 : 1), layers.end(),
                     [](const Layer& a, const Layer& b) { return int(a.kind) < int(b.kind); });
    for (auto& l : layers) layerRoots.push_back(l.root);

    // Has to come after the rounds, since it reads the focus requests that building the text
    // fields stored.
    syncFocus();
    dirty = false;
    layoutDirty = true;
}

void ViewTree::Impl::evaluateRoot() {
    rootDirty = false;
    if (!rootEnvShared) rootEnvShared = std::make_shared<EnvironmentValues>(rootEnv);
    // The scope forgets what it read before and collects anew, so a value the builder no longer
    // looks at stops triggering updates.
    rootScope.clearDependencies();
    observation::Tracking tracking(&rootScope);
    // The scope has just lost its dependencies, yet elements below may come back with the very
    // same node. freshScope makes update build those too, so bound values read in buildKind, such
    // as the text of a field, are read again and stay followed.
    const bool outerFresh = std::exchange(freshScope, true);
    View rootView = rootBuilder ? rootBuilder() : View();
    if (rootElement && rootElement->kind == rootView.kind()) {
        update(rootElement, rootView, rootEnvShared);
    } else {
        if (rootElement) destroy(rootElement);
        // The root has no parent and the fixed identity 1, from which the ids below it are
        // derived.
        rootElement = create(rootView, nullptr, 1, rootEnvShared);
    }
    freshScope = outerFresh;
}

void ViewTree::Impl::evaluateLayer(LayerEntry& entry) {
    entry.dirty = false;
    entry.scope->clearDependencies();
    observation::Tracking tracking(entry.scope.get());
    const bool outerFresh = std::exchange(freshScope, true);
    View content = entry.make();
    if (entry.root && entry.root->kind == content.kind()) {
        update(entry.root, content, entry.env);
    } else {
        if (entry.root) destroy(entry.root);
        entry.root = create(content, nullptr, entry.id, entry.env);
    }
    // Set after each evaluation, because buildKind resets the role to none whenever it runs on the
    // layer's root.
    if (entry.kind == LayerKind::sheet) entry.root->role = Role::sheet;
    else if (entry.kind == LayerKind::alert) entry.root->role = Role::alert;
    else if (entry.kind == LayerKind::dialog) entry.root->role = Role::dialog;
    freshScope = outerFresh;
}

// Walks down to marked elements and leaves the rest alone. A marked element is built again, and
// its descendants are then reached through that build; an element with only dirtyBelow passes the
// call on to its children.
void ViewTree::Impl::refresh(Element* e) {
    if (e->flags & (Element::scopeDirty | Element::needsRebuild)) {
        rebuildElement(e);
        return;
    }
    if (!(e->flags & Element::dirtyBelow)) return;
    // Cleared before going down, so that a mark set while the children are refreshed is kept for
    // the next round.
    e->flags &= ~Element::dirtyBelow;
    if (e->state && e->state->lazy) {
        // Rows off the screen keep what changed for when they come near it (and are not even looked at).
        for (Element* c : std::vector<Element*>(e->state->placedRows))
            if (c->placed) refresh(c);
        return;
    }
    if (e->kind == NodeKind::tabView) {
        // The tabs not shown keep what changed for when they are shown.
        if (e->selected >= 0 && std::size_t(e->selected) < e->children.size()) refresh(e->children[e->selected]);
    } else {
        // A copy: refreshing a child may rebuild this element's list (a navigation stack's levels).
        const std::vector<Element*> children = e->children;
        for (Element* c : children) refresh(c);
    }
    // The bar of a tab view or navigation stack is not among its children and needs its own visit.
    if (e->bar) refresh(e->bar);
}

// The element's own node is passed as the previous one, so arguments and settings compare as
// unchanged. The owner's dependencies are added to and not cleared, which is why freshScope is
// false: content with the same node needs no second reading.
void ViewTree::Impl::rebuildElement(Element* e) {
    e->flags &= ~Element::needsRebuild;
    observation::Tracking tracking(ownerScope(e));
    const bool outerFresh = std::exchange(freshScope, false);
    buildKind(e, e->node.get(), false);
    freshScope = outerFresh;
}

Element* ViewTree::Impl::create(const View& view, Element* parent, std::uint64_t id, EnvPtr env) {
    Element* e = pool.make();
    e->node = view.nodePtr();
    e->kind = view.kind();
    e->id = id;
    e->parent = parent;
    e->env = std::move(env);
    e->flags = Element::layoutDirty;
    // Registered before its content is built, and taken out again by destroy if that throws. The
    // closures made while building hold ids, not pointers, and find their element through this
    // table.
    byId[id] = e;
    if (e->kind == NodeKind::textField) textFieldElements.push_back(e);
    // Change hooks are left out: they compare values while building, whereas the others wait for
    // runLifecycle to see what is visible.
    if (e->kind == NodeKind::lifecycle && as<LifecycleNode>(e).lifecycle != LifecycleKind::change) hookElements.push_back(e);
    try {
        // The null previous node tells the cases that there is nothing to compare with.
        buildKind(e, nullptr, true);
    } catch (...) {
        destroy(e);  // nobody holds it yet
        throw;
    }
    return e;
}

void ViewTree::Impl::update(Element* e, const View& view, EnvPtr env) {
    const bool sameNode = e->node == view.nodePtr();
    const bool envChanged = e->env != env;
    // Nodes and environments are compared by address, which is cheap but treats an equal copy as a
    // change. That is why the environment, sheet and navigation cases take care to hand down the
    // same object again. A fresh scope or a mark on the element rules the shortcut out.
    if (sameNode && !envChanged && !freshScope && !(e->flags & (Element::needsRebuild | Element::scopeDirty))) {
        // Nothing about it changed; what changed inside is picked up on the way.
        refresh(e);
        return;
    }
    // Holding the old node here keeps it alive while buildKind compares against it through a plain
    // pointer.
    const std::shared_ptr<const Node> previous = std::exchange(e->node, view.nodePtr());
    const EnvPtr previousEnv = std::exchange(e->env, std::move(env));
    // If only a tap action differs the element is still rebuilt, but its cached sizes remain.
    if (!sameLayout(*previous, *e->node) || (envChanged && !sameLayoutEnvironment(*previousEnv, *e->env)))
        markLayoutChanged(e);
    e->flags &= ~Element::needsRebuild;
    buildKind(e, previous.get(), envChanged);
}

// Takes the element and everything below it out of the tree. The parent's list is not touched, so
// the caller must already have removed the element from it.
void ViewTree::Impl::destroy(Element* e) {
    // Children go first because unregistering a destination or a bar setting walks up through the
    // parents, which must still exist.
    for (Element* c : e->children) destroy(c);
    if (e->bar) destroy(e->bar);
    e->children.clear();
    e->bar = nullptr;
    // The entry may already belong to another element that was made under the same id; that one
    // has to stay findable.
    if (auto it = byId.find(e->id); it != byId.end() && it->second == e) byId.erase(it);
    if (e->kind == NodeKind::textField) std::erase(textFieldElements, e);
    if (e->kind == NodeKind::lifecycle) std::erase(hookElements, e);
    if (e->kind == NodeKind::scrollView) positionedScrollViews.erase(e);
    if (e->state && e->state->lazy) lazyStacks.erase(e);  // its built rows were among the children
    if (e->kind == NodeKind::navigationDestination || e->kind == NodeKind::navigationBar) unregisterNavigation(e);
    if (ElementState* s = e->state) {
        // Gone from the tree: it disappears now.
        if (e->kind == NodeKind::lifecycle) {
            const auto& n = as<LifecycleNode>(e);
            // The action is copied into the queue since the node may go with the element. Only a
            // hook that has been on screen reports its disappearance.
            if (n.lifecycle == LifecycleKind::disappear && s->appeared && n.action) deferred.push_back(n.action);
        }
        if (s->taskRunning) s->task.cancel();
        // The subscription's callback holds a plain pointer to the scope, so it has to end before
        // the scope does.
        s->subscription.reset();
        s->scope.reset();
        if (s->layer) withdrawLayer(e);
    }
    pool.recycle(e);
}

// ---- kinds ----

void ViewTree::Impl::buildKind(Element* e, const Node* previous, bool envChanged) {
    const std::uint64_t id = e->id;
    const EnvPtr env = e->env;
    // Both are set again below where they apply. A button that was enabled before and is disabled
    // now would otherwise keep its old action.
    e->activate = nullptr;
    e->role = Role::none;
    if (e->kind == NodeKind::tabView) return buildTabView(e);
    if (e->kind == NodeKind::navigationStack) return buildNavigationStack(e);

    // It lives until the function returns, so a child that no case adds again is destroyed at the
    // end, also when a case is left early.
    Children children(*this, e);
    const auto child = [&](const View& v, std::uint64_t slot, const EnvPtr& childEnv) {
        return children.add(v, mixIdentity(id, slot, std::uint64_t(v.kind())), childEnv);
    };
    const auto content = [&](const EnvPtr& childEnv) {
        return child(static_cast<const ModifierNode&>(*e->node).content, slotContent, childEnv);
    };
    const auto containerChildren = [&](const std::vector<View>& views) {
        std::vector<std::pair<std::uint64_t, const View*>> flat;
        flat.reserve(views.size());
        flatten(views, id, flat);
        for (const auto& [childId, view] : flat) children.add(*view, childId, env);
    };

    switch (e->kind) {
    case NodeKind::empty:
    case NodeKind::spacer:
    case NodeKind::shape:
    case NodeKind::progress:
        e->role = e->kind == NodeKind::shape ? Role::shape : e->kind == NodeKind::progress ? Role::progress : Role::none;
        break;
    case NodeKind::text:
        e->role = Role::text;
        e->title = as<TextNode>(e).text;
        break;
    case NodeKind::image:
        e->role = Role::image;
        e->title = as<ImageNode>(e).filePath;
        break;
    case NodeKind::symbol:
        e->role = Role::symbol;
        e->title = as<SymbolNode>(e).name;
        break;
    case NodeKind::group:
        containerChildren(as<GroupNode>(e).children);
        break;
    case NodeKind::stack:
        if (as<StackNode>(e).lazy && as<StackNode>(e).axis == StackAxis::vertical) {
            // Rows are built as they come near the viewport, while laid out.
            children.keepAll();
            buildLazyRows(e);
            break;
        }
        // A lazy stack along another axis is built in full as well.
        containerChildren(as<StackNode>(e).children);
        break;
    case NodeKind::adaptiveStack:
        containerChildren(as<StackNode>(e).children);
        break;
    case NodeKind::grid:
        containerChildren(as<GridNode>(e).children);
        break;
    case NodeKind::viewThatFits:
        containerChildren(as<ViewThatFitsNode>(e).children);
        break;
    case NodeKind::environment: {
        const auto& n = as<EnvironmentNode>(e);
        // An unchanged setting over an unchanged environment hands down the very same environment, so the
        // components under it see nothing new.
        const bool keep = e->madeEnv && !envChanged && previous && n.sameChange(static_cast<const EnvironmentNode&>(*previous));
        if (!keep) {
            auto changed = std::make_shared<EnvironmentValues>(*env);
            n.applyTo(*changed);
            e->madeEnv = std::move(changed);
        }
        content(e->madeEnv);
        break;
    }
    case NodeKind::secondary:
        content(env);
        child(as<SecondaryNode>(e).secondary, slotSecondary, env);
        break;
    case NodeKind::identity:
        e->key = as<IdentityNode>(e).key;
        content(env);
        break;
    case NodeKind::tapGesture:
        e->activate = as<TapGestureNode>(e).action;
        content(env);
        break;
    case NodeKind::safeAreaInset:
        content(env);
        child(as<SafeAreaInsetNode>(e).bar, slotBar, env);
        break;
    case NodeKind::lifecycle: {
        const auto& n = as<LifecycleNode>(e);
        ElementState& s = stateFor(e);
        // The first build only stores the value. With 1, then 1, then 2, nothing is queued for the
        // first two and the third queues changed(1, 2). Both values are copied into the closure
        // because lastValue is overwritten right after.
        if (n.lifecycle == LifecycleKind::change) {
            if (s.hasLastValue && !n.equal(s.lastValue, n.value)) {
                deferred.push_back([changed = n.changed, old = s.lastValue, now = n.value] { changed(old, now); });
            }
            s.lastValue = n.value;
            s.hasLastValue = true;
        }
        content(env);
        break;
    }
    case NodeKind::component: {
        const auto& n = as<ComponentNode>(e);
        ElementState& s = stateFor(e);
        bool evaluate = true;
        // Identity is place, type and key: another type or key in the same place is a new instance.
        if (!s.component || s.componentType != n.type || s.componentKey != n.key) {
            // The old subscription ends before its scope is replaced, because its callback points
            // to that scope. The new one is made last, when both the scope and the instance exist.
            s.subscription.reset();
            s.scope = std::make_unique<Scope>(*this, e);
            s.component = n.makeInstance();
            s.componentType = n.type;
            s.componentKey = n.key;
            Scope* scope = s.scope.get();
            s.subscription = s.component->subscribe([this, scope] { scopeChanged(*scope); });
        } else {
            const bool sameArguments =
                previous == e->node.get() ||
                (previous && n.sameArguments(static_cast<const ComponentNode&>(*previous)));
            // The instance stays and takes over the new arguments, so state held in it survives.
            if (!sameArguments && n.refreshes()) n.refreshInstance(*s.component);
            evaluate = (e->flags & Element::scopeDirty) || s.evaluatedGeneration != forcedGeneration || envChanged ||
                       (!sameArguments && n.refreshes());
        }
        // Has to be in place before body() runs. It must be the element's own environment object,
        // as a new one is what makes the component evaluate again.
        s.component->environment_ = env;
        if (!evaluate) {
            // Its content stays as it was, apart from what changed inside it.
            children.keepAll();
            for (Element* c : std::vector<Element*>(e->children)) refresh(c);
            break;
        }
        // Cleared before the body is read. Writes made during the build are ignored by
        // scopeChanged, so the body cannot mark itself again this way.
        e->flags &= ~Element::scopeDirty;
        s.evaluatedGeneration = forcedGeneration;
        s.scope->clearDependencies();
        observation::Tracking tracking(s.scope.get());
        const bool outerFresh = std::exchange(freshScope, true);
        View body = s.component->body();
        // The type and key of the instance go into the ids of its body. When the key changes from
        // "a" to "b" the body gets new elements even if it looks the same, so scroll offsets or
        // field state do not pass from one instance to the next.
        const std::uint64_t instanceSlot = std::uint64_t(n.type.hash_code()) ^ keySlot(n.key);
        children.add(body, mixIdentity(id, mixIdentity(slotContent, instanceSlot, 0), std::uint64_t(body.kind())), env);
        freshScope = outerFresh;
        break;
    }
    case NodeKind::environmentReader:
        child(as<EnvironmentReaderNode>(e).content(*env), slotContent, env);
        break;
    case NodeKind::button: {
        const auto& n = as<ButtonNode>(e);
        const bool enabled = env->isEnabled;
        View label = n.label;
        if (n.styled) {
            // The pressed state comes from the element's flags, so a press shows only after the
            // element is built again, when the style returns the label for it.
            ButtonConfiguration config{n.label, bool(e->flags & Element::pressed), enabled, n.role};
            label = env->buttonStyle ? env->buttonStyle(config) : defaultButtonStyle(config, *env);
        }
        e->role = n.elementRole;
        e->title = n.title;
        if (enabled && n.action) e->activate = n.action;
        child(label, slotLabel, env);
        break;
    }
    case NodeKind::link: {
        const auto& n = as<LinkNode>(e);
        e->role = Role::link;
        if (env->isEnabled)
            e->activate = [url = n.url, open = env->openURL] {
                if (open) open(url);
            };
        child(n.label.foreground(env->tint), slotLabel, env);
        break;
    }
    case NodeKind::textField: {
        const auto& n = as<TextFieldNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::textField;
        e->title = n.placeholder;
        // Layout and painting read the bound text as built: reading it here makes its owner follow it.
        QString text = n.text ? n.text.get() : QString();
        if (text != s.fieldText) {
            s.fieldText = std::move(text);
            markLayoutChanged(e);
        }
        // Three outcomes matter to syncFocus: no binding leaves the focus alone, false gives it up
        // and true asks for it.
        s.focusRequested = env->focusBinding ? std::optional<bool>(env->focusBinding->get()) : std::nullopt;
        if (env->isEnabled) e->activate = [this, id] { tree.setFocus(id); };
        break;
    }
    case NodeKind::toggle: {
        const auto& n = as<ToggleNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::toggle;
        s.isOn = n.isOn && n.isOn.get();
        // The value is read when tapped, not when built. Two taps before the next build go from
        // off to on and back to off instead of setting on twice.
        if (env->isEnabled) e->activate = [b = n.isOn] { b.set(!b.get()); };
        child(n.label, slotLabel, env);
        break;
    }
    case NodeKind::slider: {
        const auto& n = as<SliderNode>(e);
        e->role = Role::slider;
        stateFor(e).sliderValue = n.value ? n.value.get() : 0;
        break;
    }
    case NodeKind::picker: {
        const auto& n = as<PickerNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::picker;
        if (n.label.kind() == NodeKind::text) e->title = static_cast<const TextNode&>(n.label.node()).text;
        if (n.style == PickerStyle::segmented) {
            child(segmentedControl(n, *env), slotContent, env);
            // The style may have changed to segmented while the menu was open.
            if (s.layer) withdrawLayer(e);
        } else {
            child(menuPickerButton(n, [this, id] { openMenu(id); }), slotContent, env);
            if (s.menuOpen) {
                auto actions = menuPickerActions(n);
                // Holds the id because the picker may be gone by the time the menu closes. Closing
                // only clears the flag and marks the picker; the build that follows finds menuOpen
                // false and withdraws the layer.
                auto close = [this, id] {
                    if (Element* p = lookup(id); p && p->state) {
                        p->state->menuOpen = false;
                        markForRebuild(p);
                    }
                };
                requestLayer(e, LayerKind::menu, mixIdentity(id, slotMenu, 0), env,
                             [actions = std::move(actions), close] { return menuList(actions, close); }, close, close);
            } else if (s.layer) {
                withdrawLayer(e);
            }
        }
        break;
    }
    case NodeKind::menu: {
        const auto& n = as<MenuNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::menu;
        child(plainButton(n.label, [this, id] { openMenu(id); }, Role::button, {}), slotContent, env);
        // Works like the menu of a picker: while the flag is set, each build requests the layer
        // again under the same id, so the open list is updated in place with the current actions.
        if (s.menuOpen) {
            auto close = [this, id] {
                if (Element* m = lookup(id); m && m->state) {
                    m->state->menuOpen = false;
                    markForRebuild(m);
                }
            };
            requestLayer(e, LayerKind::menu, mixIdentity(id, slotMenu, 0), env,
                         [actions = n.actions, close] { return menuList(actions, close); }, close, close);
        } else if (s.layer) {
            withdrawLayer(e);
        }
        break;
    }
    case NodeKind::disclosure: {
        const auto& n = as<DisclosureNode>(e);
        e->role = Role::disclosure;
        child(disclosureGroup(n, *env), slotContent, env);
        break;
    }
    case NodeKind::scrollView: {
        const auto& n = as<ScrollViewNode>(e);
        e->role = Role::scrollView;
        stateFor(e);
        if (n.position) positionedScrollViews.insert(e);
        else positionedScrollViews.erase(e);
        child(n.content, slotContent, env);
        break;
    }
    case NodeKind::scrollReader: {
        const auto& n = as<ScrollReaderNode>(e);
        child(n.content(ScrollProxy(scrollSink, id)), slotContent, env);
        break;
    }
    case NodeKind::navigationLink: {
        const auto& n = as<NavigationLinkNode>(e);
        std::function<void()> push;
        if (Element* stack = navigationStackAround(e)) {
            ElementState& ss = stateFor(stack);
            // A link may be built before its stack has a model, and both have to share one. The
            // closure holds the model weakly, so a leftover link does not keep the path of a
            // removed stack alive. Outside a stack push stays empty.
            if (!ss.navigation) ss.navigation = std::make_shared<NavigationModel>();
            push = [this, model = std::weak_ptr<NavigationModel>(ss.navigation), stackId = stack->id, value = n.value] {
                if (auto m = model.lock()) {
                    m->push(value);
                    if (Element* s = lookup(stackId)) markForRebuild(s);
                }
            };
        }
        child(Button(n.label, push), slotContent, env);
        break;
    }
    case NodeKind::navigationDestination:
        // Registered before its content is built, so on first building an outer destination
        // precedes those inside it. That order decides which one is used when two handle the same
        // type.
        registerNavigation(e);
        content(env);
        break;
    case NodeKind::navigationBar:
        registerNavigation(e);
        content(env);
        break;
    case NodeKind::sheet: {
        const auto& n = as<SheetNode>(e);
        content(env);
        if (n.isPresented.get()) {
            const QString identity = n.identity ? n.identity() : QString();
            // The item's identity is part of the layer's id. Going from item "a" to item "b" while
            // presented gives another id, so requestLayer withdraws the first sheet and the second
            // starts with new elements.
            const std::uint64_t sheetId = mixIdentity(id, slotSheet, keySlot(identity));
            // A stable environment for the sheet's content, with the dismiss action of this presentation.
            LayerEntry* existing = layerEntry(sheetId);
            auto target = existing && existing->dismissTarget ? existing->dismissTarget
                                                              : std::make_shared<std::function<void()>>();
            *target = [b = n.isPresented] { b.set(false); };
            EnvPtr sheetEnv = existing && existing->madeFrom == env ? existing->env : EnvPtr();
            if (!sheetEnv) {
                auto made = std::make_shared<EnvironmentValues>(*env);
                made->dismiss = DismissAction(target);
                sheetEnv = std::move(made);
            }
            LayerEntry& entry = requestLayer(e, LayerKind::sheet, sheetId, sheetEnv,
                                             [make = n.make] { return sheetContainer(make()); }, {},
                                             [b = n.isPresented] { b.set(false); });
            // Stored after the request because the entry may only just have been made. The next
            // build compares madeFrom with its environment to decide whether the sheet's
            // environment can be used again.
            entry.dismissTarget = std::move(target);
            entry.madeFrom = env;
        } else if (e->state && e->state->layer) {
            withdrawLayer(e);
        }
        break;
    }
    case NodeKind::alert: {
        const auto& n = as<AlertNode>(e);
        content(env);
        if (n.isPresented.get()) {
            // The closure shares the node, so the box can be made later even if the element has
            // been given another node by then.
            auto node = std::static_pointer_cast<const AlertNode>(e->node);
            std::function<void()> close;
            // An alert gets no close function, while a dialog can be closed by clearing its
            // binding.
            if (n.dialog) close = [b = n.isPresented] { b.set(false); };
            requestLayer(e, n.dialog ? LayerKind::dialog : LayerKind::alert, mixIdentity(id, slotAlert, 0), env,
                         [node] { return node->dialog ? dialogBox(*node) : alertBox(*node); }, close, close);
        } else if (e->state && e->state->layer) {
            withdrawLayer(e);
        }
        break;
    }
    default:
        // Every other modifier has one child and passes the environment on.
        if (dynamic_cast<const ModifierNode*>(e->node.get())) content(env);
        break;
    }
}

void ViewTree::Impl::buildTabView(Element* e) {
    const auto& n = as<TabViewNode>(e);
    const EnvPtr env = e->env;
    const int selection = n.selection.get();
    // A selection that matches no tab shows the first one. If two tabs carry the selected tag, the
    // later one is shown.
    int shown = 0;
    for (std::size_t i = 0; i < n.tabs.size(); ++i)
        if (n.tabs[i].tag == selection) shown = int(i);
    // Only the shown tab is built; the others keep their elements (paths, scroll offsets, screens) as they were,
    // with whatever changed inside them picked up when they are shown again.
    const std::uint64_t shownBefore = e->selected >= 0 && std::size_t(e->selected) < e->children.size()
                                          ? e->children[e->selected]->id
                                          : 0;
    e->selected = -1;
    {
        // The block ends the matching here, so elements of removed tabs are gone before the shown
        // tab is compared below.
        Children children(*this, e);
        for (std::size_t i = 0; i < n.tabs.size(); ++i) {
            const View& content = n.tabs[i].content;
            const std::uint64_t tabId = mixIdentity(e->id, keySlot(QString::number(n.tabs[i].tag)), std::uint64_t(content.kind()));
            if (int(i) == shown) {
                children.add(content, tabId, env);
                // The index counts the tabs that have elements, not those declared. With tabs 1, 2
                // and 3, where 2 has not been shown yet, choosing 3 gives selected 1.
                e->selected = int(e->children.size()) - 1;
            } else {
                // A tab that has no element yet is simply passed over and is first built when it
                // is chosen.
                children.keep(tabId);
            }
        }
    }
    // Compared by id, since the same index may now hold another tab. Cached sizes are kept, as
    // this change only concerns placing.
    if (e->selected < 0 || e->children[e->selected]->id != shownBefore) {
        // Another tab on screen: the tab view places its content again.
        e->flags |= Element::layoutDirty;
        for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::layoutDirtyBelow;
    }
    View bar = tabBar(n, selection, *env);
    const std::uint64_t barId = mixIdentity(e->id, slotBar, 0);
    if (e->bar && e->bar->id == barId && e->bar->kind == bar.kind()) {
        update(e->bar, bar, env);
    } else {
        if (e->bar) destroy(e->bar);
        e->bar = create(bar, e, barId, env);
    }
}

void ViewTree::Impl::buildNavigationStack(Element* e) {
    const auto& n = as<NavigationStackNode>(e);
    const std::uint64_t id = e->id;
    const EnvPtr env = e->env;
    ElementState& s = stateFor(e);
    if (!s.navigation) s.navigation = std::make_shared<NavigationModel>();
    auto model = s.navigation;
    // While this is set, destinations and bar settings that come and go inside the levels do not
    // mark the stack for another build. Their effect is picked up further down in this one.
    s.buildingLevels = true;

    struct Level {
        Element* element;
        std::function<void()> pop;
    };
    std::vector<Level> levels;
    std::unordered_set<std::uint64_t> levelIds;
    // A stable environment per level, with the dismiss action that pops it.
    const auto levelEnv = [&](std::uint64_t levelId, std::function<void()> pop) {
        // Notes the levels in use so that the environments of the others can be dropped
        // afterwards. As with sheets, the pop function is replaced behind a shared pointer, and
        // the environment is made anew only when the stack's own one changed.
        levelIds.insert(levelId);
        ElementState::Level& level = s.levels[levelId];
        if (!level.dismissTarget) level.dismissTarget = std::make_shared<std::function<void()>>();
        *level.dismissTarget = std::move(pop);
        if (level.madeFrom != env || !level.env) {
            auto made = std::make_shared<EnvironmentValues>(*env);
            made->dismiss = DismissAction(level.dismissTarget);
            level.env = std::move(made);
            level.madeFrom = env;
        }
        return level.env;
    };

    {
        Children children(*this, e);
        // The root level gets the stack's environment as it is and no pop function, as nothing
        // lies below it.
        levels.push_back({children.add(n.root, mixIdentity(id, slotLevel, 0), env), {}});

        // Pushed values, each built by the destination registered for its type.
        std::size_t built = 0;
        for (std::size_t k = 0; k < model->path.size(); ++k) {
            const std::any& value = model->path[k].value;
            const NavigationDestinationNode* destination = nullptr;
            // Searched anew for each value, because building the level before may have registered
            // more destinations. There is no stop at the first match, so of two destinations for
            // one type the one registered first wins.
            for (auto it = s.destinations.rbegin(); it != s.destinations.rend(); ++it) {
                const auto& d = as<NavigationDestinationNode>(*it);
                if (d.type && *d.type == std::type_index(value.type())) destination = &d;
            }
            if (!destination) break;  // nothing can show it: it and everything above it are dropped
            // Uses the serial of the entry and not its depth, so an entry with another serial at
            // the same depth becomes a new level with new state.
            const std::uint64_t levelId = mixIdentity(id, slotLevel, model->path[k].serial);
            auto pop = [this, weak = std::weak_ptr<NavigationModel>(model), k, id] {
                if (auto m = weak.lock(); m && m->path.size() > k) {
                    // Drops this screen and those above it: with four entries, popping the one at
                    // index 1 leaves one. A second call does nothing, as the path is then no
                    // longer than k.
                    m->path.resize(k);
                    if (Element* stack = lookup(id)) markForRebuild(stack);
                }
            };
            View screen = destination->make(value);
            Element* level = children.add(screen, levelId, levelEnv(levelId, pop));
            levels.push_back({level, pop});
            ++built;
        }
        if (built < model->path.size()) model->path.resize(built);

        // Flag destinations that are presented, above the pushed values.
        std::size_t flag = 0;
        // Works on a copy because building a presented screen may register further destinations.
        for (Element* registered : std::vector<Element*>(s.destinations)) {
            const auto& destination = as<NavigationDestinationNode>(registered);
            if (!destination.isPresented) continue;
            // Counted whether presented or not. The second flag destination has number 1 with the
            // first on or off, so its screen keeps its identity when the first changes.
            const std::size_t f = flag++;
            if (!destination.isPresented->get()) continue;
            const std::uint64_t levelId = mixIdentity(id, slotLevel, keySlot(QString::number(f)));
            auto pop = [b = *destination.isPresented] { b.set(false); };
            View screen = destination.makePresented();
            Element* level = children.add(screen, levelId, levelEnv(levelId, pop));
            levels.push_back({level, pop});
        }
    }
    std::erase_if(s.levels, [&](const auto& entry) { return !levelIds.count(entry.first); });
    s.buildingLevels = false;

    e->selected = int(levels.size()) - 1;
    // The bar shows what the screen on top asks of it: the outermost setting wins.
    Element* top = levels.back().element;
    std::vector<Element*> sources;
    for (Element* bar : s.navigationBars) {
        // Walks up from each setting to see whether it lies in the top screen. Settings of covered
        // levels stay registered but do not count now.
        for (const Element* p = bar; p; p = p->parent)
            if (p == top) {
                sources.push_back(bar);
                break;
            }
    }
    const auto path = [top](const Element* x) {
        std::vector<const Element*> chain;
        for (; x && x != top; x = x->parent) chain.push_back(x);
        std::reverse(chain.begin(), chain.end());
        return chain;
    };
    const auto index = [](const Element* child) {
        const auto& siblings = child->parent->children;
        return std::size_t(std::find(siblings.begin(), siblings.end(), child) - siblings.begin());
    };
    // Brings the settings into tree order, whatever order they were registered in. Two elements
    // are compared where their paths from the top screen first part, by their place among the
    // siblings there; if one path is the start of the other, the shorter comes first.
    std::sort(sources.begin(), sources.end(), [&](const Element* a, const Element* b) {
        const auto pa = path(a), pb = path(b);
        for (std::size_t i = 0; i < std::min(pa.size(), pb.size()); ++i)
            if (pa[i] != pb[i]) return index(pa[i]) < index(pb[i]);
        return pa.size() < pb.size();  // an element before what is inside it
    });
    const NavigationBarPreferences prefs = navigationBarPreferences(sources);
    const std::uint64_t barId = mixIdentity(id, slotBar, 0);
    if (prefs.hidden) {
        if (e->bar) {
            destroy(e->bar);
            e->bar = nullptr;
            // The content gains the room the bar took, so the stack has to be measured again.
            markLayoutChanged(e);
        }
        return;
    }
    // With one level there is nothing to go back to, and the bar gets an empty function.
    std::function<void()> back = levels.size() > 1 ? levels.back().pop : std::function<void()>();
    View bar = navigationBar(prefs, back, *env);
    if (e->bar && e->bar->id == barId && e->bar->kind == bar.kind()) {
        update(e->bar, bar, env);
    } else {
        if (e->bar) destroy(e->bar);
        e->bar = create(bar, e, barId, env);
        markLayoutChanged(e);
    }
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

    std::vector<FlatRow> flat;
    flat.reserve(n.children.size());
    flattenRows(n.children, e->id, flat);

    // Rows keep their elements and heights by identity.
    std::vector<LazyRows::Row> old = std::move(lazy.rows);
    // The old groups are kept until the function ends. Rows are compared by the address of their
    // group's node, and an address freed too early could be reused by a new group and look
    // unchanged.
    const std::vector<View> oldSources = std::move(lazy.sources);
    lazy.rows.clear();
    lazy.rows.reserve(flat.size());
    lazy.sources.clear();
    bool structureChanged = old.size() != flat.size();
    IdentityIndex index;
    const auto oldRow = [&](std::size_t position, std::uint64_t id) -> LazyRows::Row* {
        // Tries the same position first and builds the index only on a miss. Filtering a, b, c
        // down to a, c matches a directly, then misses at position 1 and finds c through the
        // index.
        if (position < old.size() && old[position].id == id) return &old[position];
        structureChanged = true;
        if (!index.built()) index.build(old);
        const auto at = index.find(id);
        return at ? &old[*at] : nullptr;
    };
    const auto oldSource = [&](const LazyRows::Row& row) {
        // The stored source counts from 1, and 0 means that the row was given as a whole view.
        return row.source ? oldSources[row.source - 1].nodePtr().get() : nullptr;
    };
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const FlatRow& f = flat[i];
        // Consecutive rows of one group share an entry, so a group of a thousand rows adds one
        // source.
        if (f.source && (lazy.sources.empty() || lazy.sources.back().nodePtr() != f.source->nodePtr()))
            lazy.sources.push_back(*f.source);
        LazyRows::Row& row = lazy.rows.emplace_back();
        // The index still knows the ids from before the loop, while a row already taken has its id
        // set to 0. The second test therefore stops two rows with the same key from sharing one
        // element.
        if (LazyRows::Row* kept = oldRow(i, f.id); kept && kept->id == f.id) {
            // A row made on demand is stale when its group is new: what it makes may differ.
            const bool sameView = f.view ? kept->view && kept->view->nodePtr() == f.view->nodePtr()
                                         : oldSource(*kept) == f.source->nodePtr().get() && kept->sourceIndex == f.index;
            // Taking the element out of the old row protects it from the loop that destroys the
            // leftovers.
            row.element = std::exchange(kept->element, nullptr);
            row.height = kept->height;
            // Staleness is only noted here and resolved when the row is on or near the screen. It
            // carries over several updates if the row stays away that long.
            row.stale = row.element && (kept->stale || !sameView);
            if (sameView) row.view = std::move(kept->view);
            kept->id = 0;
        }
        row.id = f.id;
        if (f.view) {
            row.view = *f.view;
            // Its key, also when given under modifiers such as appear hooks (what scrolling to a key looks for).
            for (const Node* node = &f.view->node(); node;) {
                if (node->kind == NodeKind::identity) {
                    row.key = static_cast<const IdentityNode*>(node)->key;
                    break;
                }
                const auto* modifier = dynamic_cast<const ModifierNode*>(node);
                node = modifier ? &modifier->content.node() : nullptr;
            }
        } else {
            // The row's group was added as the last source above, so the size is its number
            // counted from 1.
            row.source = std::uint32_t(lazy.sources.size());
            row.sourceIndex = std::uint32_t(f.index);
        }
    }
    for (LazyRows::Row& gone : old)
        if (gone.element) destroy(gone.element);

    // The children are the rows built, in row order.
    lazy.rowOf.clear();
    e->children.clear();
    for (std::size_t i = 0; i < lazy.rows.size(); ++i)
        if (Element* built = lazy.rows[i].element) {
            built->parent = e;
            lazy.rowOf[built] = i;
            e->children.push_back(built);
        }
    // The list holds plain pointers, so elements just destroyed must leave it before anyone
    // follows them.
    std::erase_if(s.placedRows, [&](Element* r) { return !lazy.rowOf.count(r); });
    // Needed when rows were added, removed or moved. If only the content of a row changed,
    // updating that row marks the layout where required.
    if (structureChanged) {
        lazy.resetSums();
        markLayoutChanged(e);
    }
    // The rows on the screen follow now; the others when they come back near it.
    for (std::size_t i = 0; i < lazy.rows.size(); ++i) {
        LazyRows::Row& row = lazy.rows[i];
        if (row.element && row.stale && row.element->placed) {
            update(row.element, lazy.viewOf(i), e->env);
            row.stale = false;
        }
    }
}

// Returns the element of a row, building or updating it first if something is pending. The stack
// must have been through buildLazyRows and the index must be within its rows. An unbuilt row is
// created, a stale one gets its current view, and one with marks is refreshed with what changed
// while it was away.
Element* ViewTree::Impl::ensureRow(Element* stack, std::size_t index, Scope* owner) {
    LazyRows& lazy = *stack->state->lazy;
    LazyRows::Row& row = lazy.rows[index];
    const bool building = row.stale || !row.element ||
                          (row.element->flags & (Element::needsRebuild | Element::scopeDirty | Element::dirtyBelow));
    if (!building) return row.element;
    // Built inside the layout pass as part of the stack's owner: what the row reads, its owner depends on.
    const bool outerBuilding = std::exchange(this->building, true);
    // The owner keeps the dependencies it has and gains those of the row, so nothing has to be
    // read a second time.
    const bool outerFresh = std::exchange(freshScope, false);
    observation::Tracking tracking(owner);
    if (!row.element) {
        Element* built = create(lazy.viewOf(index), stack, row.id, stack->env);
        lazy.rows[index].element = built;
        lazy.rowOf[built] = index;
        auto& children = stack->children;
        // The children stay in row order: with rows 2, 5 and 9 built, row 7 goes between 5 and 9.
        // The comparison looks each child up in rowOf, so the new element must be entered there
        // before anything else searches the list.
        const auto at = std::lower_bound(children.begin(), children.end(), index,
                                         [&](const Element* c, std::size_t i) { return lazy.rowOf.at(c) < i; });
        children.insert(at, built);
    } else if (row.stale) {
        update(row.element, lazy.viewOf(index), stack->env);
    } else {
        refresh(row.element);
    }
    lazy.rows[index].stale = false;
    freshScope = outerFresh;
    this->building = outerBuilding;
    return lazy.rows[index].element;
}

// Lets the components in a row stop following their state while the row is away. They are marked
// as changed instead, since they would miss a change in the meantime, and ensureRow sees those
// marks when the row comes back.
void ViewTree::Impl::suspendRow(Element* row) {
    const auto suspend = [&](const auto& self, Element* e) -> void {
        if (e->kind == NodeKind::component && e->state && e->state->scope) {
            e->state->scope->clearDependencies();
            e->flags |= Element::scopeDirty;
            // Stops at the row itself. Marks further up would make the stack look as if it had
            // work, though the row should wait.
            for (Element* p = e->parent; p && p != row->parent; p = p->parent) p->flags |= Element::dirtyBelow;
        }
        for (Element* c : e->children) self(self, c);
        if (e->bar) self(self, e->bar);
    };
    suspend(suspend, row);
}

void ViewTree::Impl::registerNavigation(Element* e) {
    Element* stack = e->kind == NodeKind::navigationBar ? barOwner(e) : navigationStackAround(e);
    if (!stack) return;
    ElementState& s = stateFor(stack);
    auto& list = e->kind == NodeKind::navigationBar ? s.navigationBars : s.destinations;
    // An element registers again on each rebuild, so it must not be added twice.
    if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
    // Built outside the stack's own build (a screen inside evaluated alone): the stack builds its levels and
    // bar again with what is registered now.
    if (!s.buildingLevels) markForRebuild(stack);
}

void ViewTree::Impl::unregisterNavigation(Element* e) {
    Element* stack = e->kind == NodeKind::navigationBar ? barOwner(e) : navigationStackAround(e);
    if (!stack || !stack->state) return;
    ElementState& s = *stack->state;
    // Removes the element from both lists without asking which one held it, as erasing what is not
    // there does nothing.
    std::erase(s.navigationBars, e);
    std::erase(s.destinations, e);
    if (!s.buildingLevels) markForRebuild(stack);
}

void ViewTree::Impl::openMenu(std::uint64_t id) {
    Element* e = lookup(id);
    if (!e) return;
    // Only sets the flag. The layer is requested when the marked element is built next.
    stateFor(e).menuOpen = true;
    markForRebuild(e);
}

LayerEntry* ViewTree::Impl::layerEntry(std::uint64_t layerId) {
    for (const auto& candidate : layerEntries)
        if (candidate->id == layerId) return candidate.get();
    return nullptr;
}

// Makes or refreshes the one layer a requester may have. Asking with another id withdraws the
// earlier layer first. An entry with the same id keeps its root element and scope, so its content
// is reconciled and not started over.
LayerEntry& ViewTree::Impl::requestLayer(Element* requester, LayerKind kind, std::uint64_t layerId, EnvPtr env,
                                         std::function<View()> make, std::function<void()> dismiss,
                                         std::function<void()> close) {
    ElementState& s = stateFor(requester);
    if (s.layer && *s.layer != layerId) withdrawLayer(requester);
    LayerEntry* entry = layerEntry(layerId);
    if (!entry) {
        layerEntries.push_back(std::make_unique<LayerEntry>());
        entry = layerEntries.back().get();
        entry->id = layerId;
        entry->scope = std::make_unique<Scope>(*this, nullptr);
        // The scope has no element, so this link is how scopeChanged knows which layer to
        // evaluate.
        entry->scope->layer = entry;
    }
    entry->kind = kind;
    entry->requester = requester;
    entry->env = std::move(env);
    entry->make = std::move(make);
    entry->dismiss = std::move(dismiss);
    entry->close = std::move(close);
    // Set on each request, because the make closure is new and may produce other content.
    entry->dirty = true;
    s.layer = layerId;
    return *entry;
}

void ViewTree::Impl::withdrawLayer(Element* requester) {
    if (!requester->state || !requester->state->layer) return;
    // The requester's link is cleared first, so a second call during the teardown returns at once.
    const std::uint64_t layerId = *std::exchange(requester->state->layer, std::nullopt);
    for (auto it = layerEntries.begin(); it != layerEntries.end(); ++it) {
        if ((*it)->id != layerId) continue;
        // The entry leaves the list before its tree is destroyed. A sheet may itself have
        // presented an alert, and destroying the sheet withdraws that layer from the same list,
        // which would invalidate the iterator.
        std::unique_ptr<LayerEntry> entry = std::move(*it);
        layerEntries.erase(it);
        if (entry->root) destroy(entry->root);
        break;
    }
}

void ViewTree::Impl::syncFocus() {
    // Focus follows the focus flags of the fields that have one.
    std::optional<std::uint64_t> flagged;
    const Element* focusedElement = nullptr;
    for (const Element* e : textFieldElements) {
        if (focused && e->id == *focused) focusedElement = e;
        // If several fields ask for the focus, the last one in the list gets it.
        if (e->state && e->state->focusRequested.value_or(false)) flagged = e->id;
    }
    // Without a request, the focus is dropped when the focused field is gone or its binding says
    // false. A field without a binding keeps the focus it was given by a tap.
    if (flagged) focused = flagged;
    else if (focused && (!focusedElement || (focusedElement->state && focusedElement->state->focusRequested &&
                                             !*focusedElement->state->focusRequested)))
        focused.reset();
}

ViewTree::Impl::~Impl() {
    // Running view tasks end with the tree; presentations go before what presents them.
    building = true;
    // Each entry is taken out before it is destroyed, because destroying its tree may withdraw
    // further layers from the list. The loop looks at the list again each time and so copes with
    // that.
    while (!layerEntries.empty()) {
        std::unique_ptr<LayerEntry> entry = std::move(layerEntries.back());
        layerEntries.pop_back();
        if (entry->root) destroy(entry->root);
    }
    if (rootElement) destroy(std::exchange(rootElement, nullptr));
}

// ---- hooks after layout ----

void ViewTree::Impl::runLifecycle() {
    // Actions are queued here and not run, so that they cannot change the tree while the hooks are
    // walked. flushDeferred runs them.
    for (Element* e : std::vector<Element*>(hookElements)) {
        const auto& n = as<LifecycleNode>(e);
        ElementState& s = stateFor(e);
        switch (n.lifecycle) {
        case LifecycleKind::appear:
            // Fires on the step from hidden to visible. Hidden, visible, visible, hidden, visible
            // queues the action twice, at the second and the fifth.
            if (e->visible && !s.appeared && n.action) deferred.push_back(n.action);
            s.appeared = e->visible;
            break;
        case LifecycleKind::disappear:
            // Covers an element that leaves the screen but stays in the tree, such as one in a tab
            // no longer shown. One that is removed is handled in destroy.
            if (!e->visible && s.appeared && n.action) deferred.push_back(n.action);
            s.appeared = e->visible;
            break;
        case LifecycleKind::task: {
            // A changed key cancels the task, and as taskRunning is then false the next condition
            // starts a new one in the same pass. The end of a task does not reset the flag, so a
            // finished task is not started again until the element is hidden or the key changes.
            const bool keyChanged = s.taskRunning && !n.equal(s.taskKey, n.value);
            if (s.taskRunning && (!e->visible || keyChanged)) {
                s.task.cancel();
                s.taskRunning = false;
            }
            // Without a current executor nothing is started and the flag stays false, so the next
            // pass tries again.
            if (e->visible && !s.taskRunning && n.makeTask && rt::hasCurrentExecutor()) {
                // The function may be a coroutine lambda whose frame reads its captures from the closure:
                // keep the closure until the task ends, whatever rebuilds do to the node that held it.
                auto maker = std::make_shared<std::function<rt::Task<void>()>>(n.makeTask);
                s.task = rt::spawn((*maker)());
                s.task.whenDone([maker] {});
                s.taskKey = n.value;
                s.taskRunning = true;
            }
            s.appeared = e->visible;
            break;
        }
        case LifecycleKind::change:
            break;
        }
    }
}

void ViewTree::Impl::flushDeferred() {
    // Hooks may add hooks (a binding write that runs an action): run until none is left.
    for (int round = 0; round < 8 && !deferred.empty(); ++round) {
        // The queue is moved out first because an action may append to it while the batch runs.
        // Whatever is left after eight rounds stays queued for the next call.
        auto batch = std::move(deferred);
        deferred.clear();
        for (auto& fn : batch) fn();
    }
}

}  // namespace ui
