#include "platform/observation/observable.h"

#include <algorithm>

namespace observation {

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
    // A listener may subscribe or unsubscribe while we call it: call a copy.
    auto keep = listeners_;
    std::vector<std::shared_ptr<std::function<void()>>> fns;
    fns.reserve(keep->entries.size());
    for (auto& e : keep->entries) fns.push_back(e.fn);
    for (auto& fn : fns) (*fn)();
}

}  // namespace observation
