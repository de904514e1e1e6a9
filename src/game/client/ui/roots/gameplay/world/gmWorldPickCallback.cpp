#include "game/client/ui/roots/gameplay/world/gmWorldPickCallback.h"

// The pick callback hands its result to the world view, which made it and starts each pick.
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"

HRESULT gmWorldPickCallback::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != InterfaceId && iid != IID_Base) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
}

std::uint32_t gmWorldPickCallback::Release()
{
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void gmWorldPickCallback::OnPick(std::span<const InstanceID> objects)
{
    if (gmWorldViewHandler* handler = gmWorldViewHandler::GetInstance()) handler->OnPickResult(objects);
}
