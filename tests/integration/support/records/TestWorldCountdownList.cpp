/*
 * Writes the countdown list window's layout and the data object with its entries, and builds the
 * row the list shows for an entry. The two functions meet in the bag slot layout: the window's
 * list names that layout and the row's id in its entry template, and the row function puts the row
 * there. A data set therefore needs both calls. The row's slot also uses a picture that the window
 * function writes.
 */
#include "integration/support/records/TestWorldCountdownList.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/roots/pvp/CountdownItemListWindow.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCountdownFramePicture = 0x41001D00, kCountdownSlotPicture = 0x41001D01;
constexpr std::uint32_t kCountdownPlainType = 14, kCountdownTextType = 16, kCountdownButtonType = 9, kCountdownListType = 0x100001E4,
                        kCountdownTimerType = 0x100000AC;
// The slot as the bags draw theirs: the item slot class, its face and the icon child.
constexpr std::uint32_t kCountdownSlotType = 0x10000081, kCountdownIconType = 0x100000A7;
constexpr UIElementID kCountdownSlotFace = 0x10000F71, kCountdownSlotIcon = 0x100000E4;
// The list's entry template (a struct of the template layout and the entry's element) and one
// entry's bag.
constexpr PropertyID kCountdownTemplate = 0x7E00F260, kCountdownEntryBag = 0x7E00F262;
// How long each entry has left when it arrives, in seconds of the frame clock.
constexpr float kCountdownEntryEndsAt = 3.0f * 3600.0f;

// The action is allocated here and its raw pointer goes into the element's action list; nothing in
// this function frees it.
void CountdownPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// The buttons share one line, from 132 to 152 in a window 160 high, so just the id, the horizontal
// place and the label vary. Refresh takes 8 to 98, Use 104 to 160 and Other 170 to 240, which
// leaves gaps of 6 and 10.
ElementDesc CountdownButton(UIElementID id, int x, int width, const char16_t* label)
{
    using F = CountdownListFrame;
    ElementDesc button = Element(id, kCountdownButtonType, x, F::kButtonY, width, F::kButtonHeight);
    SetText(button, label);
    return button;
}

} // namespace

// Needs the master property table installed, as it looks up definitions there first. The layout
// file and the object file are then built independently of each other, and both carry dataVersion.
void AddTestWorldCountdownList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CountdownListFrame;
    using W = CountdownItemListWindow;
    // These cover the list's template properties as well as the entries' bags. Ids that are
    // already defined keep their definition, and the missing ones are added one at a time.
    for (const auto& [id, type] :
         {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
          std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
          std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
          std::pair{PropertyID{listprop::kSelectOnPress}, PropertyType::Bool}, std::pair{kCountdownTemplate, PropertyType::Struct},
          std::pair{PropertyID{kCountdownEntriesProperty}, PropertyType::Array},
          std::pair{kCountdownEntryBag, PropertyType::Struct}, std::pair{W::kRecord, PropertyType::UInt32},
          std::pair{W::kQuantity, PropertyType::Int}, std::pair{W::kEndTime, PropertyType::Float},
          std::pair{W::kActionValue, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kCountdownListLayout);
    ElementDesc root = Element(F::kWindow, kCountdownPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    CountdownPicture(root, kCountdownFramePicture);
    ElementDesc title = Element(F::kTitle, kCountdownTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, kCountdownListTitle);
    root.AddChild(title);
    // The button runs from 260 - 28 = 232 to 252, so it keeps 8 from the right edge as it does
    // from the top.
    ElementDesc close = Element(F::kClose, kCountdownButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    // One row an entry, from the list's entry template; a press on one makes it the current one.
    ElementDesc list = Element(F::kList, kCountdownListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    list.properties.SetBool(listprop::kSelectOnPress, true);
    {
        // The template nests three deep: an array holding one struct, whose two members are the
        // layout to look in and the element to take from it.
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kCountdownTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        // This must be the layout that AddTestWorldCountdownListRow is given, and the id below the
        // one it gives its row; otherwise the template names an element that is not there.
        templateLayout.SetUInt(kBagSlotLayout);
        PropertyValue templateId(listprop::kTemplateId);
        templateId.SetEnum(F::kRow);
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        // The struct is appended after both members are in it, so the array gets a full entry even
        // if Append copies.
        templates.Append(entry);
        list.properties.Set(templates);
    }
    // The list is 2 * 34 + 2 = 70 high, room for the two entries, and ends at 102, above the count
    // at 108.
    root.AddChild(list);
    root.AddChild(Element(F::kCount, kCountdownTextType, F::kCountX, F::kCountY, F::kCountWidth, F::kCountHeight));
    root.AddChild(CountdownButton(F::kRefresh, F::kRefreshX, F::kRefreshWidth, u"Refresh"));
    root.AddChild(CountdownButton(F::kUse, F::kUseX, F::kUseWidth, u"Use"));
    root.AddChild(CountdownButton(F::kOther, F::kOtherX, F::kOtherWidth, u"Other"));
    desc->AddElement(root);
    datfiletest::BuildFile file;
    file.id = kCountdownListLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The description has been turned into bytes by now, so the reference from Create can go; desc
    // must not be used after this.
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCountdownFramePicture, F::kColour, 32, dataVersion));
    // The window itself does not use this picture: it is for the slot's face in the row that the
    // other function builds.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCountdownSlotPicture, BagWindowFrame::kSlotColour, 32, dataVersion));
    // The entries' object: one bag an entry, with the item, its quantity, its end and the value
    // its actions send.
    PropertyCollection object;
    PropertyValue entries(kCountdownEntriesProperty);
    // Numbers the entries from 1 in the order of the table: item 0x70000431 gets quantity 1 and
    // value 1, item 0x70000433 gets quantity 5 and value 2. Reordering the table changes which
    // value belongs to which item.
    std::int32_t action = 1;
    for (const CountdownListEntry& listed : kCountdownListEntries) {
        PropertyValue bag(kCountdownEntryBag), item(W::kRecord), quantity(W::kQuantity), ends(W::kEndTime),
            value(W::kActionValue);
        item.SetUInt(listed.item);
        quantity.SetInt(listed.quantity);
        // Both entries store the same 3 * 3600 = 10800 seconds, so the end does not tell them
        // apart.
        ends.SetFloat(kCountdownEntryEndsAt);
        value.SetInt(action++);
        PropertyPayload* fields = bag.MakePayloadUnique();
        fields->SetMember(W::kRecord, item);
        fields->SetMember(W::kQuantity, quantity);
        fields->SetMember(W::kEndTime, ends);
        fields->SetMember(W::kActionValue, value);
        EXPECT_TRUE(entries.Append(bag));
    }
    // The array goes into the object after the loop, when all the bags are in it.
    object.Set(entries);
    datfiletest::BuildFile objectFile;
    objectFile.id = kCountdownListObject;
    objectFile.version = dataVersion;
    objectFile.bytes = proptest::WriteDBProperties(kCountdownListObject, object);
    layout.gameLogicFiles.push_back(std::move(objectFile));
}

// Adds to a layout the caller owns and neither writes nor releases it, so the call has to come
// before the caller turns that layout into bytes.
void AddTestWorldCountdownListRow(LayoutDesc& slots)
{
    using F = CountdownListFrame;
    using B = BagWindowFrame;
    // The row is 34 high and the slot 32, placed at 1, which leaves one pixel free above and
    // below.
    ElementDesc row = Element(F::kRow, kCountdownPlainType, 0, 0, F::kListWidth, F::kRowHeight);
    ElementDesc slot = Element(F::kSlot, kCountdownSlotType, 0, 1, F::kSlotSize, F::kSlotSize);
    // The inset comes off both sides, which keeps the face centred in the slot whatever kFaceInset
    // is.
    ElementDesc face = Element(kCountdownSlotFace, kCountdownPlainType, B::kFaceInset, B::kFaceInset, F::kSlotSize - 2 * B::kFaceInset,
                               F::kSlotSize - 2 * B::kFaceInset);
    CountdownPicture(face, kCountdownSlotPicture);
    slot.AddChild(face);
    slot.AddChild(Element(kCountdownSlotIcon, kCountdownIconType, B::kIconInset, B::kIconInset, B::kIconSize, B::kIconSize));
    row.AddChild(slot);
    // Slot, name and countdown follow one another without overlap: 0 to 32, 38 to 158 and 162 to
    // 232, in a row 240 wide.
    row.AddChild(Element(F::kName, kCountdownTextType, F::kNameX, 8, F::kNameWidth, F::kTextHeight));
    row.AddChild(Element(F::kCountdown, kCountdownTimerType, F::kCountdownX, 8, F::kCountdownWidth, F::kTextHeight));
    slots.AddElement(row);
}

} // namespace testworld
