#include "platform/observation/observable.h"

#include <algorithm>

namespace observation {

// One read: a dependent on a source's list (doubly linked, so either side can drop it at once) and on the
// dependent's own list. Links are recycled through a free list: views make and drop thousands per update.
struct Link {
    const Source* source = nullptr;
    Dependent* dependent = nullptr;
    Link* prevInSource = nullptr;
    Link* nextInSource = nullptr;
    Link* nextInDependent = nullptr;
};

namespace {

thread_local Dependent* current = nullptr;

struct LinkPool {
    std::vector<std::unique_ptr<Link[]>> blocks;
    Link* free = nullptr;
    Link* take() {
        if (!free) {
            constexpr std::size_t kBlock = 256;
            blocks.push_back(std::make_unique<Link[]>(kBlock));
            for (std::size_t i = 0; i < kBlock; ++i) {
                blocks.back()[i].nextInDependent = free;
                free = &blocks.back()[i];
            }
        }
        Link* link = free;
        free = link->nextInDependent;
        *link = Link{};
        return link;
    }
    void give(Link* link) {
        link->source = nullptr;
        link->dependent = nullptr;
        link->nextInDependent = free;
        free = link;
    }
};

LinkPool& pool() {
    static LinkPool instance;
    return instance;
}

}  // namespace

// ---- Source ----

Source::~Source() {
    // Dependents keep their links; they only lose this source.
    for (Link* link = head_; link; link = link->nextInSource) link->source = nullptr;
}

void Source::recordRead() const {
    Dependent* d = current;
    if (!d) return;
    // A body reads the same value again and again: the newest link is checked first.
    if (head_ && head_->dependent == d) return;
    if (d->links_ && d->links_->source == this) return;
    Link* link = pool().take();
    link->source = this;
    link->dependent = d;
    link->nextInSource = head_;
    if (head_) head_->prevInSource = link;
    head_ = link;
    link->nextInDependent = d->links_;
    d->links_ = link;
}

void Source::changed() {
    if (!head_) return;
    // A dependent only takes note, but collect first all the same: one may be told twice (two links).
    std::vector<Dependent*> told;
    for (Link* link = head_; link; link = link->nextInSource) told.push_back(link->dependent);
    for (Dependent* d : told) d->dependencyChanged();
}

// ---- Dependent ----

Dependent::~Dependent() { clearDependencies(); }

void Dependent::clearDependencies() {
    Link* link = links_;
    links_ = nullptr;
    while (link) {
        Link* next = link->nextInDependent;
        if (link->source) {
            if (link->prevInSource) link->prevInSource->nextInSource = link->nextInSource;
            else link->source->head_ = link->nextInSource;
            if (link->nextInSource) link->nextInSource->prevInSource = link->prevInSource;
        }
        pool().give(link);
        link = next;
    }
}

std::size_t Dependent::dependencyCount() const {
    std::size_t n = 0;
    for (Link* link = links_; link; link = link->nextInDependent) ++n;
    return n;
}

// ---- Tracking ----

Tracking::Tracking(Dependent* dependent) : previous_(current) { current = dependent; }
Tracking::~Tracking() { current = previous_; }

bool isTracking() { return current != nullptr; }

// ---- ObservableObject ----

struct ObservableObject::Listeners {
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
};

ObservableObject::ObservableObject() : listeners_(std::make_shared<Listeners>()) {}
ObservableObject::~ObservableObject() = default;

Subscription ObservableObject::subscribe(std::function<void()> listener) const {
    const auto id = listeners_->nextId++;
    listeners_->entries.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
    std::weak_ptr<Listeners> weak = listeners_;
    return Subscription([weak, id] {
        if (auto l = weak.lock())
            std::erase_if(l->entries, [id](const Listeners::Entry& e) { return e.id == id; });
    });
}

void ObservableObject::publishChange() const {
    for (Source* value : std::vector<Source*>(values_)) value->changed();
    notifySubscribers();
}

void ObservableObject::notifySubscribers() const {
    changed_ = true;
    if (listeners_->entries.empty()) return;
    // A listener may subscribe or unsubscribe while we call it: call a copy.
    auto keep = listeners_;
    std::vector<std::shared_ptr<std::function<void()>>> fns;
    fns.reserve(keep->entries.size());
    for (auto& e : keep->entries) fns.push_back(e.fn);
    for (auto& fn : fns) (*fn)();
}

void ObservableObject::removeValue(Source* source) const { std::erase(values_, source); }

}  // namespace observation
