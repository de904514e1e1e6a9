// The value types an interpreter under test starts with when game records must travel between
// a test and a script: the engine's and the game's (up to the highest game type id).
#pragma once

#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"

namespace gamescriptglue_test {

class GameRecordTypes final : public ValueTypeRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    std::uint32_t GetHighestTypeId() override { return kGameMaxTypeId; }
    void RegisterTypes() override { RegisterGameValueTypes(); }
};

} // namespace gamescriptglue_test
