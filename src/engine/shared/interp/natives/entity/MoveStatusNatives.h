// The script side of AI moves: the movement report value type (129) with its natives, the
// completions that end a script's wait for a move with a report, and the hooks through which
// the move callbacks reach the interpreter (the entity's game script functions 0x00140001 and
// 0x009E0001, and waking the waiting script).
#pragma once

#include <cstdint>

#include "engine/shared/interp/InterpCallContext.h"

struct MoveStatusReport;

namespace interp_natives {

inline constexpr std::uint32_t kMoveStatusReportType = 129;

// Contributes value type 129; before the value types are registered.
void RegisterMoveStatusValueType();
// Installs the move request hooks (script calls and wakes) of the entity layer.
void InstallMoveScriptHooks() noexcept;

// End the wait of a call suspended in 22.1 (0x00160001), 153.24 (0x00990018) or 2496.4
// (0x09C00004): a new report object with a copy of the report goes into the variable the
// reference in slots 3-4 names, the native's frame is popped and the call resumes. False when
// no call waits there (or the reference does not resolve, which still ends the wait).
bool CompleteNative_0016_0001(const InterpCallId& callId, const MoveStatusReport& report);
bool CompleteNative_0099_0018(const InterpCallId& callId, const MoveStatusReport& report);
bool CompleteNative_09C0_0004(const InterpCallId& callId, const MoveStatusReport& report);

} // namespace interp_natives
