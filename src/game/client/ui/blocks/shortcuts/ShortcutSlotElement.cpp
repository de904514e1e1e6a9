/*
 * Binds one game action to a button and keeps the button's child elements showing that action's
 * name, icon, usability, range, cooldown and highlight. An id arrives through a property, the
 * bindings or a player change, passes ShowAction or a Resolve method, and ends in SetActionId,
 * which tears down the old action, loads the new data and subscribes to the player. From then on
 * notices and property listeners call back into Refresh, UpdateBlocked or the cooldown and
 * highlight methods. Questions to the game go through one table of function pointers that the
 * slots share. The loaded data steers both the drawing and the choice of subscriptions, so it must
 * be in place before either.
 */
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"

#include <optional>
#include <utility>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/ElementWatchHelpers.h"
#include "game/client/ui/blocks/base/FillFraction.h"

namespace {

constexpr std::uint32_t kInvalid = InvalidDID;
// Event codes that raise the blocked overlay on a slot with kFollowsBlocking set. SetLastEvent
// also uses the list to notice that a block has just ended.
constexpr std::uint32_t kBlockingEvents[] = {
    0x100002D4, 0x1000010A, 0x10000261, 0x1000009F, 0x1000017F, 0x1000012A, 0x1000002B, 0x100002ED,
    0x100002A8, 0x100003E8, 0x100003E9, 0x100003EA, 0x100003EB, 0x100003EC, 0x100003ED, 0x1000012F,
    0x10000204, 0x10000498, 0x10000067, 0x10000405, 0x100005C7, 0x10000142};
// Makes a dropped or doubled entry a compile error; change the number together with the list.
static_assert(std::size(kBlockingEvents) == 22);
// Consulted only when kFollowsBlocking is off and kFollowsOwnEvents is on. 0x100001DE, for
// example, raises the overlay on such a slot but not on one following the blocking list, where it
// is absent.
constexpr std::uint32_t kOwnEvents[] = {0x100001DE, 0x10000219, 0x10000281};
// Written to the cooldown child by ApplyCooldown.
constexpr PropertyID kSweepOn = 0x24D, kSweepRemaining = 0x1F, kSweepFill = 0x2F3, kSweepStart = 0x20;
// A change of this player property makes the slot work out its action again through
// ResolveFromScript.
constexpr PropertyID kResolvingProperty = 0x10002264;
// The player's properties every action's slot follows, whatever the action's data says.
constexpr PropertyID kFollowedPlayerProperties[] = {0x10000ED8, 0x10000913, 0x100000CF, 0x10000744,
                                                    0x10000DCC, 0x10000C6E, 0x10000EC9};
// A player property that data may leave unfollowed (its bool 0x100018EC), and the ones that
// alternate ranges hang on.
constexpr PropertyID kPlayerStatusProperty = 0x201, kKeepsStatusUnfollowed = 0x100018EC;
// Followed only for an action whose data sets kAlternateRange.
constexpr PropertyID kAlternateRangeProperties[] = {0x10004AB5, 0x10004AB4, 0x100001E6, 0x10004A98};
// The data's enum naming one more player property to follow.
constexpr PropertyID kNamedPlayerProperty = 0x10002244;
// Message type that HandleMessage takes as the end of the sweep, provided its target is the slot's
// own cooldown child.
constexpr std::uint32_t kCooldownEnded = 54;
constexpr std::uint32_t kKindNameTable = 0x10000042, kKindNameToken = 0x6EFEF04;

bool LoadActionData(std::uint32_t id, PropertyCollection& out)
{
    return LoadDBProperties(DataID{id}, out);
}
// The answer says whether the action can be used; event receives the code that Refresh matches
// against the event lists above.
bool UseCheckByScript(std::uint32_t id, std::int32_t& event)
{
    return InvokeScript_017A_0152(static_cast<std::int32_t>(id), event);
}
bool IdCheckByScript(std::uint32_t id, std::int32_t& event)
{
    return InvokeScript_017A_00EA(static_cast<std::int32_t>(id), event);
}
bool HighlightedByScript(std::uint32_t id)
{
    return InvokeScript_017A_0005(static_cast<std::int32_t>(id));
}
float RangeByScript(std::uint32_t id)
{
    return InvokeScript_017A_00E8(static_cast<std::int32_t>(id));
}
// A call that does not run to its end counts as no cooldown, whatever it left in end and duration.
bool CooldownByScript(std::uint32_t id, double& end, float& duration)
{
    return InvokeScript_017A_00E9(static_cast<std::int32_t>(id), end, duration) == RunStatus::Finished;
}
std::uint32_t MappedByScript(std::uint32_t id)
{
    return InvokeScript_0101_0006(static_cast<std::int32_t>(id));
}
// Whether the game adjusts the action: the call's out flag, false when the call does not finish.
bool AdjustsByScript(std::uint32_t id)
{
    bool adjusts = false;
    // The call must stay left of the &&: adjusts is read only after the script has filled it.
    return InvokeScript_08E0_000C(static_cast<std::int32_t>(id), adjusts) == RunStatus::Finished && adjusts;
}
// The id the game maps an adjusted action to: the call's answer; the action keeps its own when the
// call does not finish.
std::uint32_t AdjustedByScript(std::uint32_t id)
{
    // One variable carries the id in and the answer out, so the untouched id is kept aside for a
    // call that does not finish.
    std::uint32_t adjusted = id;
    return InvokeScript_08E0_000D(adjusted) == RunStatus::Finished ? adjusted : id;
}
// Cooldown ends and the range throttle are measured on this clock; without a clock the time reads
// as 0.
double GameSeconds()
{
    const GameTime* clock = GameTime::Get();
    return clock != nullptr ? clock->GetGameSeconds() : 0.0;
}

// Shared by the slots and read at the moment of each call, so a replaced table takes effect from
// the next question on. What a slot already shows stays until something refreshes it.
ShortcutSlotServices g_slotServices = DefaultShortcutSlotServices();

// A number of the action data or a record, of whichever integer type it was given.
bool ReadWord(const PropertyCollection& record, PropertyID id, std::uint32_t& out)
{
    // An absent entry returns false and leaves out alone, which is why callers preset it to the
    // value they want as default.
    PropertyValue value;
    if (!record.Get(id, value)) return false;
    return PropertyValueToIdWord(value, out);
}

} // namespace

ShortcutSlotServices DefaultShortcutSlotServices()
{
    // The pointers are matched by position. Several share a signature, such as UseCheckByScript
    // and IdCheckByScript, or MappedByScript and AdjustedByScript, so swapping two of them would
    // still compile.
    return {&LoadActionData, &UseCheckByScript, &IdCheckByScript, &HighlightedByScript,
            &RangeByScript,  &CooldownByScript, &MappedByScript,  &AdjustsByScript,
            &AdjustedByScript, &GameSeconds};
}

const ShortcutSlotServices& CurrentShortcutSlotServices()
{
    return g_slotServices;
}

ShortcutSlotServices SetShortcutSlotServices(const ShortcutSlotServices& services)
{
    // Hands back the former table so that the caller can put it back later.
    return std::exchange(g_slotServices, services);
}

bool ShortcutSlotAdjusts(std::uint32_t id)
{
    return g_slotServices.adjusts(id);
}

bool IsShortcutBlockingEvent(std::uint32_t event)
{
    for (std::uint32_t blocking : kBlockingEvents)
        if (blocking == event) return true;
    return false;
}

// Starting at kInvalid lets the first real id get past SetActionId's equality test and skip the
// teardown of an earlier action.
ShortcutSlotElement::ShortcutSlotElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Button(layout, desc), m_actionId(kInvalid)
{
    WatchPlayerOrSessionThen(this, this, {});
}

// Entities are looked up again by instance id because they may have gone since the listeners were
// added; a failed lookup leaves nothing to remove. The target is handled apart from the player,
// since ListenToTarget registers on a second entity.
ShortcutSlotElement::~ShortcutSlotElement()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
    if (WorldEntity* target = GetEntityByInstanceID(m_listenedTarget)) EntityProperties::RemoveAllListeners(target, this);
}

bool ShortcutSlotElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    // The outcome returned is the base's; these declarations do not alter it.
    DeclareElementProperties(out, {kActionProperty, kBindings, kSecondFloat});
    return base;
}

void ShortcutSlotElement::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    // Binds the children again after the base has updated them, since the pointers taken earlier
    // may no longer match.
    PropertyValue record(kBindings);
    if (GetProperty(kBindings, record)) BindChildren(record);
}

void ShortcutSlotElement::ApplyProperty(const PropertyValue& value)
{
    UIElement_Button::ApplyProperty(value);
    // The bindings may answer with an id to show. It is held until TakeChildren has run below,
    // otherwise the action would be drawn into the previous children.
    const std::optional<DID> shown = m_bindings.ApplyProperty(*this, value);
    if (value.GetPropertyID() == kBindings) TakeChildren();
    if (shown) ShowAction(*shown);
}

// ---- Children -----------------------------------------------------------------------------------

bool ShortcutSlotElement::BindChildren(const PropertyValue& record)
{
    // The result tells whether the bindings found everything, but the slot goes on with whatever
    // was found. A pending id is shown last, once the child pointers are current.
    const bool all = m_bindings.BindChildren(*this, record);
    TakeChildren();
    if (const std::optional<DID> pending = m_bindings.TakePending(*this)) ShowAction(*pending);
    return all;
}

// Copies the bindings' children and state values into members; the number is the binder's position
// in the record. Binders 12 and 14 supply just a state for the range indicator whose child comes
// from binder 7. A child may be null, so users of these members test them first, and the copies
// must be taken again after each new binding.
void ShortcutSlotElement::TakeChildren()
{
    auto child = [&](std::size_t binder) { return m_bindings.Get(binder).child; };
    auto value = [&](std::size_t binder, std::size_t i) { return m_bindings.Get(binder).values[i]; };
    m_nameText = AsTextElement(child(0));
    m_descriptionText = AsTextElement(child(1));
    m_icon = child(2);
    m_blockedOverlay = child(3);
    m_stateChild = child(4);
    m_state = value(4, 0);
    m_highlightChild = child(5);
    m_highlightState = value(5, 0);
    m_queryKeyA = value(5, 1);
    m_queryKeyB = value(5, 2);
    m_secondStateChild = child(6);
    m_secondState = value(6, 0);
    // The range indicator's three states: in range, out of range, and the alternative.
    m_rangeIndicator = child(7);
    m_rangeStates[0] = value(7, 0);
    m_endStateChild = child(8);
    m_endState = value(8, 0);
    m_cooldownChild = child(9);
    m_extraChild = child(11);
    m_extraValue = value(11, 0);
    m_rangeStates[1] = value(12, 0);
    m_timerChild = child(13);
    m_rangeStates[2] = value(14, 0);
    m_kindImage = child(15);
}

void ShortcutSlotElement::ShowAction(std::uint32_t id)
{
    // One question to the game serves both the slot's own check and the adjusting: a slot whose
    // layout asks for the check keeps an adjusted action as it is and out of its checks.
    if (id != kInvalid && g_slotServices.adjusts(id)) {
        // Three outcomes for an adjusted id. With the layout flag the id stays and IsValidAction
        // refuses it; without the flag it is replaced by the game's answer; with m_blocked set and
        // no flag it also stays. After a replacement the bound id can differ from the one in
        // kActionProperty, so later code compares against both.
        if (m_bindings.GetLayoutFlag())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "ShortcutSlotElement: the game adjusts action 0x%08X, so the slot shows it unmapped and "
                             "leaves it out of its checks\n",
                             static_cast<unsigned>(id));
        else if (!m_blocked)
            id = g_slotServices.adjustedId(id);
    }
    // An id equal to the bound one stops there, so showing the same action twice costs no redraw.
    SetActionId(id);
}

void ShortcutSlotElement::ApplyActionValue(const PropertyValue& value)
{
    if (const std::optional<DID> shown = m_bindings.ApplyDataId(value)) ShowAction(*shown);
}

void ShortcutSlotElement::RecvNotice_LoginFinished()
{
    // Starts the watch on the player and then shows an id that the bindings held back until login.
    WatchPlayerPhysics(this);
    if (const std::optional<DID> pending = m_bindings.OnLoginFinished(*this)) ShowAction(*pending);
}

void ShortcutSlotElement::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    // Ends the subscriptions but leaves m_actionId, the data and the display as they are.
    DropPlayerSubscriptions();
}

// ---- The action ---------------------------------------------------------------------------------

bool ShortcutSlotElement::DataBool(PropertyID id) const
{
    // Unbound action, missing entry, entry that is not a bool: each reads as false. A negated test
    // such as !DataBool(kNoGlobalRefresh) is therefore true when the data says nothing.
    bool on = false;
    PropertyValue value;
    return m_valid && m_data.Get(id, value) && value.GetBool(on) && on;
}

// The id as the property holds it, before any mapping or adjusting, or kInvalid when there is
// none.
std::uint32_t ShortcutSlotElement::OwnActionProperty() const
{
    DataID id;
    return GetDataIDProperty(kActionProperty, id) ? id.did : kInvalid;
}

// Besides asking for a follow property this guarantees an overlay, so code behind a true answer
// uses m_blockedOverlay without a null test. It says nothing about an action being bound; that is
// m_valid.
bool ShortcutSlotElement::IsActive() const
{
    return (IsPropertyTrue(kFollowsBlocking) || IsPropertyTrue(kFollowsOwnEvents)) && m_blockedOverlay != nullptr;
}

bool ShortcutSlotElement::IsValidAction(std::uint32_t id) const
{
    // For kInvalid the game is not asked and the answer is simply !m_blocked, which
    // SubscribeToPlayer relies on.
    if (m_bindings.GetLayoutFlag() && id != kInvalid && g_slotServices.adjusts(id)) return false;
    return !m_blocked;
}

bool ShortcutSlotElement::BindAction(std::uint32_t id)
{
    // Clears the former action's data first, so its entries cannot mix with the new ones.
    ReleaseActionData();
    if (!g_slotServices.loadAction(id, m_data)) {
        // Drops whatever a failed load may have written.
        m_data.Clear();
        return false;
    }
    PropertyValue list;
    // The tags come from a property of the element, not from the action's data. Array elements
    // without a sub-collection or without kTagEntry are passed over, and a missing list still
    // counts as a successful bind.
    if (GetProperty(kTagList, list)) {
        std::uint32_t count = 0;
        list.GetArraySize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue bag;
            std::uint32_t tag = 0;
            const PropertyCollection* fields = list.GetArrayElement(i, bag) ? bag.GetSubCollection() : nullptr;
            if (fields != nullptr && ReadWord(*fields, kTagEntry, tag)) m_tags.insert(tag);
        }
    }
    return true;
}

// Leaves m_valid alone; SetActionId clears that flag before calling here, so no accessor takes the
// emptied data for a bound action.
void ShortcutSlotElement::ReleaseActionData()
{
    m_data.Clear();
    m_idSet.clear();
    m_tags.clear();
}

void ShortcutSlotElement::FireNotice()
{
    // 0xFFFFFFFF means that no notice is wanted. The message carries the slot's own address, which
    // is meaningful only while the slot lives.
    if (m_noticeId != 0xFFFFFFFFu) SendMessage(m_noticeId, reinterpret_cast<std::uintptr_t>(this), 0);
}

void ShortcutSlotElement::SetActionId(std::uint32_t id)
{
    // Makes binding the same id a no-op. Code that wants the data loaded afresh has to pass
    // through another id first.
    if (id == m_actionId) return;
    if (m_actionId != kInvalid) {
        // The teardown runs while m_actionId and m_data still describe the old action: GetKind and
        // HasRange below read the old data to decide which children to hide.
        ResetDisplay();
        if (IsActive()) {
            m_blockedOverlay->SetVisible(false);
            m_inRange = true;
        }
        if (m_highlightChild != nullptr) m_highlightChild->SetState(0);
        if (m_highlighted) Unhighlight();
        if (m_stateChild != nullptr && m_state != 0) m_stateChild->SetState(0);
        if (m_valid && GetKind() != 0 && m_kindImage != nullptr) m_kindImage->SetVisible(false);
        if (m_rangeIndicator != nullptr && HasRange()) m_rangeIndicator->SetVisible(false);
        StopCooldown();
        // Must precede the new subscriptions, since those depend on the data and the old set may
        // not fit the new action.
        DropPlayerSubscriptions();
    }
    // The id is stored even when loading fails. The slot then keeps the id with m_valid false, and
    // the accessors answer with their defaults.
    m_actionId = id;
    m_valid = false;
    ReleaseActionData();
    if (id != kInvalid && BindAction(id)) {
        m_valid = true;
        ShowActionTexts();
        if (IsActive()) {
            if (WorldEntity* player = GetLocalPlayerEntity()) {
                (void)player;
                // No measured distance is known yet, so 0 stands in until RecvNotice_10000105
                // delivers one.
                CheckRange(m_target, 0.0f);
            }
        }
        // Shown only when the bound id is not the one in kActionProperty, that is, when the action
        // was replaced by another.
        if (m_stateChild != nullptr && id != OwnActionProperty()) m_stateChild->SetVisible(true);
        if (m_rangeIndicator != nullptr && HasRange()) m_rangeIndicator->SetVisible(true);
        if (m_kindImage != nullptr) ShowKindImage();
        // Needed although UpdateHighlight usually refreshes too: Highlight returns early without a
        // highlight child or state, and the overlay would then stay undecided.
        Refresh();
        UpdateHighlight();
        UpdateRangeIndicator();
        // Comes after the bind because the data's flags choose what to subscribe to.
        SubscribeToPlayer();
    }
    // Sent for a cleared slot or a failed load as well, so the receiver also learns that the slot
    // became empty.
    FireNotice();
}

void ShortcutSlotElement::ResolveFromProperty()
{
    // Starts from the property rather than from m_actionId, so a mapping is not applied on top of
    // an earlier one. An id that IsValidAction refuses is bound unmapped.
    std::uint32_t id = OwnActionProperty();
    if (IsValidAction(id)) id = g_slotServices.mappedId(id);
    if (id != m_actionId) SetActionId(id);
}

void ShortcutSlotElement::ResolveFromScript()
{
    // Also starts from the property: if A was shown as B and the game stops adjusting A, id stays
    // A, differs from the bound B, and the slot returns to A.
    std::uint32_t id = OwnActionProperty();
    if (g_slotServices.adjusts(id)) id = g_slotServices.adjustedId(id);
    if (id != m_actionId) SetActionId(id);
}

// ---- Accessors of the action data --------------------------------------------------------------

bool ShortcutSlotElement::IsUsableKind() const
{
    return DataBool(kUsableKind);
}

std::uint32_t ShortcutSlotElement::GetKind() const
{
    // 0 stands for no kind, for an unreadable entry and for an unbound action alike.
    std::uint32_t kind = 0;
    return m_valid && ReadWord(m_data, kKind, kind) ? kind : 0;
}

std::uint32_t ShortcutSlotElement::GetCooldownKey() const
{
    // 0 means the action has no cooldown key; its cooldown is then matched by action id instead.
    std::uint32_t key = 0;
    return m_valid && ReadWord(m_data, kCooldownKey, key) ? key : 0;
}

void ShortcutSlotElement::GetRange(float& minimum, float& maximum) const
{
    // -1 marks a limit that the data does not give. Both outputs are set before the validity test,
    // so callers can read them in every case.
    minimum = -1.0f;
    maximum = -1.0f;
    if (!m_valid) return;
    PropertyValue value;
    if (m_data.Get(kMinimumRange, value)) value.GetFloat(minimum);
    if (m_data.Get(kMaximumRange, value)) value.GetFloat(maximum);
}

bool ShortcutSlotElement::HasRange() const
{
    float minimum = -1.0f, maximum = -1.0f;
    GetRange(minimum, maximum);
    // Limits of 0 or below count as none: 0 and 30 make a range, -1 and -1 or 0 and 0 do not.
    return minimum > 0.0f || maximum > 0.0f;
}

bool ShortcutSlotElement::HasPairA() const
{
    return DataBool(0x1000054C) || DataBool(0x1000054B);
}

bool ShortcutSlotElement::HasPairB() const
{
    // Either flag is enough; SubscribeToPlayer uses the answer to pick further notices.
    return DataBool(kPairB1) || DataBool(kPairB2);
}

bool ShortcutSlotElement::HasPairC() const
{
    return DataBool(kPairC1) || DataBool(kPairC2);
}

bool ShortcutSlotElement::HasEventData() const
{
    std::uint32_t id = kInvalid;
    // An entry holding kInvalid counts as absent. A true answer makes Refresh ask two checks
    // instead of one.
    return m_valid && ReadWord(m_data, kEventData, id) && id != kInvalid;
}

// ---- Display ------------------------------------------------------------------------------------

void ShortcutSlotElement::ShowActionTexts()
{
    if (!m_valid) return;
    const std::uint32_t kind = GetKind();
    if (m_nameText != nullptr) {
        StringInfo name;
        // Without a name in the data the text is set from an empty StringInfo, which replaces the
        // previous action's name.
        m_data.GetStringInfo(kName, name);
        // Until the kinds' names are reachable, a kind shows the kind text in their place.
        if (kind != 0 && kind != 3) name.SetTokenAndTableID(kKindNameToken, kKindNameTable);
        m_nameText->SetTextContent(name);
    }
    if (m_descriptionText != nullptr) {
        StringInfo description;
        m_data.GetStringInfo(kDescription, description);
        m_descriptionText->SetTextContent(description);
    }
    if (m_icon != nullptr) {
        // Only a value the element holds chooses: the property's default is not one.
        std::uint32_t source = 3;
        // With nothing held, source stays 3 and kIconB is used; a held 2 picks kIconA, and another
        // value such as 1 picks kIconC.
        if (const PropertyValue* held = FindPropertyValue(kIconSource)) held->GetEnum(source);
        const PropertyID entry = source == 2 ? kIconA : source == 3 ? kIconB : kIconC;
        std::uint32_t image = kInvalid;
        // When the data names no image the icon keeps what it shows already.
        if (ReadWord(m_data, entry, image) && image != kInvalid) m_icon->SetImage(image);
    }
    if (m_draggable) {
        // A drag carries the bound id, which may be the adjusted one, not the id in
        // kActionProperty.
        SetDataIDProperty(kDragAction, DataID{m_actionId});
        SetFlags2(kF2Tooltip, true);
    }
    if (m_timerChild != nullptr) {
        std::uint32_t first = 0, second = 0;
        ReadWord(m_data, kTimerFirst, first);
        // The second number counts only beside a positive first one: 3 and 10 are passed on as
        // they are, while 0 and 10 become 0 and 0. The comparison is signed, so a word with the
        // top bit set is treated as negative.
        if (static_cast<std::int32_t>(first) > 0) ReadWord(m_data, kTimerSecond, second);
        m_timerChild->SetIntProperty(kTimerFirst, static_cast<std::int32_t>(first));
        m_timerChild->SetIntProperty(kTimerSecond, static_cast<std::int32_t>(second));
    }
}

// Undoes what ShowActionTexts set. The overlay, range indicator, kind image and cooldown are left
// to SetActionId, which needs the old data to judge some of them.
void ShortcutSlotElement::ResetDisplay()
{
    if (m_nameText != nullptr) m_nameText->SetTextContent(StringInfo());
    if (m_descriptionText != nullptr) m_descriptionText->SetTextContent(StringInfo());
    RefreshIcon();
    if (m_draggable) {
        SetDataIDProperty(kDragAction, DataID{});
        SetFlags2(kF2Tooltip, false);
    }
    if (m_timerChild != nullptr) {
        m_timerChild->SetIntProperty(kTimerFirst, 0);
        m_timerChild->SetIntProperty(kTimerSecond, 0);
    }
}

void ShortcutSlotElement::RefreshIcon()
{
    // Returns the icon to the slot's own image, or to none when the slot has no such image.
    if (m_icon == nullptr) return;
    DataID own;
    if (GetDataIDProperty(kOwnIcon, own) && own.did != kInvalid)
        m_icon->SetImage(own.did);
    else
        m_icon->ClearImage();
}

void ShortcutSlotElement::ShowKindImage()
{
    // The child is made visible for a nonzero kind even when the data names no image; it then
    // keeps its current one.
    std::uint32_t image = kInvalid;
    if (m_kindImage == nullptr || GetKind() == 0) return;
    if (ReadWord(m_data, kKindImage, image) && image != kInvalid) m_kindImage->SetImage(image);
    m_kindImage->SetVisible(true);
}

void ShortcutSlotElement::SetEnabled(bool on)
{
    m_enabled = on;
    // The same flag is switched by ShowActionTexts and ResetDisplay on a draggable slot, so the
    // latest call decides.
    SetFlags2(kF2Tooltip, on);
}

void ShortcutSlotElement::SetIconCount(std::int32_t count)
{
    if (m_icon != nullptr) m_icon->SetIntProperty(kIconCount, count);
}

bool ShortcutSlotElement::GetRecordName(StringInfo& out) const
{
    // Cleared first, so a false answer for an unbound action leaves an empty name and not the
    // caller's old text.
    out = StringInfo();
    return m_valid && m_data.GetStringInfo(kName, out);
}

// ---- Use, blocking and range ----------------------------------------------------------------------

void ShortcutSlotElement::Refresh()
{
    // Asks the game whether the action can be used and sets the overlay from the event it reports.
    // An inactive slot leaves here, so many notice handlers call Refresh without testing for it
    // themselves.
    if (!IsActive()) return;
    if (m_actionId == kInvalid || !m_valid) {
        m_blockedOverlay->SetVisible(false);
        return;
    }
    std::int32_t event = 0;
    if (!HasEventData()) {
        m_usable = g_slotServices.useCheck(m_actionId, event);
    } else {
        const std::uint32_t own = OwnActionProperty();
        std::int32_t ownEvent = 0;
        // The own action's check comes first and its event is discarded; only the event of the
        // bound action reaches the overlay. If the first check fails the second is not run: event
        // stays 0, which is in neither list, so the overlay is hidden while m_usable is false.
        m_usable = own != kInvalid && g_slotServices.idCheck(own, ownEvent) && g_slotServices.useCheck(m_actionId, event);
    }
    m_blockedOverlay->SetVisible(IsBlockingEvent(static_cast<std::uint32_t>(event)));
    FireNotice();
    // Must follow the assignment of m_usable, because SetLastEvent asks UpdateRangeIndicator,
    // whose answer depends on it.
    SetLastEvent(static_cast<std::uint32_t>(event));
}

bool ShortcutSlotElement::IsBlockingEvent(std::uint32_t event) const
{
    if (m_blockedOverlay == nullptr) return false;
    // This property takes precedence: with both follow properties set, kOwnEvents is not looked
    // at.
    if (IsPropertyTrue(kFollowsBlocking)) return IsShortcutBlockingEvent(event);
    if (IsPropertyTrue(kFollowsOwnEvents))
        for (std::uint32_t own : kOwnEvents)
            if (own == event) return true;
    return false;
}

void ShortcutSlotElement::SetLastEvent(std::uint32_t event)
{
    // Plays the end state on the step from a blocking event to none. Last 0x1000010A and now 0
    // triggers it if the action is usable or highlighted; last 0 and now 0 does not.
    if (event == 0 && IsShortcutBlockingEvent(m_lastEvent) && m_endStateChild != nullptr && UpdateRangeIndicator())
        m_endStateChild->SetState(m_endState);
    // Stored last, since the test above needs the previous event.
    m_lastEvent = event;
}

bool ShortcutSlotElement::UpdateRangeIndicator()
{
    // Draws the indicator from the m_inRange that CheckRange left behind; it does not measure
    // anything itself.
    if (IsActive() && m_valid && OwnActionProperty() != kInvalid && m_rangeIndicator != nullptr && HasRange()) {
        if (m_inRange)
            m_rangeIndicator->SetState(m_rangeStates[0]);
        else
            m_rangeIndicator->SetState(DataBool(kAlternateRange) && m_rangeStates[2] != 0 ? m_rangeStates[2]
                                                                                          : m_rangeStates[1]);
    }
    // The answer is about use, not range: a slot out of range can still return true.
    // UpdateBlocked, SetLastEvent and EndCooldown build on it.
    return m_usable || m_highlighted;
}

void ShortcutSlotElement::UpdateBlocked()
{
    if (!IsActive()) return;
    // Sets the overlay from the remembered m_usable and m_highlighted, without asking the game.
    // Refresh sets the same overlay from the event, so whichever runs last decides what is seen.
    m_blockedOverlay->SetVisible(!UpdateRangeIndicator());
    FireNotice();
}

void ShortcutSlotElement::CheckRange(InstanceID target, float distance)
{
    if (!IsActive() || !m_valid) return;
    // In range is the starting answer, so the exits below for no indicator, no range, no target or
    // the player as target leave it true.
    m_inRange = true;
    if (m_rangeIndicator == nullptr || !HasRange()) return;
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    if (target == kInvalidEntityInstanceID || target == self) return;
    if (DataBool(kAsksRange)) {
        const double now = g_slotServices.gameTime();
        // Limits how often the script is asked, since distance notices can arrive in quick
        // succession.
        if (now - m_lastRangeRefresh >= kRangeRefreshSeconds) {
            m_lastRangeRefresh = now;
            ++m_rangeRefreshes;
            // Overwrites the limit in the slot's loaded data, so it has to happen before GetRange
            // below. HasRange and later checks see the new value as well, until the next bind
            // loads the data again.
            m_data.SetFloat(kMaximumRange, g_slotServices.maximumRange(m_actionId));
        }
    }
    float minimum = -1.0f, maximum = -1.0f;
    GetRange(minimum, maximum);
    // The limits themselves are in range. With 5 and 30, a distance of 30 passes while 4.9 and
    // 30.5 do not; a limit of 0 or below is ignored.
    if ((minimum > 0.0f && distance < minimum) || (maximum > 0.0f && distance > maximum)) m_inRange = false;
}

// ---- Cooldown ------------------------------------------------------------------------------------

void ShortcutSlotElement::ApplyCooldown(double endTime, float duration)
{
    // endTime is an absolute game time in seconds, duration a length. Written as !(duration > 0)
    // the test also turns away a NaN.
    if (m_cooldownChild == nullptr || !m_valid || !(duration > 0.0f)) return;
    m_cooldownEnd = endTime;
    m_cooldownChild->SetVisible(true);
    // Keeps the first duration of a running cooldown; StopCooldown resets it to -1 so that the
    // next one can be recorded.
    if (m_cooldownDuration < 0.0f) m_cooldownDuration = duration;
    // With an end of 110, a duration of 10 and a clock at 104, remaining is 6 and the fill is
    // worked out from 6 and 10.
    const double remaining = endTime - g_slotServices.gameTime();
    m_cooldownChild->SetBoolProperty(kSweepOn, true);
    m_cooldownChild->SetFloatProperty(kSweepRemaining, static_cast<float>(remaining));
    m_cooldownChild->SetFloatProperty(kSweepFill, static_cast<float>(FillFraction(remaining, duration)));
    m_cooldownChild->SetFloatProperty(kSweepStart, 0.0f);
}

void ShortcutSlotElement::EndCooldown()
{
    // The end state is reserved for a cooldown that ran out on a usable or highlighted action.
    // StopCooldown alone, used for clearing and switching, does not show it.
    if (m_endStateChild != nullptr && UpdateRangeIndicator()) m_endStateChild->SetState(m_endState);
    StopCooldown();
}

void ShortcutSlotElement::StopCooldown()
{
    if (m_cooldownChild != nullptr) m_cooldownChild->SetVisible(false);
    // -1 marks no running cooldown in both members.
    m_cooldownEnd = -1.0;
    m_cooldownDuration = -1.0f;
}

void ShortcutSlotElement::UpdateCooldown()
{
    if (m_cooldownChild == nullptr || !m_valid) return;
    double end = -1.0;
    float duration = 0.0f;
    // Asks about the id in kActionProperty, not the bound one. An unfinished call, an end of -1 or
    // a duration of 0 each stop the sweep.
    if (g_slotServices.cooldownOf(OwnActionProperty(), end, duration) && end != -1.0 && duration > 0.0f)
        ApplyCooldown(end, duration);
    else
        StopCooldown();
}

void ShortcutSlotElement::OnCooldownNotice(bool byKey, std::int32_t key, double start, float duration)
{
    const auto word = static_cast<std::uint32_t>(key);
    const std::uint32_t cooldownKey = GetCooldownKey();
    // A slot with a cooldown key listens to key notices, one without to action notices, mirroring
    // the choice in SubscribeToPlayer. With key 7, a key notice of 7 matches and an action notice
    // is ignored even if it names the bound action. Without a key, both the bound id and the
    // property's id match, because the two can differ after adjusting.
    const bool mine = byKey ? cooldownKey != 0 && word == cooldownKey && m_cooldownChild != nullptr
                            : cooldownKey == 0 && (word == m_actionId || word == OwnActionProperty());
    if (!mine) return;
    // A start of -1 announces that the cooldown was cancelled.
    if (start == -1.0) {
        StopCooldown();
        return;
    }
    // Ignores a cooldown already over: start 100 and duration 10 are applied at 104 but not at
    // 112, and in the latter case the current sweep is left alone.
    if (duration > 0.0f && start + duration > g_slotServices.gameTime()) ApplyCooldown(start + duration, duration);
}

int ShortcutSlotElement::HandleMessage(UIMessage& message)
{
    // The null test keeps a message without a target from matching a slot without a cooldown
    // child.
    if (message.type == kCooldownEnded && message.target != nullptr && message.target == m_cooldownChild) {
        EndCooldown();
        return kUIHandledStop;
    }
    return UIElement_Button::HandleMessage(message);
}

// ---- Highlight -----------------------------------------------------------------------------------

void ShortcutSlotElement::Highlight()
{
    // Without a child, a nonzero state and bound data nothing changes, and m_highlighted keeps its
    // value.
    if (m_highlightChild == nullptr || m_highlightState == 0 || !m_valid) return;
    if (m_cooldownChild != nullptr) StopCooldown();
    m_highlightChild->SetState(m_highlightState);
    // Set before Refresh, since UpdateRangeIndicator counts a highlighted action as ready for the
    // end state.
    m_highlighted = true;
    Refresh();
}

void ShortcutSlotElement::Unhighlight()
{
    // Works without bound data too, so SetActionId can call it during teardown.
    if (m_highlightChild != nullptr) m_highlightChild->SetState(0);
    m_highlighted = false;
    Refresh();
}

void ShortcutSlotElement::UpdateHighlight()
{
    // Fetches the highlight once at binding; later changes arrive through RecvNotice_1000019B and
    // RecvNotice_1000019A.
    if (m_valid && g_slotServices.highlighted(m_actionId))
        Highlight();
    else
        Unhighlight();
}

// ---- The player's notices -------------------------------------------------------------------------

void ShortcutSlotElement::SubscribeToPlayer()
{
    // Runs at the end of a successful bind and picks the notices and player properties that can
    // change this action. Without a local player nothing is subscribed.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !m_valid) return;
    Entity* source = AsNoticeEntity(player);
    // Remembered so that DropPlayerSubscriptions and the destructor can find the same entity
    // again.
    m_player = player->instanceID;
    ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_100004C5, this);
    const bool active = IsActive();
    // Distances matter only where there is an indicator and a range to judge.
    if (active && m_rangeIndicator != nullptr && HasRange())
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000105, this);
    // The target's changes reach an active slot with or without a range to check: its data may
    // follow the target's properties.
    if (active) ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
    // Subscribed without a source, so it is not tied to the player; the data can opt out.
    if (active && !DataBool(kNoGlobalRefresh)) ECM_Game65::Subscribe(ECM_Game65::kId_10000306, this);
    // An action with a state may change it as effects come and go on the player.
    if (active && m_state != 0) {
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000180, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000206, this);
    }
    if (IsPropertyTrue(kFollowsBlocking) && m_blockedOverlay != nullptr && DataBool(kTargetRefreshB))
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000FA, this);
    if (active && DataBool(kAlternateRange)) {
        ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000210, this);
        ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000125, this);
    }
    if (active && HasPairB()) {
        ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_10000148, this);
    }
    if (active && HasPairC()) {
        ECM_Game09::SubscribeToSource(source, ECM_Game09::kId_100000BF, this);
        ECM_Game09::SubscribeToSource(source, ECM_Game09::kId_10000086, this);
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_10000300, this);
    }
    // Takes one of the two cooldown notices, by key or by action id; OnCooldownNotice makes the
    // same distinction.
    if (m_cooldownChild != nullptr)
        ECM_Game34::SubscribeToSource(source, GetCooldownKey() != 0 ? ECM_Game34::kId_10000063 : ECM_Game34::kId_10000131,
                                      this);
    if (active) {
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_100000B5, this);
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_100001E4, this);
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_1000013C, this);
    }
    // These notices refresh an action whose use also depends on the event data.
    if (active && HasEventData()) {
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000009D, this);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000019C, this);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_100002C0, this);
    }
    // Lets the texts be set again when something about this action's kind changes.
    if (GetKind() != 0) ECM_Game99::Subscribe(ECM_Game99::kId_100003DF, this);
    ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_100003AC, this);
    if (IsActive() && m_highlightChild != nullptr) {
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_1000019B, this);
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_1000019A, this);
    }
    // Data without this flag reads as false, so the status property is followed unless the data
    // says otherwise.
    if (active && !DataBool(kKeepsStatusUnfollowed))
        EntityProperties::AddListener(player, kPlayerStatusProperty, this, false);
    if (active && DataBool(kAlternateRange))
        for (PropertyID id : kAlternateRangeProperties) EntityProperties::AddListener(player, id, this, false);
    // IsValidAction(kInvalid) reduces to !m_blocked, so an unblocked slot registers here even when
    // it is not active.
    if (active || IsValidAction(kInvalid)) {
        for (PropertyID id : kFollowedPlayerProperties) EntityProperties::AddListener(player, id, this, false);
        PropertyValue named;
        std::uint32_t namedId = 0;
        // The enum's value is itself the id of the property to follow; 0 means none.
        if (m_data.Get(kNamedPlayerProperty, named) && named.GetEnum(namedId) && namedId != 0)
            EntityProperties::AddListener(player, namedId, this, false);
    }
    // The single entry also acts as the gate for the lists below: without it they are not read.
    if (active && m_data.Contains(kListedPlayerProperty)) {
        PropertyValue named;
        std::uint32_t namedId = 0;
        if (m_data.Get(kListedPlayerProperty, named) && named.GetEnum(namedId) && namedId != 0)
            EntityProperties::AddListener(player, namedId, this, false);
        for (PropertyID listId : kListedPlayerProperties) {
            PropertyValue list;
            std::uint32_t count = 0;
            // A missing list or one of another type is skipped and the next one is still tried.
            if (!m_data.Get(listId, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) continue;
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue entry;
                std::uint32_t id = 0;
                if (list.GetArrayElement(i, entry) && entry.GetEnum(id) && id != 0)
                    EntityProperties::AddListener(player, id, this, false);
            }
        }
    }
    EntityProperties::AddListener(player, kResolvingProperty, this, false);
    // A change of one of these sends the slot through ResolveFromProperty.
    for (PropertyID id : m_watchedProperties) EntityProperties::AddListener(player, id, this, false);
}

bool ShortcutSlotElement::ListenToTarget(InstanceID target)
{
    if (WorldEntity* old = GetEntityByInstanceID(m_listenedTarget)) {
        // The player may be its own target: its own listeners stay.
        if (m_listenedTarget != m_player) EntityProperties::RemoveAllListeners(old, this);
    }
    m_listenedTarget = kInvalidEntityInstanceID;
    // The player as target yields no entity here, because its properties are already followed on
    // its own account. An invalid target ends the same way, which DropPlayerSubscriptions uses to
    // stop listening.
    WorldEntity* entity = target != m_player ? GetEntityByInstanceID(target) : nullptr;
    if (entity == nullptr || !m_valid) return false;
    bool any = false;
    // AddListener stands left of the || so that it runs regardless of any; the other way round, a
    // first success would skip the second registration.
    if (DataBool(kFollowsTargetState)) any = EntityProperties::AddListener(entity, kTargetState, this, false) || any;
    if (DataBool(kFollowsTargetValue)) any = EntityProperties::AddListener(entity, kTargetValue, this, false) || any;
    // Recorded only when a listener was added, so a valid id here means there is something to
    // remove.
    if (any) m_listenedTarget = target;
    // True asks the caller for a full Refresh. Data with kTargetRefreshA wants that even when no
    // target property is followed.
    return any || DataBool(kTargetRefreshA);
}

void ShortcutSlotElement::DropPlayerSubscriptions()
{
    // Ends the notice subscriptions; property listeners are kept separately and are removed below.
    Listener::DetachAll();
    // Must run before m_player is cleared, since it compares the old target with the player to
    // avoid touching the player's listeners.
    ListenToTarget(kInvalidEntityInstanceID);
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) {
        EntityProperties::RemoveAllListeners(player, this);
        // Taken up again because DetachAll ended it too; RecvNotice_0000001F has to keep arriving
        // after an action is dropped.
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    }
    m_player = kInvalidEntityInstanceID;
}

void ShortcutSlotElement::RecvNotice_10000105(Entity*, std::uint64_t target, float distance)
{
    if (!IsActive() || m_rangeIndicator == nullptr || !HasRange()) return;
    // A new distance changes only m_inRange, so UpdateBlocked redraws from the remembered use
    // without asking the game again.
    CheckRange(target, distance);
    UpdateBlocked();
}

void ShortcutSlotElement::RecvNotice_10000113(Entity*, std::uint64_t target)
{
    if (!IsActive()) return;
    // Kept for CheckRange at the next bind and for RecvNotice_100000BF, which compares ids with
    // it.
    m_target = target;
    const bool subscribed = ListenToTarget(target);
    if (m_rangeIndicator != nullptr && HasRange()) CheckRange(target, 0.0f);
    // When the action's use depends on the target the game is asked again; otherwise redrawing
    // from the remembered answer is enough.
    if (subscribed)
        Refresh();
    else
        UpdateBlocked();
}

void ShortcutSlotElement::RecvNotice_10000180(Entity*, NoticeObject*)
{
    if (IsActive()) Refresh();
}

void ShortcutSlotElement::RecvNotice_10000206(Entity*, NoticeObject*)
{
    if (IsActive()) Refresh();
}

void ShortcutSlotElement::RecvNotice_100000FA(Entity*, NoticeObject*)
{
    if (!IsActive() || !(DataBool(kTargetRefreshA) || DataBool(kTargetRefreshB))) return;
    Refresh();
    // Comes after Refresh to use the fresh m_usable, and so leaves the overlay following use
    // rather than the event.
    UpdateBlocked();
}

void ShortcutSlotElement::RecvNotice_1000019B(Entity*, std::int32_t key)
{
    // Ids arrive signed; the cast compares them bit for bit with the unsigned action id.
    if (IsActive() && static_cast<std::uint32_t>(key) == m_actionId) Highlight();
}

void ShortcutSlotElement::RecvNotice_1000019A(Entity*, std::int32_t key)
{
    if (IsActive() && static_cast<std::uint32_t>(key) == m_actionId) Unhighlight();
}

void ShortcutSlotElement::RecvNotice_100004C5(Entity*, std::int32_t key, NoticeObject*)
{
    // Every bound action hears the player's records; only an active slot has anything to redo.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ShortcutSlotElement 0x%08X: hears the player's records of key %d, action 0x%08X %s\n",
                     GetElementID(), static_cast<int>(key), static_cast<unsigned>(m_actionId),
                     IsActive() ? "refreshed" : "left as it is, the slot not active");
    // Returns at once on an inactive slot, so the notice needs no test of its own.
    Refresh();
}

void ShortcutSlotElement::RecvNotice_10000063(Entity*, std::int32_t key, double start, float duration)
{
    if (IsActive()) OnCooldownNotice(true, key, start, duration);
}

void ShortcutSlotElement::RecvNotice_10000131(Entity*, std::int32_t key, double start, float duration)
{
    if (IsActive()) OnCooldownNotice(false, key, start, duration);
}

void ShortcutSlotElement::RecvNotice_1000009A(std::int32_t)
{
    Refresh();
}

void ShortcutSlotElement::RecvNotice_10000148(std::int32_t)
{
    Refresh();
}

void ShortcutSlotElement::RecvNotice_1000013C(Entity*, std::int32_t key)
{
    if (static_cast<std::uint32_t>(key) == m_actionId) Refresh();
}

void ShortcutSlotElement::RecvNotice_100001E4(Entity*, std::int32_t key)
{
    if (static_cast<std::uint32_t>(key) == m_actionId) Refresh();
}

void ShortcutSlotElement::RecvNotice_100003AC(Entity*, std::int32_t)
{
    Refresh();
}

void ShortcutSlotElement::RecvNotice_10000300(Entity*)
{
    Refresh();
}

void ShortcutSlotElement::RecvNotice_100000BF(Entity*, std::uint64_t id)
{
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    // Only changes on the player or on the current target concern the slot; other entities'
    // notices are dropped.
    if (!IsActive() || (id != self && id != m_target)) return;
    if (!DataBool(kTargetRefreshA) && !DataBool(kTargetRefreshB)) return;
    Refresh();
    UpdateBlocked();
}

void ShortcutSlotElement::RecvNotice_10000086(Entity* source, std::uint64_t id)
{
    RecvNotice_100000BF(source, id);
}

void ShortcutSlotElement::RecvNotice_10000210(Entity*, std::int32_t)
{
    // The flag is read again at arrival, so the answer follows the data bound now.
    if (DataBool(kAlternateRange)) Refresh();
}

void ShortcutSlotElement::RecvNotice_10000125(Entity*)
{
    if (DataBool(kAlternateRange)) Refresh();
}

void ShortcutSlotElement::RecvNotice_100002C0(Entity*, std::int32_t event, bool)
{
    std::uint32_t data = kInvalid;
    // Refreshes only for the very event the action's data names, unlike the two handlers below,
    // which react for any action with event data.
    if (m_valid && ReadWord(m_data, kEventData, data) && data == static_cast<std::uint32_t>(event)) Refresh();
}

void ShortcutSlotElement::RecvNotice_1000009D(Entity*, NoticeObject*, NoticeObject*)
{
    if (HasEventData()) Refresh();
}

void ShortcutSlotElement::RecvNotice_1000019C(Entity*, NoticeObject*, NoticeObject*)
{
    if (HasEventData()) Refresh();
}

void ShortcutSlotElement::RecvNotice_10000306(std::int32_t)
{
    Refresh();
}

void ShortcutSlotElement::RecvNotice_100003DF(std::int32_t value)
{
    // Only the texts are set again; usability and range do not depend on this notice.
    if (IsActive() && GetKind() != 0 && static_cast<std::uint32_t>(value) == GetKind()) ShowActionTexts();
}

void ShortcutSlotElement::OnPlayerProperty(const PropertyValue& value)
{
    if (!IsActive()) return;
    const PropertyID id = value.GetPropertyID();
    // Both resolving steps may bind another action. The closing Refresh is still needed, because
    // an unchanged id makes them return without refreshing.
    if (m_watchedProperties.count(id) != 0) ResolveFromProperty();
    if (id == kResolvingProperty) ResolveFromScript();
    Refresh();
}

void ShortcutSlotElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    // Added, changed and removed properties are treated alike, since only the property's id is
    // used and the current state is asked for anew. Listeners placed on the target by
    // ListenToTarget report through the same three methods.
    OnPlayerProperty(value);
}

void ShortcutSlotElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnPlayerProperty(newValue);
}

void ShortcutSlotElement::OnPropertyRemoved(void*, const PropertyValue& value)
{
    OnPlayerProperty(value);
}
