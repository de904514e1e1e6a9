// TargetActionButton (sixteen registered classes): a clickable element that runs one game script
// function for the local player with the player's selected target. Without a player or a target
// the click only reaches the element (0x10000183 acts on the player itself then). One constant
// table gives each class its button, script function and panel kind. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"

struct TargetAction {
    std::uint32_t classId;
    UIElementID button;
    std::uint32_t script;
    bool selfWithoutTarget; // acts on the player when no target is selected
    bool extraZero;         // passes one more integer, 0
    std::uint32_t panelKind;
};

class TargetActionButton : public PanelPropertyObserver, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClickMessage = 53;

    TargetActionButton(LayoutDesc* layout, const ElementDesc& desc);

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    static std::span<const TargetAction> Actions();
    static const TargetAction* FindAction(std::uint32_t classId);
    const TargetAction* GetAction() const { return m_action; }

private:
    const TargetAction* m_action = nullptr;
};
