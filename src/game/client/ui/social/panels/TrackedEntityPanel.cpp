/*
 * Drives the panel from three sides: button messages, notices and property callbacks. Construction
 * looks up the window's elements and sets m_built if no required one is missing; code that touches
 * the elements relies on that flag or on a null check. After login the player's notices lead to
 * TrackEntity and ClearTrackedEntity, with m_awaited holding an id whose entity cannot be found
 * yet. m_tracked is the state shared by the rename editor, the name text and the property
 * listener. A new name goes out through an entity script, while the shown name is read from the
 * entity.
 */
#include "game/client/ui/social/panels/TrackedEntityPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/stats/StatList.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// Yields null for a missing element and also for one that is not a text element, so the
// constructor's check treats both as a missing part.
UIElement_Text* TextChild(UIElement* root, UIElementID id)
{
    UIElement* element = FindChildElement(root, id);
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

void Show(UIElement* element, bool visible)
{
    if (element != nullptr) element->SetVisible(visible);
}

} // namespace

TrackedEntityPanel::TrackedEntityPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Off from the start, also when its window lacks a part: a panel that cannot show never
    // counts as an open window.
    UIMessageHandler::SetState(false);
    m_root = QueryHost(kLayoutKey, kRoot);
    m_unavailable = FindChildElement(m_root, kUnavailable);
    m_available = FindChildElement(m_root, kAvailable);
    m_countText = TextChild(m_root, kCountText);
    m_entitySection = FindChildElement(m_root, kEntitySection);
    m_renameButton = FindChildElement(m_root, kRenameButton);
    m_editGroup = FindChildElement(m_root, kEditGroup);
    m_nameText = TextChild(m_root, kNameText);
    m_editField = TextChild(m_root, kEditField);
    if (m_root == nullptr || m_unavailable == nullptr || m_available == nullptr || m_countText == nullptr ||
        m_entitySection == nullptr || m_renameButton == nullptr || m_editGroup == nullptr || m_nameText == nullptr ||
        m_editField == nullptr) {
        // Hears nothing and shows nothing; the lookups are forgotten.
        if (m_root != nullptr) m_root->SetVisible(false);
        m_countText = m_nameText = m_editField = nullptr;
        m_unavailable = m_available = m_entitySection = m_renameButton = m_editGroup = nullptr;
        return;
    }
    // Set before SetState(false) below, which returns early while the flag is off and would then
    // not hide the window.
    m_built = true;
    Show(m_renameButton, true);
    Show(m_editGroup, false);
    Show(m_nameText, true);
    Show(m_entitySection, false);
    DBPropertiesRef config(kConfigKey, kConfigSelector);
    if (config) config.InqUInt(kConfiguredData, m_configured);
    SetState(false);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
}

TrackedEntityPanel::~TrackedEntityPanel()
{
    if (m_root != nullptr) NotifyHost(m_root);
    DetachAll();
    StopListeningToAllEntities(this);
}

// The base state changes even for an unbuilt panel, but window, scripts and editor are left alone
// then. Closing leaves the editor without committing what was typed.
void TrackedEntityPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (!m_built) return;
    if (shown) {
        DID gate = InvalidDID;
        DBPropertiesRef config(kConfigKey, kConfigSelector);
        // No configuration or no gate value means available; the script is asked only when a gate
        // is set.
        if (!config || !config.InqUInt(kAvailability, gate)) gate = InvalidDID;
        const bool available = gate == InvalidDID || InvokeScript_0125_003B(static_cast<std::int32_t>(gate));
        Show(m_available, available);
        Show(m_unavailable, !available);
        InvokeScript_0126_0001(kOpenedScript);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Tracked entity panel: opened, the feature %s\n",
                         available ? "available" : "not available");
    }
    m_root->SetVisible(IsShown());
    if (!shown) {
        UpdateEntityName(nullptr);
        LeaveEditMode();
    }
}

int TrackedEntityPanel::HandleMessage(UIMessage& message)
{
    if (m_built && message.type == kCommandMessage) {
        switch (message.targetId) {
        case kCloseButton: SetState(false); break;
        case kRenameButton:
            SetEditMode(true);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Tracked entity panel: the rename editor shows\n");
            break;
        case kCancelButton: LeaveEditMode(); break;
        case kAcceptButton:
            CommitName();
            LeaveEditMode();
            break;
        case kSwitchButton: SwitchContents(); break;
        case kExpandGroup: OpenAllNodes(kSwitchGroup, true); break;
        case kCollapseGroup: OpenAllNodes(kSwitchGroup, false); break;
        case kExpandList: OpenAllNodes(kSwitchList, true); break;
        case kCollapseList: OpenAllNodes(kSwitchList, false); break;
        default: break;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

// Applies the check button's present state to both contents, so the two stay in step: state 11
// gives SetShowKind0(true), a different state gives false. A content that is absent or not a
// StatList is skipped.
void TrackedEntityPanel::SwitchContents()
{
    const UIElement* check = FindChildElement(m_root, kSwitchButton);
    if (check == nullptr) return;
    // Unticked shows each content's first child set.
    const bool first = check->GetState() == kUntickedState;
    for (UIElementID content : {kSwitchList, kSwitchGroup})
        if (auto* list = dynamic_cast<StatList*>(FindChildElement(m_root, content))) list->SetShowKind0(first);
}

void TrackedEntityPanel::OpenAllNodes(UIElementID content, bool open)
{
    if (auto* tree = dynamic_cast<UIElement_TreeView*>(FindChildElement(m_root, content))) tree->ExpandAll(open);
}

// The rename button and the editor are shown in turn, and the name text hides while editing. The
// field is filled with the entity's current name and selected whole, so typing replaces it;
// without a live tracked entity the field and the focus stay as they are.
void TrackedEntityPanel::SetEditMode(bool edit)
{
    if (!m_built) return;
    Show(m_renameButton, !edit);
    Show(m_editGroup, edit);
    if (edit)
        if (WorldEntity* entity = GetLiveEntityByInstanceID(m_tracked)) {
            StringInfo name;
            m_editField->SetTextContent(GetEntityName(name, entity));
            m_editField->SelectAll();
            if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(m_editField);
        }
    Show(m_nameText, !edit);
}

// Sends nothing if the typed text equals the entity's current name. If the entity is not live the
// comparison is skipped, and the script still gets the id and the text through the local player.
// The name text is not written here; it is refreshed when the watched property is reported.
void TrackedEntityPanel::CommitName()
{
    if (!m_built) return;
    if (m_tracked != kInvalidEntityInstanceID) {
        StringInfo typed;
        typed.SetLiteral(m_editField->GetText(), false);
        if (WorldEntity* entity = GetLiveEntityByInstanceID(m_tracked)) {
            StringInfo current;
            if (GetEntityName(current, entity) == typed) return;
        }
        if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_00FE_000A(player, m_tracked, typed);
    }
    m_editField->ResetContent();
}

void TrackedEntityPanel::UpdateCountText()
{
    if (m_countText == nullptr) return;
    const std::uint32_t count = InvokeScript_092E_0007(static_cast<std::int32_t>(m_configured));
    // Zero blanks the text instead of showing a 0; a count of 3 fills the token's variable with 3.
    if (count == 0) {
        m_countText->ResetContent();
        return;
    }
    StringInfo text;
    text.SetTokenAndTable(kCountToken, kCountTable);
    text.SetUIntVariable(kCountVariable, count);
    m_countText->SetTextContent(text);
}

// The player entity is the source of the last three subscriptions, so they wait for login; slot
// and count are filled even when there is no player.
void TrackedEntityPanel::RecvNotice_LoginFinished()
{
    if (!m_built) return;
    if (UIElement* slot = FindChildElement(m_root, kItemSlot))
        if (slot->IsA(ItemSlotElement::kClassId) != nullptr)
            if (auto* item = dynamic_cast<ItemSlotElement*>(slot)) item->SetDataId(m_configured);
    UpdateCountText();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_100000BF, this);
    ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_10000086, this);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void TrackedEntityPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (!m_built) return;
    const auto id = static_cast<UIElementID>(elementId);
    if ((id == 0 || id == m_root->GetElementID()) && IsShown()) SetState(false);
}

void TrackedEntityPanel::RecvNotice_100003C2(std::int32_t dataId, std::int32_t, std::int32_t)
{
    if (static_cast<DID>(dataId) == m_configured) UpdateCountText();
}

// An id with no live entity is parked in m_awaited and the arrival notice is subscribed; the
// entity tracked so far stays until the new one arrives. An entity of another kind is ignored and
// leaves the tracked one in place.
void TrackedEntityPanel::RecvNotice_100000BF(Entity*, std::uint64_t id)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) {
        m_awaited = id;
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
        return;
    }
    if (!EntityEnumIs_10001053_279(entity)) return;
    ClearTrackedEntity();
    TrackEntity(id, entity);
}

void TrackedEntityPanel::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id arrives in two halves: high 1 and low 2 give 0x100000002.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    if (id != m_awaited) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) return;
    // The wait ends before the kind check, so an arrival of the wrong kind is not awaited again.
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_awaited = kInvalidEntityInstanceID;
    if (!EntityEnumIs_10001053_279(entity)) return;
    ClearTrackedEntity();
    TrackEntity(id, entity);
}

void TrackedEntityPanel::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    if (id == m_tracked) ClearTrackedEntity();
}

void TrackedEntityPanel::TrackEntity(InstanceID id, WorldEntity* entity)
{
    // Must be set before UpdateEntityName, which does nothing while no id is tracked.
    m_tracked = id;
    EntityProperties::AddListener(entity, kWatchedName, this, true);
    UpdateEntityName(entity);
    Show(m_entitySection, true);
}

// Listeners come off while m_tracked still names the entity; after the reset it could no longer be
// looked up.
void TrackedEntityPanel::ClearTrackedEntity()
{
    if (m_tracked != kInvalidEntityInstanceID)
        if (WorldEntity* entity = GetEntityByInstanceID(m_tracked)) EntityProperties::RemoveAllListeners(entity, this);
    m_tracked = kInvalidEntityInstanceID;
    UpdateEntityName(nullptr);
    Show(m_entitySection, false);
}

// A null entity stands for the tracked one. With nothing tracked or no live entity the text keeps
// its last content.
void TrackedEntityPanel::UpdateEntityName(WorldEntity* entity)
{
    if (m_nameText == nullptr) return;
    if (entity == nullptr) entity = GetLiveEntityByInstanceID(m_tracked);
    if (m_tracked == kInvalidEntityInstanceID || entity == nullptr) return;
    StringInfo name;
    m_nameText->SetTextContent(GetEntityName(name, entity));
}

// The owner is taken to be the WorldEntity that was given to AddListener; properties other than
// the watched name are ignored.
void TrackedEntityPanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    if (owner != nullptr && value.GetPropertyID() == kWatchedName) UpdateEntityName(static_cast<WorldEntity*>(owner));
}

void TrackedEntityPanel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    OnPropertyAdded(owner, value);
}
