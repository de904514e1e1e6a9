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
// The panel's frame rate text: its text template and the child that shows it.
constexpr std::uint32_t kFrameRateTextClass = 0x100000F0;
constexpr PropertyID kFrameRateTemplate = 0x100019BC, kFrameRateChild = 0x100019BB;
constexpr UIElementID kFrameRateElement = 0x10000102, kFrameRateLabel = 0x10000103;
// The panel's page selector with its two buttons and its label.
constexpr std::uint32_t kPageSelectorClass = 0x10000185;
constexpr UIElementID kPageSelectorElement = 0x10000104;
constexpr UIElementID kNextPage = 0x100022EC, kPreviousPage = 0x100022ED, kPageLabel = 0x100022EB;

ElementDesc OnePixel(UIElementID id, std::uint32_t type)
{
    ElementDesc element;
    element.elementId = id;
    element.type = type;
    element.width = 1;
    element.height = 1;
    return element;
}

} // namespace

void AddTestWorldPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{kPanelOpeningScriptProperty, PropertyType::Enum},
                                  {kFrameRateTemplate, PropertyType::StringInfo},
                                  {kFrameRateChild, PropertyType::Enum}});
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
    // A frame rate text and a page selector ride on the panel, inside its pixel.
    ElementDesc rate = OnePixel(kFrameRateElement, kFrameRateTextClass);
    StringInfo rateText;
    rateText.SetLiteral(RefWString(u"fps"), false);
    rate.properties.SetStringInfo(kFrameRateTemplate, rateText);
    rate.properties.SetEnum(kFrameRateChild, kFrameRateLabel);
    rate.AddChild(OnePixel(kFrameRateLabel, 16));
    element.AddChild(rate);
    ElementDesc pages = OnePixel(kPageSelectorElement, kPageSelectorClass);
    pages.AddChild(OnePixel(kNextPage, 9));
    pages.AddChild(OnePixel(kPreviousPage, 9));
    pages.AddChild(OnePixel(kPageLabel, 16));
    element.AddChild(pages);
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
