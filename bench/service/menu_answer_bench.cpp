// Reading a 1 MB menu answer of the ordering service (parse, decode, map and validate every item) against a
// bare parse of the same bytes. The answer is the shipped catalogue's items repeated under fresh ids.
#include <benchmark/benchmark.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "service/api_client.h"
#include "service/wire/menu_records.h"

namespace {

const QByteArray& menuAnswer() {
    static const QByteArray answer = [] {
        QFile file(QStringLiteral(QD_CATALOGUE_PATH));
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        const auto catalogue = nlohmann::json::parse(file.readAll().toStdString());
        nlohmann::json items = nlohmann::json::array();
        std::size_t size = 0;
        for (int copy = 0; size < 1'000'000; ++copy) {
            for (auto item : catalogue["items"]) {
                item["id"] = item["id"].get<std::string>() + "-" + std::to_string(copy);
                item["sold_out"] = false;
                size += item.dump().size();
                items.push_back(std::move(item));
            }
        }
        const nlohmann::json menu{
            {"revision", "r1"},
            {"ordering", {{"accepting_orders", true}, {"checkout_enabled", true}, {"open_now", true}, {"prep_minutes", 15}}},
            {"items", items}};
        return QByteArray::fromStdString(menu.dump());
    }();
    return answer;
}

// Answers at once with the same body, so only the client's own work is measured.
class InstantTransport final : public net::Transport {
public:
    rt::Task<net::TransportResult> send(net::HTTPRequest) override { co_return net::HTTPResponse{200, menuAnswer(), {}}; }
};

void BM_BareParse(benchmark::State& state) {
    const QByteArray& bytes = menuAnswer();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}

void BM_FetchMenu(benchmark::State& state) {
    InstantTransport transport;
    const APIClient client(QStringLiteral("https://deli.example"), std::nullopt, &transport);
    rt::ManualExecutor executor;
    if (!rt::runSync(executor, client.fetchMenu())) {
        state.SkipWithError("the generated menu answer is refused");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(rt::runSync(executor, client.fetchMenu()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * menuAnswer().size());
}

}  // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchMenu)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
