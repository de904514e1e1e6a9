/*
 * Builds the element tree of the pet portrait (a frame, a command bar in it and three mode buttons
 * in the bar) and writes the solid pictures the tree names. The element function first adds the
 * property definitions it needs, then fills the bar, hangs it in the frame and points the frame's
 * properties at it. The two functions meet only through the constants at the top, so a layout that
 * uses the tree also needs its pictures added.
 */
#include "integration/support/character/TestWorldPetPortrait.h"

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/controls/pets/PetCommandBarElement.h"
#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr UIElementID kPortrait = 0x7E001E10, kCommandBar = 0x7E001E11;
// Index i ties a button's id here to its picture, its colour in P::kModeColours and its mode, so
// the four lists have to keep one order.
constexpr UIElementID kModeButtons[3] = {0x7E001E12, 0x7E001E13, 0x7E001E14};
constexpr DID kFramePicture = 0x41001E10, kModePictures[3] = {0x41001E11, 0x41001E12, 0x41001E13};
constexpr std::uint32_t kPetButtonType = 9;

SetImageAction* PetFace(DID picture)
{
    auto* face = new SetImageAction();
    face->image = picture;
    return face;
}

} // namespace

ElementDesc PlayerPetElement(clcachetest::ClientSetLayout& layout)
{
    using P = PetPortraitPlace;
    using Portrait = PetPortraitElement;
    using Bar = PetCommandBarElement;
    // Only ids without a definition get one, so a definition that is already there is left alone.
    // The master table must be installed by now, as the lookup goes through it.
    for (PropertyID id : {Portrait::kPortraitChild, Portrait::kMenuChild, Bar::kChildProperties[Bar::kMode1],
                          Bar::kChildProperties[Bar::kMode2], Bar::kChildProperties[Bar::kMode3]})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(Bar::kPet) == nullptr)
        AddMasterDefinitions(layout, {{Bar::kPet, PropertyType::InstanceID}});
    ElementDesc portrait = Element(kPortrait, Portrait::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    portrait.actions.push_back(PetFace(kFramePicture));
    ElementDesc bar = Element(kCommandBar, Bar::kClassId, P::kBarX, P::kBarY, P::kBarWidth, P::kBarHeight);
    // It takes the pointer's presses, so a right press on it opens the pet's menu.
    bar.properties.SetBool(uiprop::kInteractive, true);
    // The bar's mode buttons in the order of its modes 1, 2 and 3.
    const Bar::Child modes[3] = {Bar::kMode1, Bar::kMode2, Bar::kMode3};
    // Each button starts 24 + 8 = 32 further right: x is 0, 32 and 64, and the last one ends at 64
    // + 24 = 88, exactly the bar's width.
    for (int i = 0; i < 3; ++i) {
        ElementDesc button = Element(kModeButtons[i], kPetButtonType, i * (P::kButtonSize + P::kButtonGap), 0, P::kButtonSize,
                                     P::kButtonSize);
        button.actions.push_back(PetFace(kModePictures[i]));
        bar.AddChild(button);
        bar.properties.SetEnum(Bar::kChildProperties[modes[i]], kModeButtons[i]);
    }
    portrait.AddChild(bar);
    // Both properties name the one bar, so a second element for the menu is not needed.
    portrait.properties.SetEnum(Portrait::kPortraitChild, kCommandBar);
    portrait.properties.SetEnum(Portrait::kMenuChild, kCommandBar);
    return portrait;
}

void AddTestWorldPetPortrait(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = PetPortraitPlace;
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kFramePicture, P::kColour, 16, dataVersion));
    for (int i = 0; i < 3; ++i)
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kModePictures[i], P::kModeColours[i], 16, dataVersion));
}

} // namespace testworld
