/*
 * Describes four small elements that follow bools of the local player (a two-look text, a state
 * face, a button in a frame and a square), writes their pictures and sends the bools from the
 * server. The text, the state face and the button share PropertyStateText::kWatched, so one
 * SendPlayerFlag reaches all three; the square has two flags of its own, sent by
 * SendPlayerSquareFlag. The property definitions are split: the state face and the button frame
 * add those of their own settings, while AddTestWorldPlayerFlag adds the three bools.
 */
#include "integration/support/character/TestWorldPlayerFlag.h"

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/text/PropertyStateText.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagStateElement.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagsVisibilityElement.h"
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr UIElementID kPlayerFlagElement = 0x7E001101;
constexpr DID kPlayerFlagOffPicture = 0x41000346, kPlayerFlagOnPicture = 0x41000347;
constexpr UIElementID kPlayerFlagStateId = 0x7E001102;
constexpr DID kPlayerFlagSetPicture = 0x41000F48, kPlayerFlagClearPicture = 0x41000F49;
// These ids are handed to the state element as property values and used again as the ids of its
// StateDescs, and the two uses have to agree or the element would be told to take a state it has
// no look for.
constexpr StateID kPlayerFlagSetState = 0x7E00F001, kPlayerFlagClearState = 0x7E00F002;
constexpr UIElementID kPlayerFlagButtonFrame = 0x7E001601, kPlayerFlagButtonId = 0x7E001602;
constexpr DID kPlayerFlagFramePicture = 0x41000F80, kPlayerFlagButtonPicture = 0x41000F81;
constexpr UIElementID kPlayerFlagsSquare = 0x7E001603;
constexpr DID kPlayerFlagsSquarePicture = 0x41000F82;
constexpr std::uint32_t kPlainType = 14;

// Returns a newly allocated action that draws one picture. Each caller pushes it straight into one
// actions list, so no action is shared between two looks.
SetImageAction* Face(DID picture)
{
    auto* face = new SetImageAction();
    face->image = picture;
    return face;
}

} // namespace

ElementDesc PlayerFlagElement()
{
    using P = PlayerFlagPlace;
    ElementDesc flag = Element(kPlayerFlagElement, PropertyStateText::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    // The off picture is also the face outside any state, so before a value arrives the text looks
    // the same as when the flag is off.
    flag.actions.push_back(Face(kPlayerFlagOffPicture));
    for (const auto& [state, picture] : {std::pair{PropertyStateText::kOnState, kPlayerFlagOnPicture},
                                         std::pair{PropertyStateText::kOffState, kPlayerFlagOffPicture}}) {
        StateDesc look;
        look.stateId = state;
        look.actions.push_back(Face(picture));
        flag.AddState(look);
    }
    return flag;
}

ElementDesc PlayerFlagStateDesc(clcachetest::ClientSetLayout& layout)
{
    using P = PlayerFlagStatePlace;
    // The watched bool itself is not in this list: these ids hold settings, each naming a property
    // or a state, hence the Enum type.
    for (const auto& [id, type] : {std::pair{PlayerFlagStateElement::kWatched, PropertyType::Enum},
                                   std::pair{PlayerFlagStateElement::kStateWhenSet, PropertyType::Enum},
                                   std::pair{PlayerFlagStateElement::kStateWhenClear, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc element = Element(kPlayerFlagStateId, ::PlayerFlagStateElement::kClassId, P::kX, P::kY, P::kSide, P::kSide);
    element.actions.push_back(Face(kPlayerFlagClearPicture));
    // The value stored here is itself a property id: it tells the element which of the player's
    // properties to watch.
    element.properties.SetEnum(PlayerFlagStateElement::kWatched, PropertyStateText::kWatched);
    element.properties.SetEnum(PlayerFlagStateElement::kStateWhenSet, kPlayerFlagSetState);
    element.properties.SetEnum(PlayerFlagStateElement::kStateWhenClear, kPlayerFlagClearState);
    for (const auto& [state, picture] : {std::pair{kPlayerFlagSetState, kPlayerFlagSetPicture},
                                         std::pair{kPlayerFlagClearState, kPlayerFlagClearPicture}}) {
        StateDesc look;
        look.stateId = state;
        look.actions.push_back(Face(picture));
        element.AddState(look);
    }
    return element;
}

ElementDesc PlayerFlagButtonFrameDesc(clcachetest::ClientSetLayout& layout)
{
    using P = PlayerFlagButtonPlace;
    for (PropertyID id : {PlayerFlagButton::kWatchedProperty, PlayerFlagButton::kControlledElement})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Enum}});
    ElementDesc frame = Element(kPlayerFlagButtonFrame, kPlainType, P::kX, P::kY, P::kSide, P::kSide);
    frame.actions.push_back(Face(kPlayerFlagFramePicture));
    // The inset comes off both sides: 18 - 2 * 5 = 8, so an 8 by 8 button leaves 5 pixels of the
    // frame's colour around it.
    const int inner = P::kSide - 2 * P::kInset;
    ElementDesc button = Element(kPlayerFlagButtonId, PlayerFlagButton::kClassId, P::kInset, P::kInset, inner, inner);
    button.actions.push_back(Face(kPlayerFlagButtonPicture));
    button.properties.SetEnum(PlayerFlagButton::kWatchedProperty, PropertyStateText::kWatched);
    // The controlled element is the button's own parent, not the button, so this id must stay that
    // of the frame the button is added to.
    button.properties.SetEnum(PlayerFlagButton::kControlledElement, kPlayerFlagButtonFrame);
    frame.AddChild(button);
    return frame;
}

ElementDesc PlayerFlagsSquareDesc()
{
    using P = PlayerFlagsSquarePlace;
    // No property is set on the square: the flags it goes by are constants of its class,
    // kShownFlag and kAllowedFlag.
    ElementDesc square = Element(kPlayerFlagsSquare, PlayerFlagsVisibilityElement::kClassId, P::kX, P::kY, P::kSide, P::kSide);
    square.actions.push_back(Face(kPlayerFlagsSquarePicture));
    return square;
}

void AddTestWorldPlayerFlag(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = PlayerFlagPlace;
    // These are the player's own properties and all three are bools, so the list holds ids alone.
    for (PropertyID id : {PropertyStateText::kWatched, PlayerFlagsVisibilityElement::kShownFlag,
                          PlayerFlagsVisibilityElement::kAllowedFlag})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerFlagOffPicture, P::kOffColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerFlagOnPicture, P::kOnColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerFlagSetPicture, PlayerFlagStatePlace::kSetColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerFlagClearPicture, PlayerFlagStatePlace::kClearColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerFlagFramePicture, PlayerFlagButtonPlace::kFrameColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerFlagButtonPicture, PlayerFlagButtonPlace::kButtonColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerFlagsSquarePicture, PlayerFlagsSquarePlace::kColour, 16, dataVersion));
}

void SendPlayerFlag(testsupport::TestWorldServer& server, bool on)
{
    // The lambda borrows `on` by reference, which holds because it is run while the message is
    // built, before this call returns.
    SendPlayerProperty(server, PropertyStateText::kWatched, PropertyType::Bool, [&](PropertyValue& flag) { flag.SetBool(on); });
}

void SendPlayerSquareFlag(testsupport::TestWorldServer& server, bool allowed, bool on)
{
    // `allowed` only picks the property and `on` is the value sent, so (true, false) turns
    // kAllowedFlag off and sends nothing about kShownFlag.
    SendPlayerProperty(server, allowed ? PlayerFlagsVisibilityElement::kAllowedFlag : PlayerFlagsVisibilityElement::kShownFlag,
                       PropertyType::Bool, [&](PropertyValue& flag) { flag.SetBool(on); });
}

} // namespace testworld
