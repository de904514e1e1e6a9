/*
 * Builds one layout with four top-level elements (the window, the entry row, the record row and
 * the group header), writes it to a local file, then queues its pictures and a property data
 * object for each tally entry. The window's two lists do not contain their rows; they name them by
 * layout and element id, and those ids lead back to the other elements of this same layout.
 * Property definitions must exist before the values that use them, and the layout must be complete
 * before it is turned into bytes.
 */
#include "integration/support/items/TestWorldTally.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kTallyPicture = 0x41000490, kTallyRowPicture = 0x41000491, kTallyButtonPicture = 0x41000492;
constexpr DID kTallyRecordRowPicture = 0x41000493, kTallyHeaderPicture = 0x41000494, kTallyTokenPicture = 0x41000495;
constexpr std::uint32_t kTallyPanelType = 14, kTallyTextType = 16, kTallyButtonType = 9, kTallyListType = 7;
// The window, its title, entry list, total view, confirm, clear and close buttons; the rows' class
// (a record slot) and the total view's (a record view).
constexpr std::uint32_t kTallyWindow = 0x10000B6B, kTallyTitle = 0x10000B71, kTallyList = 0x10000B78,
                        kTallyTotal = 0x10000B7A, kTallyConfirm = 0x10000B7C, kTallyClear = 0x10000B7E,
                        kTallyClose = 0x10000B6F;
constexpr std::uint32_t kTallyRowClass = 0x1000004F, kTallyTotalClass = 0x10000063;
// The row the list makes from its template, and the template's struct (the test world's own).
constexpr std::uint32_t kTallyRow = 0x7E0C0480;
// The id of the struct that wraps one template in the list's template array; it is defined as a
// Struct below before a value is made with it.
constexpr PropertyID kTallyRowTemplate = 0x7E0C0481;
// An entry's value.
constexpr PropertyID kTallyEntryValue = 0x100002DD;

void TallyPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldTally(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = TallyFrame;
    // Ids that already have a definition are skipped, so this can run after other windows have
    // defined the shared list and drag properties. The pair's type has to fit the setter used
    // later, for instance UInt32 for the layout ids given to SetUInt and Enum for the element ids
    // given to SetEnum.
    for (const auto& [id, type] :
         {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
          std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
          std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
          std::pair{kTallyRowTemplate, PropertyType::Struct}, std::pair{kTallyEntryValue, PropertyType::Int},
          std::pair{RecordListBox::kConfig, PropertyType::Struct},
          std::pair{RecordListBox::kListKey, PropertyType::Enum},
          std::pair{RecordListBox::kEntryLayout, PropertyType::UInt32},
          std::pair{RecordListBox::kEntryElement, PropertyType::Enum},
          std::pair{RecordListBox::kGroupOrder, PropertyType::Enum},
          std::pair{PropertyID{uiprop::kDraggable}, PropertyType::Bool},
          std::pair{InfoBlockSlotElement::kDragEnabled, PropertyType::Bool},
          std::pair{InfoBlockSlotElement::kDragId, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kTallyLayout);
    ElementDesc window = Element(kTallyWindow, kTallyPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    TallyPicture(window, kTallyPicture);
    // The width is 200 - 2 * 8 - 24 = 160, so the title ends at x 168 and leaves the close button
    // at 176 free. It gets no text here, as it is to name the tally partner.
    window.AddChild(
        Element(kTallyTitle, kTallyTextType, F::kTitleX, F::kTitleY, F::kWidth - 2 * F::kTitleX - 24, F::kTitleHeight));
    ElementDesc close = Element(kTallyClose, kTallyButtonType, F::kWidth - 24, 4, 18, 18);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc list = Element(kTallyList, kTallyListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    {
        // An array with a single template struct: the layout to look in and the element to make.
        // The struct's fields are set before it is appended to the array, and the array before it
        // is set on the list.
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kTallyRowTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        templateLayout.SetUInt(kTallyLayout);
        PropertyValue templateId(listprop::kTemplateId);
        // Must stay the id of the row added to this layout further down. The list's height of 44
        // holds two rows of 20, as many as kTallyEntries has.
        templateId.SetEnum(kTallyRow);
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        templates.Append(entry);
        list.properties.Set(templates);
    }
    window.AddChild(list);
    // The record list: the player's records of its kind, each from this layout's entry, under the
    // header the list makes from the mapped header layout (this one too).
    ElementDesc records = Element(kTallyRecords, RecordListBox::kClassId, F::kRecordsX, F::kRecordsY, F::kRecordsWidth,
                                  F::kRecordsHeight);
    {
        PropertyValue config(RecordListBox::kConfig);
        // The payload has to be made first, since the writable members are reached through it.
        config.MakePayloadUnique();
        PropertyCollection* members = config.GetWritableSubCollection();
        EXPECT_NE(members, nullptr) << "no payload for the tally's record list configuration";
        // The expectation above only records a failure and runs on, so this check keeps a missing
        // payload from being dereferenced.
        if (members != nullptr) {
            // The key picks the kind of records listed, while the next two members say where an
            // entry's look comes from. The header is not named here; it goes by the list class's
            // own kHeaderElement.
            members->SetEnum(RecordListBox::kListKey, kTallyRecordKind);
            members->SetUInt(RecordListBox::kEntryLayout, kTallyLayout);
            members->SetEnum(RecordListBox::kEntryElement, kTallyRecordEntry);
        }
        records.properties.Set(config);
    }
    window.AddChild(records);
    ElementDesc token = Element(kTallyToken, kTallyButtonType, F::kTokenX, F::kTokenY, F::kTokenSize, F::kTokenSize);
    TallyPicture(token, kTallyTokenPicture);
    // The token is a plain button and uses the general drag property; the record row below is a
    // record slot and uses that class's own one.
    token.properties.SetBool(uiprop::kDraggable, true);
    window.AddChild(token);
    // The bottom line of the window, left to right: the total from 8 to 108, the token from 112 to
    // 132, clear from 138 to 162 and confirm from 168 to 192. Widening one of them means moving
    // its neighbours.
    window.AddChild(Element(kTallyTotal, kTallyTotalClass, F::kListX, F::kButtonY, 100, F::kButtonSize));
    for (const auto& [id, x] : {std::pair{kTallyClear, F::kClearX}, std::pair{kTallyConfirm, F::kConfirmX}}) {
        ElementDesc button = Element(id, kTallyButtonType, x, F::kButtonY, F::kButtonSize, F::kButtonSize);
        TallyPicture(button, kTallyButtonPicture);
        window.AddChild(button);
    }
    desc->AddElement(window);
    // A row: the entry's value over the row's brown face.
    ElementDesc row = Element(kTallyRow, kTallyRowClass, 0, 0, F::kListWidth, F::kRowHeight);
    TallyPicture(row, kTallyRowPicture);
    desc->AddElement(row);
    // The record list's entry and its group header.
    ElementDesc recordRow = Element(kTallyRecordEntry, kTallyRowClass, 0, 0, F::kRecordsWidth, F::kRecordRowHeight);
    TallyPicture(recordRow, kTallyRecordRowPicture);
    // The entry may be dragged: it is made before it joins the list, so it says so itself.
    recordRow.properties.SetBool(InfoBlockSlotElement::kDragEnabled, true);
    desc->AddElement(recordRow);
    ElementDesc header =
        Element(RecordListBox::kHeaderElement, kTallyPanelType, 0, 0, F::kRecordsWidth, F::kHeaderHeight);
    TallyPicture(header, kTallyHeaderPicture);
    desc->AddElement(header);

    datfiletest::BuildFile file;
    file.id = kTallyLayout;
    file.version = dataVersion;
    // The bytes are taken before Release, after which desc must not be used. An empty result fails
    // the test, though the file is still queued.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTallyPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTallyRowPicture, F::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTallyButtonPicture, F::kButtonColour, 32, dataVersion));
    // These ids must be the ones given to TallyPicture above, or an element would name a picture
    // that has no surface.
    for (const auto& [picture, colour] :
         {std::pair{kTallyRecordRowPicture, F::kRecordRowColour}, std::pair{kTallyHeaderPicture, F::kHeaderColour},
          std::pair{kTallyTokenPicture, F::kTokenColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 32, dataVersion));
    // Only the data objects are written here; an entry's own id is not used. With the values 120
    // and 45 and a tally factor of one, the total view comes to 165.
    for (const TallyEntry& entry : kTallyEntries) {
        PropertyCollection values;
        values.SetInt(kTallyEntryValue, entry.value);
        datfiletest::BuildFile data;
        data.id = entry.data;
        data.version = dataVersion;
        // The data id goes in twice, as the file's id and into the written object, and the two
        // have to agree.
        data.bytes = proptest::WriteDBProperties(entry.data, values);
        layout.gameLogicFiles.push_back(std::move(data));
    }
}

} // namespace testworld
