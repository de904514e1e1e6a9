/*
 * Passes script requests for an entity to its script component and wakes a suspended script when a
 * run it waits for ends. The forwarders look the component up afresh on each call, under one of
 * three interfaces, and keep nothing. On the waiting path the finish stores its result in a
 * callback, the poster sends that callback to the owner as a message, and Deliver calls the waker.
 * Waker and poster are process-wide pointers that start null: without a waker no script is woken,
 * without a poster the finish wakes directly.
 */
#include "engine/shared/entity/access/EntityScriptAccess.h"

#include <cstring>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentQuery.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "net/message/MessageDispatcher.h"

namespace scriptaccess_detail {

ScriptWaker g_waker = nullptr;
DeferredCallPoster g_poster = nullptr;

InterfaceHolder<EntityScriptComponent> ScriptComponent(WorldEntity* entity)
{
    return ComponentAs<EntityScriptComponent>(entity, kComponentScript);
}

} // namespace scriptaccess_detail

using namespace scriptaccess_detail;

void SetScriptWaker(ScriptWaker waker) noexcept
{
    g_waker = waker;
}
bool HasScriptWaker() noexcept { return g_waker != nullptr; }

void SetDeferredCallPoster(DeferredCallPoster poster) noexcept
{
    g_poster = poster;
}

DeferredCallPoster GetDeferredCallPoster() noexcept
{
    return g_poster;
}

bool PostDeferredCallToOwner(InstanceID owner, DeferredCall* call)
{
    // A message to an owner that is not here would never run: the caller wakes the script.
    if (call == nullptr || GetEntityByInstanceID(owner) == nullptr) return false;
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagHasSource;
    options.source = owner;
    options.destination = MessageAddress::Single(owner);
    return SendNetMessage(new EntityRequestMessage(call), options) >= 0;
}

// Gives no callback, so nobody is told when the run ends, even with the wait bit set in params.
HRESULT RunEntityScript(WorldEntity* entity, std::uint32_t key, const ScriptRunParams& params)
{
    return RunEntityScriptEx(entity, key, params, nullptr, 0);
}

HRESULT RunEntityScriptEx(WorldEntity* entity, std::uint32_t key, const ScriptRunParams& params,
                          ScriptRunCallbackInterface* callback, std::uint32_t extra)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    return scripts ? scripts->RunScripts(key, params, callback, extra) : E_FAIL;
}

HRESULT StopEntityScript(WorldEntity* entity, std::uint32_t key, std::int32_t id, float fadeTime)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    if (!scripts) return E_FAIL;
    // A fade applies to one instance; a stop of every instance of the key is immediate.
    if (fadeTime > 0.0f && id != kAnyScriptID) return scripts->StopScriptInstance(key, id, fadeTime);
    // The last argument is the reason: 1 here, while the base StopScriptInstance stops with 0. So
    // id 7 with fadeTime 0.5 takes the fading path, and id 7 with 0, or id -1 with 0.5, ends here.
    return scripts->StopScripts(key, id, 1);
}

std::uint32_t GetEntityScriptCount(WorldEntity* entity, std::uint32_t key)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    return scripts ? scripts->GetScriptCount(key) : 0;
}

bool IsEntityScriptRunning(WorldEntity* entity, std::uint32_t key, std::int32_t id)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    return scripts && scripts->GetScriptState(key, id) == 2;
}

std::int32_t NextEntityScriptSequence(WorldEntity* entity)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    return scripts ? static_cast<std::int32_t>(scripts->TakeSequence()) : -1;
}

// With the counter at 5, peeking answers 5 however often, NextEntityScriptSequence then answers 5
// too, and the next peek 6. A component that keeps the base PeekSequence answers 0, not -1.
std::int32_t PeekEntityScriptSequence(WorldEntity* entity)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    return scripts ? static_cast<std::int32_t>(scripts->PeekSequence()) : -1;
}

void RunEntityScriptNoWait(WorldEntity* entity, std::uint32_t key, const ScriptRunParams& params)
{
    // With the wait bit set nothing is run at all: there is no callback here that could report the
    // end.
    if ((params.flags & kScriptRunWaitForCompletion) != 0) return;
    if (InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity))
        scripts->RunScripts(key, params, nullptr, 0);
}

namespace scriptaccess_detail {

// The same component asked for a different interface. One that answers only EntityScriptComponent
// still runs and stops scripts, but the forwarders built on this treat it as missing.
InterfaceHolder<EntityScriptControl> ScriptControl(WorldEntity* entity)
{
    return ComponentAs<EntityScriptControl>(entity, kComponentScript);
}

} // namespace scriptaccess_detail

HRESULT RunEntityScriptWithParams(WorldEntity* entity, std::uint32_t key, IUnknown* parameters,
                                  const ScriptRunParams& params)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts ? scripts->RunScriptsWithParams(key, parameters, params) : E_FAIL;
}

HRESULT StopEntityScriptAtTime(WorldEntity* entity, std::uint32_t key, std::int32_t id, double time)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts ? scripts->StopScriptAtTime(key, id, time) : E_FAIL;
}

HRESULT StartEntityScript(WorldEntity* entity, std::uint32_t key, std::int32_t id, const ScriptRunParams& params,
                          std::uint32_t extra)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts ? scripts->StartScript(key, id, params, extra) : E_FAIL;
}

HRESULT StartEntityScripts(WorldEntity* entity, const std::vector<ScriptStartRequest>& requests)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    if (!scripts) return S_OK;
    HRESULT last = S_OK;
    for (const ScriptStartRequest& request : requests) {
        const HRESULT result = scripts->StartScript(request.key, request.id, request.params, 0);
        // A failure does not stop the loop, and a later success does not clear it. Success codes
        // are dropped: answers of 1, E_FAIL, 0 give E_FAIL, while 1 alone gives S_OK.
        if (FAILED(result)) last = result;
    }
    return last;
}

HRESULT SetEntityScriptsValue(WorldEntity* entity, std::uint32_t key, IUnknown* holder, float value)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts ? scripts->SetScriptsValue(key, holder, value) : E_FAIL;
}

HRESULT StartEntityScriptAt(WorldEntity* entity, std::uint32_t key, std::int32_t id, IUnknown* holder, double time)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    if (!scripts) return E_FAIL;
    scripts->StartScriptAt(key, id, holder, time);
    return S_OK;
}

bool IsEntityScriptChannelActive(WorldEntity* entity, std::uint32_t channel)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts && scripts->IsChannelActive(channel);
}

void StopEntityScriptChannel(WorldEntity* entity, std::uint32_t channel)
{
    if (InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity)) scripts->StopChannel(channel);
}

bool GetEntityScriptChannelScript(WorldEntity* entity, std::uint32_t channel, std::uint32_t& key, std::int32_t& id)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    if (!scripts) return false;
    // True means only that the component was reached. For an idle channel both outputs are
    // overwritten, so a caller tells it by the id kInvalidScriptID.
    if (!scripts->GetChannelScript(channel, key, id)) {
        key = 0;
        id = kInvalidScriptID;
    }
    return true;
}

IUnknown* GetEntityScriptHost(WorldEntity* entity)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts ? scripts->GetScriptHost() : nullptr;
}

void* FindEntityScriptChannelObject(WorldEntity* entity, const void* keyRecord)
{
    InterfaceHolder<EntityScriptControl> scripts = ScriptControl(entity);
    return scripts ? scripts->FindChannelObject(keyRecord) : nullptr;
}

void StopEntityScriptsAndForgetKey(WorldEntity* entity, std::uint32_t key)
{
    if (auto runs = ComponentAs<EntityScriptRunTable>(entity, kComponentScript)) runs->StopAllAndForget(key);
}

bool HasEntityScriptRunOrPending(WorldEntity* entity, std::uint32_t key)
{
    auto runs = ComponentAs<EntityScriptRunTable>(entity, kComponentScript);
    return runs && runs->HasRunOrPending(key);
}

HRESULT RunEntityScriptWithParameter(WorldEntity* entity, std::uint32_t key, float parameter)
{
    auto runs = ComponentAs<EntityScriptRunTable>(entity, kComponentScript);
    return runs ? runs->RunWithParameter(key, parameter) : E_FAIL;
}

bool QueryEntityScriptKey(WorldEntity* entity, std::uint32_t key, std::int32_t& value, std::int32_t& result)
{
    auto runs = ComponentAs<EntityScriptRunTable>(entity, kComponentScript);
    if (!runs) return false;
    runs->Query(key, value, result);
    return true;
}

double GetEntityScriptClock(WorldEntity* entity)
{
    InterfaceHolder<EntityScriptComponent> scripts = ScriptComponent(entity);
    return scripts ? scripts->GetSchedulerTime() : -1.0;
}

HRESULT RunEntityScriptFromScript(const ScriptWaitRecord& caller, WorldEntity* entity, std::uint32_t key,
                                  const ScriptRunParams& params)
{
    InterfaceHolder<ScriptRunCallbackInterface> callback;
    // Without the wait bit the holder stays empty and the run gets a null callback. The new object
    // starts with a count of 1, which the holder takes over.
    if ((params.flags & kScriptRunWaitForCompletion) != 0) callback.Attach(new ScriptRunCallback(caller));
    const HRESULT result = RunEntityScriptEx(entity, key, params, callback.Get(), 0);
    // A run that failed may never report its end, so it is reported here. Should the component
    // have reported it already, the callback's finished flag makes this call do nothing.
    if (FAILED(result) && callback) callback->OnScriptFinished(entity, key, 0, 1);
    // A caller that does not wait is woken before this function returns, whether the run failed or
    // not.
    if ((params.flags & kScriptRunWaitForCompletion) == 0 && g_waker != nullptr)
        g_waker(caller, kNativeWaitForRun, nullptr, 0);
    return result;
}

HRESULT RunEntityScriptWithResult(const ScriptWaitRecord& caller, WorldEntity* entity, std::uint32_t key,
                                  const ScriptRunParams& params)
{
    InterfaceHolder<ScriptRunCallbackInterface> callback;
    callback.Attach(new ScriptRunResultCallback(caller));
    // The wait bit is forced on in a copy, since the caller's params are const and the script is
    // to be woken with the result at the end of the run.
    ScriptRunParams waiting = params;
    waiting.flags |= kScriptRunWaitForCompletion;
    const HRESULT result = RunEntityScriptEx(entity, key, waiting, callback.Get(), 0);
    // The script still gets its two return values: value 0 and flag 1 arrive as 0 and 1.
    if (FAILED(result)) callback->OnScriptFinished(entity, key, 0, 1);
    return result;
}

// --- Callbacks -----------------------------------------------------------------------------------

HRESULT ScriptRunCallback::QueryInterface(REFIID iid, void** out)
{
    // The object has several interface bases, so each answer must be cast to the base asked for,
    // or the caller would get the wrong method table. IID_Base goes through
    // ScriptRunCallbackInterface, which keeps the identity pointer the same for each query.
    if (out == nullptr) return E_POINTER;
    if (iid == ScriptRunCallbackInterface::InterfaceId || iid == IID_Base)
        *out = static_cast<ScriptRunCallbackInterface*>(this);
    else if (iid == DeferredCall::InterfaceId)
        *out = static_cast<DeferredCall*>(this);
    else if (iid == SerializableObject::InterfaceId)
        *out = static_cast<SerializableObject*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t ScriptRunCallback::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void ScriptRunCallback::Serialize(Archive& archive)
{
    waitRecord.Serialize(archive);
    archive.SerializeBool(finished);
    archive.SerializeBool(deliverByMessage);
}

void ScriptRunCallback::OnScriptFinished(WorldEntity*, std::uint32_t, std::int32_t value, std::uint8_t flag)
{
    if (finished) return;
    // The result is stored before the posting because Deliver may later run on this object or on
    // one read from an archive, and both take it from the stored fields.
    StoreResult(value, flag);
    // A posted call that cannot be sent wakes the script at once rather than never.
    if (!deliverByMessage || g_poster == nullptr || !g_poster(waitRecord.GetOwner(), this)) Wake();
    // Marks the finish as handled, whichever way the wake goes. Deliver does not test this flag,
    // which is normally already set when the message runs.
    finished = true;
}

void ScriptRunCallback::Deliver()
{
    Wake();
}

void ScriptRunCallback::Wake()
{
    if (g_waker != nullptr) g_waker(waitRecord, kNativeWaitForRun, nullptr, 0);
}

void ScriptRunResultCallback::Serialize(Archive& archive)
{
    ScriptRunCallback::Serialize(archive);
    archive.SerializeBool(boolResult);
    // The signed result goes through an unsigned word with its bits unchanged: -1 is written as
    // 0xFFFFFFFF and comes back as -1. Copying the word back matters when the archive is read.
    std::uint32_t word = static_cast<std::uint32_t>(intResult);
    archive.SerializeUInt32(word);
    intResult = static_cast<std::int32_t>(word);
}

void ScriptRunResultCallback::Wake()
{
    if (g_waker == nullptr) return;
    // The integer comes first, then the flag as 0 or 1: a finish with value 7 and flag 3 gives 7
    // and 1. The array lives on this stack frame, so a waker must copy what it keeps.
    const std::int32_t values[2] = {intResult, boolResult ? 1 : 0};
    g_waker(waitRecord, kNativeWaitForRunResult, values, 2);
}

// Each class is filed under both interfaces, because it may be read back as the finish callback of
// a run or as the deferred call in a message. This must happen before an archived callback is
// read.
void RegisterScriptRunCallbackClasses()
{
    RegisterClassFactoryOnce<ScriptRunCallback>(ScriptRunCallback::ClassId);
    RegisterClassFactoryOnce<ScriptRunResultCallback>(ScriptRunResultCallback::ClassId);
    for (const CLSID& id : {ScriptRunCallback::ClassId, ScriptRunResultCallback::ClassId}) {
        SerializableClassRegistry::RegisterFor(ScriptRunCallbackInterface::InterfaceId, id);
        SerializableClassRegistry::RegisterFor(DeferredCall::InterfaceId, id);
        // A posted callback comes back out of its message as the handler it carried.
        EntityWaitHandlerClasses::Register(id);
    }
    SetDeferredCallPoster(&PostDeferredCallToOwner);
}
