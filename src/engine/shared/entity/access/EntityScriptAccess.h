// Entity script access: running and stopping an entity's scripts through its script
// component (type 6), and the two callbacks that wake a script waiting for such a run.
//
// Forwarders answer their fixed value (E_FAIL, 0, false, -1) for a null entity or one
// without a script component and call nothing. A callback finishes once: a second
// OnScriptFinished does nothing. A callback that delivers by message is posted to the waiting
// script's owner and wakes it when the message runs. Callbacks are archived by class id and
// read only as classes allow-listed for the ScriptRunCallback interface. Main thread only.
#pragma once

#include "engine/shared/entity/ScriptWaitRecord.h"

#include <cstdint>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entitywait/EntityWaitHandler.h"

class Archive;
class WorldEntity;

inline constexpr std::uint32_t kComponentScript = 6;
inline constexpr std::uint32_t kScriptRunWaitForCompletion = 0x1;
inline constexpr std::int32_t kAnyScriptID = -1;
inline constexpr std::uint32_t kNativeWaitForRun = 0x00B90002;
inline constexpr std::uint32_t kNativeWaitForRunResult = 0x00B90003;

class ScriptRunCallbackInterface : public IUnknown {
public:
    // {3319E4BF-E77D-40E3-A14C-B859CA7F4FC8}
    static constexpr IID InterfaceId = MakeGuid(0x3319E4BF, 0xE77D, 0x40E3, 0xA14C, 0xB859CA7F4FC8ull);
    virtual void OnScriptFinished(WorldEntity* entity, std::uint32_t key, std::int32_t value, std::uint8_t flag) = 0;
    // The run reported a result while it runs (a set-result node); callers that wait only for
    // the end take no notice of it.
    virtual void OnScriptResult(WorldEntity* entity, std::uint32_t key, std::int32_t value)
    {
        (void)entity;
        (void)key;
        (void)value;
    }

protected:
    ~ScriptRunCallbackInterface() override = default;
};

// The handler an entity request message carries: the message runs it at the waiting script's
// owner. A call that finds no owner there still wakes its script rather than leaving it waiting.
class DeferredCall : public IEntityWaitHandler {
public:
    static constexpr IID InterfaceId = IEntityWaitHandler::InterfaceId;
    virtual void Deliver() = 0;
    void OnAvailable() final { Deliver(); }
    void OnUnavailable() final { Deliver(); }

protected:
    ~DeferredCall() override = default;
};

// What component type 6 answers (by QueryInterface) to the script functions.
class EntityScriptComponent : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0020}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0020ull);
    virtual HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface* callback,
                               std::uint32_t extra) = 0;
    // Stops one instance, or every instance of the key for id -1, with the reason.
    virtual HRESULT StopScripts(std::uint32_t key, std::int32_t id, std::uint32_t reason) = 0;
    // Stops one instance with reason 0 once the stop time (seconds from now) has passed.
    virtual HRESULT StopScriptInstance(std::uint32_t key, std::int32_t id, double stopTime)
    {
        (void)stopTime;
        return StopScripts(key, id, 0);
    }
    virtual std::uint32_t GetScriptCount(std::uint32_t key) = 0;
    // 2 while running.
    virtual std::uint32_t GetScriptState(std::uint32_t key, std::int32_t id) = 0;
    // The sequence counter before it is incremented.
    virtual std::uint32_t TakeSequence() = 0;
    // The sequence counter as it stands (the number the next TakeSequence hands out).
    virtual std::uint32_t PeekSequence() { return 0; }
    virtual double GetSchedulerTime() = 0;

protected:
    ~EntityScriptComponent() override = default;
};

// The run and key tables of component type 6 as scripts reach them (answered by QueryInterface
// on the component; the forwarders below answer their fixed value without it).
class EntityScriptRunTable : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0021}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0021ull);
    // Ends every run filed under the key (the owner is told of each) and drops the key's entry.
    virtual void StopAllAndForget(std::uint32_t key) = 0;
    // True while a run under the key runs or waits to start.
    virtual bool HasRunOrPending(std::uint32_t key) = 0;
    virtual HRESULT RunWithParameter(std::uint32_t key, float parameter) = 0;
    // The key's query: value is carried in and out, result is its answer.
    virtual void Query(std::uint32_t key, std::int32_t& value, std::int32_t& result) = 0;

protected:
    ~EntityScriptRunTable() override = default;
};

// The further operations of component type 6 that the forwarders below pass on (answered by
// QueryInterface on the component; the forwarders answer their fixed value without it).
class EntityScriptControl : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0022}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0022ull);
    virtual HRESULT RunScriptsWithParams(std::uint32_t key, IUnknown* parameters, const ScriptRunParams& params) = 0;
    // A script already in its ending state is finished at once.
    virtual HRESULT StopScriptAtTime(std::uint32_t key, std::int32_t id, double time) = 0;
    // The key's record is made when missing; a run whose target is the local player answers 1.
    virtual HRESULT StartScript(std::uint32_t key, std::int32_t id, const ScriptRunParams& params,
                                std::uint32_t extra) = 0;
    // Every script under the key (any id) gets the value; the last failure, else 0.
    virtual HRESULT SetScriptsValue(std::uint32_t key, IUnknown* holder, float value) = 0;
    virtual void StartScriptAt(std::uint32_t key, std::int32_t id, IUnknown* holder, double time) = 0;
    // The channel holds a script or a pending run.
    virtual bool IsChannelActive(std::uint32_t channel) = 0;
    // Stops the channel's scripts and clears it.
    virtual void StopChannel(std::uint32_t channel) = 0;
    // The channel's current script; false when it runs none.
    virtual bool GetChannelScript(std::uint32_t channel, std::uint32_t& key, std::int32_t& id) = 0;
    virtual IUnknown* GetScriptHost() = 0;
    // What the first channel table holding the key answers for it.
    virtual void* FindChannelObject(const void* keyRecord) = 0;

protected:
    ~EntityScriptControl() override = default;
};

inline constexpr std::int32_t kInvalidScriptID = -1;

// One request of StartEntityScripts.
struct ScriptStartRequest {
    std::uint32_t key = 0;
    std::int32_t id = 0;
    ScriptRunParams params;
};

// E_FAIL without a script component.
HRESULT RunEntityScriptWithParams(WorldEntity* entity, std::uint32_t key, IUnknown* parameters,
                                  const ScriptRunParams& params);
HRESULT StopEntityScriptAtTime(WorldEntity* entity, std::uint32_t key, std::int32_t id, double time);
HRESULT StartEntityScript(WorldEntity* entity, std::uint32_t key, std::int32_t id, const ScriptRunParams& params,
                          std::uint32_t extra);
// Starts each request in turn; the last failure code, else 0 (also 0 without a component).
HRESULT StartEntityScripts(WorldEntity* entity, const std::vector<ScriptStartRequest>& requests);
HRESULT SetEntityScriptsValue(WorldEntity* entity, std::uint32_t key, IUnknown* holder, float value);
// S_OK once the component was reached, E_FAIL without it.
HRESULT StartEntityScriptAt(WorldEntity* entity, std::uint32_t key, std::int32_t id, IUnknown* holder, double time);
bool IsEntityScriptChannelActive(WorldEntity* entity, std::uint32_t channel);
void StopEntityScriptChannel(WorldEntity* entity, std::uint32_t channel);
// The channel's current script key and id (0 and kInvalidScriptID when none); the outputs are
// untouched and the answer false without a script component.
bool GetEntityScriptChannelScript(WorldEntity* entity, std::uint32_t channel, std::uint32_t& key, std::int32_t& id);
// Null without a script component.
IUnknown* GetEntityScriptHost(WorldEntity* entity);
void* FindEntityScriptChannelObject(WorldEntity* entity, const void* keyRecord);

void StopEntityScriptsAndForgetKey(WorldEntity* entity, std::uint32_t key);
bool HasEntityScriptRunOrPending(WorldEntity* entity, std::uint32_t key);
// E_FAIL without a script component.
HRESULT RunEntityScriptWithParameter(WorldEntity* entity, std::uint32_t key, float parameter);
// False (value and result untouched) without a script component.
bool QueryEntityScriptKey(WorldEntity* entity, std::uint32_t key, std::int32_t& value, std::int32_t& result);

// The interpreter's waking of a suspended script, with its return values.
using ScriptWaker = void (*)(const ScriptWaitRecord& record, std::uint32_t native, const std::int32_t* values,
                             std::uint32_t count);
void SetScriptWaker(ScriptWaker waker) noexcept;
bool HasScriptWaker() noexcept;
// Posts a deferred call addressed to the owner; false when it could not be posted. The start-up
// list installs PostDeferredCallToOwner, which sends it in an entity request message (type 28).
using DeferredCallPoster = bool (*)(InstanceID owner, DeferredCall* call);
void SetDeferredCallPoster(DeferredCallPoster poster) noexcept;
DeferredCallPoster GetDeferredCallPoster() noexcept;
bool PostDeferredCallToOwner(InstanceID owner, DeferredCall* call);

HRESULT RunEntityScript(WorldEntity* entity, std::uint32_t key, const ScriptRunParams& params);
HRESULT RunEntityScriptEx(WorldEntity* entity, std::uint32_t key, const ScriptRunParams& params,
                          ScriptRunCallbackInterface* callback, std::uint32_t extra);
HRESULT StopEntityScript(WorldEntity* entity, std::uint32_t key, std::int32_t id, float fadeTime);
std::uint32_t GetEntityScriptCount(WorldEntity* entity, std::uint32_t key);
bool IsEntityScriptRunning(WorldEntity* entity, std::uint32_t key, std::int32_t id);
// Copies the sequence counter out (then it is incremented); -1 without a script component.
std::int32_t NextEntityScriptSequence(WorldEntity* entity);
// The sequence counter as it stands, not incremented; -1 without a script component.
std::int32_t PeekEntityScriptSequence(WorldEntity* entity);
void RunEntityScriptNoWait(WorldEntity* entity, std::uint32_t key, const ScriptRunParams& params);
// -1.0 without a script component.
double GetEntityScriptClock(WorldEntity* entity);

// Runs the scripts for a waiting script: with the wait bit a callback wakes it when the run
// ends (at once when the run fails); without it the caller is woken at once.
HRESULT RunEntityScriptFromScript(const ScriptWaitRecord& caller, WorldEntity* entity, std::uint32_t key,
                                  const ScriptRunParams& params);
HRESULT RunEntityScriptWithResult(const ScriptWaitRecord& caller, WorldEntity* entity, std::uint32_t key,
                                  const ScriptRunParams& params);

class ScriptRunCallback : public ScriptRunCallbackInterface, public DeferredCall, public SerializableObject {
public:
    // {7DADD7AC-868F-4893-92F4-002BDFDE44FB}
    static constexpr CLSID ClassId = MakeGuid(0x7DADD7AC, 0x868F, 0x4893, 0x92F4, 0x002BDFDE44FBull);
    ScriptRunCallback() = default;
    explicit ScriptRunCallback(const ScriptWaitRecord& record) : waitRecord(record) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    void OnScriptFinished(WorldEntity* entity, std::uint32_t key, std::int32_t value, std::uint8_t flag) override;
    void Deliver() override;

    ScriptWaitRecord waitRecord;
    bool finished = false;
    bool deliverByMessage = true;

protected:
    virtual ~ScriptRunCallback() = default;
    virtual void Wake();
    virtual void StoreResult(std::int32_t, std::uint8_t) {}

private:
    std::uint32_t m_refCount = 1;
};

class ScriptRunResultCallback final : public ScriptRunCallback {
public:
    // {CF889F62-98D0-47A5-A0D8-31B994473D62}
    static constexpr CLSID ClassId = MakeGuid(0xCF889F62, 0x98D0, 0x47A5, 0xA0D8, 0x31B994473D62ull);
    ScriptRunResultCallback() = default;
    explicit ScriptRunResultCallback(const ScriptWaitRecord& record) : ScriptRunCallback(record) {}
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;

    bool boolResult = false;
    std::int32_t intResult = 0;

private:
    void Wake() override;
    void StoreResult(std::int32_t value, std::uint8_t flag) override
    {
        boolResult = flag != 0;
        intResult = value;
    }
};

// Files both callback factories and allow-lists them for the callback interface.
void RegisterScriptRunCallbackClasses();
