// ClientLoggerManager: the client's logger manager service. Started by the application, it
// registers the engine's default categories and "StorySystem" (written to the program log
// from the start), and offers the console command "Logger"; stopping removes them again.
//
// The shell hands the console's registrar, unregistrar and printer over when it registers the
// manager. Main thread only.
#pragma once

#include "core/util/ConsoleCommandPort.h"
#include "engine/shared/logger/LoggerManager.h"

// NameHash("StorySystem").
inline constexpr std::uint32_t kStorySystemCategory = 252320813;

class ClientLoggerManager final : public LoggerManager {
public:
    ClientLoggerManager(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                        ConsoleReplyPrinter printer)
        : m_registrar(registrar), m_unregistrar(unregistrar), m_printer(printer)
    {
    }

    void Initialize();
    void Shutdown();
    void RegisterCommands();
    void UnregisterCommands();
    void Start() override { Initialize(); }
    void Stop() override { Shutdown(); }

private:
    ~ClientLoggerManager() override = default;

    ConsoleCommandRegistrar m_registrar;
    ConsoleCommandUnregistrar m_unregistrar;
    ConsoleReplyPrinter m_printer;
};

// Registers a new ClientLoggerManager under CLSID_LoggerManager (the first registration wins).
bool RegisterClientLoggerManager(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                                 ConsoleReplyPrinter printer);
// The start and stop operations of the registered manager; nothing without one.
void StartLoggerManagerService();
void StopLoggerManagerService();
