/*
 * Ties the interpreter's start and stop to the console through the callbacks in WSLDbgConsole, and
 * publishes the service in the service registry. Lookup goes back through the registry and asks
 * the object for its interface.
 */
#include "game/client/notice/WSLDbgService.h"

#include <new>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/interp/Interpreter.h"

bool WSLDbgService::IsAvailable() const
{
    return ConsoleExists();
}

bool WSLDbgService::Init()
{
    if (InterpIsRunning()) return true;
    return InterpreterService::Init();
}

bool WSLDbgService::Shutdown(bool flag)
{
    // The callback is tested separately, since a console may be supplied with exists but without
    // unregisterCommand.
    if (ConsoleExists() && m_console.unregisterCommand != nullptr)
        m_console.unregisterCommand(RefString(kWSLDbgCommandName));
    return InterpreterService::Shutdown(flag);
}

WSLDbgService::~WSLDbgService()
{
    if (ConsoleExists()) Shutdown(true);
}

void RegisterWSLDbgService(const WSLDbgConsole& console)
{
    WSLDbgService* service = new (std::nothrow) WSLDbgService(console);
    if (service == nullptr)
        return;
    if (ServiceRegistry* registry = ServiceRegistry::Get())
        registry->Register(CLSID_WSLDbgService, service);
    // The registry's reference now keeps the service alive.
    service->Release();
}

InterpreterService* FindGameInterpreterService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* found = nullptr;
    if (registry == nullptr || registry->Lookup(CLSID_WSLDbgService, &found) < 0 || found == nullptr) return nullptr;
    void* service = nullptr;
    const HRESULT result = found->QueryInterface(IID_WSLDbgService, &service);
    // QueryInterface took its own reference on success, so the lookup's is dropped on both
    // outcomes.
    found->Release();
    if (result < 0 || service == nullptr) return nullptr;
    return static_cast<InterpreterService*>(static_cast<IUnknown*>(service));
}
