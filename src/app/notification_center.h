#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/observation/observable.h"

// A notification inside the app: a name and an optional object (an invalid QVariant when there is none).
struct AppNotification {
    QString name;
    QVariant object;
};

// The app's notification centre: posts by name reach every observer of that name at once, on the posting
// (main) thread, in the order the observers were added. Main thread only.
class NotificationCenter {
public:
    using Observer = std::function<void(const AppNotification&)>;

    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The observer stays registered for as long as the subscription lives.
    [[nodiscard]] observation::Subscription addObserver(QString name, Observer observer);
    void post(const QString& name, QVariant object = {});

private:
    struct Entry {
        std::uint64_t id;
        QString name;
        std::shared_ptr<Observer> observer;
    };
    struct Registry {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
    };
    std::shared_ptr<Registry> registry_;
};
