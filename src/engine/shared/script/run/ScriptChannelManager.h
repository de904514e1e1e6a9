// The channel decisions of one object's scripts: when a run asks to execute, the manager looks
// its script up in the object's channel set and admits it, queues it or prevents it; when a run
// stops, the channel goes to the first queued run. Only exclusive channels restrict anything:
// one current run per channel, chosen by priority, interruptibility, the run's mode and the
// channel's transitions. Main thread only; every run the manager names holds one reference.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/run/DBScriptChannels.h"

class Archive;
class RunningScript;

// The channel state as saved: runs are named by their keys, so that a read never touches live
// runs; the owner re-attaches the runs it restored (ScriptChannelManager::ApplySavedState).
struct SavedChannelRequest {
    std::uint32_t key = 0xFFFFFFFFu;
    std::int32_t priority = 0;
    bool interruptable = false;
    std::int32_t mode = 0;
};
struct SavedChannelState {
    static constexpr std::uint32_t kNoRun = 0xFFFFFFFFu;
    std::uint32_t currentKey = kNoRun;
    DBScriptChannels::ScriptInfo info;
    std::int32_t currentMode = 0;
    std::vector<SavedChannelRequest> queue;
    bool transitionPending = false;
    bool hasChannelMode = false;
    std::int32_t channelMode = 0;
    std::uint32_t reserved = 0;
};
struct SavedTransition {
    std::uint32_t script = 0;
    std::uint32_t runKey = SavedChannelState::kNoRun;
};
using SavedChannelMap = HashTable<HashMapNode<std::uint32_t, SavedChannelState>>;
using SavedTransitionMap = HashTable<HashMapNode<std::uint32_t, SavedTransition>>;

class ScriptChannelManager {
public:
    enum Admission : std::uint32_t { kAdmit = 0, kPrevent = 1, kQueue = 2 };
    // Run modes: 1 gives way (dropped when a run takes over), 3 never waits.
    static constexpr std::int32_t kModeGivesWay = 1;
    static constexpr std::int32_t kModeNeverWaits = 3;

    struct Request {
        RunningScript* run = nullptr;
        std::int32_t priority = 0;
        bool interruptable = false;
        std::int32_t mode = 0;
        // The object the run was admitted for.
        InstanceID object = kInvalidEntityInstanceID;
    };
    struct ChannelState {
        Request current;
        std::vector<Request> queue;
        bool transitionPending = false;
        RunningScript* transitionRun = nullptr;
        std::uint32_t transitionScript = 0;
    };

    // Holds the default set (DID map 15, key 157) until a set is chosen.
    ScriptChannelManager();
    ScriptChannelManager(const ScriptChannelManager&) = delete;
    ScriptChannelManager& operator=(const ScriptChannelManager&) = delete;
    ~ScriptChannelManager();

    // The object's set; the invalid id or one that cannot be loaded selects the default set.
    void SetChannelTable(DID id);
    // Takes a reference of the caller's set (tests and tools).
    void SetChannels(DBScriptChannels* channels);
    DBScriptChannels* GetChannels() const noexcept { return m_channels; }

    Admission Admit(RunningScript& run, std::int32_t mode, bool forced);
    // The run stopped: its channel passes on, its requests go.
    void Release(RunningScript& run);
    // Removes the run's waiting request; when it only serves the channel the channel's mode
    // becomes 3 (false either way without a waiting request).
    bool WithdrawRequest(RunningScript& run);
    // Stops the channel's current run and every queued one.
    void FlushChannel(std::uint32_t channel);
    // Keys whose runs are being stopped through the component (release leaves them alone).
    void PushStoppingKey(std::uint32_t key) { m_stopStack.push_back(key); }
    void PopStoppingKey() { m_stopStack.pop_back(); }
    bool IsStoppingKey(std::uint32_t key) const;

    // The saved form: the per-channel states, then the pending transitions, each as an
    // optional map. Writing takes the live state; reading keeps what it read until
    // ApplySavedState (a failed read keeps nothing).
    void Serialize(Archive& archive);
    bool HasSavedState() const noexcept { return m_saved != nullptr; }
    const SavedChannelMap* GetSavedChannels() const noexcept { return m_saved ? m_saved->channels.get() : nullptr; }
    // Replaces the live state by the saved one; resolve gives the restored run of a key (or
    // null, which drops the request). Every run named takes one reference.
    void ApplySavedState(const std::function<RunningScript*(std::uint32_t key)>& resolve);

    // A current run of a script other than 0, or a waiting run (false for a channel without an
    // entry).
    bool IsChannelBusy(std::uint32_t channel) const;
    // The current run's script id and mode word; 0 and -1 without a current run. False for a
    // channel without an entry.
    bool GetCurrentScript(std::uint32_t channel, std::uint32_t& scriptId, std::int32_t& runWord) const;

    const ChannelState* FindState(std::uint32_t channel) const;
    // The channel's mode word (the current run's mode; 3 once it only serves the channel).
    std::int32_t GetChannelMode(std::uint32_t channel) const;

private:
    // The script's record and channel: the run's channel override first, then the set.
    bool Lookup(const RunningScript& run, DBScriptChannels::ScriptInfo& info, std::uint32_t& channel) const;
    Admission TakeOver(ChannelState& state, std::uint32_t channel, const Request& request);
    void StopGivingWay(ChannelState& state, const RunningScript* except);
    bool FileRequest(ChannelState& state, const Request& request);
    void ClearTransition(ChannelState& state, bool stop);
    void GrantFirstQueued(ChannelState& state);

    struct SavedState {
        std::unique_ptr<SavedChannelMap> channels;
        std::unique_ptr<SavedTransitionMap> transitions;
    };
    void ReleaseAllRequests();

    DBScriptChannels* m_channels = nullptr;
    std::unique_ptr<SavedState> m_saved;
    std::vector<std::uint32_t> m_stopStack;
    std::map<std::uint32_t, ChannelState> m_states;
    std::map<std::uint32_t, std::int32_t> m_modes;
};
