// The implementation classes the registered game UI classes build on. Until a game UI element
// subsystem contributes its own implementation, a class is built on its family's element type
// (the table's stand-in rows); the two unregistered game base classes live here.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

// Base of 0x1000008B, 0x1000004D, 0x10000034 and 0x1000009B; never registered on its own.
class GameUIBase_1000019D : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000019D;
    GameUIBase_1000019D(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : nullptr; }
    std::uint32_t GetClassNumber() const override { return kClassId; }
};

// Base of 0x10000194, 0x100001E0, 0x10000196, 0x10000195 and 0x100001B1; never registered on its own.
class GameUIBase_1000019E : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000019E;
    GameUIBase_1000019E(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    UIElement* IsA(std::uint32_t id) override
    {
        return id == kClassId || id == UIElement_Type14::kClassNumber ? this : nullptr;
    }
    std::uint32_t GetClassNumber() const override { return kClassId; }
};
