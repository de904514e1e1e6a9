/*
 * Describes a flag that shows one of two solid pictures, adds those pictures and the watched
 * property's definition to a client set, and lets the server switch the flag. PlayerFlagElement
 * names the pictures by id, so AddTestWorldPlayerFlag has to add them to the same set.
 * SendPlayerFlag then changes the property through SendPlayerProperty.
 */
#include "integration/support/TestWorldPlayerFlag.h"

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/elements/text/PropertyStateText.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldPlayerValue.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr UIElementID kPlayerFlagElement = 0x7E001101;
constexpr DID kPlayerFlagOffPicture = 0x41000346, kPlayerFlagOnPicture = 0x41000347;

// Makes a new action at each call, so the element and its two states don't share one.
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
    // The element's own picture is the off one, so the flag looks switched off while neither state
    // is set.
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

void AddTestWorldPlayerFlag(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = PlayerFlagPlace;
    // Adds the definition only if the master table, which must be installed, doesn't hold it yet.
    if (MasterProperty::Get()->FindDefinition(PropertyStateText::kWatched) == nullptr)
        AddMasterDefinitions(layout, {{PropertyStateText::kWatched, PropertyType::Bool}});
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerFlagOffPicture, P::kOffColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerFlagOnPicture, P::kOnColour, 16, dataVersion));
}

void SendPlayerFlag(testsupport::TestWorldServer& server, bool on)
{
    SendPlayerProperty(server, PropertyStateText::kWatched, PropertyType::Bool, [&](PropertyValue& flag) { flag.SetBool(on); });
}

} // namespace testworld
