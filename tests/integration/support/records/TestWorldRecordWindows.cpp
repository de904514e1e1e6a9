/*
 * Builds the scoreboard's window and row layouts for the test client's data files, and queues the
 * two server notices that bring the board up and fill its rows. The layout half serializes element
 * descriptions into local files and adds a solid surface for each picture. The notice half packs
 * filled records to bytes and wraps them in event messages for the test server. Both halves write
 * typed property values, so each makes sure of its definitions in the master property table first.
 * The score column's key joins them: the table's one column and the change list's values must name
 * the same key.
 */
#include "integration/support/records/TestWorldRecordWindows.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/stats/StatTableRow.h"
#include "game/client/ui/blocks/stats/StatTableValueText.h"
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

using BoardTable = UIElement_StatTable;
using Board = ScoreboardFrame;

constexpr std::uint32_t kBoardPanelType = 14, kBoardTextType = 16, kBoardButtonType = 9;
// The scoreboard's children its panel uses.
constexpr UIElementID kBoardRoot = 0x10002EF0, kBoardTable = 0x100032E4, kBoardIndicator = 0x10002EF4, kBoardCountdown = 0x10002F02,
                      kBoardClose = 0x10002EF5, kBoardAction = 0x10002EF8;
constexpr std::uint32_t kBoardCountdownClass = 0x100000AC;
// The rows' layout: the row, the header's cell and a data row's cell.
constexpr UIElementID kBoardRow = 0x10001AF0, kBoardHeaderCell = 0x10001AF1, kBoardCell = 0x10001AF2;
// The column list's entries.
constexpr PropertyID kBoardColumnEntry = 0x10004F60;
// The notices the server raises on the player: the match state and the change list.
constexpr std::uint32_t kMatchStateNotice = 0x10000441, kMatchChangesNotice = 0x1000045F;

SetImageAction* BoardPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

// Adds the definition only where the installed table has none for the id, so a property the world
// already defined keeps its type. A table must be installed, since the lookup goes straight
// through it.
void BoardDefine(clcachetest::ClientSetLayout& layout, PropertyID id, PropertyType type)
{
    if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

void BoardWriteLayout(clcachetest::ClientSetLayout& layout, DID did, std::initializer_list<const ElementDesc*> elements,
                 std::uint32_t dataVersion)
{
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(did);
    for (const ElementDesc* element : elements) desc->AddElement(*element);
    datfiletest::BuildFile file;
    file.id = did;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The bytes are in the file entry by now, so the description is no longer needed.
    desc->Release();
    // A failed expectation marks the test but does not stop it: the file is still appended, even
    // when empty.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// The flag has to agree with the type the property is defined with: true for the two cell ids
// (Enum), false for the row layout and the column key (UInt32).
PropertyValue BoardMember(PropertyID id, std::uint32_t value, bool asEnum)
{
    PropertyValue member(id);
    if (asEnum)
        member.SetEnum(value);
    else
        member.SetUInt(value);
    return member;
}

// The notice's argument block as the client reads it (the compact form).
template <class Record> std::vector<std::uint8_t> NoticeBlock(Record& record)
{
    MemoryArchive writer;
    writer.InitForWrite();
    // The flag goes on before Serialize, since the record is written in the form the archive is
    // set to at that moment.
    writer.SetFlags(Archive::kFlagCompact);
    record.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // Copies the bytes out, so the block does not depend on the local writer.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

EventMessage* ServerNotice(std::uint32_t noticeId, std::vector<std::uint8_t> block)
{
    auto* message = new EventMessage();
    message->noticeId = noticeId;
    message->arguments = std::move(block);
    return message;
}

} // namespace

void AddTestWorldScoreboard(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The types mirror how the column list is nested: kColumns is an array of kBoardColumnEntry
    // structs, whose members are the header cell, the data cell and the column key. The last
    // property is no part of the layout; it types the scores in the change list.
    for (const auto& [id, type] : {std::pair{BoardTable::kRowLayout, PropertyType::UInt32},
                                   std::pair{BoardTable::kRowElement, PropertyType::Enum},
                                   std::pair{BoardTable::kColumns, PropertyType::Array},
                                   std::pair{kBoardColumnEntry, PropertyType::Struct},
                                   std::pair{BoardTable::kHeaderCell, PropertyType::Enum},
                                   std::pair{BoardTable::kCell, PropertyType::Enum},
                                   std::pair{BoardTable::kColumnKey, PropertyType::UInt32},
                                   std::pair{BoardTable::kWidth, PropertyType::Int},
                                   std::pair{BattleStatData::kIntStat, PropertyType::Int}})
        BoardDefine(layout, id, type);

    ElementDesc root = Element(kBoardRoot, kBoardPanelType, Board::kX, Board::kY, Board::kWidth, Board::kHeight);
    root.actions.push_back(BoardPicture(Board::kPicture));
    ElementDesc title = Element(0x10001AF3, kBoardTextType, 60, 10, 200, 20);
    SetText(title, u"Scoreboard");
    root.AddChild(title);
    ElementDesc table = Element(kBoardTable, BoardTable::kClassId, Board::kTableX, Board::kTableY, Board::kTableWidth, Board::kTableHeight);
    // The table finds its rows by id: this names the second layout written below, and the next
    // property the row element within it. Changing either id here means changing it there too.
    table.properties.Set(BoardMember(BoardTable::kRowLayout, Board::kRowsLayout, false));
    table.properties.SetEnum(BoardTable::kRowElement, kBoardRow);
    // The data rows stand under the header row: it starts open, so they show below it.
    table.properties.SetBool(treeprop::kStartExpanded, true);
    PropertyValue column(kBoardColumnEntry);
    PropertyPayload* payload = column.MakePayloadUnique();
    EXPECT_NE(payload, nullptr);
    // The expectation above does not end the function, so a null payload has to be skipped here.
    if (payload != nullptr) {
        payload->SetMember(BoardTable::kHeaderCell, BoardMember(BoardTable::kHeaderCell, kBoardHeaderCell, true));
        payload->SetMember(BoardTable::kCell, BoardMember(BoardTable::kCell, kBoardCell, true));
        payload->SetMember(BoardTable::kColumnKey, BoardMember(BoardTable::kColumnKey, Board::kScoreColumn, false));
    }
    PropertyValue columns(BoardTable::kColumns);
    // The column's members are all set before it goes into the list, so the entry is complete
    // however the list stores it.
    EXPECT_TRUE(columns.Append(column));
    table.properties.Set(columns);
    root.AddChild(table);
    root.AddChild(Element(kBoardIndicator, kBoardTextType, 10, 10, 40, 20));
    root.AddChild(Element(kBoardCountdown, kBoardCountdownClass, 270, 10, 60, 20));
    // The top strip is laid out by hand within the 400 wide window: the countdown spans 270 to
    // 330, the action button 340 to 360 and this one 372 to 392, so none overlap.
    ElementDesc close = Element(kBoardClose, kBoardButtonType, Board::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    root.AddChild(Element(kBoardAction, kBoardButtonType, Board::kWidth - 60, 8, 20, 20));
    BoardWriteLayout(layout, Board::kLayout, {&root}, dataVersion);

    // Rows are 24 high and the table 160, so six fit (144); the header and the two data rows take
    // 72.
    ElementDesc row = Element(kBoardRow, StatTableRow::kClassId, 0, 0, Board::kTableWidth, Board::kRowHeight);
    row.actions.push_back(BoardPicture(Board::kRowPicture));
    ElementDesc header = Element(kBoardHeaderCell, StatTableValueText::kClassId, 0, 0, 160, Board::kRowHeight);
    header.actions.push_back(BoardPicture(Board::kHeaderPicture));
    // The data cell gets no picture, unlike the header cell, which leaves the row's own colour to
    // mark a data row.
    ElementDesc cell = Element(kBoardCell, StatTableValueText::kClassId, 0, 0, 160, Board::kRowHeight);
    // The three elements stand side by side at the top of the layout; the cells are not children
    // of the row, and the column entry names them by id.
    BoardWriteLayout(layout, Board::kRowsLayout, {&row, &header, &cell}, dataVersion);
    for (const auto& [picture, colour] : {std::pair{Board::kPicture, Board::kColour}, std::pair{Board::kRowPicture, Board::kRowColour},
                                          std::pair{Board::kHeaderPicture, Board::kHeaderColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 32, dataVersion));
}

void QueueTestWorldMatchState(testsupport::TestWorldServer& server)
{
    GameRecord3346 state;
    state.word1 = Board::kResultState;
    state.word2 = 0;
    server.SendAfterEntry(ServerNotice(kMatchStateNotice, NoticeBlock(state)), kFirstCharacter, kMatchStateAfter, true);
    // The hold uses the same time as the match state's send above, which ties the cue to that
    // notice; the two times must change together.
    server.HoldForCue(kMatchStateAfter, testsupport::TestWorldServer::EarlyCue::kBringsTheMomentForward);

    // The change list's values are typed by the statistics' property: the packing needs its
    // definition.
    MasterProperty* installed = MasterProperty::Get();
    // Keeps apart the table found and the table used: with none installed, a temporary one stands
    // in while the list is packed. A table already there is used as it is and keeps the definition
    // added below.
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    if (table->FindDefinition(BattleStatData::kIntStat) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(BattleStatData::kIntStat, PropertyType::Int));
    BattleStatUpdateBlob changes;
    // One entry for each row, keyed by the object it stands for: the player with 12 and the walker
    // with 7, both under the score column's key.
    for (const auto& [row, score] : {std::pair{kFirstCharacter, Board::kPlayerScore}, std::pair{world::kWalker, Board::kWalkerScore}}) {
        BattleStatData values;
        EXPECT_TRUE(values.CombineInt(Board::kScoreColumn, 1, score));
        EXPECT_TRUE(changes.Add(row, values));
    }
    // Packing comes before the temporary table is taken down, because the values need their
    // definition while they are written. Afterwards the block is plain bytes and can wait in the
    // queue.
    std::vector<std::uint8_t> block = NoticeBlock(changes);
    // Only a table made by this call is removed, so the global is left empty again if it was empty
    // before.
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
    // Due at 1500 + 200 = 1700 ms, after the match state, so that the board is called up before
    // its rows arrive.
    server.SendAfterEntry(ServerNotice(kMatchChangesNotice, std::move(block)), kFirstCharacter,
                          kMatchStateAfter + std::chrono::milliseconds(200), true);
}

} // namespace testworld
