/*
 * Drives the local player's vitals panel: bars, portrait, badge and markers. The constructor finds
 * the children, builds the bars in a VitalBarSet and binds the watcher. OnEntityAttached then
 * subscribes to the player's notices and properties, and OnEntityDetached reverses that. Vital
 * records go to the bar set if they concern the player, while group notices set the badge and
 * markers by comparing ids with Me(). Clicks and the cycle notification choose the player's target
 * through the panel scripts.
 */
#include "game/client/ui/vitals/PlayerVitalsPanel.h"

#include "core/log/LogSystem.h"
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
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "platform/crt/Utf16.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/vitals/VitalBarSet.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kBarClass = 17;

// Null for a missing child and for one that is not a bar, so callers can build a bar conditionally
// on the result.
UIElement* BarChild(UIElement* parent, UIElementID id)
{
    UIElement* element = FindChildElement(parent, id);
    return element != nullptr ? element->IsA(kBarClass) : nullptr;
}

UIElement_Text* TextChild(UIElement* parent, UIElementID id)
{
    UIElement* element = FindChildElement(parent, id);
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// Read from the options at each call, so a changed option takes effect as soon as
// OnRenderOptionChanged asks again.
bool PortraitsEnabled() { return RenderOptions().EnablePortraits; }

} // namespace

PlayerVitalsPanel::PlayerVitalsPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kPanelQuery, kPanel);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kCycleNotification);
    // Created even without a panel, because the attach and record handlers use m_bars without a
    // null check.
    m_bars = std::make_unique<VitalBarSet>();
    if (m_panel != nullptr) {
        UIElement* kind1Holder = m_panel->FindChild(kKind1Holder);
        UIElement* kind0Holder = m_panel->FindChild(kKind0Holder);
        UIElement* splitContainer = m_panel->FindChild(kSplitContainer);
        std::unique_ptr<VitalBar> kind1;
        // The temporary bar may be missing, but without the main one no VitalBar is made and kind1
        // stays null for the split step below.
        if (UIElement* main = kind1Holder != nullptr ? BarChild(kind1Holder, kKind1Bar) : nullptr)
            kind1 = std::make_unique<VitalBar>(1, main, BarChild(kind1Holder, kKind1Temporary), nullptr);
        std::unique_ptr<VitalBar> kind0 = m_bars->CreateBar(0, kind0Holder, kKind0Bar, 0, 0);
        // The set takes both: with either missing nothing is built and the other is deleted.
        m_bars->AddSplitBar(std::move(kind1), std::move(kind0), kSplitText, splitContainer);
        // Kind 2 stands alone with its own text, so it is added directly and does not depend on
        // the other two kinds.
        if (UIElement* main = BarChild(m_panel, kKind2Bar))
            m_bars->Add(std::make_unique<VitalBar>(2, main, BarChild(m_panel, kKind2Temporary),
                                                   TextChild(m_panel, kKind2Text)));
        // The container waits hidden until OnPropertyChanged sees the first change of the property
        // bar's value.
        SetChildVisible(kPropertyContainer, false, false);
        if (UIElement* bar = FindChildElement(m_panel, kKind1Bar)) bar->SetFlags2(UIElement::kF2Tooltip, true);
        if (UIElement* bar = FindChildElement(m_panel, kKind2Bar)) bar->SetFlags2(UIElement::kF2Tooltip, true);
        UIElement* portrait = FindChildElement(m_panel, kPortrait);
        // The portrait must be of the expected class, while the alternative may be any element.
        // UpdatePortraitVisibility does nothing unless both were found.
        m_portrait = portrait != nullptr ? portrait->IsA(kPortraitClass) : nullptr;
        m_portraitAlternative = m_panel->FindChild(kPortraitAlternative);
    }
    AddRenderOptionListener(this);
    ECM_Game21::Subscribe(ECM_Game21::kId_1000029B, this);
    // Follows the child lookup because it ends in UpdatePortraitVisibility, which needs both
    // portrait pointers.
    SetState(true);
    // Bound last, when the bars and child pointers that OnEntityAttached and its notices work with
    // are in place.
    BindWatcher();
}

PlayerVitalsPanel::~PlayerVitalsPanel()
{
    // The watcher goes first, so that no attachment comes in while the rest is taken down.
    UnbindWatcher();
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kCycleNotification);
    RemoveRenderOptionListener(this);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    // The bars are built over the panel's children, so they are released before the host is told
    // about the panel.
    m_bars.reset();
    if (m_panel != nullptr) NotifyHost(m_panel);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000023, this);
    ECM_Game21::DetachAll();
}

InstanceID PlayerVitalsPanel::Me() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player this is the invalid id, which would equal the id of an empty record.
    // Handlers that compare a record's id or owner with it therefore rule out the invalid id as
    // well.
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

void PlayerVitalsPanel::SetChildVisible(UIElementID id, bool visible, bool descendant)
{
    if (m_panel == nullptr) return;
    UIElement* element = descendant ? FindChildElement(m_panel, id) : m_panel->FindChild(id);
    if (element != nullptr) element->SetVisible(visible);
}

void PlayerVitalsPanel::SetState(bool shown)
{
    // The base class goes first, since IsShown is read right after it.
    UIMessageHandler::SetState(shown);
    if (m_panel == nullptr) return;
    m_panel->SetVisible(IsShown());
    if (UIElement* portrait = FindChildElement(m_panel, kPortrait)) {
        portrait->SetVisible(IsShown());
        // Corrects the line above: with portraits switched off in the options, the portrait just
        // shown is hidden again and the alternative takes its place.
        UpdatePortraitVisibility();
    }
}

int PlayerVitalsPanel::HandleMessage(UIMessage& message)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && message.type == kClickMessage)
        for (UIElementID id : kSelfTargetSources)
            if (message.targetId == id) {
                // A click on one of the listed children makes the player target itself. The
                // message still reaches the base class below.
                GetVitalsPanelScripts().Target(player, player->instanceID);
                break;
            }
    // Either portrait child is accepted as the source, because the option decides which of the two
    // is on screen. A message whose param1 is 0 is ignored.
    if (player != nullptr && message.type == kNameMessage && message.param1 != 0 &&
        (message.targetId == kPortrait || message.targetId == kPortraitAlternative)) {
        StringInfo name;
        GetVitalsPanelScripts().NameAction(player->instanceID, GetEntityName(name, player));
    }
    return UIMessageHandler::HandleMessage(message);
}

void PlayerVitalsPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // The argument tells this panel's cycle request from other notifications of the same kind.
    if (kind == kCycleNotification && argument == kCycleId) CycleTarget();
}

void PlayerVitalsPanel::CycleTarget()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || player->instanceID == kInvalidEntityInstanceID) return;
    // Room for the player and two script candidates. Invalid candidates are left out, so the valid
    // ones stand without gaps.
    InstanceID candidates[3];
    std::size_t count = 0;
    candidates[count++] = player->instanceID;
    VitalsPanelScripts& scripts = GetVitalsPanelScripts();
    for (InstanceID id : {scripts.FirstTargetCandidate(player), scripts.SecondTargetCandidate(player)})
        if (id != kInvalidEntityInstanceID) candidates[count++] = id;
    InstanceID current = kInvalidEntityInstanceID;
    GetEntityTargetId(current, player);
    // Starts at the player, which is also the choice when the current target is not a candidate.
    // With candidates P, A, B, target A leads to B; target B gives index 3, which wraps to P. If P
    // stands alone, it is chosen each time.
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (candidates[i] == current) {
            next = i + 1;
            break;
        }
    if (next >= count) next = 0;
    scripts.Target(player, candidates[next]);
}

void PlayerVitalsPanel::UpdatePortraitVisibility()
{
    if (m_portrait == nullptr || m_portraitAlternative == nullptr) return;
    const bool enabled = PortraitsEnabled();
    // The portrait needs both the option and a shown panel; the alternative follows the option
    // alone.
    m_portrait->SetVisible(enabled && IsShown());
    m_portraitAlternative->SetVisible(!enabled);
}

void PlayerVitalsPanel::UpdateBadge(bool isMe)
{
    UIElement* badge = m_panel != nullptr ? FindChildElement(m_panel, kBadge) : nullptr;
    if (badge == nullptr) return;
    // The script's answer outranks the alignment check, and the default remains if neither
    // applies. The state is set even when the badge is about to be hidden.
    std::uint32_t state = kBadgeDefault;
    if (GetVitalsPanelScripts().BadgeScript())
        state = kBadgeFirst;
    else if (GetEntityAlignmentCode(GetLocalPlayerEntity()) == 3)
        state = kBadgeAligned;
    badge->SetState(state);
    badge->SetVisible(isMe);
}

void PlayerVitalsPanel::UpdateMarker(bool flag)
{
    if (m_panel == nullptr) return;
    UIElement* marker = FindChildElement(m_panel, kMarkerFlag);
    UIElement* base = FindChildElement(m_panel, kMarkerB);
    if (marker == nullptr || base == nullptr) return;
    // The flag marker appears only together with kMarkerB, so kMarkerB has to be updated before
    // this is called, as OnPropertyChanged does.
    marker->SetVisible(flag && base->IsVisible());
}

void PlayerVitalsPanel::HideStatusFlagMarker()
{
    if (m_panel == nullptr) return;
    UIElement* marker = FindChildElement(m_panel, kMarkerFlag);
    // Acts under the same condition as UpdateMarker: both children must exist.
    if (marker != nullptr && FindChildElement(m_panel, kMarkerB) != nullptr) marker->SetVisible(false);
}

void PlayerVitalsPanel::UpdatePortraitStates()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_panel == nullptr || player == nullptr) return;
    // One state, worked out from the player and its type flags, is shared by the elements below;
    // kStateC receives it only if the player's id carries a flag.
    const std::uint32_t state = PortraitState(player, GetEntityTypeFlags(player));
    for (UIElementID id : {kStateA, kStateB})
        if (UIElement* element = m_panel->FindChild(id)) element->SetState(state);
    if (InstanceIDHasAnyFlag(player->instanceID))
        if (UIElement* element = m_panel->FindChild(kStateC)) element->SetState(state);
}

void PlayerVitalsPanel::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000FA, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100001F9, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_10000072, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_100001B3, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_10000202, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_10000160, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100000E0, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_1000023C, this);
    // These three properties feed kMarkerB and the portrait states in OnPropertyChanged.
    for (PropertyID id : {kMarkerProperty, kPortraitProperty, kPortraitSecondProperty})
        EntityProperties::AddListener(player, id, this, true);
    if (m_panel != nullptr) {
        UIElement* container = m_panel->FindChild(kPropertyContainer);
        std::uint32_t definition = 0;
        // A missing container or property gives definition 0, which is still passed on; the result
        // of AddPropertyBar decides whether there is a bar.
        if (container == nullptr || !container->GetEnumProperty(kDefinitionProperty, definition)) definition = 0;
        PropertyID value = 0;
        if (m_bars->AddPropertyBar(container, player->instanceID, kPropertyBar, kPropertyText, definition, value)) {
            // AddPropertyBar reports which property the bar shows. It is remembered and watched so
            // that its first change can replace the waiting element.
            m_propertyBarValue = value;
            EntityProperties::AddListener(player, value, this, true);
        }
    }
    // This notice is not tied to the player as a source and outlasts a detach, so the old
    // subscription is dropped before a new one is made; attaching again leaves just one.
    ECM_Client::Unsubscribe(ECM_Client::kId_00000023, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000023, this);
    // Markers from an earlier binding are hidden here, and later notices bring them back.
    SetChildVisible(kMarkerC, false);
    HideStatusFlagMarker();
    UpdatePortraitStates();
    m_attached = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Player vitals: bound to the local player\n");
}

void PlayerVitalsPanel::OnEntityDetached(WorldEntity* player)
{
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_100000FA, this);
    for (std::uint32_t id : {ECM_Game03::kId_100001F9, ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0})
        ECM_Game03::UnsubscribeFromSource(source, id, this);
    for (std::uint32_t id : {ECM_Game12::kId_100001B3, ECM_Game12::kId_10000202, ECM_Game12::kId_10000160,
                             ECM_Game12::kId_1000023C})
        ECM_Game12::UnsubscribeFromSource(source, id, this);
    // Takes off the three fixed properties and the property bar's listener together, whether or
    // not the latter was already removed.
    EntityProperties::RemoveAllListeners(player, this);
    m_attached = false;
}

void PlayerVitalsPanel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    if (entity == nullptr) return;
    const PropertyID id = value.GetPropertyID();
    if (id == kMarkerProperty) {
        bool flag = false;
        // A value of another type counts as false and hides kMarkerB.
        if (value.GetType() != PropertyType::Bool || !value.GetBool(flag)) flag = false;
        SetChildVisible(kMarkerB, flag);
        // Comes after kMarkerB was set, because UpdateMarker reads that element's visibility.
        UpdateMarker(GetVitalsPanelScripts().StatusMarker(Me()));
    } else if (id == kPortraitProperty || id == kPortraitSecondProperty) {
        UpdatePortraitStates();
    } else if (m_propertyBarValue != 0 && id == m_propertyBarValue && !m_propertyBarShown) {
        // Once: the bar has a value, so the waiting element gives way to it.
        m_propertyBarShown = true;
        // The listener has done its work after one change. Attaching again adds it anew, but
        // m_propertyBarShown stays true, so the switch is not repeated.
        EntityProperties::RemoveListener(entity, m_propertyBarValue, this);
        SetChildVisible(kPropertyContainer, true, false);
        SetChildVisible(kWaiting, false, false);
    }
}

void PlayerVitalsPanel::RecvNotice_100000FA(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    const auto& point = *static_cast<const ScriptEntityPoint*>(record);
    // Records of other entities are dropped, and so is an invalid id, which would match Me() when
    // there is no player.
    if (point.id == Me() && point.id != kInvalidEntityInstanceID) m_bars->Dispatch(point);
}

// Returns badge, kMarkerA and the flag marker to hidden, whatever they showed before.
void PlayerVitalsPanel::RecvNotice_100000E0(Entity*)
{
    UpdateBadge(false);
    SetChildVisible(kMarkerA, false);
    HideStatusFlagMarker();
}

void PlayerVitalsPanel::RecvNotice_100001F9(Entity*, std::uint64_t id)
{
    const bool me = id == Me();
    // For another id the badge is hidden while kMarkerA keeps its state; for the player the badge
    // replaces kMarkerA.
    UpdateBadge(me);
    if (me) SetChildVisible(kMarkerA, false);
}

void PlayerVitalsPanel::RecvNotice_10000202(Entity*, std::uint64_t id)
{
    // Raises kMarkerA for the player's own id; RecvNotice_10000160 is the counterpart that lowers
    // it.
    if (id == Me()) SetChildVisible(kMarkerA, true);
}

void PlayerVitalsPanel::RecvNotice_1000023C(Entity* source, std::uint64_t id, bool flag)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    // The id is compared with the notice's source, not with Me(), so the flag applies when the
    // source reports about itself.
    if (entity != nullptr && id == entity->instanceID) UpdateMarker(flag);
}

void PlayerVitalsPanel::RecvNotice_10000160(Entity*, std::uint64_t id)
{
    if (id == Me()) SetChildVisible(kMarkerA, false);
}

void PlayerVitalsPanel::RecvNotice_10000072(Entity* source, NoticeObject* record)
{
    if (record == nullptr) return;
    // The group's query result: its owner leads.
    const auto& group = *static_cast<const ScriptQueryResult*>(record);
    // An unowned group carries the invalid id, which must not count as the player's when no player
    // exists.
    const bool me = group.owner == Me() && group.owner != kInvalidEntityInstanceID;
    UpdateBadge(me);
    if (me) SetChildVisible(kMarkerA, false);
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    // The record is not used for the flag marker; its status is asked from the scripts again for
    // the source entity.
    UpdateMarker(GetVitalsPanelScripts().StatusMarker(entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID));
}

void PlayerVitalsPanel::RecvNotice_100001B3(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    // The group's query result: its owner leads, its entries are the members.
    const auto& group = *static_cast<const ScriptQueryResult*>(record);
    const InstanceID me = Me();
    UpdateBadge(me != kInvalidEntityInstanceID && group.owner == me);
    // Shown when the player is among the entries, the owner included if it is listed. The check
    // for a valid id keeps an empty entry from matching.
    SetChildVisible(kMarkerA, me != kInvalidEntityInstanceID && group.FindEntry(me) != nullptr);
}

void PlayerVitalsPanel::RecvNotice_00000023(std::uint32_t, RefString name, bool talking)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    RefWString mine;
    GetEntityNameText(mine, player);
    // The speaker is known by name only. The narrow name is converted from UTF-8 (code page
    // 65001), and the comparison ignores case; other speakers leave the marker unchanged.
    if (platform::WcsICmp(RefWString::FromNarrow(name, 65001).CStr(), mine.CStr()) == 0) SetChildVisible(kMarkerC, talking);
}

void PlayerVitalsPanel::OnRenderOptionChanged(const RefString& name)
{
    // Option names are compared without regard to case, and changes of other options are ignored.
    if (platform::StrICmp(name.CStr(), "Render.EnablePortraits") == 0) UpdatePortraitVisibility();
}

void PlayerVitalsPanel::RecvNotice_1000029B()
{
    // The portrait rebuilds its preview from the player it follows.
    if (!PortraitsEnabled() || m_portrait == nullptr) return;
    // The portrait is held as a plain element, so the cast decides whether it is a preview that
    // can be refreshed.
    if (auto* preview = dynamic_cast<ModelPreviewElement*>(m_portrait)) preview->Refresh();
}
