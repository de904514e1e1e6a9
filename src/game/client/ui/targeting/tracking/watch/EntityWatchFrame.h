// EntityWatchFrame (0x100000D4): one row of the entity watch list. It shows a watched entity's
// name and two vital displays, and the name and vitals of that entity's current target (or, for
// a target without vitals, the target's name alone in an alternative group). Clicking either
// name selects that entity as the player's target. The target follows the player's target
// notices for the watched entity; for the local player itself, the player's own target. A frame
// whose layout lacks one of its children does nothing on SetEntity or SetTarget. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class EntityVitalsElement;
class StringInfo;
class UIElement_Text;
class WorldEntity;

class EntityWatchFrame : public UIElement_Type14,
                         public ECM_Session,
                         public ECM_Game56,
                         public ECM_Physics,
                         public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x100000D4;
    static constexpr PropertyID kEntityNameId = 0x100016DD, kEntityVitalsId = 0x100016E8, kEntityVitalA = 0x100016E5,
                                kEntityVitalB = 0x100016E3, kTargetNameId = 0x100016DC, kTargetVitalsId = 0x100016E7,
                                kTargetVitalA = 0x100016E6, kTargetVitalB = 0x100016E4, kAltGroupId = 0x10003C43,
                                kAltTextId = 0x10003C44, kEntityClickId = 0x100016ED, kTargetClickId = 0x100016EE,
                                kTargetStateId = 0x100016EF;
    // The player's current target, an entity's type flags and its no-vitals switch.
    static constexpr PropertyID kPlayerTarget = 847, kTypeFlags = 294, kNoVitals = 0x10000F53;
    static constexpr std::uint32_t kClicked = 50;
    static constexpr std::uint32_t kVitalsFlags = 0xF, kPointFlags = 0x2004F;

    EntityWatchFrame(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityWatchFrame() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void SubscribePlayer(WorldEntity* player);
    void SetEntity(InstanceID id, const StringInfo& name);
    void SetTarget(InstanceID id, const StringInfo& name, std::uint32_t flags);
    void RefreshStates();
    void Reset();

    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000233(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                             std::int32_t flags) override;
    void RecvNotice_10000234(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                             std::int32_t flags) override;
    void RecvNotice_10000235(Entity*, std::uint64_t source) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000113(Entity* source, std::uint64_t target) override;

    InstanceID GetEntity() const { return m_entity; }
    InstanceID GetTarget() const { return m_target; }
    // The children, looked up by the ids bound from the layout when used: an element the
    // manager destroys on its own is never reached through a stale pointer.
    UIElement_Text* EntityName() const;
    UIElement_Text* TargetName() const;
    UIElement_Text* AltText() const;
    UIElement* EntityVitals() const;
    UIElement* TargetVitals() const;
    UIElement* AltGroup() const;
    EntityVitalsElement* EntityVital(int n) const;
    EntityVitalsElement* TargetVital(int n) const;
    // The list that pools the frame hears of its destruction.
    void SetOwner(class EntityWatchList* owner) { m_owner = owner; }
    UIElementID EntityClickArea() const { return m_entityClick; }
    UIElementID TargetClickArea() const { return m_targetClick; }

private:
    class Properties final : public PropertyObserver {
    public:
        explicit Properties(EntityWatchFrame& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { m_owner.OnPropertyChanged(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
        {
            m_owner.OnPropertyChanged(value);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { m_owner.OnPropertyChanged(value); }

    private:
        EntityWatchFrame& m_owner;
    };
    void OnPropertyChanged(const PropertyValue& value);
    void OnTargetNotice(std::uint32_t notice, InstanceID source, InstanceID target, NoticeObject* name,
                        std::int32_t flags);
    // Drops the vital listeners and the going-away subscription of the current target.
    void ReleaseTarget();
    void ApplyPlayerTarget(InstanceID target);

    InstanceID m_entity = kInvalidEntityInstanceID;
    InstanceID m_target = kInvalidEntityInstanceID;
    UIElementID m_entityNameId = 0, m_entityVitalsId = 0, m_entityVitalAId = 0, m_entityVitalBId = 0;
    UIElementID m_entityClick = 0;
    UIElementID m_targetNameId = 0, m_targetClick = 0, m_targetVitalsId = 0, m_targetVitalAId = 0,
                m_targetVitalBId = 0, m_altGroupId = 0, m_altTextId = 0;
    class EntityWatchList* m_owner = nullptr;
    bool m_watchingPlayerTarget = false;
    Properties m_properties{*this};
};
