/*
 * Ties the lifetime of two console commands to one reference-counted object held by the service
 * registry. Its constructor stores the console printer and registers the commands, and its
 * destructor undoes both. A command's answer passes through PrintThroughReply into a short-lived
 * ConsoleReply, which calls the stored printer.
 */
#include "engine/shared/gametime/GameTimeCommands.h"

#include "core/object/ServiceRegistry.h"
#include "core/string/RefString.h"
#include "engine/shared/gametime/GameTime.h"

namespace {

// Kept at file scope because PrintThroughReply is handed over as a plain function pointer and
// receives only the text.
ConsoleReplyPrinter g_consolePrinter = nullptr;

// Every command call answers with one text; it goes out through a reply made for the call.
void PrintThroughReply(const RefString& text)
{
    auto* reply = new ConsoleReply(g_consolePrinter);
    reply->Print(text);
    // A reply starts with one reference, so this release deletes it unless the printer caused
    // another to be taken.
    reply->Release();
}

} // namespace

HRESULT ConsoleReply::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t ConsoleReply::Release()
{
    // The count is copied to a local because the member no longer exists after the delete.
    const std::uint32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

void ConsoleReply::Print(const RefString& text)
{
    if (m_printer == nullptr) return;
    m_printer(text);
    m_printer(RefString("\n"));
}

GameTimeCommands::GameTimeCommands(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                                   ConsoleReplyPrinter printer)
    : m_unregistrar(unregistrar)
{
    // Set before registration so that a reply finds its printer from the first call on. A null
    // printer is passed on as null, which drops replies before a ConsoleReply is made.
    g_consolePrinter = printer;
    RegisterGameTimeConsoleCommands(registrar, printer != nullptr ? &PrintThroughReply : nullptr);
}

GameTimeCommands::~GameTimeCommands()
{
    if (m_unregistrar != nullptr) {
        m_unregistrar(RefString("GameTime.SetTemporalDilation"));
        m_unregistrar(RefString("GameTime.SetTimeOfDay"));
    }
    SetGameTimeReplyPrinter(nullptr);
    g_consolePrinter = nullptr;
}

HRESULT GameTimeCommands::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t GameTimeCommands::Release()
{
    const std::uint32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

bool CreateGameTimeCommandsService(ConsoleCommandRegistrar registrar, ConsoleCommandUnregistrar unregistrar,
                                   ConsoleReplyPrinter printer)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    auto* commands = new GameTimeCommands(registrar, unregistrar, printer);
    const HRESULT result = registry->Register(GameTimeCommands::ClassId, commands);
    // Gives up the creation reference. If Register took none, for example on failure, the count
    // goes from 1 to 0 here and the destructor unregisters both commands again.
    commands->Release();
    return SUCCEEDED(result);
}

void DestroyGameTimeCommandsService()
{
    if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Unregister(GameTimeCommands::ClassId);
}
