/*
 * Builds an entity info panel bound to the walking character and writes the solid-colour surfaces
 * its faces show. WalkerInfoElement makes the element tree and adds the property definitions it
 * needs; AddTestWorldWalkerInfo writes the pictures. The two are tied together by the picture ids
 * alone, so a picture named in one has to be written by the other.
 */
#include "integration/support/world/TestWorldWalkerInfoPanel.h"

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/entity/frames/EntityInfoPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr UIElementID kWalkerInfoPanel = 0x7E001501, kWalkerInfoName = 0x7E001502;
constexpr DID kWalkerInfoFramePicture = 0x41000F70, kWalkerInfoKindPicture = 0x41000F71,
              kWalkerInfoKindThreePicture = 0x41000F72;
constexpr std::uint32_t kTextType = 16, kButtonType = 9;

SetImageAction* Face(DID picture)
{
    auto* face = new SetImageAction();
    face->image = picture;
    return face;
}

} // namespace

ElementDesc WalkerInfoElement(clcachetest::ClientSetLayout& layout)
{
    using P = WalkerInfoPlace;
    // AddMasterDefinitions rewrites the layout's table file, so it runs just for an id the table
    // lacks, and an existing definition stays as it is. The master table must be installed before
    // this call.
    for (const auto& [id, type] : {std::pair{EntityInfoPanel::kNameText, PropertyType::Enum},
                                   std::pair{EntityInfoPanel::kEntity, PropertyType::InstanceID}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc panel = Element(kWalkerInfoPanel, EntityInfoPanel::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    panel.actions.push_back(Face(kWalkerInfoFramePicture));
    panel.AddChild(Element(kWalkerInfoName, kTextType, P::kNameX, P::kNameY, P::kNameWidth, P::kNameHeight));
    ElementDesc kind = Element(EntityInfoPanel::kKindButton, kButtonType, P::kButtonX, P::kButtonY, P::kButtonSize,
                               P::kButtonSize);
    // Each state of the button holds a face of its own, so a change of state is enough to swap
    // lavender for red.
    for (const auto& [state, picture] : {std::pair{EntityInfoPanel::kKindState, kWalkerInfoKindPicture},
                                         std::pair{EntityInfoPanel::kKind3State, kWalkerInfoKindThreePicture}}) {
        StateDesc look;
        look.stateId = state;
        look.actions.push_back(Face(picture));
        kind.AddState(look);
    }
    panel.AddChild(kind);
    // The value is the element id of the text child added above; the two have to change together.
    panel.properties.SetEnum(EntityInfoPanel::kNameText, kWalkerInfoName);
    panel.properties.SetInstanceID(EntityInfoPanel::kEntity, world::kWalker);
    return panel;
}

void AddTestWorldWalkerInfo(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = WalkerInfoPlace;
    for (const auto& [picture, colour] : {std::pair{kWalkerInfoFramePicture, P::kColour},
                                          std::pair{kWalkerInfoKindPicture, P::kKindColour},
                                          std::pair{kWalkerInfoKindThreePicture, P::kKindThreeColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 16, dataVersion));
}

} // namespace testworld
