#include "integration/support/world/TestWorldWorldView.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

void AddTestWorldWorldView(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    const auto interactive = static_cast<PropertyID>(uiprop::kInteractive);
    if (MasterProperty::Get()->FindDefinition(interactive) == nullptr)
        AddMasterDefinitions(layout, {{interactive, PropertyType::Bool}});
    auto* view = static_cast<LayoutDesc*>(LayoutDesc::Create());
    view->SetDID(WorldViewPlace::kLayout);
    // A plain element without a picture (class 14): nothing of the world is covered.
    // Drawn for the layouts' size, its far edges following a larger window: a top-level element
    // holds a canvas of its own size, and one drawn larger than any window (4096 square) held
    // 128 MiB of pixels for an element that draws nothing.
    ElementDesc element = Element(WorldViewPlace::kElement, 14, 0, 0, kHudDesignWidth, kHudDesignHeight);
    element.rightAnchor = kFollowFarEdge;
    element.bottomAnchor = kFollowFarEdge;
    element.properties.SetBool(interactive, true);
    // Behind every window of the interface: a higher draw order lies further back (drawn first,
    // hit last).
    element.drawOrder = WorldViewPlace::kDrawOrder;
    view->AddElement(element);
    datfiletest::BuildFile file;
    file.id = WorldViewPlace::kLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*view, dataVersion);
    view->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
