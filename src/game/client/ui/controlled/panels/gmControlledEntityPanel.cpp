/*
 * Binds the panel to the entity the player operates and fills it from that entity's properties and
 * database records. The ControlledEntityServices half answers lookups with fallbacks, and the
 * panel half does its reading of names, trees and switches through it. An operate start notice
 * leads through BindEntity to LoadEntries, which builds the entries and may start the distance
 * watch. Operate end, the loss of the source and the player's detaching all end in Unbind. Showing
 * and binding are separate states: a close request hides the panel but leaves the entity bound.
 */
#include "game/client/ui/controlled/panels/gmControlledEntityPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/controlled/SkillSlotScripts.h"
#include "game/client/ui/controlled/gmEntitySkillSlot.h"
#include "game/client/ui/controlled/gmSkillSelector.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"

namespace {

constexpr PropertyID kSkillTreeProperty = 0x100057AE, kTreeEntries = 0x100057B0, kTreeColumns = 0x10005C3E,
                     kWatchOff = 0x100050F9, kHiddenFromPlayer = 0x10000F53;
constexpr std::int32_t kDefaultColumns = 4;

// Reads one typed property of an entity. The getter is passed as a member pointer, so one template
// serves ints, floats, vectors and bools.
template <class T> T EntityValue(WorldEntity* entity, PropertyID id, T fallback, bool (PropertyValue::*get)(T&) const)
{
    PropertyValue value;
    T out = fallback;
    // A missing entity or property leaves the fallback in place. A value of the wrong type is
    // reset to it as well, so a failed getter cannot leave a partial result.
    if (entity != nullptr && EntityProperties::Inq(entity, id, value) && !(value.*get)(out)) out = fallback;
    return out;
}

// Record 0 means no record and is never looked up; it gives the fallback, as do a missing property
// and an unreadable one.
float DBFloat(std::uint32_t record, PropertyID id, float fallback)
{
    PropertyValue value;
    float out = fallback;
    if (record == 0 || !InqDBProperty(record, id, value) || !value.GetFloat(out)) out = fallback;
    return out;
}

// Counts slots that hold a skill, descending into group popups, which may hold groups themselves.
// A null list counts 0, which covers a group without a popup.
std::size_t CountSlots(const UIElement_ListBox* list)
{
    std::size_t count = 0;
    if (list == nullptr) return 0;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        UIElement* item = list->GetItem(i);
        if (auto* slot = dynamic_cast<gmEntitySkillSlot*>(item)) {
            count += slot->GetSkill() != 0 ? 1 : 0;
        } else if (auto* group = dynamic_cast<gmSkillSelector*>(item)) {
            // The group's own slot counts besides the popup's entries. A plain slot with a skill
            // plus a group showing one skill over a popup of three gives 1 + 1 + 3 = 5.
            if (group->GetSlot() != nullptr && group->GetSlot()->GetSkill() != 0) ++count;
            count += CountSlots(group->GetPopupList());
        }
    }
    return count;
}

std::int32_t DBInt(std::uint32_t record, PropertyID id, std::int32_t fallback)
{
    PropertyValue value;
    std::int32_t out = fallback;
    if (record == 0 || !InqDBProperty(record, id, value) || !value.GetInt(out)) out = fallback;
    return out;
}

} // namespace

bool ControlledEntityServices::IsLive(InstanceID entity)
{
    return entity != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(entity) != nullptr;
}

bool ControlledEntityServices::GetFrame(InstanceID entity, Frame& out)
{
    Position position;
    if (!GetEntityPositionByInstanceID(entity, position)) return false;
    out = position.frame;
    return true;
}

bool ControlledEntityServices::GetPlace(InstanceID entity, Position& out)
{
    // Stricter than GetFrame: a position that is found but has no valid location is refused here,
    // while GetFrame still hands out its frame.
    return GetEntityPositionByInstanceID(entity, out) && out.IsLocationValid();
}

LaunchAim ControlledEntityServices::GetAim(InstanceID entity)
{
    WorldEntity* launcher = GetLiveEntityByInstanceID(entity);
    LaunchAim aim;
    // Each field passes its own default as the fallback, so an entity that is gone yields a
    // default aim rather than a failure.
    aim.elevation = EntityValue<std::int32_t>(launcher, LaunchAim::kElevation, aim.elevation, &PropertyValue::GetInt);
    aim.power = EntityValue<float>(launcher, LaunchAim::kPower, aim.power, &PropertyValue::GetFloat);
    aim.speedAtZero = EntityValue<float>(launcher, LaunchAim::kSpeedAtZero, aim.speedAtZero, &PropertyValue::GetFloat);
    aim.speedAtOne = EntityValue<float>(launcher, LaunchAim::kSpeedAtOne, aim.speedAtOne, &PropertyValue::GetFloat);
    aim.offset = EntityValue<Vec3>(launcher, LaunchAim::kOffset, aim.offset, &PropertyValue::GetVector3);
    aim.ammunition = EntityValue<std::uint32_t>(launcher, LaunchAim::kAmmunition, 0, &PropertyValue::GetUInt);
    // All bits set and 0 both mean no ammunition. Folding them into 0 lets GetAmmunition test for
    // one value only.
    if (aim.ammunition == 0xFFFFFFFFu) aim.ammunition = 0;
    return aim;
}

AmmunitionRecord ControlledEntityServices::GetAmmunition(std::uint32_t ammunition)
{
    AmmunitionRecord ammo;
    ammo.count = DBInt(ammunition, AmmunitionRecord::kCount, ammo.count);
    ammo.powerBonus = DBFloat(ammunition, AmmunitionRecord::kPowerBonus, ammo.powerBonus);
    ammo.headingSpread = DBFloat(ammunition, AmmunitionRecord::kHeadingSpread, ammo.headingSpread);
    ammo.powerSpread = DBFloat(ammunition, AmmunitionRecord::kPowerSpread, ammo.powerSpread);
    ammo.intensity = DBFloat(ammunition, AmmunitionRecord::kIntensity, ammo.intensity);
    std::uint32_t word = 0;
    DID marker = InvalidDID;
    // The ammunition's own marker comes first; without a record or that property the mapped
    // default is used. If the map has no entry either, markerData keeps its initial value.
    if (ammunition != 0 && InqDBPropertyUInt(ammunition, AmmunitionRecord::kMarkerData, word))
        ammo.markerData = word;
    else if (TryLookupMappedDID(AmmunitionRecord::kDefaultMarkerMap, AmmunitionRecord::kDefaultMarkerKey, marker))
        ammo.markerData = marker;
    // The effects have no mapped default: without the property they stay as AmmunitionRecord
    // initialises them.
    if (ammunition != 0 && InqDBPropertyEnum(ammunition, AmmunitionRecord::kRunEffect, word)) ammo.runEffect = word;
    if (ammunition != 0 && InqDBPropertyEnum(ammunition, AmmunitionRecord::kEndEffect, word)) ammo.endEffect = word;
    return ammo;
}

Entity* ControlledEntityServices::NoticeSource(InstanceID entity)
{
    return AsNoticeEntity(GetLiveEntityByInstanceID(entity));
}

void ControlledEntityServices::WatchAim(InstanceID entity, PropertyObserver* observer, bool watch)
{
    WorldEntity* launcher = GetEntityByInstanceID(entity);
    if (launcher == nullptr || observer == nullptr) return;
    // Only these three aim properties are watched. A change of the speeds or the offset alone
    // raises no call here and is seen at the next GetAim. Adding and removing must go through the
    // same list, or a listener would stay behind.
    for (PropertyID id : {LaunchAim::kElevation, LaunchAim::kPower, LaunchAim::kAmmunition}) {
        if (watch)
            EntityProperties::AddListener(launcher, id, observer, false);
        else
            EntityProperties::RemoveListener(launcher, id, observer);
    }
}

StringInfo ControlledEntityServices::EntityName(InstanceID entity)
{
    StringInfo name;
    if (WorldEntity* live = GetLiveEntityByInstanceID(entity)) GetEntityName(name, live);
    return name;
}

std::uint32_t ControlledEntityServices::SkillTree(InstanceID entity)
{
    const std::uint32_t tree =
        EntityValue<std::uint32_t>(GetLiveEntityByInstanceID(entity), kSkillTreeProperty, 0, &PropertyValue::GetUInt);
    // Both empty forms become 0, the one value BindEntity and LoadEntries test for.
    return tree == 0xFFFFFFFFu ? 0 : tree;
}

bool ControlledEntityServices::TreeEntries(std::uint32_t tree, PropertyValue& entries, std::int32_t& columns)
{
    if (!InqDBProperty(tree, kTreeEntries, entries)) return false;
    // The column count is optional, unlike the entry list: a tree with entries but no count
    // succeeds with 4 columns.
    columns = DBInt(tree, kTreeColumns, kDefaultColumns);
    return true;
}

bool ControlledEntityServices::PlayerWatchOff()
{
    return EntityValue<bool>(GetLocalPlayerEntity(), kWatchOff, false, &PropertyValue::GetBool);
}

bool ControlledEntityServices::ShownToPlayer(InstanceID entity)
{
    WorldEntity* live = GetLiveEntityByInstanceID(entity);
    // An entity without the hidden flag counts as shown; one that is not live does not.
    return live != nullptr && !EntityValue<bool>(live, kHiddenFromPlayer, false, &PropertyValue::GetBool);
}

void ControlledEntityServices::RunPanelScript(InstanceID entity)
{
    if (WorldEntity* live = GetLiveEntityByInstanceID(entity))
        RunEntityScript(live, gmControlledEntityPanel::kPanelScript, ScriptRunParams());
}

void ControlledEntityServices::StopPanelScript(InstanceID entity)
{
    if (WorldEntity* live = GetLiveEntityByInstanceID(entity))
        StopEntityScriptsAndForgetKey(live, gmControlledEntityPanel::kPanelScript);
}

DID ControlledEntityServices::PortraitRecord(InstanceID entity)
{
    WorldEntity* live = GetLiveEntityByInstanceID(entity);
    return live != nullptr ? live->GetDataID() : InvalidDID;
}

gmControlledEntityPanel::gmControlledEntityPanel(UIMessageHandlerBase* host, ControlledEntityServices& services,
                                                 MarkerWorld& markers, LandingProbe& probe)
    : GameUIPanel(host, kLayoutKey, kPanel, kCloseButton), m_services(services), m_aimMarkers(services, markers, probe)
{
    if (UIElement* panel = GetElement()) {
        // Each element may be absent from the layout, so the pointers can stay null and later uses
        // check them.
        if (UIElement* list = panel->FindDescendant(kEntryList)) m_entryList = dynamic_cast<UIElement_ListBox*>(list);
        if (UIElement* vitals = panel->FindDescendant(kVitals)) m_vitals = vitals->IsA(kVitalsClass);
        m_portraitFrame = panel->FindDescendant(kPortraitFrame);
    }
    // Called after the list is found so that the list is hidden too. m_entity is still invalid
    // here, so the closed script does not run.
    SetState(false);
    BindWatcher();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmControlledEntityPanel::gmControlledEntityPanel: %s\n",
                     GetElement() != nullptr ? "window found" : "no window");
}

gmControlledEntityPanel::~gmControlledEntityPanel()
{
    // m_player is a raw pointer that may outlive its entity. It is only used while it still equals
    // the current local player.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player) EntityProperties::RemoveAllListeners(m_player, this);
    CancelTriggersFor(&m_watch);
    DetachAll();
}

std::size_t gmControlledEntityPanel::GetEntryCount() const
{
    return m_entryList != nullptr ? static_cast<std::size_t>(m_entryList->GetItemCount()) : 0;
}

std::size_t gmControlledEntityPanel::CountSkillSlots() const
{
    return CountSlots(m_entryList);
}

void gmControlledEntityPanel::ShowPortrait(InstanceID entity)
{
    UIElement* child = GetElement() != nullptr ? GetElement()->FindDescendant(kPortrait) : nullptr;
    if (auto* portrait = dynamic_cast<RecordStatusElement*>(child != nullptr ? child->IsA(kPortraitClass) : nullptr))
        portrait->SetRecord(m_services.PortraitRecord(entity));
}

void gmControlledEntityPanel::BindEntity(InstanceID id)
{
    // Operating the bound entity again only shows the panel, for instance after a close request
    // hid it. The second test matters because an unbound panel holds the invalid id, which would
    // otherwise match an invalid argument.
    if (id == m_entity && id != kInvalidEntityInstanceID) {
        SetState(true);
        return;
    }
    // The old binding goes before the new id is checked, so a refused entity also leaves nothing
    // bound.
    Unbind();
    WorldEntity* live = GetLiveEntityByInstanceID(id);
    if (live == nullptr || id == kInvalidEntityInstanceID || !SkillSlotScripts::Get().MayOperate(id)) {
        SetState(false);
        return;
    }
    m_entity = id;
    m_aimMarkers.Bind(id);
    // Kept so that the leave notice can be compared with it and the subscription undone on the
    // same object in Unbind.
    m_source = AsNoticeEntity(live);
    ECM_Physics::SubscribeToSource(m_source, ECM_Physics::kId_0000001F, this);
    if (GetElement() != nullptr) SetElementText(GetElement()->FindDescendant(kName), m_services.EntityName(id));
    const std::uint32_t tree = m_services.SkillTree(id);
    if (tree == 0) return;
    if (!LoadEntries(id, tree)) return;
    BindVitals(id);
    ShowPortrait(id);
    m_services.RunPanelScript(id);
    SetState(true);
    // Layout comes before sizing, and the inner child is sized before the panel, since the panel's
    // size is taken from its children.
    if (m_entryList != nullptr) m_entryList->Layout();
    if (UIElement* panel = GetElement()) {
        SizeElementToChildren(panel->FindDescendant(kSizedChild), true, true, false);
        SizeElementToChildren(panel, true, true, false);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmControlledEntityPanel::BindEntity: 0x%016llX, %u entries, %u skill slots, portrait 0x%08X\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned>(GetEntryCount()),
                     static_cast<unsigned>(CountSkillSlots()), static_cast<unsigned>(m_services.PortraitRecord(id)));
}

bool gmControlledEntityPanel::LoadEntries(InstanceID entity, std::uint32_t tree)
{
    if (m_entryList == nullptr || entity == kInvalidEntityInstanceID || tree == 0) return false;
    // Must come before m_skillTree is set, because ClearEntries resets it to 0. It also ends a
    // running watch, so a reload starts a fresh one.
    ClearEntries();
    m_skillTree = tree;
    PropertyValue entries;
    std::int32_t columns = kDefaultColumns;
    if (!m_services.TreeEntries(tree, entries, columns)) return false;
    m_columns = columns;
    m_entryList->SetIntProperty(kColumns, columns);
    std::uint32_t count = 0;
    // A value that is not an array leaves no entries but still counts as loaded.
    if (entries.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue bag;
            // The result is not used: an entry that fails does not stop the ones after it.
            if (entries.GetArrayElement(i, bag)) gmSkillSelector::MakeEntry(entity, m_entryList, bag);
        }
    if (!m_services.PlayerWatchOff()) StartWatch(entity);
    return true;
}

void gmControlledEntityPanel::OnEntityAttached(WorldEntity* player)
{
    // A repeated attach of the same player is ignored, so the listener and the two role
    // subscriptions are not added twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    EntityProperties::AddListener(player, kWatchOff, this, false);
    SubscribeRole(ControlledRole::OperateStart);
    SubscribeRole(ControlledRole::OperateEnd);
}

void gmControlledEntityPanel::OnEntityDetached(WorldEntity* player)
{
    UnsubscribeRole(ControlledRole::OperateStart);
    UnsubscribeRole(ControlledRole::OperateEnd);
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    m_player = nullptr;
    Unbind();
}

void gmControlledEntityPanel::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    if (role == ControlledRole::OperateStart)
        OnOperateStart(arguments.entity);
    else if (role == ControlledRole::OperateEnd)
        OnOperateEnd(arguments.entity);
}

void gmControlledEntityPanel::StartWatch(InstanceID entity)
{
    // Not for the invalid id or the local player.
    WorldEntity* player = GetLocalPlayerEntity();
    if (entity == kInvalidEntityInstanceID || (player != nullptr && GetLiveEntityByInstanceID(entity) == player)) return;
    // The address of m_watch identifies the schedule; StopWatch and the destructor cancel by the
    // same address.
    ScheduleDistanceReports(&m_watch, entity, kWatchPeriod);
    m_watching = true;
}

void gmControlledEntityPanel::StopWatch()
{
    CancelTriggersFor(&m_watch);
    m_watching = false;
}

void gmControlledEntityPanel::OnPlayerSwitch(const PropertyValue& value)
{
    // While nothing is bound the change is dropped; LoadEntries reads the switch itself at the
    // next bind.
    if (value.GetPropertyID() != kWatchOff || m_entity == kInvalidEntityInstanceID) return;
    bool off = false;
    value.GetBool(off);
    if (off)
        StopWatch();
    else
        StartWatch(m_entity);
}

void gmControlledEntityPanel::ClearEntries()
{
    if (m_entryList != nullptr) {
        // Entries are cleared while the list still holds them, as ClearItems takes them out of
        // reach. Items that are not skill options are skipped.
        for (std::int32_t i = 0; i < m_entryList->GetItemCount(); ++i)
            if (auto* entry = dynamic_cast<gmSkillOption*>(m_entryList->GetItem(i))) entry->Clear();
        m_entryList->ClearItems();
    }
    m_skillTree = 0;
    if (!m_services.PlayerWatchOff()) StopWatch();
}

// Undoes BindEntity without hiding the panel; callers that want it hidden call SetState(false)
// afterwards. A second call returns at once, as the id is already invalid.
void gmControlledEntityPanel::Unbind()
{
    if (m_entity == kInvalidEntityInstanceID) return;
    if (auto* vitals = dynamic_cast<EntityVitalsElement*>(m_vitals)) vitals->ClearEntity();
    if (m_source != nullptr) ECM_Physics::UnsubscribeFromSource(m_source, ECM_Physics::kId_0000001F, this);
    m_source = nullptr;
    // Needs the id, so it runs before m_entity is reset.
    m_services.StopPanelScript(m_entity);
    m_entity = kInvalidEntityInstanceID;
    m_aimMarkers.Unbind();
    ClearEntries();
    m_vitalsShown = false;
}

void gmControlledEntityPanel::BindVitals(InstanceID id)
{
    // Vitals and portrait frame are shown or hidden as a pair, so without either of them neither
    // is touched.
    if (m_vitals == nullptr || m_portraitFrame == nullptr) return;
    m_vitalsShown = m_services.ShownToPlayer(id);
    if (auto* vitals = dynamic_cast<EntityVitalsElement*>(m_vitals)) {
        // For an entity hidden from the player the vitals element is cleared as well as hidden, so
        // it does not stay attached to an entity.
        if (m_vitalsShown)
            vitals->SetEntity(id, 0);
        else
            vitals->ClearEntity();
    }
    m_vitals->SetVisible(m_vitalsShown);
    m_portraitFrame->SetVisible(m_vitalsShown);
}

void gmControlledEntityPanel::OnOperateStart(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    BindEntity(id);
}

void gmControlledEntityPanel::OnOperateEnd(InstanceID id)
{
    // An end notice for some other entity must not drop the current binding.
    if (id != m_entity || id == kInvalidEntityInstanceID) return;
    // Unbinding first makes m_entity invalid, so the SetState that follows hides the panel without
    // running the closed script. The reverse order would run it.
    Unbind();
    SetState(false);
}

void gmControlledEntityPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Only the source stored at binding counts. The null test keeps an empty source from matching
    // an unbound panel, whose m_source is null too.
    if (source == nullptr || source != m_source) return;
    Unbind();
    SetState(false);
}

void gmControlledEntityPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    const UIElement* element = GetElement();
    if (element == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    // Id 0 addresses every panel; any other id must be this panel's own element.
    if (id != 0 && id != element->GetElementID()) return;
    OnCloseRequest();
}

bool gmControlledEntityPanel::OnCloseRequest()
{
    if (m_entryList != nullptr)
        for (std::int32_t i = 0; i < m_entryList->GetItemCount(); ++i)
            if (auto* entry = dynamic_cast<gmSkillOption*>(m_entryList->GetItem(i)); entry != nullptr && entry->SecondaryAction())
                return true;
    if (IsShown()) {
        // The entity stays bound, so this hiding runs the closed script through SetState.
        SetState(false);
        return true;
    }
    return false;
}

void gmControlledEntityPanel::SetState(bool shown)
{
    // The former state is saved before the base call, and the new one is read back from IsShown
    // instead of trusting the argument. PanelClosed therefore runs only on a real change from
    // shown to hidden, not on repeated hides.
    const bool was = m_wasShown;
    GameUIPanel::SetState(shown);
    m_wasShown = IsShown();
    if (m_entryList != nullptr) m_entryList->SetVisible(m_wasShown);
    if (was && !m_wasShown && m_entity != kInvalidEntityInstanceID) SkillSlotScripts::Get().PanelClosed(m_entity);
}

int gmControlledEntityPanel::HandleMessage(UIMessage& message)
{
    // A pointer action on the name runs a script on the player with the bound entity as its
    // argument. The message still goes on to the base class.
    if (message.type == kPointerAction && message.targetId == kName && m_entity != kInvalidEntityInstanceID)
        if (WorldEntity* player = GetLocalPlayerEntity())
            InvokeEntityScript_01D6_0001(player, m_entity);
    return GameUIPanel::HandleMessage(message);
}
