// PetCommandBarElement (0x100000A5): the command buttons for the local player's pet. Each button
// runs a pet command in the player's script; the bar marks the button of the pet's current mode
// and the state of its toggle button as the script reports them, and is shown only while it holds
// a valid pet (InstanceID 0x1000031E). It starts hidden and follows the local player (bound at
// once, or at the login). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class PetCommandBarElement : public UIElement_Type14, public ECM_Session, public ECM_Game09, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000A5;
    // The properties naming the children, in the order a press is matched.
    enum Child : int { kTarget, kCommandA, kCommandB, kToggle, kMode3, kMode1, kMode2, kIndicator, kChildCount };
    static constexpr PropertyID kChildProperties[kChildCount] = {0x100010E3, 0x10000069, 0x10000149, 0x100010E2,
                                                                 0x10000068, 0x10000C1A, 0x10000B4E, 0x10000067};
    static constexpr PropertyID kPet = 0x1000031E;
    static constexpr PropertyID kIndicatedButton = 0x2EE, kToggleOn = 0x42A;
    static constexpr StateID kToggleOnState = 7;
    static constexpr std::uint32_t kPressed = 53;

    PetCommandBarElement(LayoutDesc* layout, const ElementDesc& desc);
    ~PetCommandBarElement() override = default;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The player's pet notice.
    void RecvNotice_10000034(Entity* source, std::uint64_t, std::int32_t) override;

    void WatchPlayer(WorldEntity* player);
    void UpdateVisibility();
    void RefreshState();
    // The command a press on the element id runs; kChildCount when none.
    Child CommandFor(UIElementID id) const;

    UIElementID GetChildId(Child child) const { return m_children[child]; }
    InstanceID GetBoundPlayer() const { return m_player; }

private:
    void RunCommand(Child child, WorldEntity* player, UIElement* pressed);

    UIElementID m_children[kChildCount] = {};
    InstanceID m_player = kInvalidEntityInstanceID;
};
