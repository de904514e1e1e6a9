// The rows the enginenatives target calls, in its order (shared with the seed writer, which
// writes a call of each): the entity natives' tables, then the world services'; and the argument
// classes no row serves whose objects the target makes as well (handle, word and long-word
// arrays, a position, a cell location, a bit set).
#pragma once

#include <span>
#include <vector>

#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace enginenatives {

using interp_natives::NativeRow;

inline constexpr std::uint32_t kArgumentClasses[] = {176, 17, 104, 160, 161, 57};

inline const std::vector<NativeRow>& Rows()
{
    static const std::vector<NativeRow> rows = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        std::vector<NativeRow> all;
        using namespace interp_natives;
        for (std::span<const NativeRow> table :
             {AsyncNativeRows(), RuntimeNativeRows(), ObjectPropertyNativeRows(), ScriptLockNativeRows(),
              ScriptMessageNativeRows(), EntityRecordNativeRows(), DamageReportNativeRows(), EntityComponentNativeRows(),
              RayNativeRows(), EntityPhysicsNativeRows(), MonitorStateNativeRows(), MoveStatusNativeRows(),
              EntityDescNativeRows(), EntitySnapshotNativeRows(), ObjectRecordNativeRows(), EntityLinkNativeRows(),
              EntityContainerNativeRows(), EngineObjectRecordNativeRows(), PhysicsQueryNativeRows(),
              EntityMovementNativeRows(), EntityScriptNativeRows(), EntityClassNativeRows(), DamageEntryNativeRows(),
              DamageEventNativeRows(), WorldEntityNativeRows(), QueryFilterNativeRows(), ScriptRunParamsNativeRows(),
              QueryObjectNativeRows()})
            all.insert(all.end(), table.begin(), table.end());
        for (const std::vector<NativeRow>& table :
             {EngineRecordNativeRows(), ChatServiceNativeRows(), InterpServiceNativeRows(), ContextMenuNativeRows(),
              WorldObjectNativeRows(), RecordAccessorNativeRows(), VisualDescNativeRows(), HandleRegistryNativeRows(),
              WorldQueryNativeRows(), LandblockDataNativeRows()})
            all.insert(all.end(), table.begin(), table.end());
        return all;
    }();
    return rows;
}

} // namespace enginenatives
