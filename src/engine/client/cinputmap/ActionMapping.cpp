// The action mapping engine of CInputManager: control events to action events, with the
// click, meta-key, held-control, action and group states it keeps per context.
#include <algorithm>
#include <cmath>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/CInputManagerDetail.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/InputNames.h"

using namespace cinput_detail;

// A type of 0 from the table, or no table at all, becomes type 2, which ApplyActionEvent handles
// in its default case as a one-shot trigger that keeps no state.
std::uint32_t CInputManager::ToggleTypeOf(std::uint32_t action) const
{
    const std::uint32_t type = m_actionTable != nullptr ? m_actionTable->GetToggleType(action) : 0;
    return type == 0 ? 2 : type;
}

// A miss writes the defaults instead of leaving the fields alone, because the events passed in are
// often copies that were filled earlier. Category 0 together with id 0 marks an action that
// belongs to no group.
void CInputManager::FillFromTable(ActionEvent& event) const
{
    std::uint32_t category = 0, id = 0;
    float weight = -2.0f;
    if (m_actionTable != nullptr && m_actionTable->GetCommandTriple(event.action, category, id, weight)) {
        event.groupCategory = category;
        event.groupId = id;
        event.weight = weight;
    } else {
        event.groupCategory = 0;
        event.groupId = 0;
        event.weight = -2.0f;
    }
}

// Heap order for m_clickHeap. The standard heap functions keep the greatest element in front, so
// ranking the later press as smaller puts the oldest one there. The signed difference survives the
// wrap of the millisecond counter: a press at 5 against one at 0xFFFFFFFB gives 10, so it counts
// as later.
bool CInputManager::ClickLater(const ClickRecord* a, const ClickRecord* b)
{
    return static_cast<std::int32_t>(a->pressTime - b->pressTime) > 0;
}

// Gives the context, 0 to 3, whose states the control uses, and may rewrite the key in place, so a
// caller must go on with the key as it stands after the call. Unknown devices and devices without
// a controller index use context 0.
std::uint32_t CInputManager::ContextOf(std::uint32_t& controlKey) const
{
    const std::uint32_t id = ControlKeyDevice(controlKey);
    for (const InputDeviceRecord& device : m_devices) {
        if (device.deviceId < 0 || static_cast<std::uint32_t>(device.deviceId) != id) continue;
        if (device.controllerIndex < 0) return 0;
        const std::uint32_t context = static_cast<std::uint32_t>(device.controllerIndex) & 3;
        if (device.gamepad && context != 0) {
            // One set of gamepad bindings serves all four controllers, with separate states.
            const std::int32_t first = FindGamepadDevice(0);
            // Only the device part of the key changes. If controller 0 has no device record, the
            // key keeps its own device.
            if (first >= 0 && m_devices[static_cast<std::size_t>(first)].deviceId >= 0)
                controlKey = WithDevice(
                    controlKey, static_cast<std::uint32_t>(m_devices[static_cast<std::size_t>(first)].deviceId));
        }
        return context;
    }
    return 0;
}

// Takes one raw value and turns it into events for the control's parts first, then one for the
// control as a whole. False means an unknown device index or a device without an id; a dropped
// repeat still returns true.
bool CInputManager::PostControlEvent(std::uint32_t deviceIndex, std::uint32_t type, std::uint32_t code,
                                     std::int32_t value, std::uint32_t time)
{
    if (deviceIndex >= m_devices.size()) return false;
    const InputDeviceRecord& device = m_devices[deviceIndex];
    if (device.deviceId < 0) return false;
    const std::uint32_t id = static_cast<std::uint32_t>(device.deviceId);
    const std::uint32_t key = MakeControlKey(id, 0, code);
    const HeldControl* held = m_held.FindNode(key);
    // A hat rests at -1 rather than 0, so a hat without a held record is compared with -1.
    const std::int32_t previous = held != nullptr ? held->raw : (type == 5 ? -1 : 0);
    // Type 2 values stand alone, each giving a full press and release below, so two equal ones in
    // a row are both processed. For the other types an equal value carries no news.
    if (value == previous && type != 2) return true;
    if (type == 2) {
        const std::uint32_t sub = SubControlOf(type, value);
        if (sub != kSubControlNone) {
            // The press and the release carry the same time, so bindings on this part see a
            // complete click for each value.
            ProcessControlEvent(MakeControlKey(id, sub, code), 0, 1, 128, time);
            ProcessControlEvent(MakeControlKey(id, sub, code), 0, 1, 0, time);
        }
    } else if (type == 3) {
        const std::uint32_t before = SubControlOf(type, previous);
        const std::uint32_t after = SubControlOf(type, value);
        // The part being left is released before the new one is pressed. If SubControlOf names
        // different parts for -600 and 400, a jump between them sends 0 for the first and then 400
        // for the second; a move inside one part sends only the new size.
        if (before != kSubControlNone && before != after)
            ProcessControlEvent(MakeControlKey(id, before, code), 0, 3, 0, time);
        if (after != kSubControlNone)
            ProcessControlEvent(MakeControlKey(id, after, code), 0, 3, value < 0 ? -value : value, time);
    } else if (type == 5) {
        for (std::uint32_t direction = kSubControlPovUp; direction <= kSubControlPovLeft; ++direction) {
            // Each direction is compared on its own, so rolling the hat from one position to the
            // next sends nothing for a direction that is pressed in both.
            const bool was = HatPressed(direction, previous);
            const bool is = HatPressed(direction, value);
            if (was != is) ProcessControlEvent(MakeControlKey(id, direction, code), 0, 1, is ? 128 : 0, time);
        }
    }
    ProcessControlEvent(key, 0, type, value, time);
    return true;
}

// Runs one control event through the whole mapping: it ends or updates what the control already
// drives, works out the activation flags, updates click and meta-key state, picks a binding and
// applies its action, then stores or drops the held record. The held record must be written last,
// since the earlier steps compare against the previous event.
void CInputManager::ProcessControlEvent(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t type,
                                        std::int32_t value, std::uint32_t time)
{
    std::uint32_t key = controlKey;
    const std::uint32_t context = ContextOf(key);
    Context& ctx = m_contexts[context];
    m_lastInputTime = m_clock->FrameTime();

    HeldControl* held = m_held.FindNode(key);
    float vector[4];
    const bool isHeld = ValueOf(type, value, vector);

    // The held record remembers the action the control started, so a release ends that action even
    // if the meta keys or active maps have changed since. Types 2 and 5 are absent from the list
    // because letting go of the control does not end them.
    if (held != nullptr && held->event.action != 0) {
        const std::uint32_t toggle = held->event.toggleType;
        if (!isHeld) {
            if (toggle == 1 || toggle == 3 || toggle == 4 || toggle == 6) {
                ActionEvent ended = held->event;
                ended.SetValue(0, 0, 0, 0);
                RemoveSource(ended);
            }
        } else if (toggle == 4) {
            // An analogue action follows its control, so the new value is applied to the action
            // already running before bindings are searched again.
            held->event.SetValue(vector[0], vector[1], vector[2], vector[3]);
            ApplyActionEvent(held->event);
        }
    }

    std::uint32_t flags = (isHeld ? kActivationDown : kActivationUp) | kEventFlagFromControl;
    if (type == 4) flags |= kEventFlagTwoAxis;
    const float x = vector[0];
    const float previousX = held != nullptr ? held->event.value[0] : -2.0f;
    if (std::fabs(x) <= 0.0002f || type == 2 || (x >= 0.5f && previousX < 0.5f) || (x <= -0.5f && previousX > -0.5f))
        flags |= kEventFlagTransition;

    if (type == 1 || type == 3 || type == 4) {
        ClickRecord* click = m_clicks.FindNode(key);
        if (!isHeld) {
            if (click != nullptr) {
                // A release soon enough after the press is a tap. The unsigned difference stays
                // right when the counter wraps between the two.
                if (time - click->pressTime <= m_tapMs) flags |= kActivationTap;
                if ((click->flags & kActivationDblClickDown) != 0) {
                    flags |= kActivationDblClickUp;
                    if ((click->flags & kActivationNearbyDown) != 0) flags |= kActivationNearbyUp;
                    // The record goes once the double click is released, so a quick third press
                    // starts a new click instead of pairing with the second.
                    RemoveClick(click);
                }
            }
        } else if ((flags & kEventFlagTransition) != 0) {
            // The time runs from press to press, not from release to press. With a limit of 500
            // ms, presses at 1000 and 1400 make a double click, while presses at 1000 and 1600 are
            // two single ones.
            if (click != nullptr && time - click->pressTime <= m_doubleClickMs &&
                (held == nullptr || (held->event.flags & kActivationDblClickUp) == 0)) {
                flags |= kActivationDblClickDown;
                // The rectangle is centred on the earlier press, with its left and top edges
                // included and its right and bottom edges left out. A half width of 2 around x =
                // 100 accepts 98 to 101.
                if (m_cursorX >= click->x - m_doubleClickHalfW && m_cursorX < click->x + m_doubleClickHalfW &&
                    m_cursorY >= click->y - m_doubleClickHalfH && m_cursorY < click->y + m_doubleClickHalfH)
                    flags |= kActivationNearbyDown;
            }
            if (click == nullptr) {
                click = m_clickPool->Take();
                click->key = key;
                click->next = nullptr;
                m_clicks.InsertNode(click);
            } else {
                // The record must leave the heap before its press time changes, because a new time
                // on an element in place would break the heap order. Erasing from the middle
                // breaks it as well, hence the rebuild.
                auto it = std::find(m_clickHeap.begin(), m_clickHeap.end(), click);
                if (it != m_clickHeap.end()) m_clickHeap.erase(it);
                std::make_heap(m_clickHeap.begin(), m_clickHeap.end(), &CInputManager::ClickLater);
            }
            click->extra = extra;
            click->pressTime = time;
            click->x = m_cursorX;
            click->y = m_cursorY;
            click->flags = flags;
            m_clickHeap.push_back(click);
            std::push_heap(m_clickHeap.begin(), m_clickHeap.end(), &CInputManager::ClickLater);
        }
        // The meta bits change before the event is built and the bindings are searched. The press
        // of a meta key therefore already sees its own bit set, and its release sees the bit
        // cleared.
        if (const std::uint32_t mask = m_keyMap.MetaMaskOf(key)) {
            if (isHeld)
                ctx.meta |= mask;
            else
                ctx.meta &= ~mask;
        }
        // The heap's front is the oldest press, so the loop can stop at the first one that is at
        // most five seconds old.
        while (!m_clickHeap.empty() && time - m_clickHeap.front()->pressTime > 5000)
            RemoveClick(m_clickHeap.front());
    }

    ActionEvent event;
    event.context = context;
    event.sourceKey = key;
    event.sourceExtra = extra;
    event.metaState = ctx.meta;
    event.flags = flags;
    event.SetValue(vector[0], vector[1], vector[2], vector[3]);
    event.time = time;
    event.cursorX = m_cursorX;
    event.cursorY = m_cursorY;

    bool decided = false;
    if (m_captureListener != nullptr) {
        // The listener gets a constant copy to read and the real event to fill in. When it returns
        // true no binding is searched, but an action it wrote into the event is still applied
        // below, and the held record is kept as usual.
        const ActionEvent probe = event;
        decided = m_captureListener->OnCapture(probe, event);
    }
    const KeyBindingNode* winner = nullptr;
    if (!decided) {
        const bool keyboard = m_keyMap.DeviceKind(ControlKeyDevice(key)) == kDeviceKindKeyboard;
        // The active maps are in falling order of priority. Map id 4 ends the search for each
        // control; id 9 ends it for keyboard keys only, while other devices skip the entry and go
        // on to the maps behind it.
        for (const ActiveMap& entry : m_activeMaps) {
            if (entry.id == 4) break;
            if (entry.id == 9) {
                if (keyboard) break;
                continue;
            }
            const InputMap* map = m_keyMap.FindInputMap(entry.id);
            if (map == nullptr) continue;
            const KeyBindingNode* best = nullptr;
            for (const KeyBindingNode* node = map->FirstOfKey(key); node != nullptr; node = InputMap::NextOfKey(node)) {
                // A binding qualifies when all the meta keys it asks for are down and at least one
                // of its activation bits is set in the flags. Extra meta keys do not rule it out;
                // BindingBeats then chooses among the candidates.
                if ((node->metaMask & ~ctx.meta) != 0 || (node->activation & flags) == 0) continue;
                if (best == nullptr || BindingBeats(*node, *best, ctx.meta)) best = node;
            }
            // A map further back can still win, but only if its best binding beats the one found
            // so far. Otherwise the map nearer the front keeps the control.
            if (best != nullptr && (winner == nullptr || BindingBeats(*best, *winner, ctx.meta))) {
                winner = best;
                event.action = best->action;
                event.owner = entry.owner;
            }
        }
    }
    // Action 70 can win the search and is stored in the held record, but it is not applied. A
    // binding to it therefore keeps other bindings from getting the control without starting
    // anything.
    if (event.action != 0 && event.action != 70) {
        // A binding on release or tap alone matches when the value is already 0, which
        // ApplyActionEvent would read as the end of an action. The value 1 makes it start one
        // instead.
        if (winner != nullptr && (winner->activation & kActivationPressMask) == 0 && event.IsZero())
            event.SetValue(1, 0, 1, 0);
        ApplyActionEvent(event);
    }

    if (isHeld) {
        if (held == nullptr) {
            held = m_heldPool->Take();
            held->key = key;
            held->next = nullptr;
            m_held.InsertNode(held);
        }
        // The raw value is what PostControlEvent compares the next one with. The stored event
        // carries the toggle type that ApplyActionEvent wrote into it, which decides above what a
        // release does.
        held->extra = extra;
        held->raw = value;
        held->context = context;
        held->event = event;
    } else if (held != nullptr) {
        m_held.Remove(key);
        m_heldPool->Give(held);
    }
}

// Takes the record out of the heap and the table before handing it back to the pool. The key is
// read from the record, so Give has to come last.
void CInputManager::RemoveClick(ClickRecord* click)
{
    auto it = std::find(m_clickHeap.begin(), m_clickHeap.end(), click);
    if (it != m_clickHeap.end()) {
        m_clickHeap.erase(it);
        std::make_heap(m_clickHeap.begin(), m_clickHeap.end(), &CInputManager::ClickLater);
    }
    m_clicks.Remove(click->key);
    m_clickPool->Give(click);
}

void CInputManager::ClearClickHistory()
{
    while (!m_clickHeap.empty())
        RemoveClick(m_clickHeap.back());
}

// Starts, updates or ends an action according to its toggle type; a zero value means the end.
// Types 1 and 4 last while a control is held, 3 and 6 also repeat through RunRepeats, 5 flips on
// each activation, and the rest fire once. The event is changed in place, and ProcessControlEvent
// keeps that changed version in the held record.
void CInputManager::ApplyActionEvent(ActionEvent& event)
{
    const std::uint32_t toggle = ToggleTypeOf(event.action);
    event.toggleType = toggle;
    if (event.IsZero()) {
        if (toggle == 1 || toggle == 3 || toggle == 4 || toggle == 6) RemoveSource(event);
        return;
    }
    switch (toggle) {
    // Type 1 is plain on or off, so the analogue value is replaced by 1 before it joins type 4,
    // which keeps the value it was given.
    case 1: event.SetValue(1, 0, 1, 0); [[fallthrough]];
    case 4:
        AddOrUpdateSource(event);
        if ((event.flags & kActivationPressMask) == 0) {
            // A binding on Up or Tap alone gives a pulse: on and off at once.
            ActionEvent ended = event;
            ended.SetValue(0, 0, 0, 0);
            RemoveSource(ended);
        }
        break;
    case 5:
        if (ActionState* state = FindState(event.context, event.action)) {
            // The state leaves the table before Deactivate calls the listeners, so a listener that
            // asks for the action's value during the call already finds it off.
            m_contexts[event.context & 3].actions.Remove(event.action);
            ActionEvent ended = event;
            ended.SetValue(0, 0, 0, 0);
            Deactivate(ended);
            FreeState(event.context, state);
        } else {
            state = NewState(event);
            state->sources.push_back(event);
            // The stored copy is activated, not the caller's event, so that the active mark and
            // the start time end up in the state.
            Activate(state->sources.back(), state);
        }
        break;
    case 3:
    case 6: AddOrUpdateSource(event); break;
    default:
        if ((event.flags & kEventFlagTransition) != 0) Activate(event, nullptr);
        break;
    }
}

// The caller must have checked that the action has no state in this context yet. The start time is
// the frame clock, the same clock RunRepeats measures against. A pooled record keeps its vector's
// memory, so the reserve matters only on a record that has not grown yet.
CInputManager::ActionState* CInputManager::NewState(const ActionEvent& event)
{
    ActionState* state = m_statePool->Take();
    state->key = event.action;
    state->next = nullptr;
    state->startTime = m_clock->FrameTime();
    state->repeatCount = 0;
    state->toggleType = event.toggleType;
    state->owner = event.owner;
    state->sources.clear();
    if (state->sources.capacity() < 3) state->sources.reserve(3);
    m_contexts[event.context & 3].actions.InsertNode(state);
    return state;
}

void CInputManager::FreeState(std::uint32_t, ActionState* state)
{
    state->sources.clear();
    m_statePool->Give(state);
}

// An action has one state per context, with one source for each control that drives it. The first
// source activates the action; a second key for the same action only joins the list, so listeners
// do not hear a second start.
void CInputManager::AddOrUpdateSource(ActionEvent& event)
{
    ActionState* state = FindState(event.context, event.action);
    if (state == nullptr) state = NewState(event);
    const float before = FirstValue(state->sources);
    auto it = std::find_if(state->sources.begin(), state->sources.end(),
                           [&](const ActionEvent& s) { return s.sourceKey == event.sourceKey; });
    if (it != state->sources.end()) {
        *it = event;
    } else {
        state->sources.push_back(event);
        if (state->sources.size() == 1) {
            Activate(state->sources.front(), state);
            event.active = true;
            return;
        }
    }
    // Only type 4 reports a changed value while it is running. Type 1 values are all 1, and types
    // 3 and 6 are sent again by RunRepeats.
    if (state->toggleType == 4 && FirstValue(state->sources) != before) ActivateFromState(state);
}

void CInputManager::ActivateFromState(ActionState* state)
{
    ActionEvent& dominant = state->sources[DominantIndex(state->sources, nullptr)];
    Activate(dominant, state);
}

// Ends an action only when its last source goes: with two keys held for one action, releasing the
// first leaves it running. The event must not be a reference into the state's own sources, because
// the erase would invalidate it. A source that is no longer there is ignored.
void CInputManager::RemoveSource(const ActionEvent& event)
{
    ActionState* state = FindState(event.context, event.action);
    if (state == nullptr) return;
    const float before = FirstValue(state->sources);
    auto it = std::find_if(state->sources.begin(), state->sources.end(),
                           [&](const ActionEvent& s) { return s.sourceKey == event.sourceKey; });
    if (it == state->sources.end()) return;
    state->sources.erase(it);
    if (!state->sources.empty()) {
        if (FirstValue(state->sources) != before) ActivateFromState(state);
        return;
    }
    m_contexts[event.context & 3].actions.Remove(event.action);
    ActionEvent ended = event;
    Deactivate(ended);
    FreeState(event.context, state);
}

// Tells action listeners first and then works out whether the action's group has a new leading
// value to report. A null state means a one-shot trigger, which never enters a group's source list
// and is sent as a group value directly.
void CInputManager::Activate(ActionEvent& event, ActionState* state)
{
    event.active = true;
    FillFromTable(event);
    if (state != nullptr) {
        event.startTime = state->startTime;
        event.repeatCount = state->repeatCount;
    }
    Broadcast(kInputKindAction, event);
    GroupState* group = nullptr;
    bool dominantChanged = true;
    if (state != nullptr && (event.groupCategory != 0 || event.groupId != 0)) {
        Context& ctx = m_contexts[event.context & 3];
        const std::uint64_t key = GroupKey(event.groupCategory, event.groupId);
        group = ctx.groups.FindNode(key);
        if (group == nullptr) {
            group = m_groupPool->Take();
            group->key = key;
            group->next = nullptr;
            group->sources.clear();
            ctx.groups.InsertNode(group);
        }
        const float one = 1.0f;
        // The value for an empty group stands for no action, so the first source to join counts as
        // a change of the dominant one.
        const std::uint32_t before =
            group->sources.empty() ? 0xFFFFFFFFu : group->sources[DominantIndex(group->sources, &one)].action;
        const float beforeValue =
            group->sources.empty() ? 0.0f : group->sources[DominantIndex(group->sources, &one)].value[0];
        auto it = std::find_if(group->sources.begin(), group->sources.end(),
                               [&](const ActionEvent& s) { return s.action == event.action; });
        if (it != group->sources.end())
            *it = event;
        else
            group->sources.push_back(event);
        const ActionEvent& now = group->sources[DominantIndex(group->sources, &one)];
        dominantChanged = now.action != before || now.value[0] != beforeValue;
    }
    // Listeners hear of a group only when its dominant action or value changes. Types 3 and 6 are
    // exempt, since each repeat is news even with an equal value.
    if (!dominantChanged && event.toggleType != 3 && event.toggleType != 6) return;
    if (group != nullptr) {
        const float one = 1.0f;
        // The dominant event is copied because a listener may change the group's sources during
        // the broadcast, which would leave a reference dangling.
        const ActionEvent dominant = group->sources[DominantIndex(group->sources, &one)];
        Broadcast(kInputKindGroupValue, dominant);
    } else {
        Broadcast(kInputKindGroupValue, event);
    }
}

// Mirror of Activate, for an event whose value the callers have set to zero. A group that is no
// longer in the table gets no group broadcast, which ClearGroup relies on. A group in the table
// has at least one source, so the dominant lookup is valid.
void CInputManager::Deactivate(ActionEvent& event)
{
    event.active = false;
    FillFromTable(event);
    Broadcast(kInputKindAction, event);
    if (event.groupCategory == 0 && event.groupId == 0) return;
    Context& ctx = m_contexts[event.context & 3];
    const std::uint64_t key = GroupKey(event.groupCategory, event.groupId);
    GroupState* group = ctx.groups.FindNode(key);
    if (group == nullptr) return;
    const float one = 1.0f;
    const std::uint32_t before = group->sources[DominantIndex(group->sources, &one)].action;
    group->sources.erase(std::remove_if(group->sources.begin(), group->sources.end(),
                                        [&](const ActionEvent& s) { return s.action == event.action; }),
                         group->sources.end());
    if (group->sources.empty()) {
        // The group leaves the table before the broadcast and returns to the pool after it, so a
        // listener that asks for the group's value finds none.
        ctx.groups.Remove(key);
        Broadcast(kInputKindGroupValue, event);
        group->sources.clear();
        m_groupPool->Give(group);
        return;
    }
    const ActionEvent dominant = group->sources[DominantIndex(group->sources, &one)];
    if (dominant.action != before) Broadcast(kInputKindGroupValue, dominant);
}

// Sends repeats for held actions of types 3 and 6. The ids are gathered first and looked up again
// one by one, because a listener called by Activate may end actions and change the table during
// the walk.
void CInputManager::RunRepeats()
{
    const double now = m_clock->FrameTime();
    for (std::uint32_t c = 0; c < 4; ++c) {
        m_repeatIds.clear();
        for (auto it = m_contexts[c].actions.Begin(); it != m_contexts[c].actions.End(); ++it)
            if (it->toggleType == 3 || it->toggleType == 6) m_repeatIds.push_back(it->key);
        for (std::uint32_t id : m_repeatIds) {
            ActionState* state = FindState(c, id);
            if (state == nullptr || state->sources.empty()) continue;
            ActionEvent event = state->sources[DominantIndex(state->sources, nullptr)];
            event.sourceKey = kNoControlKey;
            if (state->toggleType == 3) {
                if (state->startTime + m_repeatDelay > now) continue;
                // Counts the repeats due since the start and folds missed ones into one event.
                // With a delay of 0.5 s and an interval of 0.1 s, 0.75 s after the start gives
                // floor(2.5) + 1 = 3; if one was already sent, repeatSteps is 2.
                const std::uint32_t n = static_cast<std::uint32_t>(
                                            std::floor((now - state->startTime - m_repeatDelay) / m_repeatInterval)) +
                                        1;
                if (n <= state->repeatCount) continue;
                event.repeatSteps = n - state->repeatCount;
                state->repeatCount = n;
            } else {
                // Type 6 has no delay or interval and takes one step on each call.
                ++state->repeatCount;
                event.repeatSteps = 1;
            }
            event.repeatCount = state->repeatCount;
            event.startTime = state->startTime;
            Activate(event, state);
        }
    }
}

// Lets go of every held control as if it had been released, meta bits included. Each record is
// taken out before its action ends and the loop starts again from the beginning, so changes made
// by listeners do not upset it. Actions of type 5 stay on, as they do on a normal release.
void CInputManager::ReleaseAllControls()
{
    while (m_held.Count() > 0) {
        auto it = m_held.Begin();
        HeldControl* held = m_held.Erase(it);
        const std::uint32_t mask = m_keyMap.MetaMaskOf(held->key);
        if (mask != 0) m_contexts[held->context & 3].meta &= ~mask;
        if (held->event.action != 0 && held->event.action != 70) {
            ActionEvent ended = held->event;
            ended.SetValue(0, 0, 0, 0);
            ApplyActionEvent(ended);
        }
        m_heldPool->Give(held);
    }
    // The loop has dropped the virtual device's controls too, so while mouse-look is captured its
    // control with code 1 is pressed again.
    if (m_mouseLookCaptured) {
        const std::int32_t id = VirtualId();
        if (id >= 0)
            ProcessControlEvent(MakeControlKey(static_cast<std::uint32_t>(id), 0, 1), 0, 1, 128, m_clock->NowMs());
    }
}

// Ends an action whatever controls still hold it; their later release finds no state and does
// nothing. FindState returns null for a context above 3, so the array access below stays in range.
void CInputManager::ClearAction(std::uint32_t action, std::uint32_t context)
{
    ActionState* state = FindState(context, action);
    if (state == nullptr) return;
    m_contexts[context].actions.Remove(action);
    ActionEvent event = state->sources.empty() ? ActionEvent{} : state->sources[DominantIndex(state->sources, nullptr)];
    event.action = action;
    event.context = context;
    event.SetValue(0, 0, 0, 0);
    Deactivate(event);
    FreeState(context, state);
}

bool CInputManager::ClearGroup(std::uint32_t category, std::uint32_t id, std::uint32_t context)
{
    if (context >= 4) return false;
    // The group is out of the table from here on. The Deactivate calls below then report only the
    // actions, and the source list being walked is no longer reachable through the table.
    GroupState* group = m_contexts[context].groups.Remove(GroupKey(category, id));
    if (group == nullptr) return false;
    if (!group->sources.empty()) {
        const float one = 1.0f;
        const ActionEvent dominant = group->sources[DominantIndex(group->sources, &one)];
        Broadcast(kInputKindGroupValue, dominant);
        for (std::size_t i = group->sources.size(); i-- > 0;) {
            ActionEvent event = group->sources[i];
            event.SetValue(0, 0, 0, 0);
            if (ActionState* state = FindState(context, event.action)) {
                m_contexts[context].actions.Remove(event.action);
                FreeState(context, state);
            }
            Deactivate(event);
        }
    }
    group->sources.clear();
    m_groupPool->Give(group);
    return true;
}

// Picks out the group values that drive the cursor; true means listeners do not get the event. Ids
// 68 and 77 set a speed that CursorStep integrates, the next four add a distance in 1/1024 of a
// pixel. A weighted value of 2.5 adds 2560, which moves the cursor 2 pixels and leaves 512 over.
bool CInputManager::FilterGroupValue(const ActionEvent& event)
{
    if (event.groupCategory != 4) return false;
    const float v = event.value[0] * event.weight;
    switch (event.groupId) {
    case 68: m_rateX.SetRate(v, event.time); return true;
    case 77: m_rateY.SetRate(v, event.time); return true;
    case 69:
    case 160: m_remainderX += static_cast<std::int32_t>(v * 1024.0f); return true;
    case 78:
    case 165: m_remainderY += static_cast<std::int32_t>(v * 1024.0f); return true;
    case 70: return true;
    default: return false;
    }
}

void CInputManager::CursorStep(double dt)
{
    const std::uint32_t now = m_clock->NowMs();
    const float ax = m_rateX.Average(now);
    const float ay = m_rateY.Average(now);
    bool virtualMoved = false;
    if (ax != 0.0f || ay != 0.0f) {
        if (m_mouseLookMode) m_cursorSpeed = 1800.0f;
        const double frame = dt > 0.0 ? dt : 0.0;
        // The speed starts at 450 pixels a second and gains 1350 each second, so it reaches 1800
        // after one second of steady input. At full deflection a first frame of 0.02 s adds 9
        // pixels, or 9216 units, and the next frame runs at 477. Mouse-look uses the top speed at
        // once.
        m_remainderX += static_cast<std::int32_t>(ax * m_cursorSpeed * frame * 1024.0);
        m_remainderY += static_cast<std::int32_t>(ay * m_cursorSpeed * frame * 1024.0);
        m_cursorSpeed = std::min(1800.0f, m_cursorSpeed + static_cast<float>((1800.0 - 450.0) * frame));
    } else {
        m_cursorSpeed = 450.0f;
    }
    if (m_remainderX > 1023 || m_remainderX < -1023 || m_remainderY > 1023 || m_remainderY < -1023) {
        std::int32_t w = 0, h = 0;
        m_windowPort->GetClientSize(m_window, w, h);
        // Division and remainder both round toward zero, so slow movement is not lost in either
        // direction: -2560 moves the cursor by -2 and keeps -512.
        m_cursorX = std::clamp(m_cursorX + m_remainderX / 1024, 0, std::max(0, w - 1));
        m_cursorY = std::clamp(m_cursorY + m_remainderY / 1024, 0, std::max(0, h - 1));
        m_remainderX %= 1024;
        m_remainderY %= 1024;
        virtualMoved = true;
    }
    // Called even when nothing moved here, so a position set since the last step, as by
    // SetCursorPosition, is reported too.
    DeliverCursorMove(virtualMoved);
}

void CInputManager::DeliverCursorMove(bool warp)
{
    if (m_cursorX == m_lastX && m_cursorY == m_lastY) return;
    m_lastInputTime = m_clock->FrameTime();
    if (m_mouseLookCaptured) {
        // Captured movement is sent as a difference, after which the cursor goes back to its
        // resting point so it cannot run into the window's edge. In a client area 1024 wide, a
        // move from 512 to 530 sends 18 and returns to 512.
        const std::int32_t dx = m_cursorX - m_lastX;
        const std::int32_t dy = m_cursorY - m_lastY;
        ForEachInputListener(kInputKindMouseLook, [&](InputListener& l) { l.OnMouseLook(dx, dy); });
        if (m_remoteMouse) {
            m_cursorX = m_savedX;
            m_cursorY = m_savedY;
        } else {
            std::int32_t w = 0, h = 0;
            m_windowPort->GetClientSize(m_window, w, h);
            m_cursorX = w / 2;
            m_cursorY = h / 2;
        }
        m_windowPort->WarpCursor(m_window, m_cursorX, m_cursorY);
    } else {
        const std::int32_t x = m_cursorX, y = m_cursorY;
        ForEachInputListener(kInputKindCursor, [&](InputListener& l) { l.OnCursorMove(x, y); });
        if (warp) m_windowPort->WarpCursor(m_window, m_cursorX, m_cursorY);
    }
    // The resting point becomes the last position, so putting the cursor back is not taken for
    // movement on the next step.
    m_lastX = m_cursorX;
    m_lastY = m_cursorY;
}
