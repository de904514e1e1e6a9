#include <new>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"
#include "engine/shared/script/request/ScriptRequestSubmit.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"

namespace {

ScriptRunRequestFallback g_fallback = nullptr;

// The value types the call's objects are made as: an engine object held by its interface,
// the run parameters and a property collection.
constexpr std::uint32_t kPersistentObjectValueType = 2166;
constexpr std::uint32_t kPropertyCollectionValueType = 166;

// The link the game script answers through names the target, the requesting entity and the
// requesting instance; the value takes the link's one reference.
void PushAnswerLink(InterpScriptCall& call, const ScriptRunRequest& request)
{
    ScriptHandle handle = kNullScriptHandle;
    if (call.IsOpen()) {
        auto* link = new (std::nothrow) ScriptEntityLink();
        if (link != nullptr) {
            link->first = request.request.target;
            link->second = request.request.context;
            link->keyA = request.request.key.first;
            link->keyB = request.request.key.second;
            ScriptObject* wrapped = InterpWrapObject(kPersistentObjectValueType, static_cast<IUnknown*>(link));
            if (wrapped == nullptr)
                link->Release();
            else
                handle = ReferenceTable::Instance().Add(wrapped);
        }
    }
    call.PushHandle(handle);
}

} // namespace

void SetScriptRunRequestFallback(ScriptRunRequestFallback fallback)
{
    g_fallback = fallback;
}

bool HasScriptRunRequestFallback()
{
    return g_fallback != nullptr;
}

bool ScriptRunRequest::Capture()
{
    WorldEntity* target = GetEntityByInstanceID(request.target);
    ScriptCallHost* host = FindScriptCallHost(target);
    if (host == nullptr) {
        if (g_fallback != nullptr) g_fallback(target, *this);
        return false;
    }
    InterpScriptCall call(host->GetScriptRuntime());
    PushAnswerLink(call, *this);
    call.PushObject(kScriptRunParamsValueType, &params);
    call.PushObject(kPropertyCollectionValueType, &properties);
    call.PushHandle(host->GetScriptHandle());
    // The issuer is named by its handle; one no longer in the table has no function to run.
    const auto issuer = static_cast<ScriptHandle>(word);
    const bool issuerKnown = issuer != kNullScriptHandle && ReferenceTable::Instance().Lookup(issuer) != nullptr;
    call.PushHandle(issuerKnown ? issuer : kNullScriptHandle);
    const RunStatus status = issuerKnown ? call.Call(kScriptRunAnswerFunction) : RunStatus::Failed;
    // A suspended answer stays open for the host; one whose host went while the script ran
    // closes with the call.
    if (ScriptCallHost* after = FindScriptCallHost(GetEntityByInstanceID(request.target))) {
        call.KeepSuspendedCallOpen();
        const RunStatus closing = call.CloseStatus();
        if (InterpCallContext* context = call.TakeContext()) after->EndScriptCall(closing, context);
    }
    return status != RunStatus::Failed;
}
