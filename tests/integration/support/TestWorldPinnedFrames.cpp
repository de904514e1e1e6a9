/*
 * Puts the pinned frames' two layouts and two solid pictures into a client set: one layout holds
 * the list and a table that leads from a pin's kind to a frame, the other holds that frame.
 * PinButton describes a button that shows the second picture, so it relies on
 * AddTestWorldPinnedFrames having added it. AddSavedPins works on a player's properties instead
 * and stores one pin of the same kind that the table knows. Both the table and the saved pin are
 * nested property values, which need their definitions first.
 */
#include "integration/support/TestWorldPinnedFrames.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/character/slots/EntitySlotElement.h"
#include "game/client/ui/gameplay/targetmenu/PinnedFrameList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kPinnedFramePicture = 0x410029A0, kPinButtonPicture = 0x410029A1;
// The layout table's entries: a pin kind, the frame's element and its layout.
constexpr PropertyID kLayoutEntry = 0x7F1029B1, kEntryElement = 0x1000299C, kEntryLayout = 0x100029A1;
// Every pin the entity panel asks for is of this kind.
constexpr std::uint32_t kEntityPinKind = 2;
// Element types: the frame itself is an entity slot, and its label is a text.
constexpr std::uint32_t kEntitySlotClass = 0x10000157, kLabelTextType = 16;

// Builds an array with a single struct in it, which reads: a pin of kind 2 is shown by the element
// P::kFrame of the layout P::kFrameLayout. Another kind of pin would need an entry of its own.
PropertyValue LayoutTable()
{
    using P = PinnedFramesPlace;
    PropertyValue table(PinnedFrameServices::kLayoutTable);
    PropertyValue entry(kLayoutEntry);
    // A struct's members can be set once the value has a payload of its own, so that is made first
    // and the collection is asked for only if it worked. A null here fails the test and leaves the
    // entry without members.
    PropertyCollection* members = entry.MakePayloadUnique() != nullptr ? entry.GetSubCollection() : nullptr;
    EXPECT_NE(members, nullptr) << "no payload for the pinned frames' layout entry";
    if (members != nullptr) {
        members->SetEnum(PinnedFrameList::kKind, kEntityPinKind);
        members->SetEnum(kEntryElement, P::kFrame);
        members->SetUInt(kEntryLayout, P::kFrameLayout);
    }
    EXPECT_TRUE(table.Append(entry));
    return table;
}

} // namespace

void AddTestWorldPinnedFrames(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = PinnedFramesPlace;
    const std::pair<PropertyID, PropertyType> definitions[] = {
        {PinnedFrameServices::kListId, PropertyType::Enum}, {PinnedFrameServices::kLayoutTable, PropertyType::Array},
        {kLayoutEntry, PropertyType::Struct},               {PinnedFrameList::kKind, PropertyType::Enum},
        {kEntryElement, PropertyType::Enum},                {kEntryLayout, PropertyType::UInt32},
        {EntitySlotElement::kSlotIndex, PropertyType::Int}, {PinnedFrameList::kSaved, PropertyType::Struct},
        {PinnedFrameList::kSavedList, PropertyType::Array}, {PinnedFrameList::kSavedPin, PropertyType::Array}};
    // Definitions that the master table already holds are left alone, and each missing one is
    // added by itself. The table must be installed before this call, as it is searched straight
    // away.
    for (const auto& [id, type] : definitions)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});

    // The root names its list and holds the layout table; without a picture of its own, only its
    // frames show.
    auto* root = static_cast<LayoutDesc*>(LayoutDesc::Create());
    root->SetDID(P::kLayout);
    ElementDesc list = Element(P::kRoot, 14, P::kX, P::kY, P::kWidth, P::kHeight);
    list.properties.SetEnum(PinnedFrameServices::kListId, P::kList);
    // LayoutTable makes values of the properties defined above, so it can't be called before that
    // loop.
    list.properties.Insert(PinnedFrameServices::kLayoutTable, LayoutTable());
    // The list covers the whole root: its position counts from the root's corner, so it is 0, 0
    // and not P::kX, P::kY.
    list.AddChild(Element(P::kList, 7, 0, 0, P::kWidth, P::kHeight));
    root->AddElement(list);
    AddLayoutDescFile(layout, root, dataVersion);

    // A frame: a strip of its colour with its slot label over it.
    auto* frames = static_cast<LayoutDesc*>(LayoutDesc::Create());
    frames->SetDID(P::kFrameLayout);
    // As wide as the list, but just one row high.
    ElementDesc frame = Element(P::kFrame, kEntitySlotClass, 0, 0, P::kWidth, P::kFrameHeight);
    auto* image = new SetImageAction();
    image->image = kPinnedFramePicture;
    frame.actions.push_back(image);
    // The label starts 4 pixels in and is 4 pixels narrower, so it still ends at the frame's right
    // edge: in a frame 120 wide it would run from 4 to 120.
    frame.AddChild(Element(EntitySlotElement::kSlotLabel, kLabelTextType, 4, 0, P::kWidth - 4, P::kFrameHeight));
    frames->AddElement(frame);
    AddLayoutDescFile(layout, frames, dataVersion);

    // The pictures are found by id, so these must be the ids that the frame's and the button's
    // image actions name.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPinnedFramePicture, P::kFrameColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPinButtonPicture, PinButtonPlace::kColour, 32, dataVersion));
}

// Gives back the description alone; the caller adds it to a layout of its own, and B::kX and B::kY
// then count from the parent's corner.
ElementDesc PinButton()
{
    using B = PinButtonPlace;
    ElementDesc button = Element(B::kElement, 9, B::kX, B::kY, B::kSize, B::kSize);
    auto* image = new SetImageAction();
    image->image = kPinButtonPicture;
    button.actions.push_back(image);
    return button;
}

// Builds the saved pins from the inside out: slot and kind go into a pin, the pin into the list,
// the list into the struct that the player holds. The definitions of all these properties must be
// installed.
void AddSavedPins(PropertyCollection& player)
{
    using P = PinnedFramesPlace;
    PropertyValue slot(EntitySlotElement::kSlotIndex), kind(PinnedFrameList::kKind);
    EXPECT_TRUE(slot.SetInt(P::kSavedSlot));
    // The same kind as in the layout table's entry, so that the table has a frame for this pin.
    EXPECT_TRUE(kind.SetEnum(kEntityPinKind));
    PropertyValue pin(PinnedFrameList::kSavedPin);
    EXPECT_TRUE(pin.Append(slot));
    EXPECT_TRUE(pin.Append(kind));
    PropertyValue pins(PinnedFrameList::kSavedList);
    EXPECT_TRUE(pins.Append(pin));
    PropertyValue saved(PinnedFrameList::kSaved);
    PropertyCollection* members = saved.MakePayloadUnique() != nullptr ? saved.GetSubCollection() : nullptr;
    EXPECT_NE(members, nullptr) << "no payload for the player's saved pins";
    // If the struct got no payload, the check above has failed the test, and the player is given
    // the struct without a list.
    if (members != nullptr) members->Set(pins);
    player.Set(saved);
}

} // namespace testworld
