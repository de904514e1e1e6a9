/*
 * Shows one skill of a controlled entity as a button with icon, cooldown overlay and induction
 * bar, and turns clicks into script calls. SetSkill loads the description, subscribes to the
 * player's role notices and reads the starting values; RecvRoleNotice then keeps them current.
 * Both paths feed the slot state, the flag bits and two cooldown intervals, from which UpdateState
 * picks the look. Code that changes one of these directly must call UpdateState afterwards, as
 * SetFlag does itself.
 */
#include "game/client/ui/gameplay/controlled/gmEntitySkillSlot.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/LayoutApplier.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/shared/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kClick = 53, kMeterDone = 54, kKey = 50;
constexpr std::uintptr_t kCancelKey = 76;
// Marks an absent time. It is assigned and never computed, so comparing it exactly is reliable.
constexpr double kNoTime = -1.0;

// Turns start and length into start and end: 100 and 8 become [100, 108]. A missing start or a
// length of zero or less clears both ends, so an interval is either complete or absent.
void SetInterval(double (&interval)[2], double start, double length)
{
    if (start != kNoTime && length > 0.0) {
        interval[0] = start;
        interval[1] = start + length;
    } else {
        interval[0] = interval[1] = kNoTime;
    }
}

bool ReadIconSettings(std::uint32_t skill, PropertyValue& out)
{
    return skill != 0 && InqDBProperty(skill, gmEntitySkillSlot::kIconSettings, out);
}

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
    DetachAll();
}

// Reads m_info to choose the optional toggle and range roles, so the description must be loaded
// first.
void gmEntitySkillSlot::Subscribe()
{
    m_noticeSource = AsNoticeEntity(GetLocalPlayerEntity());
    for (ControlledRole role : {ControlledRole::SkillBlocked, ControlledRole::SkillState, ControlledRole::SkillInduction,
                                ControlledRole::SkillCooldown})
        SubscribeRoleToSource(m_noticeSource, role);
    if (m_info.showsAsToggle) SubscribeRoleToSource(m_noticeSource, ControlledRole::SkillFlag);
    if (m_info.rangeMode > 0) SubscribeRoleToSource(m_noticeSource, ControlledRole::SkillRange);
}

// Stores the skill and entity on the button itself, so both members must be set before this runs.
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

// Clears m_noticeSource on every path, so a second call returns at once.
void gmEntitySkillSlot::Unsubscribe()
{
    if (m_noticeSource == nullptr) return;
    // A player that left took its notice source with it, which forgot this slot already.
    if (AsNoticeEntity(GetLocalPlayerEntity()) != m_noticeSource) {
        m_noticeSource = nullptr;
        return;
    }
    // Names all six roles, including the two that Subscribe adds only for some skills, so it does
    // not depend on m_info.
    for (ControlledRole role : {ControlledRole::SkillBlocked, ControlledRole::SkillState, ControlledRole::SkillInduction,
                                ControlledRole::SkillCooldown, ControlledRole::SkillFlag, ControlledRole::SkillRange})
        UnsubscribeRoleFromSource(m_noticeSource, role);
    m_noticeSource = nullptr;
}

// Notices for other entities are dropped, and an empty slot accepts none. Skill 0 in a notice
// stands for any skill. Only the state, induction and cooldown cases test the skill; the blocked,
// flag and range cases apply whichever skill is named.
void gmEntitySkillSlot::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    if (arguments.entity != m_entity || m_entity == kInvalidEntityInstanceID) return;
    const bool skillMatches = arguments.skill == 0 || arguments.skill == m_skill;
    switch (role) {
    case ControlledRole::SkillBlocked:
        // This bit stays on until Reset zeroes the flags; a later usable answer changes only its
        // own bit.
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
        SetSlotState(arguments.value);
        UpdateUsable();
        break;
    case ControlledRole::SkillInduction:
        if (!skillMatches) return;
        // The three numbers arrive as length, elapsed and remaining, in the order of the struct's
        // fields.
        ShowInduction(SkillInduction{arguments.first, arguments.second, arguments.third, arguments.flag});
        UpdateUsable();
        break;
    case ControlledRole::SkillCooldown:
        if (!skillMatches) return;
        SetCooldown(arguments.first, arguments.second);
        break;
    default:
        break;
    }
}

// Arguments are checked before Reset, so a refused call leaves the current skill in place. The
// order after that matters: LoadInfo fills m_info, which Subscribe, Refresh and UpdateRange read,
// and the entity must be set before notices can pass the filter.
bool gmEntitySkillSlot::SetSkill(InstanceID entity, std::uint32_t skill)
{
    if (entity == kInvalidEntityInstanceID || skill == 0 || GetLocalPlayerEntity() == nullptr) return false;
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
    // Without settings for the skill the icon element is left as it is.
    if (icon != nullptr && g_iconSettings(m_skill, settings)) LayoutApplier::Apply(*icon, settings);
}

void gmEntitySkillSlot::Reset()
{
    Unsubscribe();
    // Written directly rather than through SetFlag, hence the explicit UpdateState.
    m_flags = 0;
    UpdateState();
    m_entity = kInvalidEntityInstanceID;
    m_skill = 0;
    m_inductionOwned = false;
    m_maxRange = 0.0f;
}

// Reads the starting values that notices later replace. If the state script fails, the slot is
// marked failed and neither cooldowns nor induction are asked for.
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
    // A failed call may have left anything in start, so it is set back to the no-time mark.
    if (!scripts.Cooldown(m_entity, m_skill, start, length)) start = kNoTime;
    SetInterval(m_cooldown, start, length);
    start = kNoTime;
    length = 0.0;
    // A skill without a cooldown group uses its own cooldown for both intervals.
    const bool group = m_info.cooldownGroup != 0
                           ? scripts.GroupCooldown(m_entity, m_info.cooldownGroup, start, length)
                           : scripts.Cooldown(m_entity, m_skill, start, length);
    if (!group) start = kNoTime;
    SetInterval(m_groupCooldown, start, length);
    UpdateCooldownDisplay();
    SkillInduction induction;
    if (scripts.Induction(m_entity, m_skill, induction)) ShowInduction(induction);
}

// Returns whether the state changed. The new state is stored before the message goes out, so the
// message carries the old one and a receiver can read the new one from the slot.
bool gmEntitySkillSlot::SetSlotState(std::uint32_t state)
{
    if (state == m_slotState) return false;
    const std::uint32_t old = m_slotState;
    m_slotState = state;
    UpdateState();
    if (m_locked) {
        // Use refuses any set flag, so a locked slot cannot be toggled off while active, although
        // UpdateState does not show this flag as disabled.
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
    m_maxRange = m_info.rangeMode > 0 ? SkillSlotScripts::Get().Range(m_entity, m_skill) : 0.0f;
}

// The limit itself is still in range: with a maximum of 20, a distance of 20 passes and 20.5 sets
// the flag. Skills without a range mode are never out of range.
void gmEntitySkillSlot::OnRangeNotice(float distance)
{
    SetFlag(kFlagOutOfRange, m_info.rangeMode > 0 && distance > m_maxRange);
}

void gmEntitySkillSlot::ShowInduction(const SkillInduction& induction)
{
    // Keeps a near-zero length out of the division below. The bar then keeps its values and only
    // the ownership is updated.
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
    // The interval that ends last is shown, the skill's own on a tie. With own [100, 108] and
    // group [100, 101.5] at time 102, the overlay gets (108 - 102) / 8 = 0.75.
    const double* later = m_groupCooldown[1] > m_cooldown[1] ? m_groupCooldown : m_cooldown;
    const double now = SkillSlotScripts::Get().Now();
    const double end = later[1], length = later[1] - later[0];
    // When the later interval is over, so is the other, and both can be cleared together.
    if (end == kNoTime || now >= end || length <= 0.0) {
        ClearCooldown();
        return;
    }
    // The clamp covers a start still in the future: at time 99 the example above would give 9 / 8.
    m_overlayFraction = static_cast<float>(std::clamp((end - now) / length, 0.0, 1.0));
    if (UIElement* overlay = Part(kCooldownOverlay)) {
        overlay->SetBoolProperty(kShown, true);
        overlay->SetFloatProperty(kRemaining, static_cast<float>(end - now));
        overlay->SetFloatProperty(kFraction, m_overlayFraction);
        overlay->SetFloatProperty(kTotal, 0.0f);
    }
    // Logged only when the overlay first appears, not at each update of a running cooldown.
    if (!m_overlayShown)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntitySkillSlot: cooldown %.1f s for skill 0x%08X\n", length,
                         m_skill);
    m_overlayShown = true;
    SetFlag(kFlagCooldown, true);
    // SetFlag refreshes only when the bit changes; this call covers a cooldown updated while
    // already running. It comes after m_overlayShown is set because UpdateState reads it.
    UpdateState();
}

// Runs when the overlay's meter finishes or no cooldown is left. The intervals are emptied before
// SetFlag, whose UpdateState would otherwise still find a cooldown running.
void gmEntitySkillSlot::ClearCooldown()
{
    if (UIElement* overlay = Part(kCooldownOverlay)) overlay->SetVisible(false);
    m_overlayShown = false;
    m_overlayFraction = 0.0f;
    m_cooldown[0] = m_cooldown[1] = m_groupCooldown[0] = m_groupCooldown[1] = kNoTime;
    SetFlag(kFlagCooldown, false);
}

// The first match wins: active or inducting, then a disabling flag, then the normal or plain look.
// An active skill therefore looks selected even with its cooldown flag set.
void gmEntitySkillSlot::UpdateState()
{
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
    // Replaces only the slot's own look; the button keeps the state chosen above.
    if (m_info.showsCooldown && CooldownRunning(now)) m_visual = kCoolingDown;
    SetState(m_visual);
    if (UIElement* button = Part(kUseButton)) button->SetState(m_buttonState);
    // Both meters stay hidden while the slot itself is not visible, whatever their own conditions
    // say.
    const bool onScreen = IsVisible();
    if (UIElement* bar = Part(kInductionBar)) bar->SetVisible(onScreen && m_slotState == kStateInducting);
    if (UIElement* overlay = Part(kCooldownOverlay))
        overlay->SetVisible(onScreen && m_info.showsCooldown && m_overlayShown);
}

// Any flag at all blocks use, including the notice and locked ones that do not grey the button. An
// active skill is toggled off instead of used again.
void gmEntitySkillSlot::Use()
{
    if (m_info.id == 0 || m_flags != 0 || GetLocalPlayerEntity() == nullptr) return;
    SkillSlotScripts& scripts = SkillSlotScripts::Get();
    if (m_slotState == kStateActive) {
        scripts.ToggleOff(m_entity, m_skill);
        return;
    }
    // With the switch on, a click does not repeat the player's own running induction; the cancel
    // key handles that case.
    if (m_inductionOwned && m_slotState == kStateInducting && scripts.SkillBarSwitch()) return;
    scripts.Use(m_entity, m_skill);
}

// Cancels by running the use script again, without the flag check in Use. Returns true even when
// there was nothing to cancel.
bool gmEntitySkillSlot::CancelInduction()
{
    if (m_inductionOwned && m_slotState == kStateInducting) SkillSlotScripts::Get().Use(m_entity, m_skill);
    return true;
}

bool gmEntitySkillSlot::Configure(InstanceID entity, const PropertyValue& bag)
{
    ShowDecoration(bag);
    const std::uint32_t skill = BagWord(bag, kSkillProperty);
    // 0 and 0xFFFFFFFF both mean no skill: only the decoration is applied, and that counts as
    // success.
    if (skill != 0 && skill != 0xFFFFFFFFu) return SetSkill(entity, skill);
    return true;
}

int gmEntitySkillSlot::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kUseButton) {
        Use();
    } else if (message.type == kMeterDone && message.targetId == kCooldownOverlay) {
        ClearCooldown();
    } else if (message.type == kKey && message.param1 == kCancelKey && message.targetId == kUseButton &&
               SkillSlotScripts::Get().SkillBarSwitch()) {
        CancelInduction();
    }
    // The base class gets every message, including those acted on above.
    return gmSkillOption::HandleMessage(message);
}
