/*
 * Follows one target entity and shows it in one of two frames, the full one when its type flags
 * hold the whole relation::kFull mask and the other one if not. The player's notice 0x10000113
 * names the target; UnbindTarget drops the old listeners, BindTarget stores the id, listens to the
 * new entity and calls Refresh, which fills the frame and then shows it. Later property changes
 * and notices redo just the part they touch, mostly through a fresh lookup of m_target, since the
 * entity can vanish between calls. Texts sent for the target float over its portrait and are moved
 * by a periodic update request.
 */
#include "game/client/ui/vitals/TargetVitalsPanel.h"

#include "game/client/ui/blocks/services/element/RecordShowingElement.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/plain/EntityTextRecord.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/VitalBar.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "platform/crt/Utf16.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kFloatingLayout = 0x10000043;
constexpr UIElementID kFloatingElement = 0x10000371;

UIElement_Text* TextOf(UIElement* element)
{
    // IsA gives null for an element of another class, so callers need one test for both a missing
    // and an unsuitable element.
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

TargetVitalsPanel::TargetVitalsPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kPanelQuery, kPanel);
    if (m_panel != nullptr) {
        UIElement* vitals = FindChildElement(m_panel, kVitals);
        m_vitals = vitals != nullptr && vitals->IsA(kVitalsClass) != nullptr ? dynamic_cast<EntityVitalsElement*>(vitals)
                                                                           : nullptr;
        // The panel starts hidden; Refresh or SetState shows it once there is a target.
        m_panel->SetVisible(false);
        UIElement* portrait = FindChildElement(m_panel, kPortrait);
        m_portrait = portrait != nullptr ? portrait->IsA(kPortraitClass) : nullptr;
        if (m_portrait != nullptr) m_portrait->SetVisible(false);
        m_portraitAlternative = m_panel->FindChild(kPortraitAlternative);
    }
    for (UIElementID id : kEventSources) SubscribeToElement(this, id, kClickEvent);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    UpdateTargetMarker(false);
    AddRenderOptionListener(this);
    // If the player already exists, the login handler runs now instead of waiting for its notice.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
}

TargetVitalsPanel::~TargetVitalsPanel()
{
    if (m_panel != nullptr) NotifyHost(m_panel);
    // The subscriptions, listeners and update request made elsewhere with this object's pointer
    // are taken back here, or they would call into a destroyed handler.
    for (UIElementID id : kEventSources) UnsubscribeFromElement(this, id, kClickEvent);
    RemoveRenderOptionListener(this);
    ECM_Session::DetachAll();
    StopListeningToAllEntities(this);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    // The target may already be gone, and then there is no entity to remove listeners from.
    if (WorldEntity* target = GetLiveEntityByInstanceID(m_target)) EntityProperties::RemoveAllListeners(target, this);
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFloatingUpdate);
    ClearFloatingTexts();
}

void TargetVitalsPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr) {
        Entity* source = AsNoticeEntity(player);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        for (std::uint32_t id : {ECM_Game03::kId_10000212, ECM_Game03::kId_1000005A, ECM_Game03::kId_10000072,
                                 ECM_Game03::kId_100000E0})
            ECM_Game03::SubscribeToSource(source, id, this);
        ECM_Game92::SubscribeToSource(source, ECM_Game92::kId_10000463, this);
        ECM_Game92::SubscribeToSource(source, ECM_Game92::kId_10000462, this);
        // These properties belong to the player, unlike kWatched, which BindTarget listens to on
        // the target. Both arrive in OnPropertyChanged, which must tell them apart.
        for (PropertyID id : {kMarkerProperty, kIndicatorFirst, kIndicatorSecond})
            EntityProperties::AddListener(player, id, this, true);
    }
    // The tooltip elements and the update request depend on the layout and not on the player, so
    // they are set up even if no player was found.
    CollectTooltipElements();
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kFloatingUpdate);
}

void TargetVitalsPanel::CollectTooltipElements()
{
    for (UIElementID id : kTooltipSources)
        if (UIElement* element = m_panel != nullptr ? FindChildElement(m_panel, id) : nullptr)
            m_tooltipElements.push_back(element);
    // The panel itself joins the list, so a warning's tooltip also shows between the listed
    // children.
    if (m_panel != nullptr) m_tooltipElements.push_back(m_panel);
}

void TargetVitalsPanel::UpdateRelation(WorldEntity* entity)
{
    UIElement* relationElement = m_panel != nullptr ? FindChildElement(m_panel, kRelation) : nullptr;
    if (relationElement == nullptr || entity == nullptr) return;
    bool warning = false;
    const std::uint32_t state = RelationState(entity, GetEntityTypeFlags(entity), warning);
    // An unchanged state leaves the tooltips alone, so the text is not set again for each relation
    // property that changes.
    if (relationElement->GetState() == state) return;
    relationElement->SetState(state);
    StringInfo tooltip;
    tooltip.SetTokenAndTable(kWarningToken, kWarningTable);
    for (UIElement* element : m_tooltipElements) {
        // Leaving the warning state clears just the flag; the old text may stay on the element
        // because the flag decides whether it is used.
        if (state == kWarningState) element->SetText(tooltip);
        element->SetFlags2(UIElement::kF2Tooltip, state == kWarningState);
    }
}

void TargetVitalsPanel::SetState(bool)
{
    // The argument is ignored: whether the handler is shown depends on the scripts' answer for
    // kBuiltInUI, asked again at each call.
    UIMessageHandler::SetState(GetVitalsPanelScripts().BuiltInUIShown(kBuiltInUI));
    if (m_panel == nullptr) return;
    const bool show = IsShown() && m_target != kInvalidEntityInstanceID;
    m_panel->SetVisible(show);
    if (m_portrait != nullptr) {
        WorldEntity* target = GetLiveEntityByInstanceID(m_target);
        m_portrait->SetVisible(show && target != nullptr && IsFullTarget(target));
        // Has the last word over the line above: with portraits turned off it hides the portrait
        // again and shows the alternative.
        UpdatePortraitVisibility();
    }
}

void TargetVitalsPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kFloatingUpdate) AnimateFloatingTexts(Clock::ReadyFrameTime());
}

bool TargetVitalsPanel::IsFullTarget(WorldEntity* entity) const
{
    // Every bit of the mask must be set; sharing some of its bits isn't enough for the full frame.
    return entity != nullptr && (GetEntityTypeFlags(entity) & relation::kFull) == relation::kFull;
}

void TargetVitalsPanel::RecvNotice_10000113(Entity*, std::uint64_t target)
{
    // The old target has to be released while m_target still holds it, since BindTarget overwrites
    // the id at once. The same target named again skips the release and is bound and drawn anew.
    if (target != m_target) UnbindTarget(m_target);
    BindTarget(target);
}

void TargetVitalsPanel::UnbindTarget(InstanceID id)
{
    if (m_panel == nullptr) return;
    // Everything is hidden before the entity is looked up, so the panel also closes for a target
    // that no longer exists.
    if (m_portrait != nullptr) m_portrait->SetVisible(false);
    m_panel->SetVisible(false);
    m_shown = false;
    if (m_vitals != nullptr) m_vitals->ClearEntity();
    if (WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr) {
        StopListeningToRelationProperties(id, this);
        for (PropertyID watched : kWatched) EntityProperties::RemoveListener(entity, watched, this);
        ECM_Game76::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Game76::kId_100001D0, this);
    }
}

void TargetVitalsPanel::BindTarget(InstanceID id)
{
    // Cleared first, so an invalid id or an entity that isn't live leaves the panel without a
    // target.
    m_target = kInvalidEntityInstanceID;
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    if (entity == nullptr) return;
    // Set before Refresh, which finds the entity through m_target and not through a parameter.
    m_target = id;
    ListenToRelationProperties(id, this);
    for (PropertyID watched : kWatched) EntityProperties::AddListener(entity, watched, this, false);
    ECM_Game76::SubscribeToSource(AsNoticeEntity(entity), ECM_Game76::kId_100001D0, this);
    Refresh();
}

void TargetVitalsPanel::UpdateName(WorldEntity* entity, bool withState)
{
    // Each frame has its own name element, chosen by the same test that Refresh uses for the
    // frame.
    UIElement_Text* name = TextOf(m_panel != nullptr
                                      ? FindChildElement(m_panel, IsFullTarget(entity) ? kFullName : kOtherName)
                                      : nullptr);
    if (name == nullptr || entity == nullptr) return;
    // The scripts word the target's name; without their answer it is the entity's own name.
    StringInfo text;
    if (!GetVitalsPanelScripts().DisplayName(entity, text)) GetEntityName(text, entity);
    name->SetTextContent(text);
    std::uint32_t state = 0;
    // Callers pass withState as false when just the words have changed; the element then keeps its
    // state. It is also kept if the scripts give no answer.
    if (withState && GetVitalsPanelScripts().DisplayState(entity, state)) name->SetState(state);
}

void TargetVitalsPanel::UpdateIndicator(PropertyID id, bool flag)
{
    UIElement* holder = m_panel != nullptr ? FindChildElement(m_panel, kIdHolder) : nullptr;
    auto* indicator = holder != nullptr ? dynamic_cast<EffectIconList*>(holder->IsA(kIndicatorClass)) : nullptr;
    if (indicator == nullptr) return;
    // Every id but kIndicatorFirst sets filter B, so the caller must pass one of the two indicator
    // ids, as OnPropertyChanged does.
    if (id == kIndicatorFirst)
        indicator->SetFilterA(flag);
    else
        indicator->SetFilterB(flag);
}

// Fills the frame from the entity's present values and makes it visible last. In the full frame a
// missing required element ends the method early, so a half-filled frame isn't switched in; after
// a change of target the panel then stays hidden, as UnbindTarget left it.
void TargetVitalsPanel::Refresh()
{
    WorldEntity* entity = m_panel != nullptr ? GetLiveEntityByInstanceID(m_target) : nullptr;
    if (entity == nullptr) return;
    const bool full = IsFullTarget(entity);
    UIElement* shownFrame = FindChildElement(m_panel, full ? kFullFrame : kOtherFrame);
    UIElement* hiddenFrame = FindChildElement(m_panel, full ? kOtherFrame : kFullFrame);
    if (!full && shownFrame != nullptr) shownFrame->SetFlags2(UIElement::kF2Tooltip, true);
    bool warning = false;
    if (full) {
        const std::uint32_t flags = GetEntityTypeFlags(entity);
        UIElement* relationElement = FindChildElement(m_panel, kRelation);
        if (relationElement == nullptr) return;
        // Also sets warning, which decides further down whether the vitals get their default
        // records. For the other frame it stays false.
        relationElement->SetState(RelationState(entity, flags, warning));
        const std::uint32_t portrait = PortraitState(entity, flags);
        for (UIElementID id : kPortraitStates) {
            UIElement* element = FindChildElement(m_panel, id);
            if (element == nullptr) return;
            element->SetState(portrait);
        }
        if (UIElement* badge = FindChildElement(m_panel, kKindBadge)) {
            // The badge is for targets whose id passes IsKind2InstanceID. It must be hidden for
            // others, as it may still show the previous target's value.
            if (IsKind2InstanceID(m_target)) {
                badge->SetEnumProperty(kKindBadgeValue, ReadEntityEnum(entity, kKindValue, 0));
                badge->SetVisible(true);
            } else {
                badge->SetVisible(false);
            }
        }
        const bool first = ReadEntityBool(entity, kFirstFlag, false), second = ReadEntityBool(entity, kSecondFlag, false);
        UIElement* neither = FindChildElement(m_panel, kFlagNeither);
        UIElement* firstFlag = FindChildElement(m_panel, kFlagFirst);
        if (neither == nullptr || firstFlag == nullptr) return;
        // Three cases come from two elements: with neither flag set the first element shows, with
        // the first flag set the second one does, and with just the second flag set both are
        // hidden.
        neither->SetVisible(!first && !second);
        firstFlag->SetVisible(first);
        UpdateActionButton(entity);
    }
    ShowTargetValue(entity, full ? kFullValue : kOtherValue);
    if (shownFrame == nullptr || hiddenFrame == nullptr) return;
    // The marker depends on a property of the player, but on the target's type as well, so a new
    // target needs it worked out again.
    if (WorldEntity* player = GetLocalPlayerEntity()) UpdateTargetMarker(ReadEntityBool(player, kMarkerProperty, false));
    UpdateName(entity);
    if (full) {
        if (m_portrait == nullptr) return;
        if (UIElement* holder = FindChildElement(m_panel, kIdHolder)) holder->SetInstanceIDProperty(kHeldId, m_target);
        if (m_vitals == nullptr) return;
        m_vitals->SetEntity(m_target, 0);
        // A warned target's vitals show their default text.
        if (warning)
            for (std::uint32_t kind : {1u, 2u}) {
                ScriptEntityPoint record = MakeVitalRecord(kind, -1.0f, -1.0f);
                record.id = m_target;
                m_vitals->UpdateVital(record);
            }
        if (auto* preview = dynamic_cast<ModelPreviewElement*>(m_portrait)) preview->ShowEntity(entity);
    }
    // The frames are swapped here, after the contents are in place, so the old target's details
    // don't flash up in the new frame.
    shownFrame->SetVisible(true);
    hiddenFrame->SetVisible(false);
    m_panel->SetVisible(IsShown());
    if (m_portrait != nullptr) m_portrait->SetVisible(full && IsShown());
    // Must follow the line above, which ignores the portrait option; this call applies it.
    UpdatePortraitVisibility();
    if (UIElement* view = FindChildElement(m_panel, kEntityView))
        if (auto* badge = dynamic_cast<EntityIdBadgeElement*>(view->IsA(kEntityViewClass))) {
            // The view is released for every other target, or it would stay bound to an earlier
            // entity.
            if (IsKind2InstanceID(m_target))
                badge->Bind(entity);
            else
                badge->Unbind();
        }
    m_shown = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Target vitals: 0x%016llX shown in the %s frame\n",
                     static_cast<unsigned long long>(m_target), full ? "full" : "other");
}

void TargetVitalsPanel::ShowTargetValue(WorldEntity* entity, UIElementID id)
{
    UIElement* element = FindChildElement(m_panel, id);
    // The target's value is a record status element, which shows the record it is given.
    auto* status = dynamic_cast<RecordShowingElement*>(element);
    if (status == nullptr) return;
    // Without the property the element shows its own default: no record.
    PropertyValue value;
    std::uint32_t word = InvalidDID;
    // This is the same property that blocks the action button: the value shown here is the reason
    // that UpdateActionButton finds. The word is set back on failure in case the read has changed
    // it.
    if (!EntityProperties::Inq(entity, kActionBlocker, value) || !value.GetUInt(word)) word = InvalidDID;
    status->SetRecord(word);
}

void TargetVitalsPanel::UpdateActionButton(WorldEntity* entity)
{
    UIElement* button = m_panel != nullptr ? FindChildElement(m_panel, kActionButton) : nullptr;
    if (button == nullptr || entity == nullptr) return;
    VitalsPanelScripts& scripts = GetVitalsPanelScripts();
    bool enabled = scripts.ActionEnabled(entity);
    // A target holding a value in the blocking property offers no action.
    PropertyValue blocker;
    std::uint32_t word = 0;
    // The blocker overrules the scripts: if they enable the action and the property holds 5,
    // enabled becomes false and the button is hidden. A missing property or a 0 leaves the
    // scripts' answer standing.
    if (EntityProperties::Inq(entity, kActionBlocker, blocker) && blocker.GetUInt(word) && word != 0) enabled = false;
    // The state is set even when the button is about to be hidden, so it is right whenever the
    // button is shown.
    button->SetState(scripts.ActionOn(entity) ? kActionOn : kActionOff);
    button->SetVisible(enabled);
    // Runs on each update that finds the action enabled, not just when the button goes from hidden
    // to shown.
    if (enabled) scripts.ActionShown(static_cast<std::int32_t>(kActionSound));
}

void TargetVitalsPanel::UpdatePortraitStates(WorldEntity* entity)
{
    if (m_panel == nullptr || entity == nullptr) return;
    const std::uint32_t state = PortraitState(entity, GetEntityTypeFlags(entity));
    UIElement* first = FindChildElement(m_panel, kPortraitStates[0]);
    // The first element is required and the third is optional; without the first, nothing changes.
    if (first == nullptr) return;
    first->SetState(state);
    if (UIElement* third = FindChildElement(m_panel, kPortraitStates[2])) third->SetState(state);
}

void TargetVitalsPanel::UpdateFullName(WorldEntity* entity)
{
    // Notice handlers pass the result of a lookup straight in, so null is expected here. Targets
    // in the other frame are left out, as these notices concern the full frame's name.
    if (entity != nullptr && IsFullTarget(entity)) UpdateName(entity);
}

void TargetVitalsPanel::UpdateTargetMarker(bool flag)
{
    UIElement* marker = m_panel != nullptr ? FindChildElement(m_panel, kMarker) : nullptr;
    WorldEntity* entity = GetLiveEntityByInstanceID(m_target);
    if (marker == nullptr || entity == nullptr) return;
    // Both conditions are needed: the player's flag alone doesn't mark a target of the other
    // frame.
    marker->SetVisible(flag && IsFullTarget(entity));
}

void TargetVitalsPanel::UpdatePortraitVisibility()
{
    if (m_portrait == nullptr || m_portraitAlternative == nullptr) return;
    // With the option on, the portrait still needs a full target and a shown handler. With it off,
    // a full target gets the alternative element, coloured by the same RelationState as the
    // relation element; the warning result isn't used here.
    const bool enabled = RenderOptions().EnablePortraits;
    WorldEntity* entity = GetLiveEntityByInstanceID(m_target);
    if (entity == nullptr) return;
    if (enabled) {
        m_portraitAlternative->SetVisible(false);
        m_portrait->SetVisible(IsFullTarget(entity) && IsShown());
    } else if (IsFullTarget(entity)) {
        m_portrait->SetVisible(false);
        bool warning = false;
        m_portraitAlternative->SetState(RelationState(entity, GetEntityTypeFlags(entity), warning));
        m_portraitAlternative->SetVisible(true);
    }
}

void TargetVitalsPanel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    const PropertyID id = value.GetPropertyID();
    // The indicator and marker properties are the player's, so they must be handled before the
    // owner is compared with m_target, or they would be dropped whenever the target is someone
    // else.
    if (id == kIndicatorFirst || id == kIndicatorSecond) {
        bool flag = false;
        value.GetBool(flag);
        UpdateIndicator(id, flag);
        return;
    }
    if (id == kMarkerProperty) {
        bool flag = false;
        value.GetBool(flag);
        UpdateTargetMarker(flag);
        return;
    }
    // From here on the properties are the target's; a change from an entity that is no longer the
    // target is ignored.
    if (entity == nullptr || entity->instanceID != m_target) return;
    if (id == 0x10004A0A) {
        UpdatePortraitStates(entity);
        return;
    }
    // These changes redraw the whole panel, frame choice included, instead of a single part.
    if (id == 0x10004A0F || id == 0x100005D6 || id == 0x10000F53) {
        Refresh();
        return;
    }
    if (IsRelationProperty(id) && IsFullTarget(entity)) {
        UpdateRelation(entity);
        // Two of the relation properties also change how the full frame's name shows.
        std::uint32_t state = 0;
        if ((id == 0x10000BC4 || id == 0x10000EA5) && GetVitalsPanelScripts().DisplayState(entity, state))
            if (UIElement* name = FindChildElement(m_panel, kFullName)) name->SetState(state);
        // The action button is worked out again as well, because the scripts' answer is asked for
        // anew when this property changes.
        if (id == relation::kPeacefulProperty) UpdateActionButton(entity);
    }
    // Just the words have changed, so the name keeps its state. The same property gives the name
    // in HandleSubscribedMessage.
    if (id == 0x354) UpdateName(entity, false);
}

void TargetVitalsPanel::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    // A removed marker property counts as false, the same default that Refresh uses when it reads
    // it.
    if (value.GetPropertyID() == kMarkerProperty) UpdateTargetMarker(false);
    (void)owner;
}

void TargetVitalsPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    StopListeningToRelationProperties(entity->instanceID, this);
    for (PropertyID watched : {kWatched[0], kWatched[1], kWatched[2], kWatched[3]})
        EntityProperties::RemoveListener(entity, watched, this);
    // The notice is subscribed on the player, so the floating texts end when the player goes;
    // RecvNotice_LoginFinished makes the update request again.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFloatingUpdate);
    ClearFloatingTexts();
}

void TargetVitalsPanel::RecvNotice_1000005A(Entity*, std::uint64_t id)
{
    if (id == m_target) UpdateFullName(GetLiveEntityByInstanceID(id));
}

void TargetVitalsPanel::RecvNotice_10000463(Entity*, std::uint64_t id)
{
    if (id == m_target)
        if (WorldEntity* entity = GetLiveEntityByInstanceID(id)) UpdateActionButton(entity);
}

void TargetVitalsPanel::RecvNotice_100000E0(Entity* source)
{
    // The full frame's name takes the display state of the entity the notice names.
    WorldEntity* target = GetLiveEntityByInstanceID(m_target);
    std::uint32_t state = 0;
    if (target == nullptr || !IsFullTarget(target) || m_panel == nullptr) return;
    if (!GetVitalsPanelScripts().DisplayState(reinterpret_cast<WorldEntity*>(source), state)) return;
    if (UIElement* name = FindChildElement(m_panel, kFullName)) name->SetState(state);
}

void TargetVitalsPanel::RecvNotice_10000212(Entity*, std::uint64_t id, NoticeObject*)
{
    if (id == m_target) UpdateFullName(GetLiveEntityByInstanceID(id));
}

void TargetVitalsPanel::RecvNotice_10000072(Entity*, NoticeObject* record)
{
    if (record == nullptr || m_target == kInvalidEntityInstanceID) return;
    // The cast has no type check, so the notice must carry a ScriptQueryResult. The name is redone
    // just when the record has an entry for the current target.
    if (static_cast<const ScriptQueryResult*>(record)->FindEntry(m_target) != nullptr)
        UpdateFullName(GetLiveEntityByInstanceID(m_target));
}

void TargetVitalsPanel::RecvNotice_100001D0(Entity*, NoticeObject* record)
{
    // BindTarget subscribes this notice on the target, so the texts of other entities don't arrive
    // here. The record must be an EntityTextRecord.
    if (record != nullptr) SpawnFloatingText(static_cast<const EntityTextRecord*>(record)->text, Clock::ReadyFrameTime());
}

int TargetVitalsPanel::HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type,
                                               std::uintptr_t param1)
{
    if (type == kClickEvent && param1 == kNameCode &&
        std::find(std::begin(kEventSources), std::end(kEventSources), id) != std::end(kEventSources))
        if (WorldEntity* target = GetLiveEntityByInstanceID(m_target)) {
            PropertyValue name;
            StringInfo text;
            // The scripts receive the name stored on the entity, not the shown text, which they
            // may have worded differently.
            if (EntityProperties::Inq(target, 0x354, name) && name.GetStringInfo(text))
                GetVitalsPanelScripts().NameAction(m_target, text);
        }
    // The base handler sees the message in every case, including a click that was acted on above.
    return UIMessageHandler::HandleSubscribedMessage(id, element, type, param1);
}

void TargetVitalsPanel::OnRenderOptionChanged(const RefString& name)
{
    // The option's name is compared without regard to case; changes of other options are ignored.
    if (platform::StrICmp(name.CStr(), "Render.EnablePortraits") == 0) UpdatePortraitVisibility();
}

void TargetVitalsPanel::RecvNotice_10000462(Entity*, std::uint64_t id) { RecvNotice_10000463(nullptr, id); }

void TargetVitalsPanel::SpawnFloatingText(const StringInfo& text, double now)
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        if (!ReadEntityBool(player, kFloatingTextProperty, true)) return;
    // A private generator of the texts' spread, so nothing else's random numbers move.
    auto random = [this](float low, float high) {
        m_random = m_random * 214013u + 2531011u;
        // Bits 16 to 30 give a number from 0 to 32767, so both ends can be reached: random(2, 3)
        // runs from 2.0 to 3.0. A low above high works too, so random(-2, -4) falls between the
        // two.
        return low + (high - low) * static_cast<float>((m_random >> 16) & 0x7FFF) / 32767.0f;
    };
    FloatingText* entry = nullptr;
    for (FloatingText& alive : m_ring)
        if (now - alive.spawn > alive.duration) {
            entry = &alive;
            break;
        }
    if (entry == nullptr) {
        // The front is the entry that was added first. Entries reused in place keep their slot, so
        // it needn't be the one that was spawned first.
        if (m_ring.size() >= kRingSize) {
            UIElement* oldest = m_ring.front().element;
            if (oldest != nullptr) oldest->DestroyLater();
            m_ring.erase(m_ring.begin());
        }
        FloatingText made;
        made.element = QueryHost(kFloatingLayout, kFloatingElement);
        m_ring.push_back(made);
        // The pointer is taken after push_back, which may move the entries in memory.
        entry = &m_ring.back();
    }
    entry->duration = random(kShortest, kLongest);
    entry->spawn = entry->lastUpdate = now;
    // Picks a direction, to the right and up, and then gives it a length between 2 and 3. For
    // example (2, -3) has length 3.61; with 2.5 drawn the scale is 0.69 and the step becomes about
    // (1.39, -2.08).
    float step[3] = {random(0.0f, 2.0f), random(-2.0f, -4.0f), 0.0f};
    const float length = std::sqrt(step[0] * step[0] + step[1] * step[1]);
    const float scale = random(2.0f, 3.0f) / (length > 0.0f ? length : 1.0f);
    for (int i = 0; i < 3; ++i) entry->step[i] = step[i] * scale;
    UIElement_Text* label = TextOf(entry->element);
    if (label == nullptr) {
        // Without a text element the entry gets no lifetime, so a later call can take it over as
        // soon as time has moved on.
        entry->duration = 0.0f;
        if (entry->element != nullptr) entry->element->SetVisible(false);
        return;
    }
    label->SetTextContent(text);
    if (m_portrait != nullptr) {
        label->SetDrawOrder(m_portrait->GetDrawOrder() - 10);
        // The text starts at the portrait's centre: a portrait at x 100 with width 60 gives 130.
        label->SetPosition(m_portrait->GetScreenX() + m_portrait->GetWidth() / 2,
                           m_portrait->GetScreenY() + m_portrait->GetHeight() / 2);
    }
    label->SetVisible(true);
}

void TargetVitalsPanel::AnimateFloatingTexts(double now)
{
    bool visible = true;
    if (WorldEntity* player = GetLocalPlayerEntity()) visible = ReadEntityBool(player, kFloatingTextProperty, true);
    for (FloatingText& entry : m_ring) {
        const double age = now - entry.spawn;
        // p is the share of the lifetime used up. The clamp ends at 1.1 so that it can still pass
        // the 1.05 test below, and an entry without a duration counts as finished instead of
        // dividing by zero.
        const double p = entry.duration > 0.0f ? std::clamp(age / entry.duration, 0.0, 1.1) : 1.1;
        const double seconds = now - entry.lastUpdate;
        entry.lastUpdate = now;
        UIElement* element = entry.element;
        if (element == nullptr) continue;
        // The content is emptied at the end of the lifetime and the element hidden slightly later:
        // with a duration of 2 seconds, at 2.0 and 2.1 seconds.
        if (p >= 1.0) {
            if (UIElement_Text* label = TextOf(element)) label->ResetContent();
            if (p >= 1.05) element->SetVisible(false);
            continue;
        }
        // Set on each update, so a change of the player's setting also reaches texts in flight;
        // they go on ageing while hidden.
        element->SetVisible(visible);
        // Pulls the text down by 8 more per second: a start of -2.08 rises for about 0.26 seconds
        // and then falls.
        entry.step[1] += static_cast<float>(8.0 * seconds);
        const IntRect& at = element->GetLayoutRect();
        // The cast cuts towards zero, so a step of (1.39, -2.08) moves the element by 1 and -2 in
        // one update.
        element->SetPosition(at.left + static_cast<std::int32_t>(entry.step[0]),
                             at.top + static_cast<std::int32_t>(entry.step[1]));
        // Opaque for the first half, then fading evenly to 0: p = 0.75 gives 1 - 2 * 0.25 = 0.5.
        const double opacity = p <= 0.5 ? 1.0 : std::clamp(1.0 - 2.0 * (p - 0.5), 0.0, 1.0);
        element->SetFloatProperty(0xC0, static_cast<float>(opacity));
    }
}

void TargetVitalsPanel::ClearFloatingTexts()
{
    for (FloatingText& entry : m_ring)
        if (entry.element != nullptr) entry.element->DestroyLater();
    // The entries go together with their elements, so no later update touches an element that is
    // due to be destroyed.
    m_ring.clear();
}
