/*
 * Turns input events into stored action values, player properties and one movement record per
 * step. OnInputEvent stores the raw value and calls Recompute, which merges related actions,
 * writes the results back and updates the player's properties. Update later builds the record from
 * those stored values and hands it to the neighbours object, through which the code reaches the
 * player, the controller and automatic movement. A single instance exists between Create and
 * Destroy, and callers must allow for Get returning null outside that span.
 */
#include "engine/client/movement/PlayerMovementInput.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/math/Heading.h"

namespace player_movement_detail {
std::unique_ptr<PlayerMovementInput> g_instance;
constexpr float kHalvingThreshold = 0.0002f;
} // namespace player_movement_detail

bool PlayerMovementInput::Create(PlayerMovementNeighbours& neighbours)
{
    // A further call keeps the first instance and its neighbours, ignores the argument and still
    // returns true.
    if (player_movement_detail::g_instance == nullptr) {
        player_movement_detail::g_instance.reset(new PlayerMovementInput(neighbours));
        // Subscribes after the instance is stored, so an event arriving from here on finds it
        // through Get.
        neighbours.Subscribe();
    }
    return player_movement_detail::g_instance != nullptr;
}

void PlayerMovementInput::Destroy()
{
    if (player_movement_detail::g_instance == nullptr) return;
    player_movement_detail::g_instance->m_neighbours.Unsubscribe();
    player_movement_detail::g_instance.reset();
}

PlayerMovementInput* PlayerMovementInput::Get()
{
    return player_movement_detail::g_instance.get();
}

void PlayerMovementInput::ResetToggleIfPresent()
{
    if (PlayerMovementInput* input = Get()) input->ResetToggle();
}

float PlayerMovementInput::GetActionValue(std::uint32_t actionId) const
{
    const ActionValue* entry = m_values.FindValue(actionId);
    return entry != nullptr ? entry->value : 0.0f;
}

void PlayerMovementInput::StoreValue(std::uint32_t actionId, float value, float time)
{
    ActionValue* entry = m_values.FindOrInsert(actionId);
    // An unchanged value keeps its old time, so the time tells when the value last changed, not
    // when it was last computed.
    if (entry == nullptr || entry->value == value) return;
    entry->value = value;
    entry->time = time;
}

void PlayerMovementInput::OnInputEvent(const MovementInputEvent& event)
{
    if (event.kind != 3) return;
    // Only presses are tested. A press is dropped while automatic movement cannot be interrupted,
    // and otherwise ends that movement first; a release always goes on, so a key let go meanwhile
    // is still handled.
    if (event.pressed && m_neighbours.HasLocalPlayer() && m_neighbours.IsAutoMovementActive()) {
        if (!m_neighbours.IsAutoMovementInterruptible()) return;
        m_neighbours.StopAutoMovement(3);
    }
    const float v = event.value * event.scale;
    switch (event.actionId) {
    case 1:
        if (event.pressed) {
            m_neighbours.RunPlayerScript(9, 0x10);
            m_state |= kStateAction1Held;
        } else {
            m_neighbours.StopPlayerScript(9);
            m_state &= ~kStateAction1Held;
        }
        return;
    case 12: {
        m_toggle = !m_toggle;
        // An event time of 0 counts as missing and is replaced by the input clock.
        const double time = event.time != 0 ? static_cast<double>(event.time) : m_neighbours.GetInputTime();
        Recompute(static_cast<float>(time));
        return;
    }
    case 8:
    case 11:
        // Compares with the value from before this event, so it has to run ahead of the store
        // below. Going from 0.2 to 0.9 crosses 0.5 and ends the toggle; going from 0.7 to 0.9 does
        // not.
        if (GetActionValue(event.actionId) < 0.5f && v >= 0.5f) m_toggle = false;
        break;
    default: break;
    }
    ActionValue* entry = m_values.FindOrInsert(event.actionId);
    if (entry != nullptr) {
        entry->value = v;
        entry->time = static_cast<float>(event.time);
    }
    Recompute(static_cast<float>(event.time));
}

void PlayerMovementInput::OnInputCode(const MovementInputEvent& event)
{
    if (event.code == 175) m_neighbours.SetUiMode(event.pressed ? 6 : 4);
}

void PlayerMovementInput::OnInputFlagsChanged(std::uint32_t oldFlags, std::uint32_t newFlags)
{
    // The exclusive or leaves only the bits that changed: 0x1 to 0x5 recomputes, 0x4 to 0x6 does
    // not.
    if (((oldFlags ^ newFlags) & 0x4) != 0) Recompute(static_cast<float>(m_neighbours.GetInputTime()));
}

void PlayerMovementInput::ResetToggle()
{
    m_toggle = false;
    Recompute(static_cast<float>(m_neighbours.GetInputTime()));
}

// While the player moves, the result is whether the input is balanced; at rest it is what setting
// property 1298 returned. It is false without a player or when the controller is stopped here.
bool PlayerMovementInput::Recompute(float time)
{
    float r = GetActionValue(17);
    float s = GetActionValue(3);
    const float a9 = GetActionValue(9);
    const float a13 = GetActionValue(13);
    float f = GetActionValue(15);
    float g = GetActionValue(4);
    float h = GetActionValue(8);
    float l = GetActionValue(11);
    const bool player = m_neighbours.HasLocalPlayer();
    bool cameraSteering = false;
    // During automatic movement that cannot be interrupted, actions 9 and 13 and the toggle are
    // left out of the merge.
    if (!player || !m_neighbours.IsAutoMovementActive() || m_neighbours.IsAutoMovementInterruptible()) {
        cameraSteering = m_neighbours.IsSteeringMode() && m_neighbours.HasPlayerController() &&
                         m_neighbours.ControllerAllowsSteering();
        // Actions 9 and 13 feed the pair 15 and 4 while the camera steers, and the pair 17 and 3
        // otherwise. Taking the maximum keeps two keys for one direction from adding up: 1 and 1
        // stay 1.
        if (cameraSteering) {
            f = std::max(f, a9);
            g = std::max(g, a13);
        } else {
            r = std::max(r, a9);
            s = std::max(s, a13);
        }
        if (m_toggle) {
            h = 1.0f;
            l = 0.0f;
        }
    }
    if (std::fabs(GetActionValue(14)) > player_movement_detail::kHalvingThreshold) {
        f *= 0.5f;
        g *= 0.5f;
        h *= 0.5f;
        l *= 0.5f;
    }
    StoreValue(17, r, time);
    StoreValue(3, s, time);
    StoreValue(15, f, time);
    StoreValue(4, g, time);
    StoreValue(8, h, time);
    StoreValue(11, l, time);
    if (!player) return false;
    // The comparisons are strict, so equal opposite values set neither property of a pair.
    m_neighbours.SetPlayerBoolProperty(824, g > f);
    m_neighbours.SetPlayerBoolProperty(1131, f > g);
    m_neighbours.SetPlayerBoolProperty(1596, s > r);
    m_neighbours.SetPlayerBoolProperty(24, r > s);
    m_neighbours.SetPlayerBoolProperty(891, h > l);
    m_neighbours.SetPlayerBoolProperty(1297, l > h);
    m_neighbours.SetPlayerBoolProperty(738, cameraSteering);
    // Sums, not differences: with f and g both 1 the player counts as moving although the two
    // cancel out.
    const bool moving = (f + g != 0.0f) || (h + l != 0.0f);
    bool result = m_neighbours.SetPlayerBoolProperty(1298, moving);
    if (moving) {
        // For example, h = 0.5 with the others 0 is balanced, while h = 1 is not, since 1 exceeds
        // 0.5. At rest the state bit keeps its last setting.
        const bool balanced = std::fabs(h - l) <= 0.5f && std::fabs(f - g) <= 0.57f;
        if (balanced)
            m_state |= kStateBalanced;
        else
            m_state &= ~kStateBalanced;
        result = balanced;
    }
    if (m_neighbours.HasPlayerController() && m_neighbours.ControllerStopRequested() && moving) {
        m_neighbours.StopController();
        return false;
    }
    return result;
}

// The client clock passes the length of the step here, not a point in time.
void PlayerMovementInput::Update(float time)
{
    if (!m_neighbours.HasLocalPlayer()) return;
    // Without a controller, or in camera mode 4, the first two headings keep the values of an
    // earlier step.
    if (m_neighbours.HasPlayerController() && m_neighbours.GetControllerCameraMode() != 4) {
        float first = 0.0f;
        float second = 0.0f;
        m_neighbours.GetControllerHeadings(first, second);
        m_record.headings[0] = Heading::Normalize(first);
        m_record.headings[1] = Heading::Normalize(second);
    }
    m_record.headings[2] = m_neighbours.GetPlayerHeading();
    m_record.axes[0] = GetActionValue(8) - GetActionValue(11);
    m_record.axes[1] = GetActionValue(15) - GetActionValue(4);
    m_record.headings[2] = Heading::Normalize(m_record.headings[2]);
    m_record.inputs = m_pending;
    m_pending.clear();
    // A refused record gives its inputs back, so they go out with the next step's record.
    if (!m_neighbours.ApplyMovementRecord(m_record, time)) m_pending = m_record.inputs;
}

void PlayerMovementInput::RecordPendingInput(std::uint32_t actionId, const MovementInputEvent& record, double time)
{
    PendingMovementInput entry;
    entry.actionId = actionId;
    entry.record = record;
    // Stored relative to the player's time base: time 12.5 with base 10 gives 2.5. The entry waits
    // in m_pending until an Update with a local player takes it.
    entry.time = time - m_neighbours.GetPlayerInputTimeBase();
    m_pending.push_back(entry);
}
