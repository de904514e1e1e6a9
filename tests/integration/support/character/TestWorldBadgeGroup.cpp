/*
 * Builds two elements for the first screen's panel, a badge group with a preview of the player and
 * a keyed slot grid, and adds the files they draw on. Each element function defines the properties
 * it uses before it sets them, then adds its children and a list property that names a child by
 * id. The elements only refer to their pictures; the surfaces and the item's data come from
 * AddTestWorldBadgeGroup, so a world that shows the elements needs that call as well.
 */
#include "integration/support/character/TestWorldBadgeGroup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/PackedKeySlotGrid.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// The badge's id is used twice, for the child and for the badge list's entry. The two must stay
// the same for the group to find its badge.
constexpr UIElementID kGroup = 0x7E001E40, kPartner = 0x7E001E41, kPartnerPreview = 0x7E001E42, kGroupBadge = 0x7E001E43;
constexpr DID kGroupPicture = 0x41001E40, kSlotGridPicture = 0x41001E50;
constexpr UIElementID kSlotGrid = 0x7E001E50, kGridSlot = 0x7E001E51;
// The record type of the badge list's entries.
constexpr PropertyID kBadgeListRecord = 0x7E00F270;
// Stored as a 32-bit field, so 1 is its lowest bit.
constexpr std::uint32_t kBadgeKey = 1;

} // namespace

// The layout passed in receives only property definitions. The finished element is returned, and
// placing it in a layout is left to the caller.
ElementDesc BadgeGroupElement(clcachetest::ClientSetLayout& layout)
{
    using P = BadgeGroupPlace;
    using G = BadgeGroupPanel;
    // Ids that are already defined are skipped, so it does not matter which of the elements
    // sharing them is built first.
    for (const auto& [id, type] : {std::pair{G::kBadgeList, PropertyType::Array}, std::pair{kBadgeListRecord, PropertyType::Struct},
                                   std::pair{G::kBadgeKey, PropertyType::Bitfield32}, std::pair{G::kBadgeElement, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kPreviewId, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kPrimaryMask, PropertyType::Enum},
                                   // The preview's scene, its drawing, camera, light and the entity it shows:
                                   // the group may be written before the other previews define them.
                                   std::pair{PropertyID{977}, PropertyType::UInt32}, std::pair{PropertyID{515}, PropertyType::Enum},
                                   std::pair{PropertyID{762}, PropertyType::Enum}, std::pair{PropertyID{116}, PropertyType::Color},
                                   std::pair{ModelPreviewElement::kNamedPlayerProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc group = Element(kGroup, G::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* face = new SetImageAction();
    face->image = kGroupPicture;
    group.actions.push_back(face);
    // The badge takes x 4 to 22, left of the preview, which spans x 26 to 92 of the group's 96.
    group.AddChild(Element(kGroupBadge, EntityIdBadgeElement::kClassId, 4, 4, 18, 18));
    ElementDesc partner = Element(kPartner, ModelPreviewPanel::kClassId, P::kPreviewX, P::kPreviewY, P::kPreviewWidth,
                                  P::kPreviewHeight);
    // Names the child added below as the panel's preview, by its element id.
    partner.properties.SetEnum(ModelPreviewPanel::kPreviewId, kPartnerPreview);
    // Unlike the windows' previews, which wait for their panel to name an entity, this one shows
    // the player from the start: the entity the player names in the watched property.
    ElementDesc view = TestWorldPlayerPreview(kPartnerPreview, 0, 0, P::kPreviewWidth, P::kPreviewHeight);
    // The value set here is the id of a property, not of an entity: the preview reads the entity
    // from the player's property of that id.
    view.properties.SetEnum(ModelPreviewElement::kNamedPlayerProperty, ModelPreviewElement::kWatchedPlayerProperty);
    partner.AddChild(view);
    group.AddChild(partner);
    // The list holds one record, and the record holds the pair of key and element id. For this
    // group that is key 1 and kGroupBadge.
    PropertyValue key(G::kBadgeKey), element(G::kBadgeElement), record(kBadgeListRecord), list(G::kBadgeList);
    key.SetBitfield32(kBadgeKey);
    element.SetEnum(kGroupBadge);
    PropertyPayload* fields = record.MakePayloadUnique();
    EXPECT_NE(fields, nullptr);
    // The expectation above does not leave the function when it fails, so this check guards the
    // two writes. A null payload gives a failed test and a record without its members.
    if (fields != nullptr) {
        fields->SetMember(G::kBadgeKey, key);
        fields->SetMember(G::kBadgeElement, element);
    }
    EXPECT_TRUE(list.Append(record));
    group.properties.Set(list);
    return group;
}

// As with the badge group, the layout only receives definitions and the caller places the returned
// grid.
ElementDesc KeyedSlotGridElement(clcachetest::ClientSetLayout& layout)
{
    using P = KeyedSlotGridPlace;
    using K = PackedKeySlotGrid;
    for (const auto& [id, type] : {std::pair{K::kSlotList, PropertyType::Array}, std::pair{K::kSlotPlacement, PropertyType::Struct},
                                   std::pair{K::kSlotX, PropertyType::Int}, std::pair{K::kSlotT, PropertyType::Int},
                                   std::pair{K::kSlotKind, PropertyType::Enum},
                                   // Its entries name elements as the badge group's do, whichever is written first.
                                   std::pair{BadgeGroupPanel::kBadgeElement, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc grid = Element(kSlotGrid, K::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* face = new SetImageAction();
    face->image = kSlotGridPicture;
    grid.actions.push_back(face);
    // A square slot of 28 - 4 = 24 a side, which leaves a margin of 2 above, below and to the
    // left.
    ElementDesc slot = Element(kGridSlot, K::kSlotClass, 2, 2, P::kHeight - 4, P::kHeight - 4);
    PropertyValue placement(K::kSlotPlacement), x(K::kSlotX), t(K::kSlotT), kind(K::kSlotKind);
    x.SetInt(P::kSlotX);
    t.SetInt(P::kSlotT);
    kind.SetEnum(P::kSlotKind);
    PropertyPayload* fields = placement.MakePayloadUnique();
    EXPECT_NE(fields, nullptr);
    if (fields != nullptr) {
        fields->SetMember(K::kSlotX, x);
        fields->SetMember(K::kSlotT, t);
        fields->SetMember(K::kSlotKind, kind);
    }
    // The place (x 2, t 1, kind 3) sits on the slot itself. The grid's list holds only the slot's
    // id, unlike the badge list, whose records carry the key as well.
    slot.properties.Set(placement);
    grid.AddChild(slot);
    // The list's entries name the slots as enumerated element ids.
    PropertyValue list(K::kSlotList), entry(BadgeGroupPanel::kBadgeElement);
    // Must be the id of the child added above, or the grid's list would name a slot it does not
    // have.
    EXPECT_TRUE(entry.SetEnum(kGridSlot));
    EXPECT_TRUE(list.Append(entry));
    grid.properties.Set(list);
    return grid;
}

void AddTestWorldBadgeGroup(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = BadgeGroupPlace;
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGroupPicture, P::kColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSlotGridPicture, KeyedSlotGridPlace::kColour, 16, dataVersion));
    PropertyCollection item;
    // The one fact the item's data gives: the kind of slot it fills, here 2.
    item.SetEnum(ModelPreviewPanel::kPrimaryMask, P::kItemSlotKind);
    // The item's data is a description; its properties are read as the collection it links to,
    // and as the object itself, each from the file its id maps to.
    std::vector<DID> files;
    // Gathers up to four ids, each of the two and what it maps to, and keeps one of each. If the
    // item maps to the collection's id, for example, that id is listed once, and an id that maps
    // to itself adds nothing new. InvalidDID, the result when there is no mapping, is left out.
    for (DID did : {P::kItem, P::kItemCollection}) {
        const DID mapped = MapToPropertyObjectDID(did);
        for (DID id : {did, mapped})
            if (id != InvalidDID && std::find(files.begin(), files.end(), id) == files.end()) files.push_back(id);
    }
    // The same properties go out under every id gathered, so each way of reading the item gives
    // slot kind 2. The id is passed to the writer as well as set on the file, and the two must
    // match.
    for (DID id : files) {
        datfiletest::BuildFile file;
        file.id = id;
        file.version = dataVersion;
        file.bytes = proptest::WriteDBProperties(id, item);
        layout.gameLogicFiles.push_back(std::move(file));
    }
}

} // namespace testworld
