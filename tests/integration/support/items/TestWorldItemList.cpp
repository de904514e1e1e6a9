/*
 * Gives the test world a goods window and the messages that go with it. The layout side writes the
 * window with its list, and adds the slot that the list's entry template names to a layout of
 * slots, so both functions must run for the list to have slots to make. The message side makes a
 * notice and the goods array, and recognises two script text messages by their word. The goods
 * properties' types are stated twice, for the file set's master properties and for the table the
 * array is made under, and the two have to agree.
 */
#include "integration/support/items/TestWorldItemList.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/notice/EventMessage.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kItemListPicture = 0x41000A43, kItemListSlotPicture = 0x41000A44;
constexpr std::uint32_t kItemListPlainType = 14, kItemListTextType = 16, kItemListButtonType = 9,
                        kItemListListType = 0x100001E4;
// The slot as the bags draw theirs: the item slot class, its face and the icon child it draws its
// item's icon layers in.
constexpr std::uint32_t kItemListSlotType = 0x10000081, kItemListIconType = 0x100000A7;
constexpr UIElementID kItemListSlotFace = 0x10000F71, kItemListSlotIcon = 0x100000E4;
// The list's entry template (a struct of the template layout and the entry's element) and the
// item array's properties: the array, each bag, the item's DataID and its quantity.
constexpr PropertyID kItemListTemplate = 0x10003B17;
constexpr PropertyID kGoodsArray = 0x100039B3, kGoodsBag = 0x100039B4, kGoodsItem = 0x100039B7,
                     kGoodsQuantity = 0x100039B6;
constexpr std::uint32_t kGoodsNotice = 0x100004DB;

void ItemListPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// The array's properties typed by a table of their own while the message is made and packed.
template <class Make> NetMessage* WithGoodsTypes(Make make)
{
    // Installs a table of its own as the global one, runs make, then resets the global, so make
    // must do everything that needs the types before it returns. No earlier table is saved here,
    // so call this only where none has to stay installed.
    auto* types = new MasterProperty(InvalidDID);
    for (const auto& [id, type] : {std::pair{kGoodsArray, PropertyType::Array}, std::pair{kGoodsBag, PropertyType::Struct},
                                   std::pair{kGoodsItem, PropertyType::UInt32}, std::pair{kGoodsQuantity, PropertyType::Int}})
        types->AddDefinition(proptest::MakeDefinition(id, type));
    MasterProperty::Install(types);
    NetMessage* message = make();
    MasterProperty::ResetGlobal();
    // Drops this function's own reference, after the global one has been reset.
    types->Release();
    return message;
}

} // namespace

// Needs a master property table to be installed, because the loop looks up definitions through
// MasterProperty::Get() straight away.
void AddTestWorldItemList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ItemListFrame;
    // Ids the table already knows are skipped, so none is defined a second time when something
    // else has brought it in. The last four pairs repeat the types in WithGoodsTypes: array,
    // struct, UInt32 and Int.
    for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{PropertyID{listprop::kRowFlow}, PropertyType::Bool},
                                   std::pair{PropertyID{listprop::kSelectOnPress}, PropertyType::Bool},
                                   std::pair{kItemListTemplate, PropertyType::Struct}, std::pair{kGoodsArray, PropertyType::Array},
                                   std::pair{kGoodsBag, PropertyType::Struct}, std::pair{kGoodsItem, PropertyType::UInt32},
                                   std::pair{kGoodsQuantity, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kItemListLayout);
    ElementDesc root = Element(F::kRoot, kItemListPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    ItemListPicture(root, kItemListPicture);
    ElementDesc title = Element(F::kTitle, kItemListTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"On offer");
    root.AddChild(title);
    // The button is 20 wide and starts 28 before the right edge, so 8 stay free there as at the
    // top.
    ElementDesc close = Element(F::kClose, kItemListButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    // The list makes one slot a bag, from its entry template; a press on one makes it the current one.
    ElementDesc list = Element(F::kList, kItemListListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    list.properties.SetBool(listprop::kRowFlow, true);
    list.properties.SetBool(listprop::kSelectOnPress, true);
    {
        // The templates property is an array holding one struct, whose two members say which
        // layout the slot is in and which element of it to use. The setters follow the types
        // defined above: UInt for the layout, Enum for the element id.
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kItemListTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        // That layout must hold an element with the id F::kSlot, which AddTestWorldItemListSlot
        // adds to the layout it is given.
        templateLayout.SetUInt(kBagSlotLayout);
        PropertyValue templateId(listprop::kTemplateId);
        templateId.SetEnum(F::kSlot);
        // Both members go in before the entry is appended, so the array receives a finished entry.
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        templates.Append(entry);
        list.properties.Set(templates);
    }
    root.AddChild(list);
    ElementDesc use = Element(F::kUse, kItemListButtonType, F::kUseX, F::kButtonY, F::kUseWidth, F::kButtonHeight);
    SetText(use, u"Use");
    root.AddChild(use);
    desc->AddElement(root);
    datfiletest::BuildFile file;
    file.id = kItemListLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kItemListPicture, F::kColour, 32, dataVersion));
    // The slot face's picture is written here although the face is built in
    // AddTestWorldItemListSlot, which gets no file set to add it to.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kItemListSlotPicture, BagWindowFrame::kSlotColour, 32, dataVersion));
}

// Adds to a layout the caller owns and writes out. It has to be the one with the DID
// kBagSlotLayout, as the list's template looks there.
void AddTestWorldItemListSlot(LayoutDesc& slots)
{
    using F = ItemListFrame;
    using B = BagWindowFrame;
    ElementDesc slot = Element(F::kSlot, kItemListSlotType, 0, 0, F::kSlotSize, F::kSlotSize);
    // The inset comes off twice, once for each side, which centres the face in the slot. The
    // icon's size comes straight from BagWindowFrame, so a change of F::kSlotSize resizes the face
    // and leaves the icon as it is.
    ElementDesc face = Element(kItemListSlotFace, kItemListPlainType, B::kFaceInset, B::kFaceInset,
                               F::kSlotSize - 2 * B::kFaceInset, F::kSlotSize - 2 * B::kFaceInset);
    ItemListPicture(face, kItemListSlotPicture);
    slot.AddChild(face);
    slot.AddChild(Element(kItemListSlotIcon, kItemListIconType, B::kIconInset, B::kIconInset, B::kIconSize, B::kIconSize));
    slots.AddElement(slot);
}

bool IsTestWorldGoodsRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    // The word is compared only after the message has been read successfully, so the initial 0
    // never decides the answer. The text is read along with it but plays no part.
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kGoodsRequestWord;
}

// The notice carries a single argument, the walking character's 64-bit id, written by a compact
// archive. The caller receives a new message by raw pointer.
NetMessage* TestWorldGoodsNotice()
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t player = kFirstCharacter;
    SerializeUInt64Field(writer, player);
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = kGoodsNotice;
    // The bytes are copied into the message, so it does not depend on the archive, which ends with
    // this function.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    return message;
}

NetMessage* TestWorldGoodsArray()
{
    // The values are made inside the lambda because the goods types are installed only while it
    // runs.
    return WithGoodsTypes([] {
        auto* message = new Msg_0092();
        message->value = PropertyValue(kGoodsArray);
        // Each entry becomes one struct of item and quantity, in the order of kItemListEntries,
        // with both members set before the append. An append that is refused fails the test, but
        // the loop goes on with the next entry.
        for (const ItemListEntry& goods : kItemListEntries) {
            PropertyValue bag(kGoodsBag), item(kGoodsItem), quantity(kGoodsQuantity);
            item.SetUInt(goods.item);
            quantity.SetInt(goods.quantity);
            bag.MakePayloadUnique()->SetMember(kGoodsItem, item);
            bag.MakePayloadUnique()->SetMember(kGoodsQuantity, quantity);
            EXPECT_TRUE(message->value.Append(bag));
        }
        return static_cast<NetMessage*>(message);
    });
}

// Reads the message as IsTestWorldGoodsRequest does and differs only in the word it expects. The
// text is ignored here too, so a true result says nothing about what the text holds.
bool IsTestWorldGoodsUsed(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kGoodsUsedWord;
}

} // namespace testworld
