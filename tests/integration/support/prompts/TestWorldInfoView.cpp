#include "integration/support/prompts/TestWorldInfoView.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kInfoViewPicture = 0x41000E50, kInfoOfferPicture = 0x41000E51, kInfoShowIfPicture = 0x41000E52;
constexpr std::uint32_t kInfoPanelType = 14, kInfoButtonType = 9;

SetImageAction* InfoPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

void AddTestWorldInfoView(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = InfoViewFrame;
    using C = ConditionalVisibilityElement;
    for (PropertyID id : {C::kTextTestShows, C::kTextTestHides})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kInfoViewLayout);
    ElementDesc window = Element(F::kWindow, kInfoPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(InfoPicture(kInfoViewPicture));
    ElementDesc close = Element(F::kClose, kInfoButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kView, TimedOfferElement::kClassId, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.actions.push_back(InfoPicture(kInfoOfferPicture));
    window.AddChild(view);
    const std::pair<std::uint32_t, PropertyID> showIfs[] = {{F::kShownWithText, C::kTextTestShows},
                                                            {F::kHiddenWithText, C::kTextTestHides}};
    int x = F::kViewX;
    for (const auto& [id, condition] : showIfs) {
        ElementDesc showIf = Element(id, C::kClassId, x, F::kShowIfY, F::kShowIfSize, F::kShowIfSize);
        showIf.properties.SetBool(condition, true);
        showIf.actions.push_back(InfoPicture(kInfoShowIfPicture));
        window.AddChild(showIf);
        x += F::kShowIfSize + 10;
    }
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kInfoViewLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoViewPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoOfferPicture, F::kViewColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoShowIfPicture, F::kShowIfColour, 32, dataVersion));
}

} // namespace testworld
