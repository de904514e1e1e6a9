/*
 * Builds the countdown bar's element tree for a layout: a framed bar with a meter and a text label
 * as children, tied to them by a part map of element ids. It first sees that the master property
 * table knows the properties used, then fills in the elements, and last adds the two solid
 * pictures to the data set. The caller gets the bar back and has to put it into a layout itself,
 * while the pictures are already in the set.
 */
#include "integration/support/TestWorldCountdownBar.h"

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each id is used twice, in the element that shows the picture and in the surface written for it
// below, and the two uses must agree.
constexpr DID kFramePicture = 0x41000480, kMeterPicture = 0x41000481;
// The bar's part map and the keys of its meter and label; the meter's settings (it fills from the
// left, with its picture drawn as it is, and runs to its target by itself).
constexpr PropertyID kPartMap = 0x10002718, kMeterPart = 0x10002717, kLabelPart = 0x10002719;
constexpr PropertyID kMeterFill = 834, kMeterDirection = 1762, kMeterImage = 287, kMeterDrawMode = 1534,
                     kMeterAnimate = 589;
constexpr std::uint32_t kMeterRight = 4, kMeterPlain = 2;
constexpr std::uint32_t kTextType = 16, kMeterType = 17;

} // namespace

ElementDesc CountdownBarElement(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using C = CountdownBarPlace;
    // An id the table already defines is skipped, so the existing definition stands. The table is
    // used without a null check, so it must be installed before this is called.
    for (const auto& [id, type] : {std::pair{kPartMap, PropertyType::Struct}, std::pair{kMeterPart, PropertyType::Enum},
                                   std::pair{kLabelPart, PropertyType::Enum}, std::pair{kMeterFill, PropertyType::Bool},
                                   std::pair{kMeterDirection, PropertyType::Enum},
                                   std::pair{kMeterImage, PropertyType::UInt32},
                                   std::pair{kMeterDrawMode, PropertyType::Enum},
                                   std::pair{kMeterAnimate, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc bar = Element(C::kBar, C::kClass, C::kX, C::kY, C::kWidth, C::kHeight);
    auto* frame = new SetImageAction();
    frame->image = kFramePicture;
    bar.actions.push_back(frame);
    PropertyValue parts(kPartMap);
    // Gives this value its own payload before the two part ids are written into its
    // sub-collection.
    parts.MakePayloadUnique();
    parts.GetSubCollection()->SetEnum(kMeterPart, C::kMeter);
    parts.GetSubCollection()->SetEnum(kLabelPart, C::kLabel);
    bar.properties.Set(parts);
    // The left margin is taken off twice, which centres the meter: at x 10 in a bar 200 wide it
    // would be 180 wide. The label below is sized the same way.
    ElementDesc meter =
        Element(C::kMeter, kMeterType, C::kMeterX, C::kMeterY, C::kWidth - 2 * C::kMeterX, C::kMeterHeight);
    meter.properties.SetBool(kMeterFill, true);
    meter.properties.SetEnum(kMeterDirection, kMeterRight);
    PropertyValue picture(kMeterImage);
    picture.SetUInt(kMeterPicture);
    meter.properties.Set(picture);
    meter.properties.SetEnum(kMeterDrawMode, kMeterPlain);
    meter.properties.SetBool(kMeterAnimate, true);
    bar.AddChild(meter);
    bar.AddChild(Element(C::kLabel, kTextType, C::kLabelX, C::kLabelY, C::kWidth - 2 * C::kLabelX, C::kLabelHeight));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kFramePicture, C::kFrameColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMeterPicture, C::kMeterColour, 32, dataVersion));
    return bar;
}

} // namespace testworld
