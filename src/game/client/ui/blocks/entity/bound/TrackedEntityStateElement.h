// TrackedEntityStateElement (0x1000007A): shows the state of one entity that the game names by
// notice, for the key the layout gives (integer 0x10000FF0): the entity's property 0x10000919
// picks the visual state, and the element hides as the layout's rules and the game's hide and
// show notices say. It follows the local player; when the player or the tracked entity leaves it
// lets go of them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class TrackedEntityStateElement : public UIElement_Type14, public PropertyObserver, public ECM_Session,
                                  public ECM_Physics, public ECM_Game04, public ECM_Game54 {
public:
    static constexpr std::uint32_t kClassId = 0x1000007A;
    static constexpr PropertyID kKey = 0x10000FF0, kStateValue = 0x100001BF, kStanding = 0x10000919;
    static constexpr PropertyID kHideUntracked = 0x10001618, kHideWhenEqual = 0x1000161A, kHideWhenOther = 0x1000161B;
    static constexpr StateID kFirstState = 0x10000011, kThirdState = 0x10000010, kOtherState = 0x10000012;

    TrackedEntityStateElement(LayoutDesc* layout, const ElementDesc& desc);
    ~TrackedEntityStateElement() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The key is the low 28 bits of the notice's first word.
    void RecvNotice_100001B8(std::uint64_t id, std::uint32_t key, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000021(std::uint64_t id, std::uint32_t key, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000162() override;
    void RecvNotice_100000AC() override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { ShowStanding(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { ShowStanding(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void OnEntityNamed(InstanceID id, std::uint32_t key);
    void OnEntityCleared(InstanceID id, std::uint32_t key);
    void Track(InstanceID id);
    void Forget();
    void UpdateVisibility();

    InstanceID GetTrackedId() const { return m_tracked; }
    std::uint32_t GetStateValue() const { return m_stateValue; }
    bool IsHiddenByNotice() const { return m_hidden != 0; }

private:
    bool KeyMatches(std::uint32_t key) const;
    void StopWatching(InstanceID id);
    void ShowStanding(const PropertyValue& value);
    void Subscribe(WorldEntity* player);

    InstanceID m_tracked = kInvalidEntityInstanceID;
    std::uint32_t m_hidden = 1;
    std::uint32_t m_stateValue = 0;
};
