/*
 * Builds the countdown bar as an element tree, a framed bar with a meter and a label as children,
 * and hands it back for the caller to place. The same call fills the layout with what the tree
 * refers to: property definitions the master table lacks and two solid pictures.
 */
#include "integration/support/records/TestWorldCountdownBar.h"

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kBarFramePicture = 0x41000480, kBarMeterPicture = 0x41000481;
// The bar's part map and the keys of its meter and label; the meter's settings (it fills from the
// left, with its picture drawn as it is, and runs to its target by itself).
constexpr PropertyID kBarPartMap = 0x10002718, kBarMeterPart = 0x10002717, kBarLabelPart = 0x10002719;
constexpr PropertyID kBarMeterFill = 834, kBarMeterDirection = 1762, kBarMeterImage = 287, kBarMeterDrawMode = 1534,
                     kBarMeterAnimate = 589;
constexpr std::uint32_t kBarMeterRight = 4, kBarMeterPlain = 2;
constexpr std::uint32_t kBarTextType = 16, kBarMeterType = 17;

} // namespace

ElementDesc CountdownBarElement(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using C = CountdownBarPlace;
    // An id that already has a definition is left alone, so this can share ids with other builders
    // of the same data set.
    for (const auto& [id, type] :
         {std::pair{kBarPartMap, PropertyType::Struct}, std::pair{kBarMeterPart, PropertyType::Enum},
          std::pair{kBarLabelPart, PropertyType::Enum}, std::pair{kBarMeterFill, PropertyType::Bool},
          std::pair{kBarMeterDirection, PropertyType::Enum}, std::pair{kBarMeterImage, PropertyType::UInt32},
          std::pair{kBarMeterDrawMode, PropertyType::Enum}, std::pair{kBarMeterAnimate, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc bar = Element(C::kBar, C::kClass, C::kX, C::kY, C::kWidth, C::kHeight);
    auto* frame = new SetImageAction();
    frame->image = kBarFramePicture;
    bar.actions.push_back(frame);
    // The part map holds element ids, not pointers: they have to equal the ids of the two children
    // added below.
    PropertyValue parts(kBarPartMap);
    parts.GetWritableSubCollection()->SetEnum(kBarMeterPart, C::kMeter);
    parts.GetWritableSubCollection()->SetEnum(kBarLabelPart, C::kLabel);
    bar.properties.Set(parts);
    // The meter is inset on both sides: 220 - 2 * 4 = 212 wide, and from 20 to 36 in the bar's
    // height of 40.
    ElementDesc meter =
        Element(C::kMeter, kBarMeterType, C::kMeterX, C::kMeterY, C::kWidth - 2 * C::kMeterX, C::kMeterHeight);
    meter.properties.SetBool(kBarMeterFill, true);
    meter.properties.SetEnum(kBarMeterDirection, kBarMeterRight);
    PropertyValue picture(kBarMeterImage);
    picture.SetUInt(kBarMeterPicture);
    meter.properties.Set(picture);
    meter.properties.SetEnum(kBarMeterDrawMode, kBarMeterPlain);
    meter.properties.SetBool(kBarMeterAnimate, true);
    // The meter goes in once its properties are complete, so it does not matter whether AddChild
    // copies it.
    bar.AddChild(meter);
    // The label is 220 - 2 * 6 = 208 wide and ends at 2 + 16 = 18, two above the meter.
    bar.AddChild(Element(C::kLabel, kBarTextType, C::kLabelX, C::kLabelY, C::kWidth - 2 * C::kLabelX, C::kLabelHeight));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBarFramePicture, C::kFrameColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBarMeterPicture, C::kMeterColour, 32, dataVersion));
    return bar;
}

} // namespace testworld
