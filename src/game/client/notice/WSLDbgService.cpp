#include "game/client/notice/WSLDbgService.h"

#include <new>

#include "core/object/ServiceRegistry.h"

HRESULT WSLDbgService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_WSLDbgService || iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t WSLDbgService::Release()
{
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

bool WSLDbgService::IsAvailable() const
{
    return ConsoleExists();
}

void WSLDbgService::Shutdown()
{
    if (ConsoleExists() && m_console.unregisterCommand != nullptr)
        m_console.unregisterCommand(RefString(kWSLDbgCommandName));
}

WSLDbgService::~WSLDbgService()
{
    Shutdown();
}

void RegisterWSLDbgService(const WSLDbgConsole& console)
{
    WSLDbgService* service = new (std::nothrow) WSLDbgService(console);
    if (service == nullptr)
        return;
    if (ServiceRegistry* registry = ServiceRegistry::Get())
        registry->Register(CLSID_WSLDbgService, service);
    service->Release();
}
