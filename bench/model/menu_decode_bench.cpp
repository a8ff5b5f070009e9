// Decoding a 1 MB menu document against a bare parse of the same bytes. The document is the shipped
// catalogue's items repeated under fresh ids until it passes 1 MB.
#include <benchmark/benchmark.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "model/menu/bundled_menu.h"
#include "platform/json/parse.h"

namespace {

const std::string& menuDocument() {
    static const std::string document = [] {
        QFile file(QStringLiteral(QD_CATALOGUE_PATH));
        if (!file.open(QIODevice::ReadOnly)) return std::string();
        const auto catalogue = nlohmann::json::parse(file.readAll().toStdString());
        nlohmann::json items = nlohmann::json::array();
        std::size_t size = 0;
        for (int copy = 0; size < 1'000'000; ++copy) {
            for (auto item : catalogue["items"]) {
                item["id"] = item["id"].get<std::string>() + "-" + std::to_string(copy);
                size += item.dump().size();
                items.push_back(std::move(item));
            }
        }
        return nlohmann::json{{"items", items}}.dump();
    }();
    return document;
}

void BM_BareParse(benchmark::State& state) {
    const std::string& bytes = menuDocument();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The strict parse alone (first of repeated keys kept), to show how the decode's time divides.
void BM_StrictParse(benchmark::State& state) {
    const std::string& bytes = menuDocument();
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(std::string_view(bytes)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_MenuDecode(benchmark::State& state) {
    const std::string& bytes = menuDocument();
    if (!BundledMenu::loadItems(QByteArrayView(bytes))) {
        state.SkipWithError("the generated menu does not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(BundledMenu::loadItems(QByteArrayView(bytes)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuDecode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
