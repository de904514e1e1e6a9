// The sound nodes of scripts: SoundScriptNode plays a sound description at a random spot around
// the object the script runs on; SoundEnvironmentScriptNode switches the listener's sound
// environment (reverb preset) while its instance lives. Both reach the process's sound manager
// only through ScriptSoundManager, which the program installs over its sound engine; without
// one the nodes answer E_UNEXPECTED.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "core/object/RefCounted.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

// Where a sound plays from: the emitting object, whether the sound follows it or plays at the
// camera, and the offset from the object.
struct SoundSourceSpec {
    InstanceID entity = kInvalidEntityInstanceID;
    bool moveWithEntity = true;
    bool useCameraPosition = false;
    Vec3 position{0.0f, 0.0f, 0.0f};
};

// What every part of the client hands the sound manager to play a sound: counted (one
// reference for its maker), filled by the caller, then handed over and released. The manager
// takes a reference of its own when it keeps the request.
class SoundPlayRequest : public SimpleRefCounted {
public:
    SoundPlayRequest() = default;

    SoundSourceSpec source;
    bool hasSource = false;
    DID sound = InvalidDID;
    float volume = 1.0f;
    float rampOutTime = 0.0f;
    float pitch = 1.0f;
    std::uint32_t channel = 0;
    bool fireAndForget = false;

protected:
    ~SoundPlayRequest() = default;
};

// The end of a sound, told to whoever asked for it.
class SoundEndListener {
public:
    virtual void OnSoundEnded(std::uint32_t soundId) = 0;

protected:
    ~SoundEndListener() = default;
};

// The sound manager as scripts use it.
class ScriptSoundManager {
public:
    // Sound environments: the pushed one of highest priority applies; the handle removes it.
    virtual std::uint32_t PushEnvironment(std::uint32_t environment, std::int32_t priority, float strength) = 0;
    virtual void RemoveEnvironment(std::uint32_t handle) = 0;
    // False when the request is refused; else the id of the sound (0 for none kept).
    virtual bool Play(SoundPlayRequest& request, std::uint32_t& soundId) = 0;
    virtual bool Stop(std::uint32_t soundId) = 0;
    virtual void AddEndListener(std::uint32_t soundId, SoundEndListener* listener) = 0;
    virtual void RemoveEndListener(std::uint32_t soundId, SoundEndListener* listener) = 0;

protected:
    ~ScriptSoundManager() = default;
};

ScriptSoundManager* GetScriptSoundManager();
void SetScriptSoundManager(ScriptSoundManager* manager);

class SoundScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 48;
    // An object with this property emits for its children; one that has it and a parent
    // keeps its children silent.
    static constexpr PropertyID kEmitsForChildrenProperty = 2801;
    // An object whose sounds the local player's entity emits instead.
    static constexpr PropertyID kPlayerEmitsProperty = 2832;
    // Runs with this flag leave fire-and-forget sounds out.
    static constexpr std::uint32_t kRunFlagNoOneShots = 0x40;
    // Fire-and-forget sounds this quiet are not played.
    static constexpr float kInaudibleVolume = 0.005f;
    static constexpr float kMinimumPitch = 0.01f;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return fireAndForget ? kRunCompletesItself : kRunUntilStopped; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void GetDisplayText(RefString& out) const override { out = RefString(); }
    DataID GetReferencedDataId() const override;

    // The request for one play at the given run intensity (distances corrected in place).
    void FillRequest(SoundPlayRequest& request, InstanceID emitter, float runIntensity);
    // The pitch the request gets for a random draw in [-1, 1] (scaled by PitchVariance).
    float ComputePitch(float draw) const;

    DID sif = InvalidDID;
    bool fireAndForget = true;
    bool moveWithEntity = true;
    bool useCameraPosition = false;
    float minRandomDistance = 0.0f;
    float maxRandomDistance = 0.0f;
    Vec3 offset{0.0f, 0.0f, 0.0f};
    std::uint32_t channel = 0;
    float rampOutTime = 0.0f;
    float pitch = 0.0f;
    float pitchVariance = 0.0f;
};

// A kept sound: lives until the manager reports the end of its sound, or until stopped.
class SoundScriptInstance final : public ScriptNodeInstance, public SoundEndListener {
public:
    SoundScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, std::uint32_t soundId);
    ~SoundScriptInstance() override;
    void OnSoundEnded(std::uint32_t soundId) override;
    std::uint32_t GetSoundId() const { return m_soundId; }
    // The answer of the manager's stop (S_OK, E_FAIL when it failed).
    std::int32_t GetStopResult() const { return m_stopResult; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::uint32_t m_soundId;
    std::int32_t m_stopResult = 0;
};

class SoundEnvironmentScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 62;
    // The sound environment enumeration and its "none" value.
    static constexpr std::uint32_t kEnvironmentEnum = 7;
    static constexpr std::uint32_t kNoEnvironment = 26;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;
    bool IsKindThreeNode() const override { return false; }

    std::uint32_t environment = kNoEnvironment;
    std::int32_t environmentPriority = 0;
};

// Holds the pushed environment; stopping removes it.
class SoundEnvironmentInstance final : public ScriptNodeInstance {
public:
    SoundEnvironmentInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, std::uint32_t handle);
    std::uint32_t GetHandle() const { return m_handle; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::uint32_t m_handle;
};

// Activations of sound nodes since start, and how many of them handed a request to the manager.
struct SoundNodeCounts {
    std::uint64_t activations = 0;
    std::uint64_t requests = 0;
};
SoundNodeCounts GetSoundNodeCounts();

// Puts the two sound node types into the node registry ahead of the type table; the number
// registered by this call.
std::uint32_t RegisterScriptSoundNodeTypes();
