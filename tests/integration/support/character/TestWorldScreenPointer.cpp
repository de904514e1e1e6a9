/*
 * Describes two anchors and the popup that points at them, and adds the property definitions and
 * solid pictures they use to a client set. Both anchors come from one builder, so they differ in
 * id and place but wait for the same link and announce the same side. The descriptions name their
 * pictures by id alone, so AddTestWorldScreenPointer has to run on the same set for those pictures
 * to be there.
 */
#include "integration/support/character/TestWorldScreenPointer.h"

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/controls/anchor/PointerPopupPanel.h"
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kAnchorPicture = 0x41000D50, kPopupPicture = 0x41000D51;

SetImageAction* PointerPicture(DID image)
{
    auto* face = new SetImageAction();
    face->image = image;
    return face;
}

// An anchor waiting for the link, announcing its place from its left.
ElementDesc AnchorDesc(UIElementID id, int x, int y)
{
    using P = ScreenPointerPlace;
    using A = ScreenAnchorElement;
    ElementDesc element = Element(id, A::kClassId, x, y, P::kAnchorSize, P::kAnchorSize);
    element.actions.push_back(PointerPicture(kAnchorPicture));
    element.properties.SetEnum(A::kWaitedId, P::kWaitedLink);
    element.properties.SetEnum(A::kSide, P::kSide);
    return element;
}

} // namespace

ElementDesc ScreenAnchorElementDesc()
{
    using P = ScreenPointerPlace;
    return AnchorDesc(P::kAnchor, P::kAnchorX, P::kAnchorY);
}

ElementDesc WindowAnchorElementDesc()
{
    using P = ScreenPointerPlace;
    return AnchorDesc(P::kWindowAnchor, P::kWindowAnchorX, P::kWindowAnchorY);
}

ElementDesc PointerPopupElementDesc()
{
    using P = ScreenPointerPlace;
    // The popup starts at (520, 470), away from the placed position (620 - 60, 380 - 30 / 2) =
    // (560, 365), so a popup that never moved can be told from one placed beside the anchor.
    ElementDesc element =
        Element(P::kPopup, PointerPopupPanel::kClassId, P::kPopupX, P::kPopupY, P::kPopupWidth, P::kPopupHeight);
    element.actions.push_back(PointerPicture(kPopupPicture));
    return element;
}

void AddTestWorldScreenPointer(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using A = ScreenAnchorElement;
    // An id already in the installed master table is left as it is. Get() is dereferenced without
    // a check, so a master table has to be installed before this call.
    for (const PropertyID id : {A::kWaitedId, A::kSide})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, PropertyType::Enum}});
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kAnchorPicture, ScreenPointerPlace::kAnchorColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPopupPicture, ScreenPointerPlace::kPopupColour, 16, dataVersion));
}

} // namespace testworld
