// OwnedObjectQueryPanel (0x100000F3): shown while the local player owns an object (property
// 0x100019C2). Its button (0x10001267) asks the game script about the object and, when the script
// answers, hands the object and the two answered values on as a game notice. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/controls/GamePanelObserver.h"

// Where the answer goes: by default the game notice 0x10000267 (object, two values), which opens the
// tabbed view window. Installing null puts that default back.
class OwnedObjectAnswerNotice {
public:
    virtual ~OwnedObjectAnswerNotice() = default;
    virtual void Send(InstanceID object, std::int32_t first, std::int32_t second) = 0;
};
void SetOwnedObjectAnswerNotice(OwnedObjectAnswerNotice* notice);
OwnedObjectAnswerNotice* GetOwnedObjectAnswerNotice();
// Whether the game notice (the default) is the one installed.
bool IsBuiltInOwnedObjectAnswerNotice();

class OwnedObjectQueryPanel : public UIElement_Type14, public ECM_Session, public ECM_Physics, public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000F3;
    static constexpr UIElementID kQueryButton = 0x10001267;
    static constexpr std::uint32_t kPressed = 53;

    OwnedObjectQueryPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~OwnedObjectQueryPanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;

    void OnPlayerAttached();
    void OnOwnedObjectChanged(bool changed, const PropertyValue& value);
    void Query();
    InstanceID GetObjectId() const { return m_objectId; }

private:
    InstanceID m_objectId = kInvalidEntityInstanceID;
    InstanceID m_player = kInvalidEntityInstanceID;
};
