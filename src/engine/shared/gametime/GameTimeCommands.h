// The service object that connects the console to the game-time commands: made once at
// start-up, it registers "GameTime.SetTemporalDilation" and "GameTime.SetTimeOfDay" and is
// filed in the service registry; its destruction unregisters both by name. Each command's
// answer goes to the console through a ConsoleReply made for it.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/util/ConsoleCommandPort.h"

// The output of one console command call: its print writes the text, then a line end, to the
// console.
class ConsoleReply final : public IUnknown {
public:
    // {01685CE9-6F16-4FF5-A82F-1A390B06A419}
    static constexpr IID InterfaceId = MakeGuid(0x01685CE9, 0x6F16, 0x4FF5, 0xA82F, 0x1A390B06A419ull);

    explicit ConsoleReply(ConsoleReplyPrinter printer) : m_printer(printer) {}
    ConsoleReply(const ConsoleReply&) = delete;
    ConsoleReply& operator=(const ConsoleReply&) = delete;

    // Answers the reply interface and the base interface.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;

    void Print(const RefString& text);

private:
    ~ConsoleReply() = default;

    ConsoleReplyPrinter m_printer;
    std::uint32_t m_references = 1;
};

class GameTimeCommands final : public IUnknown {
public:
    // {817F5050-26A2-4C89-8768-E026F5D5EFD4}
    static constexpr CLSID ClassId = MakeGuid(0x817F5050, 0x26A2, 0x4C89, 0x8768, 0xE026F5D5EFD4ull);

    GameTimeCommands(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                     ConsoleReplyPrinter printer);
    GameTimeCommands(const GameTimeCommands&) = delete;
    GameTimeCommands& operator=(const GameTimeCommands&) = delete;

    // Answers the base interface only.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;

private:
    ~GameTimeCommands();

    ConsoleCommandUnregistrar m_unregistrar;
    std::uint32_t m_references = 1;
};

// Makes the object and files it in the service registry (the registry keeps it); false when
// no registry exists.
bool CreateGameTimeCommandsService(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                                   ConsoleReplyPrinter printer);
// Takes it out of the registry again, which unregisters the commands.
void DestroyGameTimeCommandsService();
