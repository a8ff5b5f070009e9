#include "platform/links/single_instance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using links::SingleInstance;

namespace {

// The first instance lives in the test process; later starts are child processes, as on the desktop.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        first.onURL = [this](QString url) { received.append(url); };
        first.onActivated = [this] { ++activations; };
    }
    void TearDown() override {
        if (listener.state() != QProcess::NotRunning) {
            listener.kill();
            listener.waitForFinished();
        }
    }

    // Runs a second start with these arguments while this process keeps serving; returns its exit code.
    int secondStart(const QStringList& arguments) {
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(QD_SINGLE_INSTANCE_PROBE), QStringList{"hand-off", name} + arguments);
        if (!finished.wait(10000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "second start did not finish";
            return -1;
        }
        return process.exitCode();
    }

    // Another process that listens on the name, as a running (or later crashed) first instance.
    void startListenerProcess() {
        listener.start(QStringLiteral(QD_SINGLE_INSTANCE_PROBE), QStringList{"listen", name});
        ASSERT_TRUE(listener.waitForReadyRead(10000));
        ASSERT_EQ(listener.readLine().trimmed(), "listening");
    }

    QTemporaryDir dir;
    const QString name = dir.filePath("instance");
    SingleInstance first{name};
    QStringList received;
    int activations = 0;
    QProcess listener;
};

}  // namespace

TEST_F(SingleInstanceTest, ASecondStartHandsItsLinksToTheRunningInstance) {
    ASSERT_TRUE(first.listen());
    const QString orderLink = "quenderhofs-order://checkout/return?result=paid&order=QD-0123456789ABCDEF0123";
    const QString webLink = "https://deli.example/app/menu/r%C3%BCben?x=1#frag";  // passed on untouched

    EXPECT_EQ(secondStart({"--verbose", orderLink, "/tmp/notes.txt", webLink, "http://deli.example/app/visit"}), 0);
    EXPECT_EQ(received, (QStringList{orderLink, webLink}));
    EXPECT_EQ(activations, 1);

    // A start without links still goes to the running instance (which comes forward) rather than running twice.
    EXPECT_EQ(secondStart({}), 0);
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(activations, 2);
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceTheHandOffFailsAtOnce) {
    SingleInstance second(name);
    EXPECT_FALSE(second.handOff({"quenderhofs-order://saved"}));
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceIsRecovered) {
    startListenerProcess();
    listener.kill();  // SIGKILL: no chance to remove its socket
    listener.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(name));

    SingleInstance second(name);
    EXPECT_FALSE(second.handOff({"quenderhofs-order://saved"}));
    ASSERT_TRUE(first.listen());
    EXPECT_EQ(secondStart({"quenderhofs-order://saved"}), 0);
    EXPECT_EQ(received, QStringList{"quenderhofs-order://saved"});
}

TEST_F(SingleInstanceTest, ALiveInstanceIsNeverDisplaced) {
    startListenerProcess();
    EXPECT_FALSE(first.listen());
    EXPECT_TRUE(first.handOff({"quenderhofs-order://visit"}));
}

// A hand-off frame as a second start would write it.
QByteArray frame(const QByteArray& payload, quint32 claimedLength) {
    char length[4];
    qToBigEndian(claimedLength, length);
    return QByteArray("QDL1") + QByteArray(length, 4) + payload;
}

// Sends raw bytes as a peer would and waits until the instance hangs up.
void sendRaw(const QString& name, const QByteArray& bytes) {
    QLocalSocket peer;
    peer.connectToServer(name);
    ASSERT_TRUE(peer.waitForConnected(1000));
    QSignalSpy closed(&peer, &QLocalSocket::disconnected);
    peer.write(bytes);
    ASSERT_TRUE(closed.wait(2000));
}

// Whatever connects gets nothing delivered unless it speaks the hand-off; the instance keeps serving.
TEST_F(SingleInstanceTest, MalformedPeersAreDroppedAndNothingIsDelivered) {
    ASSERT_TRUE(first.listen());
    sendRaw(name, "GET / HTTP/1.1\r\n\r\n");
    sendRaw(name, frame({}, 0x7fffffff));  // a length it will not wait for
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(activations, 0);

    EXPECT_EQ(secondStart({"https://deli.example/app/saved"}), 0);
    EXPECT_EQ(received, QStringList{"https://deli.example/app/saved"});
}

// The peer is only another process, so what it sends is checked again rather than trusted.
TEST_F(SingleInstanceTest, TheRunningInstanceFiltersWhatItIsHanded) {
    ASSERT_TRUE(first.listen());
    const QByteArray payload = QByteArray("file:///etc/passwd") + '\0' + "quenderhofs-order://saved" + '\0' +
                               "--exec=rm" + '\0';
    sendRaw(name, frame(payload, quint32(payload.size())));
    EXPECT_EQ(received, QStringList{"quenderhofs-order://saved"});
    EXPECT_EQ(activations, 1);
}
