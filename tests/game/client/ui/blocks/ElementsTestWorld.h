// The element world of the ui/blocks tests: the game UI's classes registered, the
// properties these classes read defined in the master table, and descriptions built with
// their layout values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/gameui/GameUITestKit.h"

namespace elementstest {

class ElementsWorld {
public:
    ElementsWorld();
    // A description of the class at (0, 0) of the size, with the values given.
    static ElementDesc Desc(UIElementID id, std::uint32_t classId, std::int32_t width = 100, std::int32_t height = 20);
    // The element built from the description under parent (the root when null), seen as T.
    template <class T> T* Build(const ElementDesc& desc, UIElement* parent = nullptr)
    {
        return dynamic_cast<T*>(kit.World().Build(desc, parent));
    }
    UIElement* Root() { return kit.World().Root(); }
    gameuitest::GameUIElementWorld kit;
};

// Values of the description's own layer.
void SetEnum(ElementDesc& desc, PropertyID id, std::uint32_t value);
void SetBool(ElementDesc& desc, PropertyID id, bool value);
void SetInt(ElementDesc& desc, PropertyID id, std::int32_t value);
void SetStringInfo(ElementDesc& desc, PropertyID id, const StringInfo& value);
void SetValue(ElementDesc& desc, const PropertyValue& value);
StringInfo LiteralText(const char16_t* text);

} // namespace elementstest
