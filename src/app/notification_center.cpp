#include "app/notification_center.h"

#include <algorithm>

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

observation::Subscription NotificationCenter::addObserver(QString name, Observer observer) {
    const std::uint64_t id = registry_->nextId++;
    registry_->entries.push_back(Entry{id, std::move(name), std::make_shared<Observer>(std::move(observer))});
    // The subscription may outlive the centre.
    return observation::Subscription([weak = std::weak_ptr<Registry>(registry_), id] {
        if (auto registry = weak.lock())
            std::erase_if(registry->entries, [id](const Entry& e) { return e.id == id; });
    });
}

void NotificationCenter::post(const QString& name, QVariant object) {
    // Observers may add or remove observers while they run: deliver to those registered at the post.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> targets;
    for (const Entry& e : registry_->entries)
        if (e.name == name) targets.emplace_back(e.id, e.observer);
    const AppNotification notification{name, std::move(object)};
    for (const auto& target : targets) {
        const std::uint64_t id = target.first;
        const bool stillRegistered = std::any_of(registry_->entries.begin(), registry_->entries.end(),
                                                 [id](const Entry& e) { return e.id == id; });
        if (stillRegistered) (*target.second)(notification);
    }
}
