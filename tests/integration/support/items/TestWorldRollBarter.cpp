/*
 * Builds the client data for the test world's trade windows and answers the requests the test
 * client sends to its server. AddTestWorldRollBarter appends everything to one ClientSetLayout:
 * the keyed id lists, four layouts and the solid pictures they name. The ids written into those
 * lists and onto the take button are the same constants that the notice builders and request
 * checks use later, so both ends of a roll agree on them. AnswerTestWorldRolls then installs the
 * server's message handler, which matches each packed client message against the request checks
 * and sends the matching reply. The layout has to be filled before the client data is built from
 * it.
 */
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/items/TestWorldRollBarter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/serialize/Archive.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryEntryLists.h"
#include "integration/support/gallery/TestWorldGalleryWatchers.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/world/TestWorldEntityInfo.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/prompts/TestWorldTopicNotice.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/character/TestWorldPregameOverlay.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/character/TestWorldProgressBar.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each picture id is used twice: in an element's image action and as the id of the solid surface
// written for it. Both uses have to name the same id, or the element has no surface to show.
constexpr DID kRollPicture = 0x410003E0, kRollChoosePicture = 0x410003E1, kBarterPanelPicture = 0x410003E2;
constexpr DID kRollMainRowPicture = 0x41000420, kRollRowPicture = 0x41000421, kItemSearchPicture = 0x41000A40;
// The roll window's spin properties and the item slot's game UI class.
constexpr PropertyID kRollPeriod = 0x100055D7, kRollPeriodFactor = 0x100055D5, kRollDuration = 0x100055D6;
constexpr std::uint32_t kRollSlotClass = 0x10000081;
constexpr std::uint32_t kRollTitle = 0x10000FD0, kBarterPanelTitle = 0x10000FD1;
constexpr std::uint32_t kRollPlainType = 14, kRollTextType = 16, kRollButtonType = 9, kRollListType = 10;
constexpr PropertyID kRollBarterPageSize = 0x100037C0, kRollChoiceData = 0x10005672;

// Adds an image action to the element rather than setting a single picture, so a second call on
// the same element would leave two actions. The action is allocated here and handed over as a raw
// pointer in the element's list; nothing in this function deletes it.
void RollPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// Turns a finished description into a data file and takes over the caller's reference: the
// description is released here, so a caller must not touch it afterwards. The id passed in has to
// equal the one given to SetDID.
void WriteRollLayout(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, DID id, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = id;
    file.version = dataVersion;
    // The bytes are written before the Release below, which may end the description's life.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // An empty result marks the test as failed but does not stop it; the file is still added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// Writes the roll window and, in the same layout, the two row templates of its strip. The rows are
// top-level elements beside the window, not its children, so that rows can be made from them
// separately.
void AddRollWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = RollWindowFrame;
    using Row = RollRowFrame;
    // Only ids that have no definition yet are added, so another part of the test world may define
    // them first. This comes before the SetFloat calls below, which use these ids, and the type
    // given here has to fit the setter.
    for (PropertyID id : {kRollPeriod, kRollPeriodFactor, kRollDuration})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Float}});
    // Defined as UInt32 because the take button's choice is stored with SetUInt.
    if (MasterProperty::Get()->FindDefinition(kRollChoiceData) == nullptr)
        AddMasterDefinitions(layout, {{kRollChoiceData, PropertyType::UInt32}});
    // The description is made here and given up in WriteRollLayout at the end; all elements have
    // to be added before that call.
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kRollLayout);
    ElementDesc window = Element(F::kWindow, kRollPlainType, F::kLayoutX, F::kLayoutY, F::kWidth, F::kHeight);
    RollPicture(window, kRollPicture);
    window.properties.SetFloat(kRollPeriod, Row::kPeriod);
    window.properties.SetFloat(kRollPeriodFactor, Row::kPeriodFactor);
    window.properties.SetFloat(kRollDuration, Row::kDuration);
    // The title keeps a gap before the take button beside it.
    ElementDesc title = Element(kRollTitle, kRollTextType, 10, 8, F::kTakeX - 10 - F::kTitleGap, 18);
    // The title's width works out as 120 - 10 - 12 = 98, so it runs from 10 to 108 and leaves 12
    // pixels before the take button at 120.
    SetText(title, u"Roll");
    window.AddChild(title);
    ElementDesc take = Element(F::kTake, kRollButtonType, F::kTakeX, F::kTakeY, F::kTakeWidth, F::kTakeHeight);
    SetText(take, u"Take");
    // The value the button carries comes back as the word of the client's report, where
    // IsTestWorldRollChoice compares it with the same constant.
    take.properties.SetUInt(kRollChoiceData, TradeRoleList::kRollChoice);
    window.AddChild(take);
    // The x of 200 - 28 = 172 puts the button 2 pixels after the take button, which ends at 120 +
    // 50 = 170. Widening either one makes them overlap.
    ElementDesc close = Element(F::kClose, kRollButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The list is 180 wide and 140 - 44 = 96 high. The strip of the test roll has five rows of 16
    // pixels, 80 in all, so it fits.
    window.AddChild(Element(F::kRowList, kRollListType, 10, 34, F::kWidth - 20, F::kHeight - 44));
    // The frame starts at the same corner as the row list, 10 and 34, and overlaps the upper 60 of
    // the list's 96 pixels.
    ElementDesc choose = Element(F::kChooseFrame, kRollPlainType, F::kChooseX, F::kChooseY, F::kChooseWidth, F::kChooseHeight);
    RollPicture(choose, kRollChoosePicture);
    window.AddChild(choose);
    desc->AddElement(window);
    // The strip's two rows, each a coloured bar with its item slot at the left.
    for (const auto& [id, picture] : {std::pair{Row::kMainRow, kRollMainRowPicture}, std::pair{Row::kRow, kRollRowPicture}}) {
        // The row's own position is 0, 0, as its place comes from the list it is put into. Its
        // width of 180 equals the list's width.
        ElementDesc row = Element(id, kRollPlainType, 0, 0, Row::kWidth, Row::kHeight);
        RollPicture(row, picture);
        // The slot is a square of the row's height, 16 by 16, set in 2 pixels from the left edge.
        row.AddChild(Element(Row::kSlot, kRollSlotClass, 2, 0, Row::kHeight, Row::kHeight));
        desc->AddElement(row);
    }
    // The description is released in this call; the pictures below need only their ids and
    // colours.
    WriteRollLayout(layout, desc, kRollLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRollPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRollMainRowPicture, Row::kMainColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRollRowPicture, Row::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRollChoosePicture, F::kChooseColour, 32, dataVersion));
}

// Writes the barter panel with its offer list, exchange button and page selector. The lower row is
// computed from the panel's height of 150: button and selector both start at 150 - 22 = 128 and
// end at 146, so changing the height moves them together but not the list above.
void AddBarterPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = BarterPanelFrame;
    // The page size has to be defined before SetInt stores it on the panel; it is Int here to fit
    // that setter.
    if (MasterProperty::Get()->FindDefinition(kRollBarterPageSize) == nullptr)
        AddMasterDefinitions(layout, {{kRollBarterPageSize, PropertyType::Int}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kBarterPanelLayout);
    ElementDesc panel = Element(F::kPanel, kRollPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    RollPicture(panel, kBarterPanelPicture);
    panel.properties.SetInt(kRollBarterPageSize, F::kPageSize);
    ElementDesc title = Element(kBarterPanelTitle, kRollTextType, 10, 8, 120, 18);
    SetText(title, u"Exchange");
    panel.AddChild(title);
    ElementDesc close = Element(F::kClose, kRollButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    // The list covers 34 to 124, which leaves 4 pixels above the exchange button at 128. It has a
    // fixed height of 90, so a lower panel would make the two overlap.
    panel.AddChild(Element(F::kOfferList, kRollListType, 10, 34, F::kWidth - 20, 90));
    ElementDesc exchange = Element(F::kExchange, kRollButtonType, 10, F::kHeight - 22, 100, 18);
    SetText(exchange, u"Exchange");
    panel.AddChild(exchange);
    // The selector takes its element type from PageSelector itself, so the layout follows that
    // class's id. It starts at 116, 6 pixels after the exchange button ends at 110.
    ElementDesc pages = Element(F::kPageSelector, PageSelector::kClassId, F::kPageX, F::kPageY, F::kPageWidth, F::kPageHeight);
    // A child's position counts from its parent, so 0, 0 with the selector's full size makes the
    // label fill it.
    pages.AddChild(Element(F::kPageLabel, kRollTextType, 0, 0, F::kPageWidth, F::kPageHeight));
    panel.AddChild(pages);
    desc->AddElement(panel);
    WriteRollLayout(layout, desc, kBarterPanelLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBarterPanelPicture, F::kColour, 32, dataVersion));
}

// Writes the item search panel, a bar 24 pixels high. It sets no properties of its own, so unlike
// the roll window and the barter panel it needs no definitions first.
void AddItemSearchPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ItemSearchFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kItemSearchLayout);
    ElementDesc panel = Element(F::kPanel, kRollPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    RollPicture(panel, kItemSearchPicture);
    // The field runs from 4 to 172 (200 - 32 = 168 wide), which leaves 4 pixels before the close
    // button at 176.
    panel.AddChild(Element(F::kField, kRollTextType, 4, 4, F::kWidth - 32, F::kHeight - 8));
    ElementDesc close = Element(F::kClose, kRollButtonType, F::kWidth - 24, 2, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    desc->AddElement(panel);
    WriteRollLayout(layout, desc, kItemSearchLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kItemSearchPicture, F::kColour, 32, dataVersion));
}

// Writes the store bar with its two buttons. The bar has no image action, so no surface is written
// for it. The buttons cover 2 to 99 and 102 to 199 of its 200 pixels.
void AddStoreBar(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = StoreBarFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kStoreBarLayout);
    ElementDesc bar = Element(F::kBar, kRollPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    ElementDesc purchase = Element(F::kPurchase, kRollButtonType, 2, 2, 97, 20);
    SetText(purchase, u"Currency");
    bar.AddChild(purchase);
    ElementDesc barter = Element(F::kBarter, kRollButtonType, 102, 2, 97, 20);
    SetText(barter, u"Exchange");
    bar.AddChild(barter);
    desc->AddElement(bar);
    WriteRollLayout(layout, desc, kStoreBarLayout, dataVersion);
}

// The game UI's keyed id lists (object key 0x1000000A): one list, the roles' ids under the
// role list's key, the two roll notices first.
constexpr std::uint32_t kKeyedListsKey = 0x1000000A;
// The controlled list is a plain run of ids in which a role is known by its position alone. If one
// of these arrays were shorter or longer than its count, each id in the sections after it would
// move to another role, so a mismatch stops the build.
static_assert(ControlledRoleList::kNoticeRoles == kControlledRoleCount &&
              std::size(ControlledRoleList::kSkillScripts) == kSkillScriptCount &&
              std::size(ControlledRoleList::kSkillFields) == kSkillInfoFieldCount &&
              std::size(ControlledRoleList::kPickerScripts) == kPickerScriptCount);
constexpr DID kKeyedListsData = 0x220003F0;
// The lists' values are read by their type alone: their id is the test world's own, clear of the
// game's property ids (0x10000F0B is the record list box's layout collection, 0x10000F0C the
// info-block slot's icon child).
constexpr PropertyID kListsProperty = 0x10000F0A, kListElement = 0x7E0C0F0C, kListKey = 0x100005E6,
                     kListValues = 0x10000F09, kListValue = 0x7E0C0F0B;

// Builds the keyed id lists as nested values: an array of structs, each with an enum key and an
// array of UInt32 ids. All the lists go into one property file, so a new list is one more struct
// appended to "lists" before that file is written.
void AddTradeRoleList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The values below are created by property id alone; these entries declare the type that
    // belongs to each id, so they have to be in place first.
    const std::pair<PropertyID, PropertyType> definitions[] = {{kListsProperty, PropertyType::Array},
                                                               {kListElement, PropertyType::Struct},
                                                               {kListKey, PropertyType::Enum},
                                                               {kListValues, PropertyType::Array},
                                                               {kListValue, PropertyType::UInt32}};
    for (const auto& definition : definitions)
        if (MasterProperty::Get()->FindDefinition(definition.first) == nullptr)
            AddMasterDefinitions(layout, {definition});
    PropertyValue values(kListValues);
    std::vector<std::uint32_t> tradeIds{TradeRoleList::kRollNotice, TradeRoleList::kGameRollNotice};
    // Places not filled below keep 0, which stands for a role without an id. They are still
    // written, because leaving them out would shift the roles behind them.
    tradeIds.resize(kTradeNoticeRoleCount + kTradeScriptRoleCount, 0);
    // Gives the place of a script role, counted after the notice roles: a role of value 0 lies
    // directly behind the last notice. The reference return type lets the assignments below write
    // into the vector; the vector must not be resized after this point while such a reference is
    // held.
    const auto script = [&](TradeScriptRole role) -> std::uint32_t& {
        return tradeIds[kTradeNoticeRoleCount + static_cast<std::size_t>(role)];
    };
    script(TradeScriptRole::RollChoice) = TradeRoleList::kRollChoiceScript;
    script(TradeScriptRole::BarterOfferCount) = TradeRoleList::kOfferCountScript;
    script(TradeScriptRole::BarterOfferAt) = TradeRoleList::kOfferAtScript;
    script(TradeScriptRole::BarterReadOffer) = TradeRoleList::kReadOfferScript;
    for (std::uint32_t id : tradeIds) {
        PropertyValue value(kListValue);
        value.SetUInt(id);
        EXPECT_TRUE(values.Append(value));
    }
    PropertyValue key(kListKey);
    key.SetEnum(TradeRoleList::kKey);
    PropertyValue element(kListElement);
    PropertyPayload* payload = element.MakePayloadUnique();
    // On failure this returns from the function at once, so no lists file and no object map entry
    // are added, while the caller goes on with the windows.
    ASSERT_NE(payload, nullptr);
    payload->SetMember(kListKey, key);
    payload->SetMember(kListValues, values);
    PropertyValue lists(kListsProperty);
    EXPECT_TRUE(lists.Append(element));
    // The controlled entity panels' role list: the notice roles, the skill scripts, the skill
    // records' fields.
    using C = ControlledRoleList;
    // One place for each notice role, all 0 at first; a role not assigned below stays 0. The first
    // two places are set by number, the others by their enum value.
    std::vector<std::uint32_t> controlledIds(C::kNoticeRoles, 0);
    controlledIds[0] = C::kOperateStart;
    controlledIds[1] = C::kOperateEnd;
    controlledIds[static_cast<std::size_t>(ControlledRole::SkillRefresh)] = C::kSkillRefresh;
    controlledIds[static_cast<std::size_t>(ControlledRole::LauncherMoved)] = C::kLauncherMoved;
    controlledIds[static_cast<std::size_t>(ControlledRole::LauncherShot)] = C::kLauncherShot;
    controlledIds[static_cast<std::size_t>(ControlledRole::MarkerDone)] = C::kMarkerDone;
    controlledIds[static_cast<std::size_t>(ControlledRole::InfoOpen)] = C::kInfoOpen;
    controlledIds[static_cast<std::size_t>(ControlledRole::PickerRequest)] = C::kPickerRequest;
    controlledIds[static_cast<std::size_t>(ControlledRole::Topic)] = C::kTopic;
    controlledIds[static_cast<std::size_t>(ControlledRole::RequestOpen)] = C::kRequestOpen;
    // The order of these three inserts fixes the positions: scripts start at kNoticeRoles, fields
    // at kNoticeRoles + kSkillScriptCount, and the picker scripts follow the fields.
    controlledIds.insert(controlledIds.end(), std::begin(C::kSkillScripts), std::end(C::kSkillScripts));
    controlledIds.insert(controlledIds.end(), std::begin(C::kSkillFields), std::end(C::kSkillFields));
    controlledIds.insert(controlledIds.end(), std::begin(C::kPickerScripts), std::end(C::kPickerScripts));
    PropertyValue controlledValues(kListValues);
    for (std::uint32_t id : controlledIds) {
        PropertyValue value(kListValue);
        value.SetUInt(id);
        EXPECT_TRUE(controlledValues.Append(value));
    }
    PropertyValue controlledKey(kListKey);
    controlledKey.SetEnum(ControlledRoleList::kKey);
    PropertyValue controlled(kListElement);
    // Key and values belong to the same struct, so the payload got by the second call has to be
    // the one that already holds the key.
    controlled.MakePayloadUnique()->SetMember(kListKey, controlledKey);
    controlled.MakePayloadUnique()->SetMember(kListValues, controlledValues);
    EXPECT_TRUE(lists.Append(controlled));
    // The record catalogue's kinds' layouts.
    PropertyValue kindValues(kListValues);
    for (std::uint32_t id : TestWorldKindLayouts()) {
        PropertyValue value(kListValue);
        value.SetUInt(id);
        EXPECT_TRUE(kindValues.Append(value));
    }
    PropertyValue kindKey(kListKey);
    kindKey.SetEnum(TestWorldKindLayoutListKey());
    PropertyValue kinds(kListElement);
    kinds.MakePayloadUnique()->SetMember(kListKey, kindKey);
    kinds.MakePayloadUnique()->SetMember(kListValues, kindValues);
    EXPECT_TRUE(lists.Append(kinds));
    // The record catalogue's record groups.
    PropertyValue groupValues(kListValues);
    for (std::uint32_t id : TestWorldRecordGroups()) {
        PropertyValue value(kListValue);
        value.SetUInt(id);
        EXPECT_TRUE(groupValues.Append(value));
    }
    PropertyValue groupKey(kListKey);
    groupKey.SetEnum(TestWorldRecordGroupListKey());
    PropertyValue groups(kListElement);
    groups.MakePayloadUnique()->SetMember(kListKey, groupKey);
    groups.MakePayloadUnique()->SetMember(kListValues, groupValues);
    EXPECT_TRUE(lists.Append(groups));
    // The world-property editor's descriptors.
    PropertyValue descriptorValues(kListValues);
    for (DID id : GalleryWorldPropertyDescriptors()) {
        PropertyValue value(kListValue);
        // The descriptors are data ids, stored as plain UInt32 like the entries of the other
        // lists.
        value.SetUInt(id);
        EXPECT_TRUE(descriptorValues.Append(value));
    }
    PropertyValue descriptorKey(kListKey);
    descriptorKey.SetEnum(kWorldPropertyDescriptorListKey);
    PropertyValue descriptors(kListElement);
    descriptors.MakePayloadUnique()->SetMember(kListKey, descriptorKey);
    descriptors.MakePayloadUnique()->SetMember(kListValues, descriptorValues);
    EXPECT_TRUE(lists.Append(descriptors));
    // The character screen's music.
    PropertyValue musicValues(kListValues);
    // A single id still goes into an array, since each list here has the same shape of key and
    // values.
    PropertyValue music(kListValue);
    music.SetUInt(kPregameMusic);
    EXPECT_TRUE(musicValues.Append(music));
    PropertyValue musicKey(kListKey);
    musicKey.SetEnum(kPregameMusicKey);
    PropertyValue musicList(kListElement);
    musicList.MakePayloadUnique()->SetMember(kListKey, musicKey);
    musicList.MakePayloadUnique()->SetMember(kListValues, musicValues);
    EXPECT_TRUE(lists.Append(musicList));
    PropertyCollection source;
    source.Set(lists);
    datfiletest::BuildFile file;
    file.id = kKeyedListsData;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(kKeyedListsData, source);
    layout.gameLogicFiles.push_back(std::move(file));
    // This entry leads from the object key to the data file; without it the file would be in the
    // data but not reachable by that key.
    layout.objectMapEntries.push_back({kKeyedListsKey, kKeyedListsData});
}

} // namespace

// Appends all the files for these windows to the layout. It doesn't look for files already there,
// so a second call on the same layout would append the same ids again.
void AddTestWorldRollBarter(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddTradeRoleList(layout, dataVersion);
    AddRollWindow(layout, dataVersion);
    AddBarterPanel(layout, dataVersion);
    AddItemSearchPanel(layout, dataVersion);
    AddStoreBar(layout, dataVersion);
}

// Packs the roll's arguments through the same SerializeTradeNotice that defines their format, so
// the bytes need no layout of their own here. The role given to it, GameRoll, has to go with the
// kGameRollNotice id that TestWorldRollNotice puts on the message.
std::vector<std::uint8_t> TestWorldRollBlock()
{
    TradeNoticeArguments roll;
    roll.kind = 1;
    roll.roll = TestWorldRoll::kRoll;
    roll.result = {TestWorldRoll::kResult, TestWorldRoll::kResultQuantity, 0};
    // Each candidate has quantity 1, also the fourth, 0x70000012, which is the result's item; the
    // result itself has quantity 5.
    for (std::uint32_t item : TestWorldRoll::kCandidates) roll.candidates.push_back({item, 1, 0});
    MemoryArchive writer;
    writer.InitForWrite();
    // The flag has to be set before the arguments are serialized, as it affects how they are
    // written.
    writer.SetFlags(Archive::kFlagCompact);
    EXPECT_TRUE(SerializeTradeNotice(writer, TradeNoticeRole::GameRoll, roll));
    const BufferSlice written = writer.GetWrittenSlice();
    // The bytes are copied out because the slice refers to the writer's data, and the writer ends
    // with this function.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

NetMessage* TestWorldRollNotice()
{
    auto* message = new EventMessage();
    message->noticeId = TradeRoleList::kGameRollNotice;
    message->arguments = TestWorldRollBlock();
    return message;
}

bool IsTestWorldRollRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    // The word and text are compared only after the message was read; for another type or a failed
    // read the check is false. Both have to match, as the word alone is not taken as a roll
    // request.
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kRollRequestWord &&
           text == RefWString(scripts::kRollCommand);
}

bool IsTestWorldRollChoice(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    // Only the word is compared here; the text is read because the message carries it, and is then
    // ignored.
    return ReadScriptTextMessage(typeId, packed, word, text) && word == TradeRoleList::kRollChoice;
}

// A character request (the alternate play mode's) is granted with the account's character.
constexpr std::uint32_t kTestWorldCharacterRequest = 0xDC;
// Makes a new message for each request, with the id and name the test world uses for its first
// character, and leaves it to the caller to send.
Evt_CharGenSuccess* TestWorldCharacterGranted()
{
    auto* granted = new Evt_CharGenSuccess();
    granted->character.id = kFirstCharacter;
    granted->character.name = RefWString(kPlayerName);
    return granted;
}

// Installs the one handler that serves all the test world's requests, so setting another handler
// on this server afterwards would take these answers away.
void AnswerTestWorldRolls(testsupport::TestWorldServer& server)
{
    // A new session's gallery opens its first page first.
    ResetTestWorldGallery();
    // The checks run in order and the first match decides, so a new check that could also match an
    // earlier request has to stand in the right place. A message that matches none gets no reply.
    // The handler keeps a reference to the server, which therefore has to outlive it.
    server.SetClientMessageHandler([&server](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (IsTestWorldRollRequest(typeId, packed)) server.Send(TestWorldRollNotice());
        else if (IsTestWorldInfoRequest(typeId, packed)) server.Send(TestWorldInfoOpenNotice());
        else if (IsTestWorldPickRequest(typeId, packed)) server.Send(TestWorldPickerRequestNotice());
        else if (IsTestWorldTopicRequest(typeId, packed)) server.Send(TestWorldTopicNotice());
        else if (IsTestWorldRequestRequest(typeId, packed)) server.Send(TestWorldRequestNotice());
        else if (typeId == kTestWorldCharacterRequest) server.Send(TestWorldCharacterGranted());
        else if (IsTestWorldValueRequest(typeId, packed)) StepTestWorldPlayerValues(server);
        else if (IsTestWorldRanksRequest(typeId, packed)) StepTestWorldUsedRanks(server);
        else if (IsTestWorldProgressRequest(typeId, packed)) StepTestWorldProgress(server);
        else if (ForgetsPlayerProperty(typeId, packed)) return;
        else if (IsTestWorldGalleryRequest(typeId, packed)) StepTestWorldGallery(server);
        else if (IsTestWorldTrackedEntryRequest(typeId, packed)) SendTestWorldTrackedEntry(server);
        else if (IsTestWorldEventMemberRequest(typeId, packed)) SendTestWorldEventMember(server);
        else if (IsTestWorldFinderRecordsRequest(typeId, packed))
            SendTestWorldFinderRecords(server);
        else if (IsTestWorldServerMessageRequest(typeId, packed)) SendTestWorldServerMessage(server);
        else if (IsTestWorldNoonRequest(typeId, packed)) SendTestWorldNoon(server);
        else if (IsTestWorldGoodsRequest(typeId, packed)) {
            // A goods request is the one case here with two direct sends: the notice goes first,
            // then the array, both with the first character's id.
            server.Send(TestWorldGoodsNotice(), kFirstCharacter);
            server.Send(TestWorldGoodsArray(), kFirstCharacter);
        }
    });
}

} // namespace testworld
