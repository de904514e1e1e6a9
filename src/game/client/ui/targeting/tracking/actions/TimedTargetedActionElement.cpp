/*
 * Decides what a targeted action element displays while a countdown, held as a float property on
 * the local player, runs down. Refresh makes the choice between hidden, a shown entity, finished,
 * ready and an info token. UpdateCountdown drives the countdown child and is called when the
 * property rises or the flags are set, while the gate button's callback calls Refresh. Both
 * children are looked up at each use, and the code goes on without whichever is absent.
 */
#include "game/client/ui/targeting/tracking/actions/TimedTargetedActionElement.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// A missing player, a missing property and a value that is not a float all read as 0, which
// IsFinished would take as run out.
float PlayerCountdown()
{
    PropertyValue value;
    float seconds = 0.0f;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !EntityProperties::Inq(player, TimedTargetedActionElement::kCountdownValue, value) ||
        !value.GetFloat(seconds))
        return 0.0f;
    return seconds;
}

// Values of another type count as 0, so a change from such a value to 5.0 is seen as a rise by
// OnPropertyChanged.
float FloatOf(const PropertyValue& value)
{
    float f = 0.0f;
    return value.GetType() == PropertyType::Float && value.GetFloat(f) ? f : 0.0f;
}

} // namespace

TimedTargetedActionElement::TimedTargetedActionElement(LayoutDesc* layout, const ElementDesc& desc)
    : TargetedActionElement(layout, desc, false)
{
    Start();
}

CountdownTextElement* TimedTargetedActionElement::Countdown() const
{
    return AsClass<CountdownTextElement>(FindDescendant(kCountdownChild), CountdownTextElement::kClassId);
}

PlayerFlagButton* TimedTargetedActionElement::Gate() const
{
    return AsClass<PlayerFlagButton>(FindDescendant(kGateChild), PlayerFlagButton::kClassId);
}

void TimedTargetedActionElement::SubscribePlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    SubscribeBase(player);
    EntityProperties::AddListener(player, kCountdownValue, PropertyListener(), false);
}

void TimedTargetedActionElement::UpdateChildren()
{
    TargetedActionElement::UpdateChildren();
    if (CountdownTextElement* countdown = Countdown()) countdown->SetDuration(0.0f);
    if (PlayerFlagButton* gate = Gate()) gate->SetCallback(&m_gateCallback);
}

// Brings the element up to date after the freeze: with the flag off, Refresh stops at its gate
// test and leaves the old display standing.
void TimedTargetedActionElement::GateCallback::OnPlayerFlagShown(bool on)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TimedTargetedActionElement 0x%08X: its gate's flag turns %s, refreshing\n",
                     static_cast<unsigned>(m_owner.GetElementID()), on ? "on" : "off");
    m_owner.Refresh();
}

void TimedTargetedActionElement::UpdateCountdown()
{
    CountdownTextElement* countdown = Countdown();
    if (GetLocalPlayerEntity() == nullptr || countdown == nullptr) return;
    countdown->StartWithDuration(PlayerCountdown());
    // The countdown keeps running with 0x20 set, at least one of 0x10 and 0x80 set, and none of
    // 0x1, 0x4, 0x40 and 0x200. Flags 0x30 let it run; 0x31 or 0x10 finish it at once.
    const bool stopped = (m_flags & (0x40 | 0x4 | 0x1 | 0x200)) != 0 || (m_flags & 0x20) == 0 || (m_flags & (0x10 | 0x80)) == 0;
    if (stopped) countdown->Finish();
}

void TimedTargetedActionElement::OnPropertyChanged(WorldEntity* entity, const PropertyValue& oldValue,
                                                   const PropertyValue& value)
{
    // A rise means a new countdown: 3.0 to 8.0 restarts the child, while 8.0 to 7.9 leaves it
    // counting by itself.
    if (value.GetPropertyID() == kCountdownValue && FloatOf(value) > FloatOf(oldValue)) UpdateCountdown();
    TargetedActionElement::OnPropertyChanged(entity, oldValue, value);
}

void TimedTargetedActionElement::SetFlags(std::uint32_t flags)
{
    TargetedActionElement::SetFlags(flags);
    UpdateCountdown();
}

bool TimedTargetedActionElement::IsFinished() const
{
    if (GetLocalPlayerEntity() == nullptr) return true;
    // 0x200 overrides the value, so even a countdown of 0 is unfinished while it is set.
    if ((m_flags & 0x200) != 0) return false;
    return std::fabs(PlayerCountdown()) <= kFinishedTolerance;
}

void TimedTargetedActionElement::Refresh()
{
    if (PlayerFlagButton* gate = Gate())
        if (!ReadEntityBool(GetLocalPlayerEntity(), gate->GetWatchedProperty(), false)) return;
    const std::uint32_t action = GetAction();
    if ((m_flags & 0x2) == 0 || (m_flags & (0x40 | 0x4)) != 0 || action == InvalidDID ||
        !GetTrackingScripts().ActionCheckA(action)) {
        Hide();
        return;
    }
    if (GetShownEntity() != kInvalidEntityInstanceID) {
        ShowEntity();
        return;
    }
    std::uint32_t token = kWaitingToken;
    // The info switch outranks the flags. Without it, 0x1 set, or both 0x10 and 0x80 clear, keeps
    // the waiting token.
    if (ReadEntityBool(GetLocalPlayerEntity(), kInfoSwitch, false)) {
        token = kInfoSwitchToken;
    } else if ((m_flags & 0x1) == 0 && (m_flags & (0x10 | 0x80)) != 0) {
        if (IsFinished()) {
            ShowFinished();
            return;
        }
        if (IsActionUsable() && CanUseAction()) {
            ShowReady();
            return;
        }
        token = kUnusableToken;
    }
    ShowInfo(token);
}
