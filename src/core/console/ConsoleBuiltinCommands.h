// ConsoleBuiltinCommands: the service object that owns the console's ten general commands
// ("ListCommands", "ListObjects", "Help", "Dump", "Set", "Toggle", "Exec", "Print",
// "SearchCommands", "SearchVariables").
//
// Creating it registers the commands and prints "Console initialized.\n\n"; releasing its
// last reference unregisters them. RegisterConsoleBuiltinCommands, called from the start-up
// list, creates it and hands it to the ServiceRegistry, which keeps it until shutdown.
//
// "Exec" runs command files; files that run "Exec" themselves may nest up to
// kMaxExecDepth files deep, so a file that runs itself ends with an error instead of
// exhausting the stack.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"

// {50A8C6D5-BD2B-49D2-A6A6-0CFF16B533D4}
inline constexpr CLSID CLSID_ConsoleBuiltinCommands =
    MakeGuid(0x50A8C6D5, 0xBD2B, 0x49D2, 0xA6A6, 0x0CFF16B533D4ull);

class ConsoleBuiltinCommands final : public IUnknown {
public:
    static constexpr std::uint32_t kMaxExecDepth = 16;

    ConsoleBuiltinCommands();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

private:
    ~ConsoleBuiltinCommands() override;

    std::atomic<std::uint32_t> m_refCount{1};
};

// Creates the service and registers it under CLSID_ConsoleBuiltinCommands (the registry
// keeps the only reference). The registry's result.
HRESULT RegisterConsoleBuiltinCommands();
