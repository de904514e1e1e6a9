// WSLDbgService: the game's interpreter service. It starts the one interpreter over the game's
// own program (index 2 of data-id map 14), runs the start-up only while no interpreter runs,
// and owns the console command "WSLDbg". Start-up creates it and registers it in the service
// registry; shutting it down removes the command (while the console exists) and stops the
// interpreter. Destroyed while the console still exists, it shuts down first; with the
// console gone it never touches the console.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/shared/interp/database/InterpreterService.h"

// The game's session service class id: {43AC4993-25F2-46DA-B6AA-C9756ADEA5C2}.
inline constexpr CLSID CLSID_WSLDbgService = CLSID_GameSessionService;
// The interpreter service's interface, which this service answers.
inline constexpr IID IID_WSLDbgService = IID_InterpreterService;

inline constexpr const char kWSLDbgCommandName[] = "WSLDbg";
// The game's program: its key in data-id map 14.
inline constexpr std::uint32_t kGameProgramIndex = 2;

// How the service reaches the console (the shell's console, or a test's).
struct WSLDbgConsole {
    bool (*exists)() = nullptr;
    void (*unregisterCommand)(const RefString& name) = nullptr;
};

class WSLDbgService final : public InterpreterService {
public:
    explicit WSLDbgService(const WSLDbgConsole& console, std::uint32_t programKind = kClientProgramKind) noexcept
        : InterpreterService(programKind), m_console(console)
    {
    }

    // True while the console exists.
    bool IsAvailable() const;
    // The base start-up, only when no interpreter runs yet (true then without a reload).
    bool Init() override;
    // Removes "WSLDbg" when the console exists, then stops the interpreter.
    bool Shutdown(bool flag) override;

protected:
    std::uint32_t GetProgramIndex() override { return kGameProgramIndex; }

private:
    ~WSLDbgService() override;
    bool ConsoleExists() const { return m_console.exists != nullptr && m_console.exists(); }

    WSLDbgConsole m_console;
};

// Creates the service, registers it under its class id and drops the creator's reference.
void RegisterWSLDbgService(const WSLDbgConsole& console);
// The interpreter service registered under the game service's class id, with a reference for
// the caller; null when none is registered or the object there is no interpreter service.
InterpreterService* FindGameInterpreterService();
