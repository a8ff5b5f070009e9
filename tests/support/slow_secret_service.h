#pragma once
// A Secret Service that answers late: it owns a bus name of its own on the session bus and passes every call on to
// the real one (org.freedesktop.secrets, the test session's gnome-keyring), holding the calls that read or change
// items (SearchItems, GetSecrets, CreateItem, GetSecret, Delete) for a set time before they go on. Point the app's
// keychain at it with SECRET_SERVICE_BUS_NAME=busName() before its first use. It runs on the test's own event loop,
// as a keyring process would answer whenever it gets to it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <chrono>
#include <functional>

namespace testsupport {

class SlowSecretService final : public QDBusVirtualObject {
    Q_OBJECT

public:
    // A held call as it is answered: its method, and for a CreateItem the account it writes.
    struct Answered {
        QString member;
        QString account;
    };

    explicit SlowSecretService(std::chrono::milliseconds delay);
    ~SlowSecretService() override;

    // Takes the bus name and the object paths; false when either cannot be had.
    bool start();
    QString busName() const { return busName_; }
    // Calls received and not yet answered.
    int waiting() const { return waiting_; }
    // Runs as each held call's answer is sent back, before the caller can see it.
    std::function<void(const Answered&)> onAnswered;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void forward(const QDBusMessage& message, bool held);

    std::chrono::milliseconds delay_;
    QDBusConnection connection_;
    QString busName_;
    int waiting_ = 0;
};

}  // namespace testsupport
