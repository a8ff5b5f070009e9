#pragma once
#include <QSet>
#include <QString>
#include <memory>

#include "platform/observation/observable.h"

// Overlap guards of the store's refreshes: the flag (or the id in the set) is held for the guard's lifetime and
// released on every path out of the operation, cancellation included. A task frame destroyed after the store
// is gone (the executor tearing down suspended work) must not touch it, so each guard watches the store's life.
class OverlapGuard {
public:
    OverlapGuard(observation::Published<bool>& flag, std::weak_ptr<void> storeLife) : flag_(&flag), life_(std::move(storeLife)) {
        flag_->set(true);
    }
    ~OverlapGuard() {
        if (!life_.expired()) flag_->set(false);
    }
    OverlapGuard(const OverlapGuard&) = delete;
    OverlapGuard& operator=(const OverlapGuard&) = delete;

private:
    observation::Published<bool>* flag_;
    std::weak_ptr<void> life_;
};

class IDOverlapGuard {
public:
    IDOverlapGuard(observation::Published<QSet<QString>>& ids, QString id, std::weak_ptr<void> storeLife)
        : ids_(&ids), id_(std::move(id)), life_(std::move(storeLife)) {
        ids_->modify([&](QSet<QString>& set) { set.insert(id_); });
    }
    ~IDOverlapGuard() {
        if (!life_.expired()) ids_->modify([&](QSet<QString>& set) { set.remove(id_); });
    }
    IDOverlapGuard(const IDOverlapGuard&) = delete;
    IDOverlapGuard& operator=(const IDOverlapGuard&) = delete;

private:
    observation::Published<QSet<QString>>* ids_;
    QString id_;
    std::weak_ptr<void> life_;
};
