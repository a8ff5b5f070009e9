#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class QLocalSocket;

namespace links {

// Keeps the app to one process per user, so that an app link opened from the browser reaches the running app.
// The desktop starts "quenderhofs-deli URL" for a link; that process hands the URL to the running instance over a
// local socket and exits. Typical start:
//
//   SingleInstance instance;
//   if (instance.handOff(arguments)) return 0;                            // an instance took them
//   if (!instance.listen() && instance.handOff(arguments)) return 0;      // lost a race with another start
//
// Main thread only.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The per-user socket: in the private runtime folder when there is one.
    static QString defaultServerName();

    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& serverName() const { return serverName_; }

    // Become the instance that takes hand-offs. A socket and lock left behind by a crashed instance are
    // removed; a live instance is never displaced (false).
    bool listen();
    bool isListening() const;

    // Pass the app links among these arguments (see appLinkArguments) to the running instance. True when one
    // took them, even none: the caller should exit then. False when no instance answered within the time-out.
    // Blocks: meant for start-up, before the event loop runs.
    bool handOff(const QStringList& arguments, int timeoutMs = 2000);

    // Each app link handed over, in order.
    std::function<void(QString url)> onURL;
    // Every hand-off, with or without links: another start of the app, so the window should come forward.
    std::function<void()> onActivated;

private:
    void acceptConnections();
    void readHandOff(QLocalSocket* socket);

    QString serverName_;
    QLocalServer* server_;
    std::unique_ptr<QLockFile> lock_;  // held while listening
};

}  // namespace links
