// The saved form of a channel manager's state.
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/run/ScriptChannelManager.h"

namespace {

// One byte 0 or 1; anything else records E_FAIL.
bool SerializeStrictBool(Archive& archive, bool& value)
{
    if (archive.IsInError()) return false;
    archive.SerializeBool(value);
    // The result tells whether the archive is still good, not what the bool holds; that comes back
    // through the reference.
    return !archive.IsInError();
}

// Carries a signed word through the unsigned call without changing its bits, so negative
// priorities and modes survive the round trip.
void SerializeWord(Archive& archive, std::int32_t& value)
{
    std::uint32_t word = static_cast<std::uint32_t>(value);
    archive.SerializeUInt32(word);
    value = static_cast<std::int32_t>(word);
}

// The sizes add up to the 13 bytes the queue check counts on: key 4, priority 4, bool 1, mode 4. A
// field added here has to be added there too.
bool SerializeRequest(Archive& archive, SavedChannelRequest& request)
{
    archive.SerializeUInt32(request.key);
    SerializeWord(archive, request.priority);
    SerializeStrictBool(archive, request.interruptable);
    SerializeWord(archive, request.mode);
    return !archive.IsInError();
}

bool SerializeChannelState(Archive& archive, SavedChannelState& state)
{
    archive.SerializeUInt32(state.currentKey);
    state.info.Serialize(archive);
    SerializeWord(archive, state.currentMode);
    std::uint32_t count = static_cast<std::uint32_t>(state.queue.size());
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsReading()) {
        // A request takes 13 bytes.
        if (std::uint64_t{count} * 13 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return false;
        }
        // Sizing the queue first lets the loop below serve both directions: it fills these blank
        // requests when reading and writes the existing ones when saving.
        state.queue.assign(count, SavedChannelRequest{});
    }
    for (SavedChannelRequest& request : state.queue)
        if (!SerializeRequest(archive, request)) return false;
    if (!SerializeStrictBool(archive, state.transitionPending)) return false;
    if (!SerializeStrictBool(archive, state.hasChannelMode)) return false;
    // The mode word is present even when hasChannelMode is false, so apart from the queue the
    // layout does not depend on the values.
    SerializeWord(archive, state.channelMode);
    archive.SerializeUInt32(state.reserved);
    return !archive.IsInError();
}

// The optional map form: a presence byte, then the map; a key met twice records E_FAIL.
template <class Map, class ValueSerializer>
void SerializeOptionalMap(Archive& archive, std::unique_ptr<Map>& map, ValueSerializer&& serializeValue,
                          std::uint32_t minValueBytes)
{
    if (archive.IsInError()) return;
    bool present = map != nullptr;
    if (archive.SerializeBool(present) == nullptr || archive.IsInError()) return;
    // An absent map ends up null, which keeps it distinct from a map that is present but empty.
    if (!present) {
        map.reset();
        return;
    }
    // Reading starts from a new map, so entries held before cannot mix with the loaded ones or
    // look like duplicates. When writing, the map is known to exist here, and the null test below
    // catches a failed allocation.
    if (archive.IsReading()) map.reset(new (std::nothrow) Map(23));
    if (map == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    Map& target = *map;
    SerializeHashMapPrimeIndexed(
        archive, target,
        [&](Archive& a, typename Map::NodeType& node) {
            if (a.IsReading() && target.Contains(node.key)) return false;
            return serializeValue(a, node.value);
        },
        minValueBytes);
}

} // namespace

// Writing takes a snapshot of the live channels, with runs replaced by their keys. Reading leaves
// the live channels alone and only parks the result in m_saved; ApplySavedState puts it to use
// once the keys can be turned back into runs.
void ScriptChannelManager::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    SavedState state;
    if (archive.IsWriting()) {
        // Both maps are made even when there are no channels, so a written archive has both
        // presence bytes set.
        state.channels.reset(new (std::nothrow) SavedChannelMap(23));
        state.transitions.reset(new (std::nothrow) SavedTransitionMap(23));
        if (state.channels == nullptr || state.transitions == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        for (const auto& [channel, live] : m_states) {
            SavedChannelState saved;
            // A run that is no longer active is not saved as current; the key then keeps its
            // initial value.
            if (live.current.run != nullptr && live.current.run->IsActive())
                saved.currentKey = live.current.run->GetKey();
            saved.info = {live.current.priority, live.current.interruptable};
            saved.currentMode = live.current.mode;
            // Queue entries are used without a null test here and elsewhere, so nothing may put a
            // null run into a queue.
            for (const Request& request : live.queue)
                saved.queue.push_back({request.run->GetKey(), request.priority, request.interruptable, request.mode});
            saved.transitionPending = live.transitionPending;
            // The channel's mode lives in m_modes, apart from the mode of the current request, and
            // may be missing. The flag tells a missing mode from a stored 0.
            const auto mode = m_modes.find(channel);
            saved.hasChannelMode = mode != m_modes.end();
            saved.channelMode = saved.hasChannelMode ? mode->second : 0;
            auto* node = new (std::nothrow) SavedChannelMap::NodeType(channel, std::move(saved));
            if (node == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            state.channels->InsertNode(node);
            // Transitions go into a map of their own, with entries only for channels that wait for
            // one or hold its run.
            if (live.transitionPending || live.transitionRun != nullptr) {
                SavedTransition transition;
                transition.script = live.transitionScript;
                if (live.transitionRun != nullptr) transition.runKey = live.transitionRun->GetKey();
                auto* pending = new (std::nothrow) SavedTransitionMap::NodeType(channel, transition);
                if (pending == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
                state.transitions->InsertNode(pending);
            }
        }
    }
    // A channel state takes at least its key word, the info, a mode, a count, two bools and
    // two words.
    SerializeOptionalMap(archive, state.channels, SerializeChannelState, 4 + 2 + 4 + 4 + 2 + 8);
    SerializeOptionalMap(
        archive, state.transitions,
        [](Archive& a, SavedTransition& transition) {
            a.SerializeUInt32(transition.script);
            a.SerializeUInt32(transition.runKey);
            return !a.IsInError();
        },
        8);
    // Only a state read to its end replaces m_saved; after an error, the one held before stays.
    if (archive.IsReading() && !archive.IsInError()) {
        m_saved.reset(new (std::nothrow) SavedState(std::move(state)));
        if (m_saved == nullptr) archive.SetError(E_FAIL);
    }
}

// Rebuilds the live channels from the parked state. The runs must already be loaded, since resolve
// is asked for each saved key during this call and a key it cannot answer is not tried again.
void ScriptChannelManager::ApplySavedState(const std::function<RunningScript*(std::uint32_t key)>& resolve)
{
    if (m_saved == nullptr) return;
    // Taking the state out of the member makes a second call do nothing and frees the state on
    // return.
    const std::unique_ptr<SavedState> saved = std::move(m_saved);
    // Drops the references of the present requests and clears the modes, so the loaded state
    // replaces the old one instead of merging with it.
    ReleaseAllRequests();
    // Each place that stores a run needs its own reference, because ReleaseAllRequests releases
    // once per place. A run that is current in one channel and queued in another gets two.
    const auto take = [&](std::uint32_t key) -> RunningScript* {
        if (key == SavedChannelState::kNoRun) return nullptr;
        RunningScript* run = resolve(key);
        if (run != nullptr) run->AddRef();
        return run;
    };
    if (saved->channels != nullptr) {
        for (auto it = saved->channels->Begin(); it != saved->channels->End(); ++it) {
            const std::uint32_t channel = it.GetNode()->key;
            const SavedChannelState& from = it.GetNode()->value;
            ChannelState& state = m_states[channel];
            state.current.run = take(from.currentKey);
            state.current.priority = from.info.priority;
            state.current.interruptable = from.info.interruptable;
            state.current.mode = from.currentMode;
            // Requests whose key resolves to no run are left out; the others keep their saved
            // order.
            for (const SavedChannelRequest& request : from.queue)
                if (RunningScript* run = take(request.key))
                    state.queue.push_back({run, request.priority, request.interruptable, request.mode});
            state.transitionPending = from.transitionPending;
            // Without a saved mode no entry is made, so GetChannelMode goes on answering with the
            // default.
            if (from.hasChannelMode) m_modes[channel] = from.channelMode;
        }
    }
    if (saved->transitions != nullptr) {
        for (auto it = saved->transitions->Begin(); it != saved->transitions->End(); ++it) {
            ChannelState& state = m_states[it.GetNode()->key];
            state.transitionScript = it.GetNode()->value.script;
            state.transitionRun = take(it.GetNode()->value.runKey);
        }
    }
}

bool ScriptChannelManager::IsChannelBusy(std::uint32_t channel) const
{
    const ChannelState* state = FindState(channel);
    if (state == nullptr) return false;
    // A current run with script id 0 does not make the channel busy by itself, but any waiting
    // request does.
    return (state->current.run != nullptr && state->current.run->GetScriptId() != 0) || !state->queue.empty();
}

// True means the channel has a state, not that something runs on it. With no current run the
// outputs stay 0 and -1; otherwise runWord is the mode of the current request.
bool ScriptChannelManager::GetCurrentScript(std::uint32_t channel, std::uint32_t& scriptId, std::int32_t& runWord) const
{
    scriptId = 0;
    runWord = -1;
    const ChannelState* state = FindState(channel);
    if (state == nullptr) return false;
    if (state->current.run != nullptr) {
        scriptId = state->current.run->GetScriptId();
        runWord = state->current.mode;
    }
    return true;
}
