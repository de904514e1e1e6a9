// EntityInfoPanel (0x100000AA): one world entity chosen by its InstanceID property 0x100009A6:
// its name, two component views bound to it, a vitals view refreshed when its vital properties
// change, and a button whose state tells the entity's kind. Hidden until an entity is bound; an
// entity the client does not hold yet is waited for (another entity's creation leaves it
// waiting). Setting the same id again unbinds and binds again. The panel keeps a world-object
// interest in its entity while it shows it. Two buttons start game scripts on the local player
// with the shown entity. Missing children are skipped. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class UIElement_Text;
class WorldEntity;

class EntityInfoPanel : public UIElement_Type14, public ECM_Physics, public ECM_Session, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000AA;
    static constexpr PropertyID kNameText = 0x10000513, kKindMarker = 0x100006F1, kEntity = 0x100009A6;
    static constexpr PropertyID kFirstView = 0x10000E14, kSecondView = 0x100011C2;
    static constexpr PropertyID kMarkerEntity = 0x100011C3, kKind = 0x1000069B, kName = 852;
    static constexpr PropertyID kVitals[] = {0x10000BC4, 0x10000C6E, 0x10000EA5, 0x100014EA};
    static constexpr UIElementID kKindButton = 0x10000398, kActionButton = 0x10000399, kVitalsView = 0x10000460;
    static constexpr StateID kKindState = 0x100002A6, kKind3State = 0x100002A7;
    static constexpr std::uint32_t kPress = 50, kActivate = 53;

    EntityInfoPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityInfoPanel() override;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    // The observer's third operation carries the vital notices.
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void SetEntity(InstanceID id);
    void Bind(WorldEntity* entity);
    void Unbind();

    InstanceID GetEntityId() const { return m_entityId; }
    bool IsWaitingForEntity() const { return m_waiting; }
    UIElement_Text* GetNameText() const { return m_nameText; }

private:
    void ShowName(WorldEntity* entity);
    void RefreshVitals();
    static bool IsVital(PropertyID id);

    UIElement_Text* m_nameText = nullptr;
    UIElement* m_kindMarker = nullptr;
    InstanceID m_entityId = kInvalidEntityInstanceID;
    bool m_waiting = false;
};
