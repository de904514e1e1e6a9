#include "integration/support/character/TestWorldStateGate.h"

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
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
    element.properties.SetEnum(G::kTextChild, P::kText);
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
    ElementDesc text = Element(P::kProgressText, UIElement_Text::kClassNumber, 4, 2, P::kWidth - 8, P::kHeight - 4);
    SetText(text, u"");
    element.AddChild(text);
    return element;
}

void AddTestWorldStateGate(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using G = StateGatedMenuElement;
    for (const auto& [id, type] : {std::pair{G::kTextChild, PropertyType::Enum},
                                   std::pair{G::kOtherKindText, PropertyType::StringInfo}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kStateGatePicture, StateGatePlace::kColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kStateGateProgressPicture, StateGatePlace::kProgressColour, 16, dataVersion));
}

} // namespace testworld
