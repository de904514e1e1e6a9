#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"

#include "engine/shared/entity/ScriptWaitRecord.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"

namespace interp_natives {

namespace move_status_natives {

constexpr std::uint32_t kReportReferenceSlot = 3;
constexpr std::uint32_t kNoCall = 3;

const MoveStatusReport* Report(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<MoveStatusReport>(c, 1, kMoveStatusReportType);
}

NativeStatus StatusOf(InterpCallContext* c)
{
    const MoveStatusReport* r = Report(c);
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->status)) : NativeStatus::Error;
}

NativeStatus VectorOf(InterpCallContext* c)
{
    const MoveStatusReport* r = Report(c);
    return r != nullptr ? ReturnNewValue(c, kVec3Type, &r->vector) : NativeStatus::Error;
}

// The record's count word: the move the report is about.
NativeStatus MoveIdOf(InterpCallContext* c)
{
    const MoveStatusReport* r = Report(c);
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->moveId)) : NativeStatus::Error;
}

NativeStatus TargetOf(InterpCallContext* c)
{
    const MoveStatusReport* r = Report(c);
    return r != nullptr ? ReturnInt64(c, static_cast<std::int64_t>(r->target)) : NativeStatus::Error;
}

template <bool (MoveStatusReport::*Test)() const> NativeStatus StatusTest(InterpCallContext* c)
{
    const MoveStatusReport* r = Report(c);
    return r != nullptr ? ReturnBool(c, (r->*Test)()) : NativeStatus::Error;
}

constexpr NativeRow kMoveStatusRows[] = {
    {0x00810001, Checked<1, StatusOf>},
    {0x00810002, Checked<1, VectorOf>},
    {0x00810003, Checked<1, MoveIdOf>},
    {0x00810004, Checked<1, TargetOf>},
    {0x00810005, Checked<1, StatusTest<&MoveStatusReport::IsStatus15>>},
    {0x00810006, Checked<1, StatusTest<&MoveStatusReport::IsOtherStatus>>},
    {0x00810007, Checked<1, StatusTest<&MoveStatusReport::IsStatus11Or18>>},
};

bool CompleteWithReport(const InterpCallId& callId, NativeId token, const MoveStatusReport& report)
{
    return CompleteWaitingNative(callId, token, [&](InterpCallContext* c) {
        InterpValue* target = ResolveArgumentReference(c, kReportReferenceSlot);
        if (target == nullptr) return false;
        target->value = static_cast<std::uint32_t>(NewValueObject(kMoveStatusReportType, &report));
        return true;
    });
}

std::uint32_t CallEntityMoveFunction(WorldEntity* entity, std::uint32_t function, const MoveStatusReport& status)
{
    if (entity == nullptr) return kNoCall;
    RunStatus run = RunStatus::Failed;
    if (function == move_natives::kEntityMoveFinished)
        run = InvokeScript_0014_0001(entity, status);
    else if (function == move_natives::kEntityPathFinished)
        run = InvokeScript_009E_0001(entity, status);
    return run == RunStatus::Failed ? kNoCall : 0;
}

bool WakeMoveScript(const ScriptWaitRecord& record, std::uint32_t native, const MoveStatusReport& status)
{
    InterpCallId id;
    id.bytes = record.bytes;
    switch (native) {
    case move_natives::kWaitForMove:
        return CompleteNative_0016_0001(id, status);
    case move_natives::kWaitForPath:
        return CompleteNative_0099_0018(id, status);
    case move_natives::kWaitForMoveOnly:
        return CompleteNative_09C0_0004(id, status);
    default:
        return false;
    }
}

} // namespace move_status_natives

std::span<const NativeRow> MoveStatusNativeRows() { return move_status_natives::kMoveStatusRows; }

void RegisterMoveStatusValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<MoveStatusReport>(kMoveStatusReportType));
}

void InstallMoveScriptHooks() noexcept
{
    MoveScriptHooks& hooks = MoveScriptHooks::Get();
    hooks.callEntityFunction = &move_status_natives::CallEntityMoveFunction;
    hooks.wakeScript = &move_status_natives::WakeMoveScript;
}

bool CompleteNative_0016_0001(const InterpCallId& callId, const MoveStatusReport& report)
{
    return move_status_natives::CompleteWithReport(callId, 0x00160001, report);
}

bool CompleteNative_0099_0018(const InterpCallId& callId, const MoveStatusReport& report)
{
    return move_status_natives::CompleteWithReport(callId, 0x00990018, report);
}

bool CompleteNative_09C0_0004(const InterpCallId& callId, const MoveStatusReport& report)
{
    return move_status_natives::CompleteWithReport(callId, 0x09C00004, report);
}

} // namespace interp_natives
