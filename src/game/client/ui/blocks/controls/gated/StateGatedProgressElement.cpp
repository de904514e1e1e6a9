/*
 * Follows the local player's progress, counts and state, and turns them into a child's visual
 * state, an enabled or disabled button and a distance text. UpdateChildren reads from the layout's
 * record which property carries progress; OnPlayerProperty then sends each change to SetProgress,
 * RefreshRemaining or Gate. The player and the record can arrive in either order, so both
 * UpdateChildren and OnEntityAttached set up the progress watch. The distance is refreshed only
 * while Service keeps the update request alive.
 */
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/data/VitalDefinition.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {
// The record has a vital's layout: the player property that carries the value, and its base maximum.
bool ReadVitalLayoutRecord(const DBProperties& record, GatedProgressRecord& out)
{
    // Both values are read into locals first, so a record that fails either test leaves the
    // caller's result untouched.
    std::uint32_t progress = 0;
    std::int32_t maximum = 0;
    if (!record.GetEnum(VitalDefinition::kValueProperty, progress) || progress == 0) return false;
    // Without a positive maximum no fraction can be formed: the record then follows no progress.
    if (!record.GetInt(VitalDefinition::kBaseMaximum, maximum) || maximum <= 0) return false;
    out.progress = progress;
    out.maximum = static_cast<float>(maximum);
    return true;
}

// One reader serves all elements of this class. A new one affects an element only when its
// UpdateChildren next runs.
GatedProgressRecordReader g_progressReader = &ReadVitalLayoutRecord;
// The shared pair watch is this element's total and done count.
static_assert(StateGatedProgressElement::kTotal == gameui::kWatchPair1 &&
              StateGatedProgressElement::kDone == gameui::kWatchPair2);
} // namespace

void SetGatedProgressRecordReader(GatedProgressRecordReader reader)
{
    // Null selects the default reader, so the pointer stays callable.
    g_progressReader = reader != nullptr ? reader : &ReadVitalLayoutRecord;
}

StateGatedProgressElement::StateGatedProgressElement(LayoutDesc* layout, const ElementDesc& desc)
    : StateGatedMenuElement(layout, desc)
{
    BindWatcher();
    SetVisible(false);
}

StateGatedProgressElement::~StateGatedProgressElement()
{
    UnbindWatcher();
    Service(false);
    // As in the base class, the stored pointer is compared with the current player before it is
    // used. The base destructor does the same for its own m_player.
    if (m_watched != nullptr && m_watched == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_watched, this);
}

void StateGatedProgressElement::UpdateChildren()
{
    StateGatedMenuElement::UpdateChildren();
    m_stateChild = FindDescendant(kStateChild);
    m_distanceText = AsTextElement(FindDescendant(kDistanceText));
    // The key is typed as an enumeration wherever the game's layouts carry it; its word is the
    // record's DataID.
    std::uint32_t record = InvalidDID;
    // Cleared before the record is read, so a layout without a usable record does not keep the
    // progress property of an earlier one.
    m_progress = GatedProgressRecord{};
    if (GetEnumProperty(kRecord, record) && record != InvalidDID) {
        m_record.SetDataID(record);
        // A reader that reports failure may already have filled in part of the result, so it is
        // cleared again. A progress ID of 0 means that no progress is followed.
        if (m_record && g_progressReader != nullptr && !g_progressReader(*m_record.Get(), m_progress))
            m_progress = GatedProgressRecord{};
    } else {
        m_record.Reset(nullptr);
    }
    // Covers a player who was attached before the record was known; OnEntityAttached covers the
    // other order.
    if (m_watched != nullptr && m_progress.progress != 0)
        EntityProperties::AddListener(m_watched, m_progress.progress, this, false);
    // The action button may only just have been created, so its enabled state is set again here.
    RefreshRemaining();
}

void StateGatedProgressElement::OnEntityAttached(WorldEntity* entity)
{
    // The pointer is stored even when it is null, and the watch is set up only for a real entity.
    m_watched = entity;
    if (entity == nullptr) return;
    // The record's progress, then the total and the done count, each heard at once: the watch
    // the game UI shares.
    gameui::WatchPairWithComputedId(static_cast<ECM_Physics*>(this), m_progress.progress);
    RefreshRemaining();
}

void StateGatedProgressElement::OnEntityDetached(WorldEntity* entity)
{
    // Listeners are removed only from the entity this element watches, but the pointer and the
    // per-frame request are dropped in every case.
    if (entity != nullptr && entity == m_watched) EntityProperties::RemoveAllListeners(entity, this);
    m_watched = nullptr;
    Service(false);
}

void StateGatedProgressElement::Service(bool on)
{
    // Repeated reports of the same state stop here, so update requests are added and removed
    // strictly in turn.
    if (on == m_serviced) return;
    m_serviced = on;
    if (on)
        AddUpdateRequest(kServiceKind);
    else
        RemoveUpdateRequest(kServiceKind);
}

void StateGatedProgressElement::OnPlayerProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    // The progress ID comes from data and cannot be a case label, so it is tested before the
    // switch. The property ends here even when its value is not an integer.
    if (m_progress.progress != 0 && id == m_progress.progress) {
        std::int32_t progress = 0;
        if (value.GetInt(progress)) SetProgress(progress);
        return;
    }
    switch (id) {
    case kPlayerState: {
        std::uint32_t state = 0;
        // The kind test is the reverse of the base class's. In state 5 a player with kind bits
        // 0x20 sees this element, and one with none of the marked bits sees the base one. The case
        // must return, because the base method would gate by the opposite rule.
        const bool shown = value.GetEnum(state) && state == kShownState && IsMarkedKind();
        Gate(shown);
        Service(shown);
        return;
    }
    case kDone:
    case kTotal:
        // The value in hand is not used; both counts are read from the player again, so either
        // change gives the same result.
        RefreshRemaining();
        return;
    default:
        // The two kind texts reach the shared text child through the base class.
        StateGatedMenuElement::OnPlayerProperty(value);
        return;
    }
}

void StateGatedProgressElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    StateGatedMenuElement::OnUpdateRequest(kind, argument);
    if (kind == kServiceKind) RefreshDistance();
}

void StateGatedProgressElement::RefreshDistance()
{
    // The length of the player's physics vector in his own axes, the text the game UI shares.
    gameui::SetVectorLengthText(m_distanceText);
}

int StateGatedProgressElement::HandleMessage(UIMessage& message)
{
    // Both buttons send the same notice, and the remaining count picks its second argument: 3 left
    // sends kActionGo, while 0 or less sends kActionNone. The message still goes on to the base
    // class.
    if (message.type == kPressMessage && (message.targetId == kOtherButton || message.targetId == kActionButton))
        ECM_Game06::SendNotice_10000065(kActionKind, m_remaining > 0 ? kActionGo : kActionNone);
    return StateGatedMenuElement::HandleMessage(message);
}

void StateGatedProgressElement::RefreshRemaining()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && !InstanceIDHasAnyFlag(player->instanceID)) {
        PropertyValue done, total;
        std::int32_t d = 0, t = 0;
        // A property the player lacks counts as 0. A total of 10 with 4 done leaves 6; a total of
        // 10 with no done count leaves 10.
        if (EntityProperties::Inq(player, kDone, done)) done.GetInt(d);
        if (EntityProperties::Inq(player, kTotal, total)) total.GetInt(t);
        m_remaining = t - d;
    }
    // The button is looked up on each call and may be absent. It is also updated when the count
    // was not read anew, using the count kept from before.
    if (UIElement* button = FindDescendant(kActionButton)) SetElementDisabled(button, m_remaining <= 0);
}

void StateGatedProgressElement::SetProgress(std::int32_t value)
{
    // A maximum of 0 means no record was read, and the test also prevents a division by zero.
    // Progress told before the state child is found is dropped.
    if (m_stateChild == nullptr || m_progress.maximum == 0.0f) return;
    const float fraction = static_cast<float>(value) / m_progress.maximum;
    PropertyValue table;
    std::uint32_t count = 0;
    if (!GetProperty(kThresholds, table) || !table.GetArraySize(count)) return;
    bool found = false;
    std::uint32_t chosen = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        // An entry that is missing its threshold or state, or holds one of the wrong type, is
        // skipped and the rest still count.
        if (!table.GetArrayElement(i, entry)) continue;
        const PropertyCollection* members = entry.GetSubCollection();
        PropertyValue threshold, state;
        float at = 0.0f;
        std::uint32_t s = 0;
        if (members == nullptr || !members->Get(kThreshold, threshold) || !threshold.GetFloat(at)) continue;
        if (!members->Get(kThresholdState, state) || !state.GetEnum(s)) continue;
        // The loop does not stop at the first match, so the last match wins. With thresholds 0,
        // 0.5 and 0.75, a value of 60 out of 100 gives 0.6 and takes the state of 0.5. The table
        // must be in ascending order for this to be the highest threshold reached.
        if (at <= fraction) {
            chosen = s;
            found = true;
        }
    }
    // Below every threshold, or with an empty table, the child keeps the state it has.
    if (!found) return;
    m_stateChild->SetState(chosen);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StateGatedProgressElement: element 0x%08X shows progress %d of %.0f in state 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(value), static_cast<double>(m_progress.maximum),
                     static_cast<unsigned>(chosen));
}

