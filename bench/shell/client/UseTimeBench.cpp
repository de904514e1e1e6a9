// One frame of the shell with every neighbouring service doing nothing (headless window and
// render devices, no sleep in the frame-rate limiter): the shell's own cost per frame,
// against the bare sequence of the services' per-frame calls it makes (the floor).
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "core/log/LogSystem.h"
#include "shell/client/ClientServices.h"
#include "shell/client/gmClient.h"
#include "shell/device/Device_WIN32.h"

namespace {

bool NoSleep(std::uint32_t)
{
    return false;
}

// Points the user's folders into a private temporary folder, so the preferences written at
// shutdown go nowhere that matters.
void UsePrivateHome()
{
    char pattern[] = "/tmp/qorin-bench-XXXXXX";
    const char* root = ::mkdtemp(pattern);
    if (root == nullptr)
        return;
    const std::string base = root;
    ::setenv("HOME", base.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (base + "/state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
}

void BM_ClientUseTime(benchmark::State& state)
{
    UsePrivateHome();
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
