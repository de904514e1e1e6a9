// TargetActionPanel (0x100000A1): watches the entities around the local player and one target,
// keeps two sets of candidate entities, and offers a row of action slots and a next-target button
// only when they make sense: with fewer than two candidates in either set it stays hidden. The
// next target cycles through the entities that took the target, in the order they took it, and
// wraps. Key commands (periodic service kind 6) and clicks act only while the panel is visible on
// screen. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

class ScriptQueryResult;
class ShortcutSlotElement;
class WorldEntity;

// The game's side of the panel; the defaults call the game scripts, tests install their own.
struct TargetActionServices {
    bool (*actionList)(std::vector<std::uint32_t>& out);                 // 0x01030002
    bool (*slotNumber)(std::uint32_t actionId, std::int32_t& number);    // 0x0103000D
    void (*useOnPlayer)(WorldEntity* player, std::uint32_t actionId);    // 0x017A0016
    std::int32_t (*useValue)(std::uint32_t actionId);                    // 0x017A0152's value
    void (*showMessage)(std::int32_t value);                             // 0x010C0001
    void (*sendTarget)(WorldEntity* player, InstanceID target);          // 0x01D60001
    // The game's test that the player may act on the entity.
    bool (*mayTarget)(WorldEntity* player, InstanceID entity);
    UIElement* (*createSlot)();
    // The player's query of the entities around the target (0x019D0055) and whether one of them
    // counts (0x019D003C); a missing one answers nothing.
    bool (*queryEntities)(WorldEntity* player, ScriptQueryResult& out);
    bool (*entityCounts)(WorldEntity* player, InstanceID entity);
};
TargetActionServices DefaultTargetActionServices();
TargetActionServices SetTargetActionServices(const TargetActionServices& services);
const TargetActionServices& CurrentTargetActionServices();
// Whether the services' target test is the built-in one that takes any live entity (for the port
// registry): the game's test of the player and the target is named with no rule.
bool TargetActionMayTargetIsStandIn(const TargetActionServices& services);

class TargetActionPanel : public UIElement,
                          public ECM_Session,
                          public ECM_Game03,
                          public ECM_Game12,
                          public PropertyObserver,
                          public EntityNoticeClient {
public:
    static constexpr std::uint32_t kClassId = 0x100000A1;
    static constexpr UIElementID kActionContainer = 0x1000039E, kNextTargetButton = 0x100003A4;
    static constexpr PropertyID kSlotHosts = 0x10000423, kHostIndex = 0x100005FF, kCommand = 676,
                                kTargetKind = 0x10000DCC, kPlayerMode = 0x100005D6, kTargetOf = 0x10000FC1,
                                kAcceptance = 294, kSlotAction = 0x10000319, kHostDimmed = 760;
    static constexpr std::uint32_t kSlotLayout = 0x10000342;
    static constexpr UIElementID kSlotElement = 0x10000037;
    static constexpr std::uint32_t kCommandRequest = 6;

    TargetActionPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~TargetActionPanel() override;

    // A panel built after the player became available binds to it here: the session's notice
    // that would bind it has gone by.
    void UpdateChildren() override;

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SetVisible(bool visible) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool DescribeProperties(PropertyCollection& out) override;
    void RecvNotice_LoginFinished() override;
    // The player's notices that its group changed: the scripts' query is asked again.
    void RecvNotice_10000072(Entity* source, NoticeObject* result) override;
    void RecvNotice_100001B3(Entity* source, NoticeObject* result) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    bool IsReady() const;
    void Update();
    void UseSlot(std::int32_t i);
    InstanceID NextTarget() const;
    bool KindGroupChanged(std::uint32_t oldKind, std::uint32_t newKind);
    void ClearSlots();
    void HighlightSlot(std::uint32_t actionId);
    void ResetSlots();
    bool TrackTargeter(WorldEntity* entity, InstanceID oldTarget, InstanceID newTarget);
    static bool AcceptsEntity(WorldEntity* entity);
    bool PlaceRecords(const std::vector<std::uint32_t>& actions);

    // What the notices tell: the target and where the cycle stands, candidates coming and going.
    void SetTargets(InstanceID target, InstanceID current);
    void ResetTarget();
    void OnCandidate(InstanceID id, bool removal);
    void OnCandidateRemoved(InstanceID id);
    // The scripts' query names the target (its owner) and the entities around it: those that
    // count join the candidates (the present ones both sets), the others leave; the entities that
    // name the owner as their target become the cycle, in the order the entity service lists
    // them. A query without owner changes nothing.
    void RefreshEntityList();
    void OnEntityPresent(WorldEntity* entity);
    // An entity went away: the player takes the panel's listeners with it; another entity leaves
    // the candidates and the cycle, and a gone target is looked up again.
    void OnEntityGone(WorldEntity* entity);
    // EntityNoticeClient: the entity service's arrivals and departures, for all entities.
    void OnEntityNotice(WorldEntity* entity, std::uint32_t word) override;
    void OnEntityIdNotice(InstanceID id) override;
    // The local player exists: its property listeners, the key commands and every accepted entity.
    void OnPlayerAvailable(WorldEntity* player);

    const std::vector<InstanceID>& GetSortedCandidates() const { return m_sortedCandidates; }
    InstanceID GetCurrentTarget() const { return m_currentTarget; }
    std::size_t GetCandidateCount(bool second) const { return second ? m_candidatesB.size() : m_candidatesA.size(); }
    const std::vector<UIElement*>& GetSlots() const { return m_slots; }
    UIElement* GetActionContainer() const { return m_actionContainer; }
    UIElement* GetNextTargetButton() const { return m_nextTargetButton; }
    bool ShowsSlots() const { return m_showSlots; }
    bool ShowsNextButton() const { return m_showNextButton; }
    std::uint32_t GetTargetKind() const { return m_targetKind; }

private:
    void BindSlots(const PropertyValue& hosts);
    void UseNextTarget();
    static std::uint32_t SlotAction(UIElement* slot);

    UIElement* m_actionContainer = nullptr;
    std::vector<UIElement*> m_slots;
    UIElement* m_nextTargetButton = nullptr;
    std::uint32_t m_targetKind = 0;
    std::unordered_set<InstanceID> m_candidatesA, m_candidatesB;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::vector<InstanceID> m_sortedCandidates;
    InstanceID m_currentTarget = kInvalidEntityInstanceID;
    bool m_showNextButton = false;
    bool m_showSlots = false;
    InstanceID m_player = kInvalidEntityInstanceID;
    bool m_requested = false;
    bool m_hearsEntities = false;
    std::uint32_t m_logged = 0;
};
