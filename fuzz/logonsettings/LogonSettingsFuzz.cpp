// The logon's security settings as the user's settings store gives them: the input is the
// store's file (registry.ini). The client reads the server's public key (hexadecimal DER), the
// unsealed-logon switch and the blob-piece limit from it before every logon, and explains a key
// it cannot use.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/log/LogSystem.h"
#include "core/settings/Registry.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/app/gmClient.h"
#include "platform/window/NullWindowSystem.h"
#include "platform/window/WindowSystem.h"
#include "shell/client/LogonParameters.h"
#include "support/TempHome.h"

namespace {

class LogonSettingsClient final : public gmClient {
public:
    using gmClient::ReadLogonSecuritySettings;
};

struct LogonSettingsProcess {
    LogonSettingsProcess()
    {
        LogSystem::CreateEmpty();
        platform::SetWindowSystem(&windows);
        // No system-wide store: only what the input writes is read.
        SetSystemRegistryPathForTest(home.Root() + "/no-system-registry.ini");
        std::filesystem::create_directories(home.ConfigHome() + "/Qorin");
    }
    ~LogonSettingsProcess() { platform::SetWindowSystem(nullptr); }
    platform::NullWindowSystem windows;
    testsupport::TempHome home;
    LogonSettingsClient client;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(logonsettings)(const uint8_t* data, size_t size)
{
    static LogonSettingsProcess process;
    if (size > 1u << 16) return 0; // a settings file is small; the store reads it whole
    {
        std::ofstream file(GetUserRegistryPath(), std::ios::binary | std::ios::trunc);
        if (!file) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    shell::LogonParameters parameters;
    process.client.ReadLogonSecuritySettings(parameters);
    (void)shell::DescribeLogonKeyProblem();
    return 0;
}
