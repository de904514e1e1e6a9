// TrackedIdIndicator (0x10000024): follows the one InstanceID the local player's script reports
// as tracked, shows the script's icon for the element's kind (property 0x1000031F) and a status
// child while the player's tracking flag is off. The tracked id changes only when a notice
// 0x100000BF carries the id the script confirms, and goes when 0x10000086 names it. Until the
// local player exists the element waits for the login notice. The variants (plain, timer,
// match, flag) derive from it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class TrackedIdIndicator : public UIElement_Type14, public ECM_Session, public ECM_Physics, public ECM_Game09 {
public:
    static constexpr std::uint32_t kClassId = 0x10000024;
    static constexpr PropertyID kKindProperty = 0x1000031F;
    static constexpr PropertyID kShownFlag = 0x647, kShownMode = 0x10000320;
    static constexpr std::uint32_t kShownModeValue = 7, kIconDrawMode = 4;
    static constexpr UIElementID kIconChild = 0x10000793, kStatusChild = 0x10000794, kThirdChild = 0x10000795,
                                 kFourthChild = 0x10000796;

    TrackedIdIndicator(LayoutDesc* layout, const ElementDesc& desc) : TrackedIdIndicator(layout, desc, true) {}
    ~TrackedIdIndicator() override = default;

    void UpdateChildren() override;
    // Finds the children this variant uses.
    virtual void BindChildren();
    void ApplyProperty(const PropertyValue& value) override;
    virtual void Refresh();
    virtual void SetKind(std::uint32_t value);
    // Subscribes the player's notices this variant hears.
    virtual void AttachToPlayer(WorldEntity* player);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;

    InstanceID GetTrackedId() const { return m_trackedId; }
    std::uint32_t GetKind() const { return m_kind; }
    bool IsAttached() const { return m_attached; }
    UIElement* IconChild() const { return m_icon; }
    UIElement* StatusChild() const { return m_status; }
    UIElement* ThirdChild() const { return m_third; }
    UIElement* FourthChild() const { return m_fourth; }

protected:
    // The variants build with mostDerived false and run Start once they are complete, so the
    // attach they override is the one that runs.
    TrackedIdIndicator(LayoutDesc* layout, const ElementDesc& desc, bool mostDerived);
    void Start();
    void UpdateIcon();
    void UpdateStatus();
    // The base steps of the two id notices; true when the notice changed the tracked id.
    bool ConfirmTrackedId(Entity* source, InstanceID id);
    bool ForgetTrackedId(InstanceID id);
    void SubscribeGame(WorldEntity* player, std::initializer_list<std::uint32_t> ids);

    InstanceID m_trackedId = kInvalidEntityInstanceID;
    std::uint32_t m_kind = 0;
    bool m_attached = false;
    bool m_childrenBound = false, m_refreshPending = false;
    UIElement* m_icon = nullptr;
    UIElement* m_status = nullptr;
    UIElement* m_third = nullptr;
    UIElement* m_fourth = nullptr;
};

// Sets a child's UI state when the child exists.
void SetTrackedChildState(UIElement* child, StateID state);
