// gmControlledEntityPanel: the panel shown while the player operates another entity (a
// launcher): the entity's name, portrait and vitals, its skills laid out as a grid of skill
// slots and skill groups from the entity's skill tree record (4 columns unless the record says
// otherwise), and the projectile aim markers bound to the same entity. Binding needs a live
// entity the operate check (0x0EDD0005) allows; the operate notices bind and unbind it, and the
// entity leaving the world unbinds it. Hiding it while bound runs the closed script (0x0EDD0006).
// The portrait (a record view) shows the entity's own record, the DataID it was made from.
// Main thread only.
#pragma once

#include <memory>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/controlled/ProjectileAimMarkers.h"

class UIElement_ListBox;
class WorldEntity;

// What the panel needs of the entity it binds and of the local player; the defaults read the
// live entities and the database, tests install their own.
class ControlledEntityServices : public LauncherSource {
public:
    bool IsLive(InstanceID entity) override;
    bool GetFrame(InstanceID entity, Frame& out) override;
    bool GetPlace(InstanceID entity, Position& out) override;
    LaunchAim GetAim(InstanceID entity) override;
    AmmunitionRecord GetAmmunition(std::uint32_t ammunition) override;
    Entity* NoticeSource(InstanceID entity) override;
    void WatchAim(InstanceID entity, PropertyObserver* observer, bool watch) override;
    virtual StringInfo EntityName(InstanceID entity);
    // The entity's skill tree record (0x100057AE; 0: none).
    virtual std::uint32_t SkillTree(InstanceID entity);
    // The tree record's entry list (0x100057B0) and its column count (0x10005C3E, 4 without it).
    virtual bool TreeEntries(std::uint32_t tree, PropertyValue& entries, std::int32_t& columns);
    virtual bool PlayerWatchOff(); // the player's bool 0x100050F9
    virtual bool ShownToPlayer(InstanceID entity);
    virtual void RunPanelScript(InstanceID entity);  // entity script 0x10002883
    virtual void StopPanelScript(InstanceID entity); // all its runs
    // The record the portrait shows for the entity: its own DataID (0 when it is gone).
    virtual DID PortraitRecord(InstanceID entity);
};

class gmControlledEntityPanel : public GameUIPanel,
                                public ECM_Physics,
                                public EntityWatcher,
                                public RoleNoticeListener,
                                public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000101;
    static constexpr UIElementID kPanel = 0x1000375D, kCloseButton = 0x10003763, kEntryList = 0x1000398B,
                                 kVitals = 0x10003981, kPortraitFrame = 0x10003984, kName = 0x10003762,
                                 kPortrait = 0x100039B8, kSizedChild = 0x1000399C;
    static constexpr std::uint32_t kVitalsClass = 0x10000078, kPortraitClass = 0x1000021C, kColumns = 514;
    static constexpr std::uint32_t kPanelScript = 0x10002883, kPointerAction = 30;
    static constexpr double kWatchPeriod = 2.0;

    gmControlledEntityPanel(UIMessageHandlerBase* host, ControlledEntityServices& services, MarkerWorld& markers,
                            LandingProbe& probe);
    ~gmControlledEntityPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The local player: its coming subscribes the operate notices and listens to its watch switch;
    // its going drops them and unbinds.
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerSwitch(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPlayerSwitch(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    // The player's bool 0x100050F9 while bound: true cancels the periodic watch, false starts it.
    void OnPlayerSwitch(const PropertyValue& value);
    bool IsWatching() const { return m_watching; }

    void BindEntity(InstanceID id);
    void Unbind();
    bool LoadEntries(InstanceID entity, std::uint32_t tree);
    void ClearEntries();
    void OnOperateStart(InstanceID id);
    void OnOperateEnd(InstanceID id);
    // The operate start and end notices.
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;
    // The close request (the panel's element or every panel): the entries take it first, so a
    // close cancels the player's own induction or closes a group's list before it hides the panel.
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    bool OnCloseRequest();

    InstanceID GetEntity() const { return m_entity; }
    std::uint32_t GetSkillTree() const { return m_skillTree; }
    std::int32_t GetColumns() const { return m_columns; }
    std::size_t GetEntryCount() const;
    // The skill slots of the entries that hold a skill, those inside the groups' popups included.
    std::size_t CountSkillSlots() const;
    void ShowPortrait(InstanceID entity);
    bool AreVitalsShown() const { return m_vitalsShown; }
    ProjectileAimMarkers& AimMarkers() { return m_aimMarkers; }

private:
    void BindVitals(InstanceID id);
    void StartWatch(InstanceID entity);
    void StopWatch();

    ControlledEntityServices& m_services;
    UIElement_ListBox* m_entryList = nullptr;
    UIElement* m_vitals = nullptr;
    UIElement* m_portraitFrame = nullptr;
    InstanceID m_entity = kInvalidEntityInstanceID;
    Entity* m_source = nullptr;
    std::uint32_t m_skillTree = 0;
    std::int32_t m_columns = 0;
    bool m_vitalsShown = false, m_wasShown = false;
    DistanceTriggerClient m_watch;
    bool m_watching = false;
    WorldEntity* m_player = nullptr;
    ProjectileAimMarkers m_aimMarkers;
};
