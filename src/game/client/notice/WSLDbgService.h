// WSLDbgService: the small debug service that owns the console command "WSLDbg". Start-up
// creates it and registers it in the service registry; shutting it down (or destroying it
// while the console still exists) removes the command. With the console gone it never
// touches the console.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"

// {43AC4993-25F2-46DA-B6AA-C9756ADEA5C2}
inline constexpr CLSID CLSID_WSLDbgService = MakeGuid(0x43AC4993, 0x25F2, 0x46DA, 0xB6AA, 0xC9756ADEA5C2ull);
// {DDF198C7-5ADB-4870-8C52-095F76BC5D35}
inline constexpr IID IID_WSLDbgService = MakeGuid(0xDDF198C7, 0x5ADB, 0x4870, 0x8C52, 0x095F76BC5D35ull);

inline constexpr const char kWSLDbgCommandName[] = "WSLDbg";

// How the service reaches the console (the shell's console, or a test's).
struct WSLDbgConsole {
    bool (*exists)() = nullptr;
    void (*unregisterCommand)(const RefString& name) = nullptr;
};

class WSLDbgService final : public IUnknown {
public:
    explicit WSLDbgService(const WSLDbgConsole& console) noexcept : m_console(console) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // True while the console exists.
    bool IsAvailable() const;
    // Removes "WSLDbg" when the console exists.
    void Shutdown();

private:
    ~WSLDbgService() override;
    bool ConsoleExists() const { return m_console.exists != nullptr && m_console.exists(); }

    WSLDbgConsole m_console;
    std::atomic<std::uint32_t> m_refCount{1};
};

// Creates the service, registers it under its class id and drops the creator's reference.
void RegisterWSLDbgService(const WSLDbgConsole& console);
