// Peak memory while a service answers with one enormous response header. The server streams the header from
// a thread of its own in small writes, so whatever the peak grows by is the client's.
#include <benchmark/benchmark.h>

#include <QUrl>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/net/curl_transport.h"
#include "platform/runtime/run_sync.h"
#include "qt_loop.h"
#include "support/raw_http_server.h"

namespace {

// Kilobytes from /proc/self/status ("VmHWM" is the peak resident size, "VmRSS" the current one).
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_FourHundredMegabyteHeader(benchmark::State& state) {
    const benchsupport::QtLoop loop;
    for (auto _ : state) {
        net::CurlTransport transport(net::TrustConfiguration{});
        // "X-Big: " and 400 MB of "a", then the end of the header and a two-byte body.
        testsupport::RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Big: ",
                                          std::string(64 * 1024, 'a'), 6400, "\r\nContent-Length: 2\r\n\r\n{}");
        net::HTTPRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(server.port()));
        request.timeout = std::chrono::minutes(5);
        resetPeak();
        const long before = statusKilobytes("VmRSS");
        const net::TransportResult result = rt::runInEventLoop(transport.send(request), std::chrono::minutes(5));
        const long peak = statusKilobytes("VmHWM");
        state.counters["peak_growth_MB"] = double(peak - before) / 1024.0;
        state.counters["answered"] = result.has_value() ? 1 : 0;
        state.counters["header_MB_sent"] = double(server.sent()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_FourHundredMegabyteHeader)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
