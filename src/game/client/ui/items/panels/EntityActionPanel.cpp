/*
 * Shows the player's target with its name and two sub-views, or a blocked text when the target
 * doesn't qualify, and runs a script on the target while the panel is switched on. Target notices
 * lead through BindPlayerTarget to Bind, and the player's kShown property leads through
 * CheckShown. Three ids carry the state: m_player, m_bound and m_scripted, each looked up again
 * when needed, so an entity may vanish and return. Listeners are removed through the old m_bound,
 * so Unwatch has to run before that id changes.
 */
#include "game/client/ui/items/panels/EntityActionPanel.h"

#include <bit>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

namespace {

EntityActionPanelServices g_defaultActionServices;
// Starts at the default and is never set to null, so it can be dereferenced without a test.
EntityActionPanelServices* g_actionServices = &g_defaultActionServices;

bool HasAllowedBits(std::uint32_t flags)
{
    return (flags & EntityActionPanel::kAllowedBits) == EntityActionPanel::kAllowedBits;
}

// Goes through one indirection: the property on the panel holds the element id of the child to
// find. An unset property, an id of 0 or an absent element all give null.
UIElement* NamedChild(UIElement* panel, PropertyID id)
{
    std::uint32_t named = 0;
    return panel->GetEnumProperty(id, named) && named != 0 ? panel->FindDescendant(named) : nullptr;
}

} // namespace

std::uint32_t EntityActionPanelServices::NameState(WorldEntity* entity)
{
    return GetEntityNameColorCode(entity);
}

void SetEntityActionPanelServices(EntityActionPanelServices* services)
{
    // Keeps only the pointer, so the services passed in must outlive their use here or be replaced
    // first.
    g_actionServices = services != nullptr ? services : &g_defaultActionServices;
}

EntityActionPanelServices& GetEntityActionPanelServices()
{
    return *g_actionServices;
}

EntityActionPanel::EntityActionPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000241, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    CheckShown();
    SetVisible(false);
}

EntityActionPanel::~EntityActionPanel()
{
    // The script and the listeners are released while m_scripted and m_bound still name their
    // entities.
    StopStartedScript();
    Unwatch();
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveListener(player, kShown, this);
    DetachAll();
}

void EntityActionPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_nameText = AsTextElement(NamedChild(this, kNameChild));
    m_firstView = NamedChild(this, kFirstView);
    m_secondView = NamedChild(this, kSecondView);
    m_okMarker = FindDescendant(kOkMarker);
    m_blockedBox = FindDescendant(kBlockedBox);
    m_blockedText = m_blockedBox != nullptr ? AsTextElement(NamedChild(this, kBlockedTextChild)) : nullptr;
}

void EntityActionPanel::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Comparing ids makes the call repeatable: CheckShown runs it every time, but each player is
    // subscribed to once.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    EntityProperties::AddListener(player, kShown, this, true);
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
    ECM_Game56::SubscribeToSource(source, ECM_Game56::kId_10000234, this);
    ECM_Game56::SubscribeToSource(source, ECM_Game56::kId_10000233, this);
}

// The second half of the test covers the time before a player is known, when an invalid source
// would otherwise equal the invalid m_player.
void EntityActionPanel::BindPlayerTarget(InstanceID source, InstanceID target, NoticeObject* name, std::int32_t flags)
{
    // The player's entity also tells the targets of the entities it watches; only its own counts.
    if (source != m_player || m_player == kInvalidEntityInstanceID) return;
    // A null name becomes an empty text. The cast is unchecked and relies on these notices
    // carrying a StringInfo.
    Bind(target, name != nullptr ? *static_cast<const StringInfo*>(name) : StringInfo(),
         static_cast<std::uint32_t>(flags));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityActionPanel 0x%08X: binds the player's target 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(target));
}

void EntityActionPanel::RecvNotice_10000233(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                                            std::int32_t flags)
{
    BindPlayerTarget(source, target, name, flags);
}

void EntityActionPanel::RecvNotice_10000234(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                                            std::int32_t flags)
{
    BindPlayerTarget(source, target, name, flags);
}

void EntityActionPanel::CheckShown()
{
    // Runs first, so the player's kShown is listened to as soon as a player exists.
    WatchPlayer();
    bool shown = false;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        PropertyValue value(kShown);
        // A missing or unreadable property counts as not shown.
        if (!EntityProperties::Inq(player, kShown, value) || !value.GetBool(shown)) shown = false;
    }
    m_shownFlag = shown;
    // Needs both the switch and a bound entity; with the switch on and no target the panel stays
    // hidden.
    SetVisible(m_shownFlag && m_bound != kInvalidEntityInstanceID);
    if (m_shownFlag)
        StartEntityScript();
    else
        StopStartedScript();
}

void EntityActionPanel::StartEntityScript()
{
    // Allows one started script at a time, so callers may call this freely.
    if (m_scripted != kInvalidEntityInstanceID || !m_shownFlag) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(m_bound);
    // Judges the entity's own type flags, not the flags that came with the target notice.
    if (entity == nullptr || !HasAllowedBits(GetEntityTypeFlags(entity))) return;
    RunEntityScript(entity, kScriptKey, ScriptRunParams());
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    // Kept apart from m_bound, so the right entity's script is stopped even after the binding has
    // moved on.
    m_scripted = entity->instanceID;
}

void EntityActionPanel::StopStartedScript()
{
    if (m_scripted == kInvalidEntityInstanceID) return;
    // If the entity is gone there is nothing to stop and only the id is forgotten.
    if (WorldEntity* entity = GetEntityByInstanceID(m_scripted)) StopEntityScript(entity, kScriptKey, -1, 0.0f);
    m_scripted = kInvalidEntityInstanceID;
}

void EntityActionPanel::Watch(WorldEntity* entity)
{
    if (entity == nullptr) return;
    for (PropertyID id : kVitals) EntityProperties::AddListener(entity, id, this, false);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
}

void EntityActionPanel::Unwatch()
{
    // Works on the entity still named by m_bound; called after a rebind it would strip the new
    // entity and leave the old one watched.
    WorldEntity* entity = GetEntityByInstanceID(m_bound);
    if (entity == nullptr) return;
    for (PropertyID id : kVitals) EntityProperties::RemoveListener(entity, id, this);
    if (GetLiveEntityByInstanceID(m_bound) != nullptr)
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
}

void EntityActionPanel::Bind(InstanceID id, const StringInfo& text, std::uint32_t flags)
{
    StopStartedScript();
    if (id == kInvalidEntityInstanceID) {
        Unbind();
        return;
    }
    WorldEntity* live = GetLiveEntityByInstanceID(id);
    // An id without a live entity is judged by the flags alone, since the exclusion test needs the
    // entity.
    const bool ok = HasAllowedBits(flags) && (live == nullptr || !g_actionServices->IsExcluded(live));
    Unwatch();
    m_bound = id;
    // Does nothing when the entity isn't live; RecvNotice_0000001C makes up for that when it
    // appears.
    Watch(GetLiveEntityByInstanceID(id));
    if (ok) {
        if (m_okMarker != nullptr) m_okMarker->SetVisible(true);
        if (m_nameText != nullptr) m_nameText->SetTextContent(text);
        if (m_blockedText != nullptr) m_blockedText->ResetContent();
        if (m_blockedBox != nullptr) m_blockedBox->SetVisible(false);
        for (UIElement* view : {m_firstView, m_secondView}) {
            if (view == nullptr) continue;
            view->SetVisible(true);
            // Clearing first takes the view through an unbound state even when the same id is
            // bound again.
            BindEntitySubView(view, kInvalidEntityInstanceID);
            BindEntitySubView(view, id);
        }
        if ((flags & kPointBits) == kPointBits) SendEntityPoint();
    } else {
        if (m_okMarker != nullptr) m_okMarker->SetVisible(false);
        if (m_nameText != nullptr) m_nameText->ResetContent();
        if (m_blockedText != nullptr) m_blockedText->SetTextContent(text);
        if (m_blockedBox != nullptr) m_blockedBox->SetVisible(true);
        for (UIElement* view : {m_firstView, m_secondView}) {
            if (view == nullptr) continue;
            BindEntitySubView(view, kInvalidEntityInstanceID);
            view->SetVisible(false);
        }
    }
    // Reads m_bound, so it can only follow the rebind above.
    StartEntityScript();
    // A blocked target shows the panel too, with the blocked box in place of the name.
    SetVisible(m_shownFlag);
    RefreshVitals();
}

void EntityActionPanel::Unbind()
{
    if (m_nameText != nullptr) m_nameText->ResetContent();
    for (UIElement* view : {m_firstView, m_secondView}) BindEntitySubView(view, kInvalidEntityInstanceID);
    if (m_blockedText != nullptr) m_blockedText->ResetContent();
    if (m_blockedBox != nullptr) m_blockedBox->SetVisible(false);
    StopStartedScript();
    Unwatch();
    // Comes after Unwatch, which still needs the id.
    m_bound = kInvalidEntityInstanceID;
    SetVisible(false);
}

void EntityActionPanel::RefreshVitals()
{
    if (m_bound == kInvalidEntityInstanceID) return;
    if (m_firstView != nullptr) RefreshEntityVitals(m_bound, m_firstView->FindDescendant(kVitalsView));
    if (m_nameText == nullptr) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(m_bound);
    // There are three outcomes: no live entity gives state 0, a live one with the allowed bits
    // gets its name state, and a live one without them keeps the state it had.
    if (entity == nullptr)
        m_nameText->SetState(0);
    else if (HasAllowedBits(GetEntityTypeFlags(entity)))
        m_nameText->SetState(g_actionServices->NameState(entity));
}

void EntityActionPanel::SendEntityPoint()
{
    ScriptEntityPoint point;
    // The words hold the bit pattern of the float, 0xBF800000 for -1.0f, not a converted integer.
    point.words[0] = point.words[1] = std::bit_cast<std::uint32_t>(-1.0f);
    point.id = m_bound;
    PointEntitySubView(m_firstView, point, 1);
    PointEntitySubView(m_secondView, point, 2);
}

int EntityActionPanel::HandleMessage(UIMessage& message)
{
    // The press goes on to the base class whether or not there is a player.
    if (message.type == kPressMessage)
        if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_01D6_0001(player, m_bound);
    return UIElement_Type14::HandleMessage(message);
}

void EntityActionPanel::OnProperty(void* owner, const PropertyValue& value)
{
    // Sound only because this listener is added to nothing but WorldEntity objects.
    auto* entity = static_cast<WorldEntity*>(owner);
    if (entity == nullptr) return;
    const PropertyID id = value.GetPropertyID();
    // Tested before the bound entity, since the player may be its own target and kShown has to
    // reach CheckShown even then.
    if (id == kShown && entity->instanceID == m_player) {
        CheckShown();
        return;
    }
    if (entity->instanceID != m_bound) return;
    for (PropertyID vital : kVitals)
        if (vital == id) {
            RefreshVitals();
            return;
        }
}

void EntityActionPanel::RecvNotice_10000113(Entity*, std::uint64_t id)
{
    // A repeat of the same id must not wipe the current binding; only a new id unbinds, and the
    // target notices then fill the panel again.
    if (id == m_lastNamed) return;
    m_lastNamed = id;
    Unbind();
}

void EntityActionPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    if (entity == nullptr) return;
    StopListening(source);
    // The tests are independent rather than exclusive, as one entity can be player, target and
    // script owner at once.
    if (entity->instanceID == m_player) {
        EntityProperties::RemoveListener(entity, kShown, this);
        m_player = kInvalidEntityInstanceID;
    }
    if (entity->instanceID == m_bound)
        for (PropertyID id : kVitals) EntityProperties::RemoveListener(entity, id, this);
    // Only the script id is dropped. m_bound stays, so the panel recognises the entity if it comes
    // back.
    if (entity->instanceID == m_scripted) m_scripted = kInvalidEntityInstanceID;
}

void EntityActionPanel::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x0000000100000002.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    if (id != m_bound || m_bound == kInvalidEntityInstanceID) return;
    // The bound entity is back: watched again and its script started.
    Watch(GetLiveEntityByInstanceID(id));
    // Can start the script anew because m_scripted was reset when the entity went away.
    StartEntityScript();
}
