// EntityFrameElement (0x1000002E): one world entity chosen by its InstanceID property 0x1000031E:
// its name in a text child, its id handed to a child of class 0x1000021D, and two component
// sub-views bound to it. The name follows the entity's property 0x354. When the entity leaves the
// client's world the frame waits for it to be announced again and then restores its name and
// listeners without a new SetEntity. A press inside the frame asks the local player's script to
// act on the entity. Missing children are skipped. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class UIElement_Text;
class WorldEntity;

class EntityFrameElement : public UIElement_Type14, public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000002E;
    static constexpr PropertyID kEntity = 0x1000031E;
    static constexpr PropertyID kNameChild = 0x10000B4F;
    static constexpr PropertyID kEntityChild = 0x10000D12;
    static constexpr PropertyID kFirstView = 0x100006E4, kSecondView = 0x10000D13;
    static constexpr PropertyID kChildEntity = 0x100011C3;
    static constexpr PropertyID kViewFlag = 0x477;
    static constexpr PropertyID kName = 0x354;
    static constexpr std::uint32_t kPress = 50;

    EntityFrameElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityFrameElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SetEntity(InstanceID id);
    void Unbind();
    void WatchEntity(WorldEntity* entity);
    void ShowName(WorldEntity* entity);
    void BindSubViews(InstanceID id);

    InstanceID GetEntityId() const;
    bool IsWaitingForEntity() const { return m_waiting; }
    UIElement_Text* GetNameChild() const { return m_nameChild; }

private:
    void WaitForEntity();

    // The entity bound last: the property already holds a new id when it is applied.
    InstanceID m_boundId = kInvalidEntityInstanceID;
    UIElement_Text* m_nameChild = nullptr;
    UIElement* m_entityChild = nullptr;
    bool m_waiting = false;
};
