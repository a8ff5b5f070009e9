// The command-line loopback service, as a local run starts it: its own process on a given port.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSslCertificate>
#include <QTcpServer>

#include "platform/net/curl_transport.h"
#include "platform/runtime/run_sync.h"
#include "service/api_client.h"
#include "service/wire/menu_records.h"
#include "service_test_support.h"
#include "support/test_data.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

TEST(LoopbackProgram, ServesOnTheGivenPortUntilTerminated) {
    // Listening without naming a port lets the system choose a free one. The probe is closed
    // before the program starts, so that the program can bind the same port.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    QProcess program;
    program.start(QStringLiteral(QD_LOOPBACK_SERVICE_PROGRAM),
                  {u"--port"_s, QString::number(port), u"--cert"_s, testsupport::pkiFile("server.pem"), u"--key"_s,
                   testsupport::pkiFile("server.key")});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Waiting for the first output keeps the client from connecting before the program has
    // announced its address.
    ASSERT_TRUE(program.waitForReadyRead(5000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.readAllStandardOutput().trimmed(),
              QByteArray("Serving the ordering service at https://127.0.0.1:") + QByteArray::number(port) + "/api");

    {
        // The inner block ends the client and then its transport before the program is told to
        // stop. The transport is declared first because the client keeps a pointer to it.
        net::CurlTransport transport{{QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true}};
        const APIClient client(u"https://127.0.0.1:%1"_s.arg(port), std::nullopt, &transport);
        const auto config = rt::runInEventLoop(client.fetchConfiguration(), 10s);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->menuRevision, u"menu-1"_s);
    }

    // On Unix this sends SIGTERM. A process killed by the signal would be reported as a crash, so
    // a normal exit with code 0 shows that the program handles it and shuts down by itself.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(LoopbackProgram, RefusesToStartWithoutItsCertificate) {
    QProcess program;
    // A port alone is not enough: without certificate and key the program prints its usage and
    // exits with code 2 instead of serving.
    program.start(QStringLiteral(QD_LOOPBACK_SERVICE_PROGRAM), {u"--port"_s, u"8443"_s});
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().startsWith("usage: "));
}

TEST(LoopbackProgram, RefusesHoursAndKitchenStepsItCannotKeep) {
    // The bad values are a window over midnight, hours without minutes, a negative step and a step
    // with a unit.
    for (const QStringList& bad : {QStringList{u"--hours"_s, u"22:00-07:00"_s}, QStringList{u"--hours"_s, u"7-22"_s},
                                   QStringList{u"--kitchen-step"_s, u"-1"_s}, QStringList{u"--kitchen-step"_s, u"20s"_s}}) {
        QProcess program;
        // Port, certificate and key are all given, so the appended option is the only reason left
        // for a refusal.
        program.start(QStringLiteral(QD_LOOPBACK_SERVICE_PROGRAM),
                      QStringList{u"--port"_s, u"8443"_s, u"--cert"_s, testsupport::pkiFile("server.pem"), u"--key"_s,
                                  testsupport::pkiFile("server.key")} + bad);
        // A program that accepted the value would go on serving, and this wait would fail after
        // five seconds.
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(program.readAllStandardError().startsWith("usage: "));
    }
}

}  // namespace
