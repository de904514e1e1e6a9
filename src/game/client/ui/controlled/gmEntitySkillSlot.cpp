/*
 * Gathers script answers, role notices and property changes into one flag word and one slot state,
 * and turns them into what the element and its parts show. SetSkill is the way in: it drops the
 * former subscriptions, loads the skill's description, subscribes, then queries state, cooldowns,
 * usability and range. Later events come through RecvRoleNotice and OnWatchedProperty, and a
 * changed flag or state runs UpdateState, which picks the visuals. The description in m_info must
 * stay unchanged while subscribed, because Unsubscribe takes the watched property ids from it.
 */
#include "game/client/ui/controlled/gmEntitySkillSlot.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uielement/system/LayoutApplier.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

constexpr std::uint32_t kClick = 53, kMeterDone = 54, kKey = 50;
constexpr std::uintptr_t kCancelKey = 76;
constexpr double kNoTime = -1.0;

// Stores start and end rather than start and length: start 100 with length 8 becomes {100, 108}.
// Anything unusable becomes {-1, -1}, so readers can test the end alone. The sum is checked as
// well, since two finite numbers can still add up to infinity.
void SetInterval(double (&interval)[2], double start, double length)
{
    // A time that is not finite (a server's notice can carry one) would show a meter of no value.
    if (start != kNoTime && length > 0.0 && std::isfinite(start) && std::isfinite(start + length)) {
        interval[0] = start;
        interval[1] = start + length;
    } else {
        interval[0] = interval[1] = kNoTime;
    }
}

// Skill 0 answers false without asking the database, and ShowIcon then leaves the icon alone.
bool ReadIconSettings(std::uint32_t skill, PropertyValue& out)
{
    return skill != 0 && InqDBProperty(skill, gmEntitySkillSlot::kIconSettings, out);
}

// One reader serves all slots. It is never null, so ShowIcon calls it unchecked.
gmEntitySkillSlot::IconSettingsReader g_iconSettings = &ReadIconSettings;

} // namespace

void gmEntitySkillSlot::SetIconSettingsReader(IconSettingsReader reader)
{
    g_iconSettings = reader != nullptr ? reader : &ReadIconSettings;
}

gmEntitySkillSlot::gmEntitySkillSlot(LayoutDesc* layout, const ElementDesc& desc) : gmSkillOption(layout, desc)
{
    if (UIElement* bar = Part(kInductionBar)) bar->SetVisible(false);
}

gmEntitySkillSlot::~gmEntitySkillSlot()
{
    // The slot has handed out its own pointer as a listener, so these registrations must end
    // before the object does.
    Unsubscribe();
    StopListeningToAllEntities(this);
    DetachAll();
}

// Depends on the description alone, so the same SkillInfo gives the same list. Both 0 and
// 0xFFFFFFFF count as unset in firstData and secondData.
std::vector<ControlledRole> gmEntitySkillSlot::NoticeRoles(const SkillInfo& info)
{
    // The refresh notice is heard always: it is what clears a failed state query's mark.
    std::vector<ControlledRole> roles = {ControlledRole::SkillBlocked, ControlledRole::SkillState,
                                         ControlledRole::SkillInduction, ControlledRole::SkillCooldown,
                                         ControlledRole::SkillRefresh};
    if (info.showsAsToggle) roles.push_back(ControlledRole::SkillFlag);
    if (info.rangeMode > 0) roles.push_back(ControlledRole::SkillRange);
    if (info.secondData != 0 && info.secondData != 0xFFFFFFFFu) {
        roles.push_back(ControlledRole::SkillUsed);
        roles.push_back(ControlledRole::SkillUsable);
    }
    if (info.firstData != 0 && info.firstData != 0xFFFFFFFFu) roles.push_back(ControlledRole::SkillGroupCooldown);
    return roles;
}

// Adding and removing must be given the same id list, or listeners stay behind on the entity. A
// null entity and an id of 0 are skipped, so callers can pass on a failed lookup as it is.
void gmEntitySkillSlot::WatchProperties(WorldEntity* entity, const std::vector<std::uint32_t>& ids, bool watch)
{
    if (entity == nullptr) return;
    for (const std::uint32_t id : ids) {
        if (id == 0) continue;
        if (watch)
            EntityProperties::AddListener(entity, id, this, false);
        else
            EntityProperties::RemoveListener(entity, id, this);
    }
}

void gmEntitySkillSlot::Subscribe()
{
    WorldEntity* player = GetLocalPlayerEntity();
    m_noticeSource = AsNoticeEntity(player);
    // The list is kept in m_roles, so that Unsubscribe releases exactly what was subscribed here
    // without working it out again.
    m_roles = NoticeRoles(m_info);
    for (const ControlledRole role : m_roles)
        SubscribeRoleToSource(m_noticeSource, role);
    if (player != nullptr) {
        GetLocalPlayerID(m_watchedPlayer);
        WatchProperties(player, m_info.playerProperties, true);
    }
    // m_watchedEntity is set only when the entity is live and the listeners were really added.
    // Otherwise it stays invalid and Unsubscribe has nothing to remove.
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_entity)) {
        m_watchedEntity = m_entity;
        WatchProperties(entity, m_info.entityProperties, true);
    }
}

void gmEntitySkillSlot::SetUpUseButton()
{
    UIElement* button = Part(kUseButton);
    if (button == nullptr) return;
    button->SetDataIDProperty(kButtonSkill, DataID{m_skill});
    button->SetInstanceIDProperty(kButtonEntity, m_entity);
    // Its state bit 0x40 off, its flag 0x2000000 on.
    button->SetFlags2(0x40, false);
    button->SetFlags1(0x2000000, true);
}

// May be called repeatedly: the watched ids, the roles and the source are emptied on the way, so a
// second call does nothing. It must run before m_info is overwritten, since the property ids to
// release come from there.
void gmEntitySkillSlot::Unsubscribe()
{
    // An entity that left the world took its listeners with it.
    if (m_watchedPlayer != kInvalidEntityInstanceID)
        WatchProperties(GetLiveEntityByInstanceID(m_watchedPlayer), m_info.playerProperties, false);
    if (m_watchedEntity != kInvalidEntityInstanceID)
        WatchProperties(GetLiveEntityByInstanceID(m_watchedEntity), m_info.entityProperties, false);
    m_watchedPlayer = m_watchedEntity = kInvalidEntityInstanceID;
    const std::vector<ControlledRole> roles = std::move(m_roles);
    m_roles.clear();
    if (m_noticeSource == nullptr) return;
    // A player that left took its notice source with it, which forgot this slot already.
    if (AsNoticeEntity(GetLocalPlayerEntity()) != m_noticeSource) {
        m_noticeSource = nullptr;
        return;
    }
    for (const ControlledRole role : roles)
        UnsubscribeRoleFromSource(m_noticeSource, role);
    m_noticeSource = nullptr;
}

void gmEntitySkillSlot::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnWatchedProperty(value.GetPropertyID());
}

void gmEntitySkillSlot::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnWatchedProperty(newValue.GetPropertyID());
}

void gmEntitySkillSlot::OnPropertyRemoved(void*, const PropertyValue& value)
{
    OnWatchedProperty(value.GetPropertyID());
}

// A change of whichever watched property asks the may-use script again. Only the range property
// also refreshes the limit, and the id 0 is excluded because a description without a range
// property holds 0 there.
void gmEntitySkillSlot::OnWatchedProperty(PropertyID id)
{
    if (m_skill == 0) return;
    UpdateUsable();
    if (id != 0 && id == m_info.rangeProperty) UpdateRange();
}

void gmEntitySkillSlot::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    // An empty slot ignores notices. The group cooldown is settled before the entity check below,
    // which its notice could not pass, and there arguments.skill carries the group: a slot of
    // group 7 takes the notice for 7 and drops the one for 9.
    if (m_entity == kInvalidEntityInstanceID) return;
    // The group's notice names its group, not an entity.
    if (role == ControlledRole::SkillGroupCooldown) {
        if (m_info.cooldownGroup != 0 && arguments.skill == m_info.cooldownGroup)
            SetGroupCooldown(arguments.first, arguments.second);
        return;
    }
    if (arguments.entity != m_entity) return;
    // A notice with skill 0 applies to whatever skill the slot holds. Only the cases that test
    // this value are tied to the skill; the others need just the entity to match.
    const bool skillMatches = arguments.skill == 0 || arguments.skill == m_skill;
    switch (role) {
    case ControlledRole::SkillBlocked:
        SetFlag(kFlagFailed, true);
        break;
    case ControlledRole::SkillFlag:
        SetNoticeFlag(arguments.flag);
        break;
    case ControlledRole::SkillRange:
        OnRangeNotice(static_cast<float>(arguments.first));
        break;
    case ControlledRole::SkillState:
        if (!skillMatches) return;
        // The state goes first, since a change of it also sends kStateChanged; usability is asked
        // afterwards because it may depend on the new state.
        SetSlotState(arguments.value);
        UpdateUsable();
        break;
    case ControlledRole::SkillInduction:
        if (!skillMatches) return;
        ShowInduction(SkillInduction{arguments.first, arguments.second, arguments.third, arguments.flag});
        UpdateUsable();
        break;
    case ControlledRole::SkillCooldown:
        if (!skillMatches) return;
        SetCooldown(arguments.first, arguments.second);
        break;
    case ControlledRole::SkillUsed:
        if (!skillMatches) return;
        // Passed on as the slot's own message with the notice's value, which the selector reads to
        // decide whether to close its popup.
        UIElement::SendMessage(kSkillUsed, arguments.value, 0);
        break;
    case ControlledRole::SkillUsable:
        UpdateUsable();
        break;
    case ControlledRole::SkillRefresh:
        // The mark is cleared before the query, because Refresh sets it again if the state still
        // cannot be read.
        SetFlag(kFlagFailed, false);
        Refresh();
        break;
    default:
        break;
    }
}

bool gmEntitySkillSlot::SetSkill(InstanceID entity, std::uint32_t skill)
{
    // Checked before Reset, so a call refused here leaves the present skill and its subscriptions
    // untouched.
    if (entity == kInvalidEntityInstanceID || skill == 0 || GetLocalPlayerEntity() == nullptr) return false;
    // Must come before LoadInfo: it releases the property listeners by the ids in the old m_info,
    // which LoadInfo then replaces.
    Reset();
    m_entity = entity;
    m_skill = skill;
    SkillSlotScripts& scripts = SkillSlotScripts::Get();
    if (!scripts.LoadInfo(skill, m_info)) return false;
    // A skill whose description names nothing shows no text rather than the missing-text marker.
    StringInfo name = m_info.name;
    if (name.IsEmpty()) name.SetLiteral(RefWString(), false);
    SetElementText(Part(kNameText), name);
    ShowIcon();
    if (UIElement* button = Part(kUseButton)) button->SetVisible(true);
    SetUpUseButton();
    // Subscribing comes after LoadInfo, which supplies the roles and property ids, and before the
    // queries below, which give the slot its first values.
    Subscribe();
    Refresh();
    UpdateUsable();
    UpdateRange();
    return true;
}

void gmEntitySkillSlot::ShowIcon()
{
    UIElement* icon = Part(kIcon);
    PropertyValue settings;
    if (icon != nullptr && g_iconSettings(m_skill, settings)) LayoutApplier::Apply(*icon, settings);
}

void gmEntitySkillSlot::Reset()
{
    // Releases the subscriptions while the old entity and description are still in place. The
    // flags are cleared directly rather than one by one through SetFlag, so UpdateState has to be
    // called by hand.
    Unsubscribe();
    m_flags = 0;
    UpdateState();
    m_entity = kInvalidEntityInstanceID;
    m_skill = 0;
    m_inductionOwned = false;
    m_maxRange = 0.0f;
}

// Queries the scripts for everything time-dependent. A failed state query sets kFlagFailed and
// ends the refresh, so the cooldown and induction keep their former values until a later refresh
// succeeds.
void gmEntitySkillSlot::Refresh()
{
    SkillSlotScripts& scripts = SkillSlotScripts::Get();
    std::uint32_t state = 0;
    if (!scripts.State(m_entity, m_skill, state)) {
        SetFlag(kFlagFailed, true);
        return;
    }
    SetSlotState(state);
    double start = kNoTime, length = 0.0;
    if (!scripts.Cooldown(m_entity, m_skill, start, length)) start = kNoTime;
    SetInterval(m_cooldown, start, length);
    start = kNoTime;
    length = 0.0;
    // A skill without a cooldown group puts its own cooldown in both intervals. They are then
    // equal, and the display works with either. Start and length are set back first so that
    // nothing from the first query carries over.
    const bool group = m_info.cooldownGroup != 0
                           ? scripts.GroupCooldown(m_entity, m_info.cooldownGroup, start, length)
                           : scripts.Cooldown(m_entity, m_skill, start, length);
    if (!group) start = kNoTime;
    SetInterval(m_groupCooldown, start, length);
    UpdateCooldownDisplay();
    SkillInduction induction;
    if (scripts.Induction(m_entity, m_skill, induction)) ShowInduction(induction);
}

// Returns false and sends nothing when the state is unchanged. The new state is stored before the
// message goes out, because listeners get only the old one with it and read the new one through
// GetSlotState.
bool gmEntitySkillSlot::SetSlotState(std::uint32_t state)
{
    if (state == m_slotState) return false;
    const std::uint32_t old = m_slotState;
    m_slotState = state;
    UpdateState();
    if (m_locked) {
        // This flag does not disable the look, but Use refuses on any flag, so a click cannot
        // toggle off a skill that became active while the slot was locked.
        SetFlag(kFlagLockedActive, state == kStateActive);
        UpdateState();
    }
    UIElement::SendMessage(kStateChanged, old, 0);
    return true;
}

void gmEntitySkillSlot::SetFlag(std::uint32_t flag, bool on)
{
    const std::uint32_t before = m_flags;
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
    // Redraws only on a real change, so notices that repeat a known flag cost nothing. Callers
    // that changed something besides the flag must call UpdateState themselves.
    if (m_flags != before) UpdateState();
}

void gmEntitySkillSlot::SetNoticeFlag(bool on)
{
    SetFlag(kFlagNotice, on);
}

void gmEntitySkillSlot::UpdateUsable()
{
    SetFlag(kFlagUnusable, !SkillSlotScripts::Get().CanUse(m_entity, m_skill));
}

void gmEntitySkillSlot::UpdateRange()
{
    // Stores only the limit. The out-of-range flag is worked out when OnRangeNotice brings a
    // distance.
    m_maxRange = m_info.rangeMode > 0 ? SkillSlotScripts::Get().Range(m_entity, m_skill) : 0.0f;
}

void gmEntitySkillSlot::OnRangeNotice(float distance)
{
    // The limit itself is still in range: with a maximum of 20, a distance of 20 leaves the flag
    // off and 20.5 sets it. Skills without a range mode are never out of range.
    SetFlag(kFlagOutOfRange, m_info.rangeMode > 0 && distance > m_maxRange);
}

void gmEntitySkillSlot::ShowInduction(const SkillInduction& induction)
{
    // Times that are not finite (a server's notice can carry them) make no induction.
    if (!std::isfinite(induction.length) || !std::isfinite(induction.elapsed) || !std::isfinite(induction.remaining)) {
        m_inductionOwned = false;
        return;
    }
    // A length of practically zero would make the division below meaningless, so the bar keeps its
    // values; the ownership is still taken over at the end. With elapsed 1.5, remaining 4.5 and
    // length 6 the fraction is 0.25. With nothing remaining it is 1, whatever the elapsed time
    // says.
    if (std::fabs(induction.length) > 0.0002) {
        double remaining = induction.remaining, fraction = 1.0;
        if (remaining <= 0.0)
            remaining = 0.0;
        else
            fraction = induction.elapsed / induction.length;
        m_inductionFraction = static_cast<float>(fraction);
        m_inductionRemaining = static_cast<float>(remaining);
        if (UIElement* bar = Part(kInductionBar)) {
            bar->SetBoolProperty(kShown, true);
            bar->SetFloatProperty(kFraction, m_inductionFraction);
            bar->SetFloatProperty(kRemaining, m_inductionRemaining);
            bar->SetFloatProperty(kTotal, 1.0f);
        }
    }
    // Use and CancelInduction rely on this to tell the player's own induction from one the entity
    // runs alone.
    m_inductionOwned = induction.ownedByPlayer;
}

void gmEntitySkillSlot::SetCooldown(double start, double length)
{
    SetInterval(m_cooldown, start, length);
    UpdateCooldownDisplay();
}

void gmEntitySkillSlot::SetGroupCooldown(double start, double length)
{
    SetInterval(m_groupCooldown, start, length);
    UpdateCooldownDisplay();
}

bool gmEntitySkillSlot::CooldownRunning(double now) const
{
    return (m_cooldown[1] != kNoTime && m_cooldown[1] > now) || (m_groupCooldown[1] != kNoTime && m_groupCooldown[1] > now);
}

void gmEntitySkillSlot::UpdateCooldownDisplay()
{
    // The unset end of -1 lies below any real end time, so a running cooldown wins over a missing
    // one. On a tie the skill's own interval is taken.
    const double* later = m_groupCooldown[1] > m_cooldown[1] ? m_groupCooldown : m_cooldown;
    const double now = SkillSlotScripts::Get().Now();
    const double end = later[1], length = later[1] - later[0];
    // When the later interval is over, the earlier one is too, so ClearCooldown may wipe both.
    if (end == kNoTime || now >= end || length <= 0.0) {
        ClearCooldown();
        return;
    }
    // For the interval {100, 108} at time 102 this gives 6 / 8 = 0.75. At 98, before the start, 10
    // / 8 would exceed a full overlay and is clamped to 1.
    m_overlayFraction = static_cast<float>(std::clamp((end - now) / length, 0.0, 1.0));
    if (UIElement* overlay = Part(kCooldownOverlay)) {
        overlay->SetBoolProperty(kShown, true);
        overlay->SetFloatProperty(kRemaining, static_cast<float>(end - now));
        overlay->SetFloatProperty(kFraction, m_overlayFraction);
        overlay->SetFloatProperty(kTotal, 0.0f);
    }
    if (!m_overlayShown)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntitySkillSlot: cooldown %.1f s for skill 0x%08X\n", length,
                         m_skill);
    // Set before the redraw, because ShowRunningParts reads it. UpdateState is called explicitly
    // since SetFlag does nothing when the flag was already on, as when a second notice moves the
    // end.
    m_overlayShown = true;
    SetFlag(kFlagCooldown, true);
    UpdateState();
}

void gmEntitySkillSlot::ClearCooldown()
{
    if (UIElement* overlay = Part(kCooldownOverlay)) {
        // A hidden meter left running would still send its end message when its old time is up.
        if (auto* meter = dynamic_cast<UIElement_Meter*>(overlay)) meter->StopAnimation();
        overlay->SetVisible(false);
    }
    if (m_overlayShown)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntitySkillSlot: cooldown over for skill 0x%08X\n", m_skill);
    m_overlayShown = false;
    m_overlayFraction = 0.0f;
    // The intervals and m_overlayShown are emptied before SetFlag, whose redraw would otherwise
    // still find a cooldown running and choose kCoolingDown.
    m_cooldown[0] = m_cooldown[1] = m_groupCooldown[0] = m_groupCooldown[1] = kNoTime;
    SetFlag(kFlagCooldown, false);
}

void gmEntitySkillSlot::UpdateState()
{
    // The first match wins: an active or inducting slot looks selected even with flags set. The
    // disabling mask is 0x1D, so flags 0x12 (notice and cooldown) disable the slot, while 0x22
    // (notice and locked active) do not.
    if (m_slotState == kStateActive || m_slotState == kStateInducting) {
        m_visual = m_buttonState = kSelected;
    } else if ((m_flags & (kFlagFailed | kFlagUnusable | kFlagOutOfRange | kFlagCooldown)) != 0) {
        m_visual = m_buttonState = kDisabled;
    } else if (m_info.showsCooldown || m_info.showsAsToggle) {
        m_visual = m_buttonState = kNormal;
    } else {
        m_visual = kPlain;
        m_buttonState = kNormal;
    }
    const double now = SkillSlotScripts::Get().Now();
    // Replaces only the slot's own visual, even a selected one. The use button keeps the state
    // chosen above.
    if (m_info.showsCooldown && CooldownRunning(now)) m_visual = kCoolingDown;
    SetState(m_visual);
    if (UIElement* button = Part(kUseButton)) button->SetState(m_buttonState);
    ShowRunningParts();
}

void gmEntitySkillSlot::ShowRunningParts()
{
    // Being off screen hides the parts but leaves m_overlayShown and m_slotState alone, which is
    // how OnShownOnScreenChanged can bring them back.
    const bool onScreen = IsVisibleOnScreen();
    if (UIElement* bar = Part(kInductionBar)) bar->SetVisible(onScreen && m_slotState == kStateInducting);
    if (UIElement* overlay = Part(kCooldownOverlay))
        overlay->SetVisible(onScreen && m_info.showsCooldown && m_overlayShown);
}

void gmEntitySkillSlot::OnShownOnScreenChanged(bool shown)
{
    gmSkillOption::OnShownOnScreenChanged(shown);
    if (shown) ShowRunningParts();
}

void gmEntitySkillSlot::Use()
{
    // Any flag refuses the use, including kFlagNotice and kFlagLockedActive, which do not make the
    // slot look disabled.
    if (m_info.id == 0 || m_flags != 0 || GetLocalPlayerEntity() == nullptr) return;
    SkillSlotScripts& scripts = SkillSlotScripts::Get();
    if (m_slotState == kStateActive) {
        scripts.ToggleOff(m_entity, m_skill);
        return;
    }
    // With the switch on, a click during the player's own induction does nothing; cancelling is
    // then left to the key handled in HandleMessage.
    if (m_inductionOwned && m_slotState == kStateInducting && scripts.SkillBarSwitch()) return;
    scripts.Use(m_entity, m_skill);
}

bool gmEntitySkillSlot::CancelInduction()
{
    // Using the skill again is what cancels a running induction. The result is true even when
    // there was nothing to cancel.
    if (m_inductionOwned && m_slotState == kStateInducting) SkillSlotScripts::Get().Use(m_entity, m_skill);
    return true;
}

bool gmEntitySkillSlot::Configure(InstanceID entity, const PropertyValue& bag)
{
    ShowDecoration(bag);
    const std::uint32_t skill = BagWord(bag, kSkillProperty);
    // Both 0 and 0xFFFFFFFF mean that the bag names no skill. That is not a failure: the
    // decoration is applied and the present skill stays.
    if (skill != 0 && skill != 0xFFFFFFFFu) return SetSkill(entity, skill);
    return true;
}

int gmEntitySkillSlot::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kUseButton) {
        Use();
    } else if (message.type == kMeterDone && message.targetId == kCooldownOverlay) {
        // The meter runs to the later of the two ends, so its end message closes both cooldowns.
        // Every message still goes on to the base class, whichever branch ran.
        ClearCooldown();
    } else if (message.type == kKey && message.param1 == kCancelKey && message.targetId == kUseButton &&
               SkillSlotScripts::Get().SkillBarSwitch()) {
        CancelInduction();
    }
    return gmSkillOption::HandleMessage(message);
}
