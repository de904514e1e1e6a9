/*
 * Implements the reference-counted native registrar and fills its table, first with the engine's
 * natives and then with the game's. The virtual RegisterNativeBindings forwards to the free
 * function, which calls the base class version by name.
 */
#include "game/client/scriptglue/GameNativeRegistry.h"

HRESULT GameNativeRegistry::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_NativeBindingRegistrar || iid == IID_Base) {
        AddRef();
        *out = static_cast<NativeBindingRegistrar*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t GameNativeRegistry::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t GameNativeRegistry::Release()
{
    const std::uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

void GameNativeRegistry::RegisterNativeBindings()
{
    RegisterGameNativeBindings(*this);
}

void RegisterGameNativeBindings(GameNativeRegistry& registry)
{
    // An existing table means the natives were registered before, so a repeated call changes
    // nothing.
    if (registry.GetNativeTable() != nullptr) {
        return;
    }
    // The qualified name bypasses virtual dispatch; a plain call would land in the override and
    // come straight back here without end.
    registry.NativeBindingRegistrar::RegisterNativeBindings();
    // The base call builds the table, so if there is still none, the game's natives have nowhere
    // to go.
    if (registry.GetNativeTable() == nullptr) {
        return;
    }
    GameNativeContributions().RegisterAll(registry);
}
