// GameNativeRegistry: the native registrar the interpreter creates; it registers the engine's
// natives and then the game layer's into one NativeHandlerTable.
//
// Created through its class factory under CLSID_NativeBindingRegistrar; answers the
// NativeBindingRegistrar interface and the base interface. The reference count is atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/NativeTable.h"

class GameNativeRegistry final : public NativeBindingRegistrar {
public:
    GameNativeRegistry() noexcept = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // RegisterGameNativeBindings.
    void RegisterNativeBindings() override;

    // How many registrations the last RegisterNativeBindings saw refused (0 for a sound table).
    std::uint32_t GetRefusedCount() const noexcept { return m_refused; }

private:
    ~GameNativeRegistry() override = default;

    std::atomic<std::uint32_t> m_refCount{1};
    std::uint32_t m_refused = 0;
};

// Registers the engine's natives (building the table) and then the game table, in table order.
// Nothing when the registrar already has a table.
void RegisterGameNativeBindings(GameNativeRegistry& registry);

// The game's native table.
NativeContributionList& GameNativeContributions();
inline bool ContributeGameNative(NativeId id, NativeHandler handler)
{
    return GameNativeContributions().Contribute(id, handler);
}
