// The natives that reach engine records and the client's services: engine record accessors
// (bounding boxes, frames, bit sets, movement parameters, data-id pairs, cell requests,
// spheres), the chat connection and chat text component, context menus and layout names,
// enumeration bit names, the interpreter's name lookups and the suspending native, the local
// player and entity handles, the running call's identity, walking and parsing text-data
// trees, and the placement data of landblocks.
// Contributed to the engine native table at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::vector<NativeRow> EngineRecordNativeRows();
std::vector<NativeRow> ChatServiceNativeRows();
std::vector<NativeRow> InterpServiceNativeRows();
std::vector<NativeRow> ContextMenuNativeRows();
std::vector<NativeRow> WorldObjectNativeRows();
std::vector<NativeRow> ParsedNodeNativeRows();
std::vector<NativeRow> RecordAccessorNativeRows();
std::vector<NativeRow> VisualDescNativeRows();
std::vector<NativeRow> HandleRegistryNativeRows();
std::vector<NativeRow> WorldQueryNativeRows();
std::vector<NativeRow> LandblockDataNativeRows();

} // namespace interp_natives

// Contributes every row above; the number the table refused. Installs the null chat client
// when no chat client is installed yet, and the appearance modifier maps as the visual part
// data.
std::uint32_t RegisterWorldServiceNatives();
