// GameValueTypeProvider: the value-type registrar the interpreter creates; it registers the
// engine's value types and then the game layer's, and reports the highest id of both (4078).
//
// Created through its class factory under CLSID_ValueTypeRegistrar; answers the
// ValueTypeRegistrar interface and the base interface. Its reference count is plain (main
// thread only). Destroying it clears the TypeRegistry.
#pragma once

#include <cstdint>

#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "engine/shared/interp/ValueTypeTable.h"

inline constexpr std::uint32_t kGameMaxTypeId = 4078;

class GameValueTypeProvider final : public ValueTypeRegistrar {
public:
    GameValueTypeProvider() noexcept = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // The larger of the engine's highest id and the game's, 4078.
    std::uint32_t GetHighestTypeId() override;
    // RegisterGameValueTypes.
    void RegisterTypes() override;

private:
    ~GameValueTypeProvider() override = default;

    std::uint32_t m_refCount = 1;
};

// The engine's value types first (RegisterValueTypes), then the contributed game rows in table order.
void RegisterGameValueTypes();

ValueTypeContributionList& GameValueTypeContributions();
inline bool ContributeGameValueType(const ValueTypeDescriptor& descriptor)
{
    return GameValueTypeContributions().Contribute(descriptor);
}
