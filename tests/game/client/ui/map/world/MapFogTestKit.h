// The fog tests' world: the element manager with the fog class registered, fog elements built
// from descriptions, and saved fogs made by the element itself.
#pragma once

#include <gtest/gtest.h>

#include "core/serialize/ArchiveBlob.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"
#include "support/gameui/GameUITestKit.h"

namespace fogtest {

inline UIElement* MakeFog(LayoutDesc* layout, const ElementDesc& desc) { return new UIElement_MapFog(layout, desc); }

class FogWorld : public ::testing::Test {
protected:
    FogWorld() { elements.World().Manager().RegisterElementFactory(UIElement_MapFog::kClassId, &MakeFog); }
    UIElement_MapFog* Fog(std::int32_t width, std::int32_t height, UIElementID id = 0x847)
    {
        UIElement* element = elements.World().Build(uitest::MakeDesc(id, UIElement_MapFog::kClassId, 0, 0, width, height));
        return element != nullptr ? static_cast<UIElement_MapFog*>(element->IsA(UIElement_MapFog::kClassId)) : nullptr;
    }
    gameuitest::GameUIElementWorld elements;
};

} // namespace fogtest
