// Fifty small requests one after another to the loopback ordering service, as the refreshes and polls send them:
// the time for all fifty and the TLS handshakes the service completed for them.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "loopback_service/loopback_service.h"
#include "platform/net/curl_transport.h"
#include "platform/runtime/run_sync.h"
#include "qt_loop.h"

namespace {

constexpr int requestsPerRun = 50;

// A certificate authority and a server certificate for 127.0.0.1, made for this run only.
struct RunPKI {
    QTemporaryDir folder;
    bool made = false;
    RunPKI() {
        made = folder.isValid() &&
               QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QD_MAKE_PKI_SCRIPT), folder.path()}) == 0;
    }
    QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

void BM_FiftySequentialRequests(benchmark::State& state) {
    const benchsupport::QtLoop loop;
    RunPKI pki;
    if (!pki.made) {
        state.SkipWithError("cannot make the run's certificates");
        return;
    }
    loopback::LoopbackService service(
        {pki.file("server.pem").toStdString(), pki.file("server.key").toStdString(), "127.0.0.1", 0});
    if (!service.start()) {
        state.SkipWithError("the loopback service did not start");
        return;
    }
    net::HTTPRequest request;
    request.url = QUrl(QString::fromStdString(service.apiBaseURL() + "/config"));
    request.headers = {{"Accept", "application/json"}};
    request.timeout = std::chrono::seconds(10);
    const net::TrustConfiguration trust{QSslCertificate::fromPath(pki.file("ca.pem")), true};

    for (auto _ : state) {
        net::CurlTransport transport(trust);
        const long long handshakesBefore = service.handshakes();
        int answered = 0;
        for (int i = 0; i < requestsPerRun; ++i) {
            const net::TransportResult result = rt::runInEventLoop(transport.send(request), std::chrono::seconds(10));
            if (result && result->status == 200) ++answered;
        }
        state.counters["handshakes"] = double(service.handshakes() - handshakesBefore);
        state.counters["answered"] = answered;
    }
}
BENCHMARK(BM_FiftySequentialRequests)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
