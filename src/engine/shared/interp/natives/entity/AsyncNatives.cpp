#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityLinkNatives.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/PlacementRequests.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"

namespace interp_natives {

namespace {

AsyncEngineRequests* g_asyncRequests = nullptr;

constexpr std::uint32_t kMoveParamsValueType = 21;

// Where a set-position request puts the entity: the target of the movement parameters (a
// position, or where the target object stands), taken as given.
bool PlacementFromParams(ScriptHandle handle, ResolvedPosition& out)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    if (object == nullptr || object->typeId != kMoveParamsValueType || object->payload == nullptr) return false;
    const auto& params = *static_cast<const EntityParamBlock*>(object->payload);
    Position target;
    if (params.targetMode == EntityParamBlock::kTargetPosition)
        target = params.targetPosition;
    else if (params.targetMode != EntityParamBlock::kTargetObject ||
             !GetEntityPositionByInstanceID(params.targetId, target))
        return false;
    out = ResolvedPosition(target);
    return true;
}

// 153.22 and 153.23 through the entity's physics component. The placement's answer reaches a
// waiting call as a message to the entity that runs it; a call that no entity runs is answered
// with the placement's first result, and a placement refused before it could report (inside a
// monitor pass) is answered here, so the call never waits for an answer nobody sends.
bool StartSetPosition(const AsyncEngineRequest& request, const ScriptWaitRecord& caller)
{
    auto* entity = static_cast<WorldEntity*>(request.entity);
    ResolvedPosition placement;
    if (GetPhysicsComponent(entity) == nullptr || !PlacementFromParams(request.objects[0], placement)) return false;
    if (!request.answerable) {
        SetEntityPositionWithCallback(entity, placement, request.flag);
        return true;
    }
    const InstanceID owner = caller.GetOwner();
    if (GetEntityByInstanceID(owner) == nullptr) {
        const std::uint32_t result = SetEntityPositionWithCallback(entity, placement, request.flag);
        CompleteNative_0099_0016(request.callId, static_cast<std::int32_t>(result));
        return true;
    }
    const std::uint32_t result = SetEntityPositionFromScript(caller, owner, entity, placement, request.flag);
    if (result == kPlaceRefusedInMonitorPass) CompleteNative_0099_0016(request.callId, static_cast<std::int32_t>(result));
    return true;
}

// What the entity layer serves: set-position requests through the entity's physics component
// and script requests through its script component. Activity and physics-query requests go
// through their own natives, so they do not start here (and the natives answer themselves).
class EntityLayerRequests final : public AsyncEngineRequests {
public:
    bool Start(const AsyncEngineRequest& request) override
    {
        auto* entity = static_cast<WorldEntity*>(request.entity);
        ScriptWaitRecord caller;
        caller.bytes = request.callId.bytes;
        ScriptRunParams params;
        switch (request.native) {
        case kSetPositionWait:
        case MakeNativeId(153, 23):
            return StartSetPosition(request, caller);
        case kScriptRequestWait:
            params.flags = kScriptRunWaitForCompletion;
            RunEntityScriptFromScript(caller, entity, request.word, params);
            return true;
        case kScriptAnswerWait:
            RunEntityScriptWithResult(caller, entity, request.word, params);
            return true;
        case MakeNativeId(185, 13):
            RunEntityScriptNoWait(entity, request.word, params);
            return true;
        default:
            return false;
        }
    }
};

EntityLayerRequests g_entityLayerRequests;

// The entity layer wakes a script that waited for a script run through these completions.
void WakeWaitingScript(const ScriptWaitRecord& record, std::uint32_t native, const std::int32_t* values,
                       std::uint32_t count)
{
    InterpCallId id;
    id.bytes = record.bytes;
    if (native == kScriptRequestWait)
        CompleteNative_00B9_0002(id);
    else if (native == kScriptAnswerWait && values != nullptr && count >= 2)
        CompleteNative_00B9_0003(id, values[0], values[1] != 0);
}

// A placement's answer message wakes the call that waits in 153.22.
void WakeWaitingPlacement(const ScriptWaitRecord& record, std::int32_t result)
{
    InterpCallId id;
    id.bytes = record.bytes;
    CompleteNative_0099_0016(id, result);
}

} // namespace

void InstallEntityLayerRequests() noexcept
{
    if (g_asyncRequests == nullptr) g_asyncRequests = &g_entityLayerRequests;
    SetScriptWaker(&WakeWaitingScript);
    SetPlacementWaitResumer(&WakeWaitingPlacement);
    InstallMoveScriptHooks();
    InstallProjectileLinkOperations();
}

void SetAsyncEngineRequests(AsyncEngineRequests* requests) noexcept
{
    g_asyncRequests = requests;
}

AsyncEngineRequests* GetAsyncEngineRequests() noexcept
{
    return g_asyncRequests;
}

NativeStatus RunWaitingNative(InterpCallContext* context, NativeId token,
                              const std::function<void(InterpCallContext*)>& start)
{
    InterpSetPendingNative(context, token);
    InterpSetInsideNative(context, true);
    start(context);
    InterpSetInsideNative(context, false);
    return InterpIsPending(context) ? NativeStatus::Suspended : NativeStatus::Done;
}

bool CompleteWaitingNative(const InterpCallId& callId, NativeId token,
                           const std::function<bool(InterpCallContext*)>& write)
{
    InterpCallContext* context = FindCallContext(callId);
    if (context == nullptr || !InterpTakePending(context, token)) return false;
    const bool written = write(context);
    ReturnFromNative(context);
    if (!InterpIsInsideNative(context)) ScheduleResume(callId);
    return written;
}

bool CompleteWaitingNativeWithResult(const InterpCallId& callId, NativeId token, InterpValue result)
{
    return CompleteWaitingNativeWithResult(callId, token, result, [](InterpCallContext*) { return true; });
}

bool CompleteWaitingNativeWithResult(const InterpCallId& callId, NativeId token, InterpValue result,
                                     const std::function<bool(InterpCallContext*)>& write)
{
    InterpCallContext* context = FindCallContext(callId);
    if (context == nullptr || !InterpTakePending(context, token)) return false;
    const bool written = write(context);
    ReturnFromNative(context, result);
    if (!InterpIsInsideNative(context)) ScheduleResume(callId);
    return written;
}

namespace {

bool WriteReferenceInt(InterpCallContext* context, std::uint32_t slot, std::int32_t value)
{
    InterpValue* target = ResolveArgumentReference(context, slot);
    if (target == nullptr) return false;
    *target = InterpValue::MakeInt(value);
    return true;
}

} // namespace

bool CompleteNative_0099_0016(const InterpCallId& callId, std::int32_t result)
{
    return CompleteWaitingNative(callId, kSetPositionWait,
                                 [&](InterpCallContext* c) { return WriteReferenceInt(c, 4, result); });
}

bool CompleteNative_00B9_0003(const InterpCallId& callId, std::int32_t result, bool answer)
{
    return CompleteWaitingNative(callId, kScriptAnswerWait, [&](InterpCallContext* c) {
        const bool first = WriteReferenceInt(c, 4, result);
        return WriteReferenceInt(c, 6, answer ? 1 : 0) && first;
    });
}

bool CompleteNative_00B9_0002(const InterpCallId& callId)
{
    return CompleteWaitingNative(callId, kScriptRequestWait, [](InterpCallContext*) { return true; });
}

bool CompleteGameCallbackWait(const InterpCallId& callId)
{
    return CompleteWaitingNative(callId, kGameCallbackWait, [](InterpCallContext*) { return true; });
}

namespace async_natives_detail {

// Hands the request to the engine; when it cannot start, the native answers itself with 0 so
// that the call never waits for an answer nobody will send.
void StartOrAnswer(InterpCallContext* c, AsyncEngineRequest& request,
                   const std::function<void(const InterpCallId&)>& answerNow)
{
    request.callId = c->base->callId;
    AsyncEngineRequests* requests = GetAsyncEngineRequests();
    if (requests == nullptr || !requests->Start(request)) answerNow(request.callId);
}

// The set-position forms (153.22, 153.23): slot 2 movement parameters, slot 3 flag.
AsyncEngineRequest SetPositionRequestOf(InterpCallContext* c, void* entity, NativeId native)
{
    AsyncEngineRequest request;
    request.native = native;
    request.entity = entity;
    request.objects[0] = InterpArgHandle(c, 2);
    request.flag = InterpArgBool(c, 3);
    return request;
}

// The script-request forms (185.2, 185.3, 185.13): slot 2 word, slot 3 parameters object.
AsyncEngineRequest ScriptRequestOf(InterpCallContext* c, void* entity, NativeId native)
{
    AsyncEngineRequest request;
    request.native = native;
    request.entity = entity;
    request.word = InterpArgWord(c, 2);
    request.objects[0] = InterpArgHandle(c, 3);
    return request;
}

// 153.22: the answer comes through the reference in slots 4-5. A placement that cannot start
// is answered as refused (1): 0 would tell the script the entity was placed.
NativeStatus SetPositionAndWait(InterpCallContext* c)
{
    void* entity = ResolveArgumentEntity(c, 1);
    if (entity == nullptr || ResolveArgumentReference(c, 4) == nullptr) return NativeStatus::Error;
    AsyncEngineRequest request = SetPositionRequestOf(c, entity, kSetPositionWait);
    return RunWaitingNative(c, kSetPositionWait, [&](InterpCallContext* call) {
        StartOrAnswer(call, request, [](const InterpCallId& id) { CompleteNative_0099_0016(id, kPlaceRefused); });
    });
}

// 185.2 and 185.3; 185.3 answers through the references in slots 4-5 and 6-7.
template <NativeId Token> NativeStatus ScriptRequestAndWait(InterpCallContext* c)
{
    void* entity = ResolveArgumentEntity(c, 1);
    if (entity == nullptr) return NativeStatus::Error;
    if constexpr (Token == kScriptAnswerWait) {
        if (ResolveArgumentReference(c, 4) == nullptr || ResolveArgumentReference(c, 6) == nullptr)
            return NativeStatus::Error;
    }
    AsyncEngineRequest request = ScriptRequestOf(c, entity, Token);
    return RunWaitingNative(c, Token, [&](InterpCallContext* call) {
        StartOrAnswer(call, request, [](const InterpCallId& id) {
            if constexpr (Token == kScriptAnswerWait)
                CompleteNative_00B9_0003(id, 0, false);
            else
                CompleteNative_00B9_0002(id);
        });
    });
}

// 153.23 and 185.13: the request is handed on with an answer bound to nothing. (185.13 does
// nothing when bit 0 of the parameters' flag word is set; the request reads the flag word.)
template <NativeId Native, AsyncEngineRequest (*Make)(InterpCallContext*, void*, NativeId)>
NativeStatus StartWithoutAnswer(InterpCallContext* c)
{
    void* entity = ResolveArgumentEntity(c, 1);
    if (entity == nullptr) return NativeStatus::Error;
    AsyncEngineRequest request = Make(c, entity, Native);
    request.answerable = false;
    if (AsyncEngineRequests* requests = GetAsyncEngineRequests()) requests->Start(request);
    return ReturnFromNative(c);
}

// 214.34 and 214.35: load the data object and wait for its handle (the reference table
// answers at once; the wait keeps the protocol of answers that come later).
template <NativeId Token> NativeStatus LoadAndWait(InterpCallContext* c)
{
    std::uint32_t dataId = 0;
    std::int32_t requiredClass = -1;
    if constexpr (Token == kLoadObjectWait) {
        dataId = InterpArgWord(c, 1);
        requiredClass = InterpArgInt(c, 2);
    } else {
        requiredClass = InterpArgInt(c, 1);
        if (requiredClass != -1) dataId = ClassDataDID(static_cast<std::uint32_t>(requiredClass));
    }
    return RunWaitingNative(c, Token, [&](InterpCallContext* call) {
        const ScriptHandle handle =
            requiredClass == -1 ? kNullScriptHandle
                                : GetOrCreateByDID(dataId, Token == kLoadObjectWait ? requiredClass : -1);
        CompleteWaitingNativeWithResult(call->base->callId, Token, InterpValue::MakeHandle(handle));
    });
}

constexpr NativeRow kAsyncRows[] = {
    {0x00990016, Checked<5, SetPositionAndWait>},
    {0x00990017, Checked<3, StartWithoutAnswer<MakeNativeId(153, 23), SetPositionRequestOf>>},
    {0x00B90002, Checked<3, ScriptRequestAndWait<kScriptRequestWait>>},
    {0x00B90003, Checked<7, ScriptRequestAndWait<kScriptAnswerWait>>},
    {0x00B9000D, Checked<3, StartWithoutAnswer<MakeNativeId(185, 13), ScriptRequestOf>>},
    {0x00D60022, Checked<2, LoadAndWait<kLoadObjectWait>>},
    {0x00D60023, Checked<1, LoadAndWait<kLoadClassObjectWait>>},
};

} // namespace async_natives_detail

std::span<const NativeRow> AsyncNativeRows() { return async_natives_detail::kAsyncRows; }

} // namespace interp_natives
