#include "platform/links/single_instance.h"

#include "platform/links/app_link_arguments.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace links {
namespace {

// A hand-off: magic, payload length (big-endian), then the links in UTF-8, each followed by a NUL (which no
// command-line argument can contain). The running instance answers one acknowledgement byte.
constexpr char kMagic[4] = {'Q', 'D', 'L', '1'};
constexpr qsizetype kHeaderSize = 8;
constexpr quint32 kMaxPayload = 1024 * 1024;
constexpr char kAck = '\x06';
// A peer that connects and then says nothing is dropped after this long.
constexpr int kPeerTimeoutMs = 5000;

QByteArray encodeHandOff(const QStringList& links) {
    QByteArray payload;
    for (const QString& link : links) {
        const QByteArray utf8 = link.toUtf8() + '\0';
        if (payload.size() + utf8.size() > qsizetype(kMaxPayload)) break;  // the rest would not be taken anyway
        payload += utf8;
    }
    QByteArray message(kMagic, sizeof kMagic);
    char length[4];
    qToBigEndian(quint32(payload.size()), length);
    message.append(length, sizeof length);
    return message + payload;
}

// Where the socket file lives: a bare name goes to the temporary folder, as QLocalServer puts it.
QString socketPath(const QString& serverName) {
    return serverName.contains(u'/') ? serverName : QDir(QDir::tempPath()).filePath(serverName);
}

std::unique_ptr<QLockFile> instanceLock(const QString& serverName) {
    auto lock = std::make_unique<QLockFile>(socketPath(serverName) + QStringLiteral(".lock"));
    // Only a dead owner makes the lock stale, never its age: an instance may run for days.
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

QString SingleInstance::defaultServerName() {
    // The runtime folder is private to the user, so nobody else can sit on the name or read the links.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath("quenderhofs-deli.instance");
    return QStringLiteral("quenderhofs-deli-%1").arg(::getuid());
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent),
      serverName_(std::move(serverName)),
      server_(new QLocalServer(this)),
      lock_(instanceLock(serverName_)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const { return server_->isListening(); }

bool SingleInstance::listen() {
    if (server_->isListening()) return true;
    // The lock decides which process is the instance. The socket alone cannot: with access options set, Qt
    // binds elsewhere and renames over the name, which would silently displace a live instance.
    if (!lock_->tryLock(0)) return false;
    // We hold the lock, so any socket still on the name was left by an instance that crashed.
    QLocalServer::removeServer(serverName_);
    if (server_->listen(serverName_)) return true;
    lock_->unlock();
    return false;
}

bool SingleInstance::handOff(const QStringList& arguments, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(deadline.remainingTime())) return false;
    socket.write(encodeHandOff(appLinkArguments(arguments)));
    socket.flush();
    // Only the acknowledgement means the links arrived; without it the caller must not exit and lose them.
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(deadline.remainingTime())) return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAck;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOff(socket); });
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) readHandOff(socket);
    }
}

void SingleInstance::readHandOff(QLocalSocket* socket) {
    // One hand-off per connection; anything after it is ignored.
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesAvailable() < kHeaderSize) return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData() + sizeof kMagic);
    if (!header.startsWith(QByteArray(kMagic, sizeof kMagic)) || length > kMaxPayload) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + qsizetype(length)) return;
    socket->skip(kHeaderSize);
    const QByteArray payload = socket->read(length);

    socket->putChar(kAck);
    socket->flush();
    socket->disconnectFromServer();

    // The peer is just another process of this user, but its words are still only data: check them again.
    QStringList links;
    for (const QByteArray& piece : payload.split('\0')) {
        if (!piece.isEmpty()) links.append(QString::fromUtf8(piece));
    }
    if (onActivated) onActivated();
    for (const QString& link : appLinkArguments(links)) {
        if (onURL) onURL(link);
    }
}

}  // namespace links
