// The request panels: the flags a single request carries, which rows match a filter mask (all
// three groups), records that are never listed, select-all over the matching rows only, and the
// submit that unchecks filter bits no selected row carries, and the told record that ends a sent
// request.
#include "game/client/ui/requests/mask/MaskRequestPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "core/serialize/Archive.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/requests/mask/MaskFilterPanel.h"
#include "support/script/ScriptStubProbe.h"

namespace mask_request_test {

// Lets the row maker, a lambda without captures, reach the fixture's world. The constructor sets
// it and the destructor clears it, so a row asked for outside a test gets null and not a dangling
// world.
uitest::UIWorld* g_requestPanelWorld = nullptr;

// Wraps fixed text as a string value, for the names the record grouping asks for.
StringInfo RequestPanelLiteral(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

TEST(SingleRequestFlags, theFilterFlagsGainTheRequestBitsAndGroupTwoWithBitOneOrEightHundred)
{
    // 0x1C0 is added in each case, and 0xF0 comes along with 0x1 or 0x800. So 0x800 becomes 0x9F0,
    // 0x1 becomes 0x1F1, 0x2 becomes 0x1C2, and an empty filter still sends 0x1C0.
    const struct {
        std::uint32_t checked, flags;
    } cases[] = {{0x800, 0x800 | 0x1C0 | 0xF0}, {0x1, 0x1 | 0x1C0 | 0xF0}, {0x2, 0x2 | 0x1C0}, {0x0, 0x1C0}};
    for (const auto& c : cases) EXPECT_EQ(SingleRequestPanel::RequestFlags(c.checked), c.flags) << std::hex << c.checked;
}

// Builds one request panel with its choice panel, record list and filter, and stands in for the
// script calls and record names behind them. Records become rows through PopulateRecords or the
// record notice, the filter's mask says which rows match, and Submit works on the rows in state 7.
// The panel pointer is null when the build fails, so tests check it before use.
class MultiRequest : public ::testing::Test {
protected:
    MultiRequest()
    {
        MasterProperty* table = MasterProperty::Get();
        // Added before anything is built, since the descriptions and the rows use these properties
        // by id. A definition that is already in the table is kept.
        for (auto [id, type] : {std::pair{MultiRequestPanel::kRowFlags, PropertyType::Bitfield32},
                                std::pair{MaskFilterPanel::kButtonList, PropertyType::Array},
                                std::pair{MaskFilterPanel::kButtonId, PropertyType::Enum},
                                std::pair{PropertyID{0x70000011}, PropertyType::Struct},
                                std::pair{RecordListGrouping::kRecordIdProperty, PropertyType::UInt32},
                                std::pair{RecordListGrouping::kReasonProperty, PropertyType::Enum},
                                std::pair{RecordListGrouping::kGroupKeyProperty, PropertyType::Enum},
                                std::pair{PropertyID{gameuiprop::kSearchText}, PropertyType::StringInfo},
                                std::pair{PropertyID{gameuiprop::kToggle}, PropertyType::Bool},
                                std::pair{PropertyID{gameuiprop::kDisabled}, PropertyType::Bool}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&kit.World().Manager());
        g_requestPanelWorld = &kit.World();
        // Starts from the default texts and replaces some, so each record falls into the same
        // category and kind and gets the same fixed name.
        RecordGroupingTexts texts = DefaultRecordGroupingTexts();
        texts.categoryNames = [](std::uint32_t) { return std::vector<StringInfo>{RequestPanelLiteral(u"Category")}; };
        texts.subCategoryOf = [](std::uint32_t) { return 1u; };
        texts.subCategoryName = [](std::uint32_t) { return RequestPanelLiteral(u"Kind"); };
        texts.recordName = [](std::uint32_t, StringInfo& out) {
            out = RequestPanelLiteral(u"Record");
            return true;
        };
        texts.makeRow = [](std::uint32_t id) -> UIElement* {
            if (g_requestPanelWorld == nullptr) return nullptr;
            // A record row has type 14 and a label; other rows, the headers, have type 16 and no
            // label. Rows() relies on that difference.
            ElementDesc row = uitest::MakeDesc(id, id == RecordListGrouping::kRecordRow ? 14 : 16, 0, 0, 50, 10);
            uitest::AddStates(row, {7, 11, 18, 19});
            if (id == RecordListGrouping::kRecordRow)
                row.AddChild(uitest::MakeDesc(RecordListGrouping::kRowLabel, 16, 0, 0, 50, 10));
            return g_requestPanelWorld->Build(row);
        };
        // Hands back the texts that were in place, which the destructor restores.
        previous = SetRecordGroupingTexts(texts);
        recorder.duringCall = [this] {
            // A call without an answer gives 1 here, so script questions that a test does not care
            // about come back as yes. A test sets 0 where it wants a refusal.
            const auto it = answers.find(recorder.calledId);
            recorder.results = {InterpValue::Make(it != answers.end() ? it->second : 1u, InterpTag::Int)};
        };

        ElementDesc desc = uitest::MakeDesc(0x7C00, MultiRequestPanel::kClassId, 0, 0, 300, 300);
        desc.AddChild(uitest::MakeDesc(MultiRequestPanel::kChoicePanel, MaskChoicePanel::kClassId, 200, 0, 50, 20));
        desc.AddChild(uitest::MakeDesc(MultiRequestPanel::kRecordList, MultiSelectRecordList::kClassId, 0, 0, 100, 200));
        // Described apart from its siblings because it needs a button list as well as the buttons
        // themselves as children.
        ElementDesc filter = uitest::MakeDesc(MultiRequestPanel::kFilterPanel, MaskFilterPanel::kClassId, 100, 0, 100, 20);
        PropertyValue list(MaskFilterPanel::kButtonList);
        // Two bits of group 1 (0x1 and 0x2) and one each of group 2 (0x10) and group 3 (0x100):
        // enough for a full match and for a miss in group 1 alone.
        for (auto [button, mask] : {std::pair{0x7C11u, 0x1u}, std::pair{0x7C12u, 0x2u}, std::pair{0x7C13u, 0x10u},
                                    std::pair{0x7C14u, 0x100u}}) {
            PropertyValue entry(PropertyID{0x70000011}), k(MaskFilterPanel::kButtonId), v(MaskFilterPanel::kButtonMask);
            k.SetEnum(button);
            v.SetBitfield32(mask);
            entry.MakePayloadUnique()->SetMember(MaskFilterPanel::kButtonId, k);
            entry.MakePayloadUnique()->SetMember(MaskFilterPanel::kButtonMask, v);
            list.Append(entry);
            filter.AddChild(uitest::MakeDesc(button, 9, 0, 0, 10, 10));
        }
        // The list belongs on the filter's description before the build, as nothing hands it to
        // the filter later.
        filter.properties.Set(list);
        desc.AddChild(filter);
        UIElement* made = kit.World().Build(desc);
        panel = made != nullptr ? dynamic_cast<MultiRequestPanel*>(made) : nullptr;
        filterPanel = panel != nullptr ? static_cast<MaskFilterPanel*>(
                                             panel->FindDescendant(MultiRequestPanel::kFilterPanel)->IsA(MaskFilterPanel::kClassId))
                                       : nullptr;
    }
    ~MultiRequest() override
    {
        // The row maker is taken out of use first, then the world pointer it reads is cleared.
        SetRecordGroupingTexts(previous);
        g_requestPanelWorld = nullptr;
    }
    static GameRecord Record(std::uint32_t id, std::uint32_t flags)
    {
        // The other fields keep their defaults, so records made here differ in id and flag word
        // alone.
        GameRecord record;
        record.id = id;
        record.flags = flags;
        return record;
    }
    std::vector<UIElement*> Rows() const
    {
        std::vector<UIElement*> rows;
        // The list also holds header rows. They are left out, so the size of the result is the
        // number of records listed.
        for (std::int32_t i = 0; i < panel->GetRecordList()->GetItemCount(); ++i)
            if (IsLabelledRecordRow(panel->GetRecordList()->GetItem(i))) rows.push_back(panel->GetRecordList()->GetItem(i));
        return rows;
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    RecordGroupingTexts previous{};
    std::map<std::uint32_t, std::uint32_t> answers;
    ScriptCallRecorder recorder;
    MultiRequestPanel* panel = nullptr;
    MaskFilterPanel* filterPanel = nullptr;
};

TEST_F(MultiRequest, aRowMatchesOnlyWhenTheMaskMeetsAllThreeGroups)
{
    ASSERT_NE(panel, nullptr);
    // The row starts without the flags property, and even a mask as wide as 0xFFF must not match
    // it.
    UIElement* row = kit.Plain(0x7C20, 0, 0, 10, 10);
    EXPECT_FALSE(MultiRequestPanel::RowMatchesMask(row, 0xFFF)) << "no flags";
    // 0x111 has one bit in each group, so taking one digit out of the mask empties one group:
    // 0x011 loses 0x100 and 0x101 loses 0x10.
    requestui::SetFlagsProperty(row, MultiRequestPanel::kRowFlags, 0x111);
    EXPECT_TRUE(MultiRequestPanel::RowMatchesMask(row, 0x111));
    EXPECT_FALSE(MultiRequestPanel::RowMatchesMask(row, 0x011)) << "group 3 missing";
    EXPECT_FALSE(MultiRequestPanel::RowMatchesMask(row, 0x101)) << "group 2 missing";
}

TEST_F(MultiRequest, recordsWithoutACategoryBitAreNeverListedAndSelectAllMarksOnlyMatchingRows)
{
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(filterPanel, nullptr);
    // 0x110 & 0x80F is 0, so the third record gets no row. The other two have 0x1 and 0x2 as their
    // category bit.
    panel->PopulateRecords({Record(0x70000001, 0x111), Record(0x70000002, 0x112), Record(0x70000003, 0x110)});
    ASSERT_EQ(Rows().size(), 2u) << "the record without a bit of 0x80F";
    // Set before select-all, which marks rows by this mask. For the second record 0x112 & 0x111 =
    // 0x110: groups 2 and 3 meet, group 1 does not, so the row is passed over.
    filterPanel->ApplyMask(0x111);
    UIMessage all;
    all.type = 53;
    // The message names the select-all button by id alone; the panel built here has no such child.
    all.targetId = MultiRequestPanel::kSelectAll;
    panel->HandleMessage(all);
    std::map<std::uint32_t, StateID> states;
    for (UIElement* row : Rows()) {
        // States are kept by record id, so the check does not depend on where the grouping puts a
        // row.
        DataID id;
        row->GetDataIDProperty(RecordListGrouping::kRecordIdProperty, id);
        states[id.did] = row->GetState();
    }
    EXPECT_EQ(states[0x70000001], 7u);
    EXPECT_NE(states[0x70000002], 7u) << "0x112 has no bit of the checked group 1 (0x1)";
}

TEST_F(MultiRequest, theRecordNoticeListsOnlyRecordsItCarriesAsEligible)
{
    ASSERT_NE(panel, nullptr);
    // Each refused record breaks one condition: the second has no category bit (0x110 & 0x80F =
    // 0), the third has a blocking reason and the fourth is excluded. The fifth is listed although
    // 0x801 has bits of group 1 alone: a category bit is enough to be listed, while matching a
    // filter mask takes all three groups.
    const struct {
        std::uint32_t id, flags, blocking;
        bool excluded;
    } carried[] = {{0x70000001, 0x111, 0, false},
                   {0x70000002, 0x110, 0, false},
                   {0x70000003, 0x111, 5, false},
                   {0x70000004, 0x111, 0, true},
                   {0x70000005, 0x801, 0, false}};
    NoticeRecordList records;
    for (const auto& c : carried) {
        EncounterSelection entry;
        // The entry type names its fields for another use: here encounter carries the record id,
        // count the flag word, option the blocking reason and ready the exclusion.
        entry.encounter = c.id;
        entry.count = c.flags;
        entry.option = c.blocking;
        entry.ready = c.excluded;
        records.elements.push_back(entry);
    }
    // Calls the handler directly, which tests the choice of records apart from decoding and
    // delivery.
    panel->RecvNotice_10000440(nullptr, &records);
    std::vector<std::uint32_t> listed;
    for (UIElement* row : Rows()) {
        DataID id;
        row->GetDataIDProperty(RecordListGrouping::kRecordIdProperty, id);
        listed.push_back(id.did);
        // Starts at 0, so a row that lacks the property fails the check as well.
        std::uint32_t flags = 0;
        requestui::GetFlagsProperty(row, MultiRequestPanel::kRowFlags, flags);
        EXPECT_NE(flags, 0u) << "the row takes the record's flag word";
    }
    // Sorted because the rows may stand in another order than the entries of the notice.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{0x70000001, 0x70000005}))
        << "no category bit, a blocking reason and the exclusion each keep a record out";
}

// The record notice as the server sends it: the decoder fires it on the local player, the
// panel that attached to the player hears it and lists the eligible record.
TEST_F(MultiRequest, theServersRecordNoticeOnThePlayerFillsTheAttachedPanel)
{
    ASSERT_NE(panel, nullptr);
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    // The panel attaches to the local player here, so the player has to be set first; otherwise a
    // notice fired on that entity would not reach the panel.
    panel->UpdateChildren();
    NoticeRecordList records;
    // One eligible record and one without a category bit, so a single row at the end means the
    // block was both decoded and filtered.
    for (auto [id, flags] : {std::pair{0x70000001u, 0x111u}, std::pair{0x70000002u, 0x110u}}) {
        EncounterSelection entry;
        entry.encounter = id;
        entry.count = flags;
        records.elements.push_back(entry);
    }
    MemoryArchive writer;
    writer.InitForWrite();
    // Makes a round trip: the list writes itself into the block and the decoder found by the
    // notice id reads it back, so the two have to agree on the layout.
    records.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    // The bytes are copied out of the writer into a vector that outlives the reader, since the
    // reader is handed a pointer to them.
    const std::vector<std::uint8_t> block(written.GetData(), written.GetData() + written.GetLength());
    NoticeDecoderFactory factory = FindServerNoticeDecoderFactory(0x10000440);
    ASSERT_NE(factory, nullptr);
    // The factory makes a new decoder that the caller has to free, hence the unique_ptr.
    std::unique_ptr<NoticeDecoder> decoder(factory());
    MemoryArchive reader(BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())));
    EXPECT_TRUE(decoder->Decode(AsNoticeEntity(player), reader));
    ASSERT_EQ(Rows().size(), 1u);
    DataID id;
    Rows()[0]->GetDataIDProperty(RecordListGrouping::kRecordIdProperty, id);
    EXPECT_EQ(id.did, 0x70000001u);
    // Cleared before the entity is destroyed, so the local player never points to an entity that
    // is gone.
    entities.SetLocalPlayer(nullptr);
    entities.Destroy(player);
}

TEST(RecordNoticeEntry, carriesEveryFieldTheRecordPanelsRead)
{
    // Each field gets a value of its own, so two fields swapped in the conversion would show. The
    // numbers become pairs of key and value, and the attribute values become lists that are looked
    // up by attribute key.
    EncounterSelection carried;
    carried.encounter = 0x70000009;
    carried.option = 3;
    carried.count = 0x112;
    carried.ready = true;
    carried.numbers.Insert(0x70000001u, 0x10u);
    WordKeyHashSet locked;
    locked.InsertKey(7u);
    carried.attributeValues.Insert(0x70000020u, locked);
    const GameRecord record = GameRecordFromNotice(carried);
    EXPECT_EQ(record.id, 0x70000009u);
    EXPECT_EQ(record.blockingReason, 3u);
    EXPECT_EQ(record.flags, 0x112u);
    // The bool arrives as a number, 1 for true.
    EXPECT_EQ(record.excluded, 1u);
    ASSERT_EQ(record.prerequisites.size(), 1u);
    EXPECT_EQ(record.prerequisites[0], (std::pair<std::uint32_t, std::uint32_t>{0x70000001, 0x10}));
    ASSERT_NE(record.LockedValues(0x70000020), nullptr);
    EXPECT_EQ(*record.LockedValues(0x70000020), std::vector<std::uint32_t>{7});
}

TEST_F(MultiRequest, submittingWithACheckedBitNoSelectedRowCarriesUnchecksIt)
{
    ASSERT_NE(panel, nullptr);
    // The one row carries 0x111 and the filter is set to 0x113, so 0x113 & ~0x111 = 0x2 is the bit
    // with no selected row behind it. Submit returns the bits it took off, and the filter is left
    // with 0x111.
    panel->PopulateRecords({Record(0x70000001, 0x111)});
    filterPanel->ApplyMask(0x113);
    // State 7 is what makes a row selected, so setting it stands in for the clicks.
    for (UIElement* row : Rows()) row->SetState(7);
    EXPECT_EQ(panel->Submit(), 0x2u);
    EXPECT_EQ(filterPanel->GetCheckedMask(), 0x111u);
    // Unchecking a bit does not hold the request back: it still counts as sent.
    EXPECT_TRUE(panel->IsSent());
}

// The scripts tell a player's record (0x10000102, global): the attached panel asks the request
// scripts (0x0C3D0017) about the record's id word, or the game's default word when it has none,
// and only a record they take clears the sent flag. No record asks nothing.
TEST_F(MultiRequest, aToldRecordTheRequestScriptsTakeClearsTheSentFlag)
{
    ASSERT_NE(panel, nullptr);
    constexpr PropertyID kIdWord = 0x92;
    constexpr std::uint32_t kRecordAccepted = 0x0C3D0017;
    // Defined before the records below set the property, and left alone when it is already there.
    if (MasterProperty::Get()->FindDefinition(kIdWord) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kIdWord, PropertyType::UInt32));
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    panel->UpdateChildren();
    const struct {
        bool hasWord;
        std::uint32_t word, answer;
        bool sentAfter;
        const char* what;
    } cases[] = {{true, 0x7000AAAA, 1, false, "a record the scripts take"},
                 {true, 0x7000BBBB, 0, true, "a record the scripts refuse"},
                 {false, 0, 1, false, "a record without an id word goes as the default word"}};
    for (const auto& c : cases) {
        // Set again for each case, because a record accepted in the case before has cleared it.
        panel->SetSent(true);
        answers[kRecordAccepted] = c.answer;
        PlayerPropertyRecord record;
        // The third case leaves the record empty, so the id pushed to the script has to be the
        // default word.
        if (c.hasWord) {
            ASSERT_TRUE(record.SetUInt(kIdWord, c.word));
        }
        // The recorder's count runs on from case to case, so the check is for exactly one more
        // call than before.
        const std::uint32_t calls = recorder.calls;
        ECM_Game43::SendNotice_10000102(&record);
        EXPECT_EQ(panel->IsSent(), c.sentAfter) << c.what;
        ASSERT_EQ(recorder.calls, calls + 1) << c.what;
        EXPECT_EQ(recorder.calledId, kRecordAccepted) << c.what;
        ASSERT_EQ(recorder.pushed.size(), 1u) << c.what;
        EXPECT_EQ(static_cast<std::uint32_t>(recorder.pushed[0].AsInt()),
                  c.hasWord ? c.word : GameDefaults::DefaultDataID())
            << c.what;
    }
    panel->SetSent(true);
    // Taken after the three cases, so an unchanged count shows that the null record led to no
    // script call.
    const std::uint32_t calls = recorder.calls;
    ECM_Game43::SendNotice_10000102(nullptr);
    EXPECT_TRUE(panel->IsSent());
    EXPECT_EQ(recorder.calls, calls) << "no record, no question";
    entities.SetLocalPlayer(nullptr);
    entities.Destroy(player);
}

// The reason table (key 0x10000090) with the sent reason, and the game's joiner (key 0x1000004A),
// while installed.
class RequestStrings final : public StringTableServices {
public:
    // A lookup takes two steps, from a key to a table's DID and from the DID to the table, so each
    // table has a pair of constants.
    static constexpr std::uint32_t kReasonKey = 0x10000090, kReasonDid = 0x23000090;
    static constexpr std::uint32_t kJoinKey = 0x1000004A, kJoinDid = 0x2300004A;
    // The initialiser saves the services in place before the body installs this object, so the
    // destructor can put them back. The tables are filled before the install, so a lookup never
    // meets half-made entries.
    RequestStrings() : m_previous(GetStringTableServices())
    {
        m_reasons.AddEntry(SingleRequestPanel::kSentReason).pieces.PushBack(RefWString(u"Request sent"));
        StringTableEntry& join = m_join.AddEntry(0x06756762);
        // Three pieces surround two variables, so the entry reads as the first value, a space and
        // the second value.
        for (const char16_t* piece : {u"", u" ", u""})
            join.pieces.PushBack(RefWString(piece));
        join.variableHashes.PushBack(0x5425);
        join.variableHashes.PushBack(0x59BF);
        SetStringTableServices(this);
    }
    ~RequestStrings() override { SetStringTableServices(m_previous); }
    StringTable* AcquireStringTable(std::uint32_t did) override
    {
        // Both tables are members, so acquiring hands out a plain pointer and releasing has
        // nothing to do. The pointers are valid as long as this object lives, and another DID
        // gives null.
        return did == kReasonDid ? &m_reasons : did == kJoinDid ? &m_join : nullptr;
    }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t) override
    {
        // A key other than these two has no table and gives kInvalidDID.
        return key == kReasonKey ? kReasonDid : key == kJoinKey ? kJoinDid : kInvalidDID;
    }
    // Each DID is reported as a string table, the one kind of data served here.
    std::uint32_t GetTypeOfDID(std::uint32_t) override { return kStringTableDataType; }
    // Enum texts and a grammar are not offered, so the texts in this test come from the two
    // tables.
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    StringTable m_reasons, m_join;
    StringTableServices* m_previous;
};

// A single request sent from its button disables the button with the sent reason alone (the
// reason joined to no older one is still a reason), and the told record the request scripts take
// enables it again.
TEST_F(MultiRequest, aSentSingleRequestDisablesItsButtonUntilTheScriptsTakeAToldRecord)
{
    // In place before the panel is built and until the test ends, so the reason and the joiner can
    // be found whenever the tooltip is made.
    RequestStrings strings;
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    // A second panel next to the fixture's own, under its own id and with the request button that
    // the fixture's panel lacks.
    ElementDesc desc = uitest::MakeDesc(0x7D00, SingleRequestPanel::kClassId, 0, 0, 300, 300);
    desc.AddChild(uitest::MakeDesc(SingleRequestPanel::kChoicePanel, MaskChoicePanel::kClassId, 200, 0, 50, 20));
    desc.AddChild(uitest::MakeDesc(SingleRequestPanel::kFilterPanel, MaskFilterPanel::kClassId, 100, 0, 100, 20));
    desc.AddChild(uitest::MakeDesc(SingleRequestPanel::kRequestButton, 9, 0, 0, 100, 20));
    UIElement* made = kit.World().Build(desc);
    auto* single = made != nullptr ? dynamic_cast<SingleRequestPanel*>(made) : nullptr;
    ASSERT_NE(single, nullptr);
    UIElement* button = single->FindDescendant(SingleRequestPanel::kRequestButton);
    ASSERT_NE(button, nullptr);
    answers[0x0C3D000D] = 1;
    // Gives the starting point: the button is enabled before the press, so the later change is due
    // to the sent request.
    single->UpdateButtonState();
    EXPECT_FALSE(IsElementDisabled(button)) << "nothing sent, no reason";
    UIMessage press;
    press.type = SingleRequestPanel::kClickedMessage;
    press.target = button;
    press.targetId = SingleRequestPanel::kRequestButton;
    single->HandleMessage(press);
    ASSERT_TRUE(single->IsSent());
    EXPECT_TRUE(IsElementDisabled(button)) << "sent: the sent reason disables the button";
    // The joiner puts a space between its two values, yet with no older reason the tooltip has to
    // be the sent reason alone, with no space before or after it.
    EXPECT_EQ(button->GetTooltipText().GetText(false), RefWString(u"Request sent"));
    // An empty record is enough, since the scripts' answer of 1 is what ends the request.
    PlayerPropertyRecord record;
    answers[0x0C3D0017] = 1;
    ECM_Game43::SendNotice_10000102(&record);
    EXPECT_FALSE(single->IsSent());
    EXPECT_FALSE(IsElementDisabled(button)) << "the told record ends the request";
    entities.SetLocalPlayer(nullptr);
    entities.Destroy(player);
}

} // namespace mask_request_test
