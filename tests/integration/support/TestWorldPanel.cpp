#include "integration/support/TestWorldPanel.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldOptions.h"
#include "integration/support/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kPanelLayout = 0x22000002;
// The start-up data set's layout map and its first screen's layout.
constexpr DID kPanelLayoutMap = 0x28000019;
constexpr DID kPanelFirstScreenLayout = 0x22000001;
constexpr std::uint32_t kPanelFirstScreenKey = 1, kPanelKey = 2;
constexpr PropertyID kPanelOpeningScriptProperty = 0x10004FC3;

} // namespace

void AddTestWorldPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{kPanelOpeningScriptProperty, PropertyType::Enum}});
    // A plain element of one pixel without a picture: it draws nothing, so the world's pictures
    // stay as they were.
    auto* panel = static_cast<LayoutDesc*>(LayoutDesc::Create());
    panel->SetDID(kPanelLayout);
    ElementDesc element;
    element.elementId = kPanelElement;
    element.type = 14;
    element.width = 1;
    element.height = 1;
    element.properties.SetEnum(kPanelOpeningScriptProperty, kPanelOpeningScript);
    panel->AddElement(element);
    datfiletest::BuildFile file;
    file.id = kPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*panel, dataVersion);
    panel->Release();
    EXPECT_FALSE(file.bytes.empty());
    // Layouts are kept in the language file.
    layout.localFiles.push_back(std::move(file));
    for (datfiletest::BuildFile& map : layout.generalFiles)
        if (map.id == kPanelLayoutMap)
            map = clcachetest::DIDMapFile(kPanelLayoutMap, {{kPanelFirstScreenKey, kPanelFirstScreenLayout},
                                                            {kPanelKey, kPanelLayout},
                                                            {kOptionsLayoutKey, kOptionsLayout}});
}

} // namespace testworld
