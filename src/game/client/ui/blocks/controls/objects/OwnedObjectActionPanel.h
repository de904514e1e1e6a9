// OwnedObjectActionPanel (0x100000FB): shown while the local player owns an object (its
// InstanceID property 0x100019C2). Its button (0x1000139A) looks enabled while the game script
// allows the action on the object and, pressed, starts the action's script; the permission is
// asked again on the roster notice 0x1000027B. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/controls/GamePanelObserver.h"

class WorldEntity;

// The object the player owns, as its property 0x100019C2 names it: the invalid id for a value of
// another type.
inline constexpr PropertyID kOwnedObjectProperty = 0x100019C2;
InstanceID OwnedObjectOf(const PropertyValue& value);

class OwnedObjectActionPanel : public UIElement_Type14,
                               public ECM_Physics,
                               public ECM_Session,
                               public ECM_Game51,
                               public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000FB;
    static constexpr UIElementID kActionButton = 0x1000139A;
    static constexpr StateID kAllowedState = 11, kRefusedState = 18;
    static constexpr std::uint32_t kPressed = 53;

    OwnedObjectActionPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~OwnedObjectActionPanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000027B(std::uint64_t, std::int32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;

    void OnPlayerAttached();
    void OnOwnedObjectChanged(bool changed, const PropertyValue& value);
    void RefreshPermission();
    void RefreshDisplay();

    InstanceID GetObjectId() const { return m_objectId; }
    bool IsActionAllowed() const { return m_actionAllowed; }

private:
    InstanceID m_objectId = kInvalidEntityInstanceID;
    bool m_actionAllowed = false;
    InstanceID m_player = kInvalidEntityInstanceID;
};
