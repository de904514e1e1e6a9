// One frame of the shell with every neighbouring service doing nothing (headless window and
// render devices, no sleep in the frame-rate limiter): the shell's own cost per frame,
// against the bare sequence of the services' per-frame calls it makes (the floor).
#include <benchmark/benchmark.h>

#include "core/log/LogSystem.h"
#include "game/client/app/gmClient.h"
#include "shell/client/ClientServices.h"
#include "shell/device/Device_WIN32.h"
#include "support/TempHome.h"

namespace {

bool NoSleep(std::uint32_t)
{
    return false;
}

void BM_ClientUseTime(benchmark::State& state)
{
    // The user's folders point into a private temporary folder (below TMPDIR), so the
    // preferences written at shutdown go nowhere that matters; it is removed afterwards.
    testsupport::TempHome home;
    LogSystem::CreateEmpty();
    Device_WIN32::SetSleepFunctionForTesting(&NoSleep);
    auto* client = new gmClient();
    const char* argv[] = {"qorin", "-account", "a", "-host", "h", "-headless"};
    client->ParseCommandLine(argv, 6, true);
    if (!client->Initialize()) {
        state.SkipWithError("start-up failed");
        client->Shutdown();
        client->Release();
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(client->UseTime());
    client->Shutdown();
    client->Release();
    Device_WIN32::SetSleepFunctionForTesting(nullptr);
    LogSystem::Destroy();
}
BENCHMARK(BM_ClientUseTime);

void BM_ServiceCallsAlone(benchmark::State& state)
{
    ClientServices& services = GetDefaultClientServices();
    for (auto _ : state) {
        services.SupportTicketFrameStep();
        services.DataFileCacheFrameStep();
        services.UpdateUserInterface();
        services.UpdateWorld();
        services.RenderFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ServiceCallsAlone);

} // namespace
