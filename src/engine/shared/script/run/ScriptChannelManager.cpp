/*
 * Shares script channels among runs, so that an exclusive channel has one current run and a queue
 * ordered mainly by priority. Admit looks up a run's channel and lets it run, files it or refuses
 * it; Release takes an ended run out and passes the channel to the first one waiting. A takeover
 * may put a transition script between the old run and the new one, and the new run then waits at
 * the head of the queue. Each slot that stores a run, whether current, queued or transition, owns
 * one reference to it. Stopping a run can lead back into Release, so channel state is changed
 * before Stop is called.
 */
#include "engine/shared/script/run/ScriptChannelManager.h"

#include <algorithm>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/script/run/RunningScript.h"

ScriptChannelManager::ScriptChannelManager() : m_channels(GetDefaultScriptChannels()) {}

ScriptChannelManager::~ScriptChannelManager()
{
    ReleaseAllRequests();
    if (m_channels != nullptr) m_channels->Release();
}

// Gives back the one reference each slot owns, but does not stop the runs; FlushChannel is the one
// that stops them. With m_modes cleared, channels answer with the default mode again.
void ScriptChannelManager::ReleaseAllRequests()
{
    for (auto& [channel, state] : m_states) {
        if (state.current.run != nullptr) state.current.run->Release();
        if (state.transitionRun != nullptr) state.transitionRun->Release();
        for (Request& request : state.queue)
            request.run->Release();
    }
    m_states.clear();
    m_modes.clear();
}

void ScriptChannelManager::SetChannelTable(DID id)
{
    // An invalid id or a failed lookup falls back to the default set. Both calls hand over a
    // reference, so none is added here, unlike in SetChannels, which is given a borrowed pointer.
    DBScriptChannels* chosen = id != InvalidDID ? GetDBObjectAs<DBScriptChannels>(id) : nullptr;
    if (chosen == nullptr) chosen = GetDefaultScriptChannels();
    // The held set goes only after its replacement is taken.
    DBScriptChannels* old = m_channels;
    m_channels = chosen;
    if (old != nullptr) old->Release();
}

void ScriptChannelManager::SetChannels(DBScriptChannels* channels)
{
    // The new reference is taken before the old one is dropped, so passing the set already held
    // cannot destroy it. Null is accepted; Lookup then finds only channels that come from a run's
    // override.
    if (channels != nullptr) channels->AddRef();
    DBScriptChannels* old = m_channels;
    m_channels = channels;
    if (old != nullptr) old->Release();
}

// Keys are on this stack while their runs are being stopped. Release asks here whether it should
// leave the channel ungranted.
bool ScriptChannelManager::IsStoppingKey(std::uint32_t key) const
{
    return std::find(m_stopStack.begin(), m_stopStack.end(), key) != m_stopStack.end();
}

// Looks without creating an entry, unlike indexing m_states, and so suits the const queries. Null
// means that the channel has no state yet.
const ScriptChannelManager::ChannelState* ScriptChannelManager::FindState(std::uint32_t channel) const
{
    const auto it = m_states.find(channel);
    return it != m_states.end() ? &it->second : nullptr;
}

std::int32_t ScriptChannelManager::GetChannelMode(std::uint32_t channel) const
{
    const auto it = m_modes.find(channel);
    return it != m_modes.end() ? it->second : ScriptRunParams::kDefaultMode;
}

// Finds the channel and priority for a run. An override in the run's context goes before the
// channel set and works without one. When the result is false, the outputs carry no answer.
bool ScriptChannelManager::Lookup(const RunningScript& run, DBScriptChannels::ScriptInfo& info,
                                  std::uint32_t& channel) const
{
    if (run.GetContext()) {
        if (const ScriptChannelInfo* override = run.GetContext()->GetParams().GetChannelOverride(channel)) {
            info = {override->priority, override->interruptable};
            return true;
        }
    }
    if (m_channels == nullptr) return false;
    const DBScriptChannels::ScriptInfo* found = m_channels->FindScript(run.GetScriptId(), channel);
    if (found == nullptr) return false;
    info = *found;
    return true;
}

// Decides whether a run may start now (kAdmit), has been filed to wait (kQueue) or is refused
// (kPrevent). A forced request skips the priority and queue tests, but TakeOver may still make it
// wait.
ScriptChannelManager::Admission ScriptChannelManager::Admit(RunningScript& run, std::int32_t mode, bool forced)
{
    DBScriptChannels::ScriptInfo info;
    std::uint32_t channel = 0;
    if (!Lookup(run, info, channel)) {
        // A transition script belongs to no channel; the channel waiting for it takes the run.
        for (auto& [id, state] : m_states) {
            if (state.transitionPending && state.transitionRun == nullptr &&
                state.transitionScript == run.GetScriptId()) {
                run.AddRef();
                state.transitionRun = &run;
            }
        }
        return kAdmit;
    }
    const DBScriptChannels::ChannelInfo* channelInfo =
        m_channels != nullptr ? m_channels->FindChannel(channel) : nullptr;
    // Channels that are unknown or not exclusive keep no state, so their runs are neither counted
    // nor queued.
    if (channelInfo == nullptr || !channelInfo->exclusive) return kAdmit;

    ChannelState& state = m_states[channel];
    // A channel's state belongs to an object: a run that is current here and now runs for
    // another object (a shared component's start-up script continuing on the entity it is
    // set up for) finds that object's channel free.
    if (state.current.run == &run && state.current.object != run.GetObject()) {
        state.current.object = run.GetObject();
        m_modes[channel] = mode;
        return kAdmit;
    }
    // The request holds no reference yet; each path that stores it adds one.
    const Request request{&run, info.priority, info.interruptable, mode, run.GetObject()};
    if (state.current.run == nullptr) {
        run.AddRef();
        state.current = request;
        m_modes[channel] = mode;
        return kAdmit;
    }
    // With an empty queue and a current priority of 5, a request of 6 takes over, one of 5 does so
    // only if the current run is interruptable, and one of 4 does not. Once others wait, an
    // unforced newcomer goes through FileRequest, so it cannot jump the queue.
    const bool mayTakeOver = forced || (state.queue.empty() &&
                                        (request.priority > state.current.priority ||
                                         (request.priority == state.current.priority && state.current.interruptable)));
    if (mayTakeOver) {
        const Admission result = TakeOver(state, channel, request);
        // TakeOver may have queued this very run, so it is named as the exception; otherwise a run
        // that gives way could be stopped by its own request.
        StopGivingWay(state, &run);
        return result;
    }
    if (mode == kModeNeverWaits) return kPrevent;
    return FileRequest(state, request) ? kQueue : kPrevent;
}

ScriptChannelManager::Admission ScriptChannelManager::TakeOver(ChannelState& state, std::uint32_t channel,
                                                               const Request& request)
{
    RunningScript* current = state.current.run;
    // A run can push out only another run of the same object. In the other cases it goes to the
    // back of the queue and the current one carries on.
    if (current == request.run || current->GetObject() != request.run->GetObject()) {
        request.run->AddRef();
        state.queue.push_back(request);
        return kQueue;
    }
    // Has to be looked up while the old run is still held, since it needs that run's script id. An
    // id of 0 counts as no transition.
    const DBScriptChannels::TransitionInfo* transition =
        m_channels != nullptr ? m_channels->FindTransition(current->GetScriptId(), request.run->GetScriptId(), channel)
                              : nullptr;
    const std::uint32_t transitionScript = transition != nullptr ? transition->run : 0;
    // The channel forgets the old run before it stops, so its release does not hand the
    // channel on.
    state.current = {};
    current->Stop(0);
    current->Release();
    ClearTransition(state, true);
    if (transitionScript != 0) {
        // These fields must be set before the script starts: Admit gives the transition run to a
        // channel that is pending, has no transition run yet and names the same script. The new
        // run goes to the front, so it is the first granted afterwards.
        state.transitionPending = true;
        state.transitionScript = transitionScript;
        request.run->AddRef();
        state.queue.insert(state.queue.begin(), request);
        if (RunningScriptOwner* owner = request.run->GetOwner()) {
            RunningScript* started = owner->StartTransitionScript(transitionScript, request.run->GetContext());
            // Only the reference returned by the start is dropped; the channel keeps the one Admit
            // took.
            if (started != nullptr) started->Release();
        }
        // A transition that could not run (or ended at once) leaves the channel to the queue.
        if (state.transitionRun == nullptr || !state.transitionRun->IsActive()) {
            ClearTransition(state, false);
            GrantFirstQueued(state);
            return state.current.run == request.run ? kAdmit : kQueue;
        }
        return kQueue;
    }
    request.run->AddRef();
    state.current = request;
    m_modes[channel] = request.mode;
    return kAdmit;
}

// Drops waiting runs that give way. They are first moved out of the queue and stopped afterwards,
// because a stop may change the queue and would upset the loop. The queue's reference moves along
// and is released after the stop.
void ScriptChannelManager::StopGivingWay(ChannelState& state, const RunningScript* except)
{
    std::vector<RunningScript*> dropped;
    for (auto it = state.queue.begin(); it != state.queue.end();) {
        if (it->mode == kModeGivesWay && it->run != except) {
            dropped.push_back(it->run);
            it = state.queue.erase(it);
        } else {
            ++it;
        }
    }
    for (RunningScript* run : dropped) {
        run->Stop(0);
        run->Release();
    }
}

bool ScriptChannelManager::FileRequest(ChannelState& state, const Request& request)
{
    if (request.mode == kModeNeverWaits) return false;
    // A run that gives way is filed only if it would be first in line: with 5 at the front, a
    // request of 5 is refused and one of 6 is filed.
    if (request.mode == kModeGivesWay && !state.queue.empty() && state.queue.front().priority >= request.priority)
        return false;
    // Behind every queued run of equal or higher priority, so equal ones keep arrival order.
    auto at = state.queue.begin();
    // For example, a 5 filed into 7, 5, 5, 3 gives 7, 5, 5, 5, 3; the 3 behind it is then dropped
    // if it gives way.
    while (at != state.queue.end() && at->priority >= request.priority)
        ++at;
    request.run->AddRef();
    at = state.queue.insert(at, request);
    // Runs that give way and now wait behind this one are dropped.
    std::vector<RunningScript*> dropped;
    for (auto it = at + 1; it != state.queue.end();) {
        if (it->mode == kModeGivesWay) {
            dropped.push_back(it->run);
            it = state.queue.erase(it);
        } else {
            ++it;
        }
    }
    for (RunningScript* run : dropped) {
        run->Stop(0);
        run->Release();
    }
    return true;
}

// Forgets the channel's transition, and with stop set also ends its run if the transition is still
// pending. The fields are copied and cleared first, so a Release caused by the stop no longer
// finds this run in the channel. The held reference keeps the run alive until the last line.
void ScriptChannelManager::ClearTransition(ChannelState& state, bool stop)
{
    RunningScript* transition = state.transitionRun;
    const std::uint32_t script = state.transitionScript;
    const bool pending = state.transitionPending;
    state.transitionRun = nullptr;
    state.transitionPending = false;
    state.transitionScript = 0;
    if (stop && pending && transition != nullptr) {
        if (RunningScriptOwner* owner = transition->GetOwner())
            owner->StopScriptRuns(script);
        else
            transition->Stop(0);
    }
    if (transition != nullptr) transition->Release();
}

void ScriptChannelManager::GrantFirstQueued(ChannelState& state)
{
    // Does nothing while a run is current, so repeated calls cannot replace it.
    if (state.current.run != nullptr || state.queue.empty()) return;
    const Request first = state.queue.front();
    state.queue.erase(state.queue.begin());
    state.current = first; // the queue's reference passes to the channel
    StopGivingWay(state, first.run);
    // Only a run parked as kQueued is started here; in another state, such as during its own
    // admission, starting it is left to the caller.
    if (first.run->GetState() == RunningScript::kQueued) first.run->StartRoots();
}

void ScriptChannelManager::Release(RunningScript& run)
{
    // A transition run that ends hands its channel to the run that waited for it.
    for (auto& [id, state] : m_states) {
        // The run is already ending, so its transition is cleared without another stop. If its key
        // is being stopped, the waiting run is not granted here.
        if (state.transitionRun == &run) {
            ClearTransition(state, false);
            if (!IsStoppingKey(run.GetKey())) GrantFirstQueued(state);
        }
    }
    DBScriptChannels::ScriptInfo info;
    std::uint32_t channel = 0;
    if (!Lookup(run, info, channel)) return;
    const auto found = m_states.find(channel);
    if (found == m_states.end()) return;
    ChannelState& state = found->second;
    // A pending transition is called off when a run belonging to the channel is released, even one
    // that was only waiting.
    if (state.transitionPending) ClearTransition(state, true);
    if (state.current.run == &run) {
        // The slot must be empty before the grant, as GrantFirstQueued refuses an occupied
        // channel. The channel's own reference goes last, so the run stays valid while its key is
        // checked.
        state.current = {};
        // A stop made through the component leaves the channel to whoever stops it.
        if (!IsStoppingKey(run.GetKey())) GrantFirstQueued(state);
        run.Release();
    }
    for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
        if (it->run == &run) {
            state.queue.erase(it);
            run.Release();
            break;
        }
    }
}

// Takes a waiting run out of its queue and returns true only in that case. A current run keeps the
// channel and gives false, but the channel's mode goes back to the default.
bool ScriptChannelManager::WithdrawRequest(RunningScript& run)
{
    DBScriptChannels::ScriptInfo info;
    std::uint32_t channel = 0;
    if (!Lookup(run, info, channel)) return false;
    const auto found = m_states.find(channel);
    if (found == m_states.end()) return false;
    ChannelState& state = found->second;
    for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
        if (it->run == &run) {
            state.queue.erase(it);
            run.Release();
            return true;
        }
    }
    if (state.current.run == &run) m_modes[channel] = ScriptRunParams::kDefaultMode;
    return false;
}

void ScriptChannelManager::FlushChannel(std::uint32_t channel)
{
    const auto found = m_states.find(channel);
    if (found == m_states.end()) return;
    ChannelState& state = found->second;
    std::vector<RunningScript*> runs;
    if (state.current.run != nullptr) runs.push_back(state.current.run);
    // The references move to the local list and the channel is emptied before anything stops. With
    // A current and B and C queued, the transition is cleared first, then A, B and C are stopped
    // in that order.
    state.current = {};
    for (Request& request : state.queue)
        runs.push_back(request.run);
    state.queue.clear();
    ClearTransition(state, true);
    for (RunningScript* run : runs) {
        // While the key is on the stack, Release does not hand the channel on. The run's reference
        // is dropped only after its stop has finished.
        PushStoppingKey(run->GetKey());
        run->Stop(0);
        PopStoppingKey();
        run->Release();
    }
}
