/*
 * Builds two files for the record catalogue, the layout it is shown from and the data object it is
 * filled with, plus three solid pictures. AddTestWorldRecordCatalogue first defines the properties
 * that are missing, since both the elements and the data use them, then assembles the window and
 * the row templates as separate elements of one layout, and last writes the collection
 * CatalogueData returns. The small helpers turn the constants of kRecordCatalogueEntries into
 * property values and nest them as bags in arrays. A master property table must be installed
 * during the call, as it is reached through MasterProperty::Get().
 */
#include "integration/support/records/TestWorldRecordCatalogue.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/dialogs/script/gmRecordCatalogHandler.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kCatalogueFramePicture = 0x41002D01, kCatalogueGroupPicture = 0x41002D02,
              kCatalogueEntryPicture = 0x41002D03;
constexpr std::uint32_t kCataloguePlainType = 14, kCatalogueTextType = 16, kCatalogueButtonType = 9,
                        kCatalogueTreeType = 10, kCatalogueListType = 7;
// The bags of the data's arrays (the catalogue reads their members, not their own id).
constexpr PropertyID kCatalogueBag = 0x7E0C2D10;

// Each picture passed here needs a surface file of the same id; AddTestWorldRecordCatalogue adds
// the three after the layout.
void CataloguePicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

PropertyValue CatalogueText(PropertyID id, const char16_t* text)
{
    PropertyValue value(id);
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    // A failed set is reported to the test but does not stop it, so the caller still gets a value,
    // without the intended text.
    EXPECT_TRUE(value.SetStringInfo(info));
    return value;
}

// The flag has to agree with the type AddTestWorldRecordCatalogue defines for the id: the category
// is an Enum and passes true, while the ids, the cost and the extra word are UInt32 and pass
// false.
PropertyValue CatalogueWord(PropertyID id, std::uint32_t word, bool enumerated)
{
    PropertyValue value(id);
    EXPECT_TRUE(enumerated ? value.SetEnum(word) : value.SetUInt(word));
    return value;
}

// A bag of the data's arrays with its members.
PropertyValue CatalogueBag(std::initializer_list<PropertyValue> members)
{
    PropertyValue bag(kCatalogueBag);
    PropertyPayload* payload = bag.MakePayloadUnique();
    EXPECT_NE(payload, nullptr);
    // Members are keyed by their own property id, so their order in the list does not matter, but
    // a bag cannot hold two members of one id. Without a payload the expectation above has failed
    // and the bag goes back with no members.
    if (payload != nullptr)
        for (const PropertyValue& member : members) payload->SetMember(member.GetPropertyID(), member);
    return bag;
}

// The data the scripts give: the title and the one group with its entries.
PropertyCollection CatalogueData()
{
    using C = gmRecordCatalogHandler;
    // The collection is built from the inside out, because a bag takes finished values: entries,
    // then the group holding them, then the data. The first entry becomes a bag of id 0x7E0C2D03,
    // category 1, name "Lamp", cost 12 and extra word 0x7E0C2D05.
    PropertyValue entries(C::kDataEntries);
    for (const RecordCatalogueEntry& entry : kRecordCatalogueEntries)
        EXPECT_TRUE(entries.Append(CatalogueBag({CatalogueWord(C::kDataEntryId, entry.id, false),
                                                 CatalogueWord(C::kDataCategory, entry.category, true),
                                                 CatalogueText(C::kDataName, entry.name),
                                                 CatalogueWord(C::kDataCost, entry.cost, false),
                                                 CatalogueWord(C::kDataExtra, entry.extra, false)})));
    PropertyValue groups(C::kDataGroups);
    // The group's name uses the same property as an entry's name; the two do not clash because
    // each sits in its own bag.
    EXPECT_TRUE(groups.Append(CatalogueBag({CatalogueWord(C::kDataGroupId, kRecordCatalogueGroup, false),
                                            CatalogueText(C::kDataName, u"Tools"), entries})));
    PropertyCollection data;
    data.Set(CatalogueText(C::kDataTitle, u"Workshop"));
    data.Set(groups);
    return data;
}

} // namespace

void AddTestWorldRecordCatalogue(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = RecordCatalogueFrame;
    using C = gmRecordCatalogHandler;
    // Ids that are already defined are skipped, so other parts of the test world may define them
    // first. The explicit PropertyID conversion keeps the pairs of one type, which the braced list
    // needs.
    for (const auto& [id, type] : {std::pair{C::kDataTitle, PropertyType::StringInfo},
                                   std::pair{C::kDataGroups, PropertyType::Array},
                                   std::pair{C::kDataEntries, PropertyType::Array},
                                   std::pair{C::kDataGroupId, PropertyType::UInt32},
                                   std::pair{C::kDataEntryId, PropertyType::UInt32},
                                   std::pair{C::kDataName, PropertyType::StringInfo},
                                   std::pair{C::kDataCategory, PropertyType::Enum},
                                   std::pair{C::kDataCost, PropertyType::UInt32},
                                   std::pair{C::kDataExtra, PropertyType::UInt32},
                                   std::pair{C::kCountProperty, PropertyType::Int},
                                   std::pair{kCatalogueBag, PropertyType::Struct},
                                   std::pair{PropertyID{uiprop::kInteractive}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kRecordCatalogueLayout);
    ElementDesc window = Element(F::kWindow, kCataloguePlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    CataloguePicture(window, kCatalogueFramePicture);
    // The scripts open it for the player: in front of what is open, the plug-ins' windows too.
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    window.AddChild(Element(F::kTitle, kCatalogueTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // The button starts at 260 - 28 = 232, clear of the title, which ends at 10 + 200 = 210.
    ElementDesc close = Element(F::kClose, kCatalogueButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The list has room for the opened group without scrolling: one group row and two entry rows
    // take 30 + 2 * 24 = 78 of its 160 pixels.
    window.AddChild(Element(F::kList, kCatalogueTreeType, F::kListX, F::kListY, F::kListWidth, F::kListHeight));
    // The window joins the layout once its children are in place. The rows below are added beside
    // it, not inside it, as they are templates the catalogue makes its list rows from.
    desc->AddElement(window);
    // A group row: its name at the left, its headers' list at the right. The rows take the pointer,
// so a press lands on the row rather than on the list behind it.
    ElementDesc group = Element(F::kGroupRow, kCataloguePlainType, 0, 0, F::kListWidth, F::kGroupHeight);
    CataloguePicture(group, kCatalogueGroupPicture);
    group.properties.SetBool(uiprop::kInteractive, true);
    group.AddChild(Element(F::kGroupName, kCatalogueTextType, 4, 6, 120, 18));
    // The inner list is 30 - 4 = 26 pixels high, enough for two of the 12-pixel headers below, one
    // for each category of the entries.
    group.AddChild(Element(F::kHeaderList, kCatalogueListType, 130, 2, 100, F::kGroupHeight - 4));
    desc->AddElement(group);
    ElementDesc header = Element(F::kHeader, kCataloguePlainType, 0, 0, 100, 12);
    header.AddChild(Element(F::kHeaderText, kCatalogueTextType, 0, 0, 100, 12));
    desc->AddElement(header);
    // An entry row: its name, then its cost (a number in its box, or a record view) and the
    // record view of its third word.
    ElementDesc entry = Element(F::kEntryRow, kCataloguePlainType, 0, 0, F::kListWidth, F::kEntryHeight);
    CataloguePicture(entry, kCatalogueEntryPicture);
    entry.properties.SetBool(uiprop::kInteractive, true);
    // The name starts at 16, against 4 in the group row, which indents the entries under their
    // group. It ends at 116, before the cost at 120.
    entry.AddChild(Element(F::kEntryName, kCatalogueTextType, 16, 3, 100, 18));
    ElementDesc costBox = Element(F::kCostBox, kCataloguePlainType, 120, 2, 40, 20);
    costBox.AddChild(Element(F::kCostText, kCatalogueTextType, 0, 0, 40, 20));
    entry.AddChild(costBox);
    // The view takes the same rectangle as the cost box, since the two are alternative ways to
    // show one cost. The extra view starts 6 pixels after them, at 166, and ends at 226 within the
    // row's 240.
    entry.AddChild(Element(F::kCostView, RecordViewElement::kClassId, 120, 2, 40, 20));
    entry.AddChild(Element(F::kExtraView, RecordViewElement::kClassId, 166, 2, 60, 20));
    desc->AddElement(entry);
    datfiletest::BuildFile file;
    file.id = kRecordCatalogueLayout;
    file.version = dataVersion;
    // Serialising comes after the last AddElement, as later changes to the description would not
    // reach the file, and before Release, after which it is not used again.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCatalogueFramePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCatalogueGroupPicture, F::kGroupColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCatalogueEntryPicture, F::kEntryColour, 32, dataVersion));
    // The data object goes to the game logic files, not to the local files that hold the layout.
    // Its id is given twice, to the file and to the writer, and the two have to stay the same.
    datfiletest::BuildFile data;
    data.id = kRecordCatalogueData;
    data.version = dataVersion;
    data.bytes = proptest::WriteDBProperties(kRecordCatalogueData, CatalogueData());
    layout.gameLogicFiles.push_back(std::move(data));
}

} // namespace testworld
