// The frame pumps the transfer manager twice per frame: idle, the pump must return before
// it reaches libcurl. Side by side: asking libcurl's multi handle every time.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "shell/web/HttpTransferManager.h"

static void BM_PumpIdle(benchmark::State& state)
{
    HttpTransferManager::Startup();
    for (auto _ : state)
        benchmark::DoNotOptimize(HttpTransferManager::Pump());
    HttpTransferManager::Shutdown();
}
BENCHMARK(BM_PumpIdle);

static void BM_CurlMultiPerformIdle(benchmark::State& state)
{
    curl_global_init(CURL_GLOBAL_ALL);
    CURLM* multi = curl_multi_init();
    int running = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(curl_multi_perform(multi, &running));
    curl_multi_cleanup(multi);
    curl_global_cleanup();
}
BENCHMARK(BM_CurlMultiPerformIdle);
