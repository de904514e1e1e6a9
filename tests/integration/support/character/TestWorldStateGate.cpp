/*
 * Describes two state-gated elements, one with a menu and one with progress, and adds the
 * definitions, progress record and pictures they use to a client set. Both have a picture of their
 * own colour and a text child that a property names by id. The progress element also carries a
 * table of thresholds and a child with the matching states, and it names the record that
 * AddTestWorldStateGate writes. Ids join these parts, so a change to one has to be made on both
 * sides.
 */
#include "integration/support/character/TestWorldStateGate.h"

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/state/data/VitalDefinition.h"
#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kStateGatePicture = 0x41000D40, kStateGateProgressPicture = 0x41000D41;

} // namespace

ElementDesc StateGateElement()
{
    using P = StateGatePlace;
    using G = StateGatedMenuElement;
    ElementDesc element = Element(P::kElement, G::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* face = new SetImageAction();
    face->image = kStateGatePicture;
    element.actions.push_back(face);
    // The gate finds its text through this id, so it has to equal the id of the child added below.
    element.properties.SetEnum(G::kTextChild, P::kText);
    // The activate press (the right button) on the gate opens its menu at its text.
    element.properties.SetEnum(G::kMenuAnchor, P::kText);
    element.properties.SetBool(uiprop::kInteractive, true);
    // The text is set in by 4 at the sides and 2 above and below: 142 by 16 inside the 150 by 20
    // gate, so the gate's colour shows around it.
    ElementDesc text = Element(P::kText, UIElement_Text::kClassNumber, 4, 2, P::kWidth - 8, P::kHeight - 4);
    SetText(text, u"");
    element.AddChild(text);
    return element;
}

ElementDesc StateGateProgressElement()
{
    using P = StateGatePlace;
    using G = StateGatedProgressElement;
    ElementDesc element = Element(P::kProgressElement, G::kClassId, P::kX, P::kProgressY, P::kWidth, P::kHeight);
    auto* face = new SetImageAction();
    face->image = kStateGateProgressPicture;
    element.actions.push_back(face);
    element.properties.SetEnum(G::kTextChild, P::kProgressText);
    element.properties.SetEnum(G::kRecord, P::kProgressRecord);
    // An array of structs, each pairing a threshold with the state it brings. Progress of 0.3 has
    // reached just the entry at 0.0 and gives kStateLow; 0.7 has passed 0.5 as well and gives
    // kStateHigh. The entry at 0.0 means there is a state from the start.
    PropertyValue table(G::kThresholds);
    for (const auto& [at, state] : {std::pair{0.0f, P::kStateLow}, std::pair{0.5f, P::kStateHigh}}) {
        // Entries have an id of their own, offset from the array's. AddTestWorldStateGate defines
        // the same sum as a Struct, so the two expressions have to change together.
        PropertyValue entry(G::kThresholds + 0x100000);
        PropertyPayload* payload = entry.MakePayloadUnique();
        PropertyValue threshold(G::kThreshold), visual(G::kThresholdState);
        threshold.SetFloat(at);
        visual.SetEnum(state);
        payload->SetMember(G::kThreshold, threshold);
        payload->SetMember(G::kThresholdState, visual);
        table.Append(entry);
    }
    element.properties.Insert(G::kThresholds, table);
    ElementDesc text = Element(P::kProgressText, UIElement_Text::kClassNumber, 4, 2, P::kWidth - 8, P::kHeight - 4);
    SetText(text, u"");
    element.AddChild(text);
    // This child is there for its states rather than its size of one pixel. The states hold
    // nothing but their ids, which have to be the ones the threshold table names.
    ElementDesc progress = Element(G::kStateChild, UIElement_Text::kClassNumber, 0, 0, 1, 1);
    for (std::uint32_t state : {P::kStateLow, P::kStateHigh}) {
        StateDesc look;
        look.stateId = state;
        progress.AddState(look);
    }
    element.AddChild(progress);
    return element;
}

void AddTestWorldStateGate(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using G = StateGatedMenuElement;
    using Q = StateGatedProgressElement;
    using P = StateGatePlace;
    // The pairs in a braced list must share one type, which is why kInteractive is turned into a
    // PropertyID explicitly. Ids that the installed master table already knows are skipped, so a
    // definition made elsewhere keeps its type.
    for (const auto& [id, type] :
         {std::pair{G::kTextChild, PropertyType::Enum}, std::pair{G::kMenuAnchor, PropertyType::Enum},
          std::pair{PropertyID{uiprop::kInteractive}, PropertyType::Bool},
          std::pair{G::kOtherKindText, PropertyType::StringInfo}, std::pair{Q::kRecord, PropertyType::Enum},
          std::pair{Q::kThresholds, PropertyType::Array}, std::pair{Q::kThresholds + 0x100000, PropertyType::Struct},
          std::pair{Q::kThreshold, PropertyType::Float}, std::pair{Q::kThresholdState, PropertyType::Enum},
          std::pair{VitalDefinition::kValueProperty, PropertyType::Enum},
          std::pair{VitalDefinition::kBaseMaximum, PropertyType::Int},
          std::pair{P::kProgressProperty, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The progress record has a vital's layout: the player property that carries the value and the maximum.
    PropertyCollection record;
    // The record stores the id of the player property, as an enum, and not the progress itself.
    // The number sits in kProgressProperty, defined above as an Int, and is measured against the
    // maximum of 10.
    record.SetEnum(VitalDefinition::kValueProperty, P::kProgressProperty);
    record.SetInt(VitalDefinition::kBaseMaximum, P::kProgressMaximum);
    datfiletest::BuildFile data;
    data.id = P::kProgressRecord;
    data.version = dataVersion;
    // The same id goes into the file entry, the written record and the element's kRecord property;
    // if one differed, the element would name a record that is not there.
    data.bytes = proptest::WriteDBProperties(P::kProgressRecord, record);
    layout.gameLogicFiles.push_back(std::move(data));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kStateGatePicture, StateGatePlace::kColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kStateGateProgressPicture, StateGatePlace::kProgressColour, 16, dataVersion));
}

} // namespace testworld
