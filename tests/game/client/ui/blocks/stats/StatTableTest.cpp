/*
 * Checks a stat table from its layout description to the text in its cells. The fixture registers
 * properties and row templates, Build turns a description into a table, and ReadySource makes a
 * populated source to attach. Attaching builds the header from the source's records; data rows
 * appear only when that source sends a change notice, which makes the table read the named values
 * back. Table and test share the source by reference count, so tests detach the table and release
 * their own reference, and a deletion counter shows when the last one went.
 */
#include <map>
#include <optional>
#include <thread>

#include "StatViewsFixture.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "game/client/ui/blocks/stats/StatTableRow.h"
#include "game/client/ui/blocks/stats/StatTableValueText.h"
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"

namespace statviews_test {

// A source over a map of values; counts its deletions.
class MapSource final : public StatTableSource {
public:
    // A new source starts with one reference, which belongs to whoever called new. The counter is
    // optional, and it must outlive the source because the destructor writes to it.
    explicit MapSource(int* deleted = nullptr) : m_deleted(deleted) {}
    void Populate() override { SetReady(true); }
    bool GetValue(std::uint64_t row, std::uint32_t column, PropertyValue& out) override
    {
        // Counts before the lookup, so misses are counted too. A test that expects zero reads
        // thereby proves that the table did not even ask.
        ++reads;
        const auto found = values.find({row, column});
        if (found == values.end()) return false;
        out = found->second;
        return true;
    }
    std::map<std::pair<std::uint64_t, std::uint32_t>, PropertyValue> values;
    int reads = 0;

private:
    // Private, so a source can be neither deleted directly nor put on the stack; it has to end
    // through Release.
    ~MapSource() override
    {
        if (m_deleted != nullptr) ++*m_deleted;
    }
    int* m_deleted;
};

// Fixture with two usable columns, A and B. Only A's record is stored with a title, which lets one
// table show both a filled and an empty header cell.
class StatTableTest : public StatViews {
protected:
    static constexpr DID kRowLayout = 0x21000720;
    static constexpr UIElementID kRow = 0x7F10, kHeaderA = 0x7F11, kCellA = 0x7F12, kHeaderB = 0x7F13, kCellB = 0x7F14,
                                 kPlainRow = 0x7F15;
    static constexpr PropertyID kIntValue = 0x7F000001, kFloatValue = 0x7F000002, kTextValue = 0x7F000003,
                                kBoolValue = 0x7F000004, kColumnBag = 0x7F000010;

    void SetUp() override
    {
        StatViews::SetUp();
        Define({{UIElement_StatTable::kRowLayout, PropertyType::UInt32},
                {UIElement_StatTable::kRowElement, PropertyType::Enum},
                {UIElement_StatTable::kColumns, PropertyType::Array},
                {UIElement_StatTable::kHeaderCell, PropertyType::Enum},
                {UIElement_StatTable::kCell, PropertyType::Enum},
                {UIElement_StatTable::kColumnKey, PropertyType::UInt32},
                {UIElement_StatTable::kWidth, PropertyType::Int},
                {UIElement_StatTable::kColumnTitle, PropertyType::StringInfo},
                {kIntValue, PropertyType::Int},
                {kFloatValue, PropertyType::Float},
                {kTextValue, PropertyType::StringInfo},
                {kBoolValue, PropertyType::Bool},
                {kColumnBag, PropertyType::Struct}});
        // One layout holds the templates for rows and cells. kPlainRow has the same size as kRow
        // but another class, for the case where the row element cannot be used as a table row.
        LayoutDesc* rows = layouts.Add(kRowLayout);
        rows->AddElement(MakeDesc(kRow, StatTableRow::kClassId, 0, 0, 300, 20));
        rows->AddElement(MakeDesc(kPlainRow, 14, 0, 0, 300, 20));
        // The cell templates are 60 wide, the width a cell keeps when its column gives no positive
        // one.
        for (const UIElementID id : {kHeaderA, kCellA, kHeaderB, kCellB})
            rows->AddElement(MakeDesc(id, StatTableValueText::kClassId, 0, 0, 60, 18));
        keyA = DataTypeRegistry::GetBaseDID(50) + 0x300;
        keyB = keyA + 1;
        PropertyCollection record;
        StringInfo title;
        title.SetLiteral(RefWString(u"Health"), false);
        record.Set(Value(UIElement_StatTable::kColumnTitle, &PropertyValue::SetStringInfo, title));
        // Nothing is stored under keyB, so its header cell has no title to show.
        entities.PutDataObject(keyA, record);
    }
    PropertyValue Column(UIElementID header, UIElementID cell, std::uint32_t key, std::optional<std::int32_t> width)
    {
        PropertyValue bag = Bag(kColumnBag, {Value(UIElement_StatTable::kHeaderCell, &PropertyValue::SetEnum, header),
                                            Value(UIElement_StatTable::kCell, &PropertyValue::SetEnum, cell),
                                            Value(UIElement_StatTable::kColumnKey, &PropertyValue::SetUInt, key)});
        // Without a width the property is left out altogether, which is not the same input as a
        // width of 0.
        if (width) bag.MakePayloadUnique()->SetMember(UIElement_StatTable::kWidth, Value(UIElement_StatTable::kWidth, &PropertyValue::SetInt, *width));
        return bag;
    }
    // Describes three columns, of which the last has a header and a key but no cell id. The result
    // is null if the built element is not a stat table, so callers assert on it first.
    UIElement_StatTable* Build(UIElementID rowId = kRow, std::optional<std::int32_t> widthB = 40)
    {
        ElementDesc desc = MakeDesc(0x7F00, UIElement_StatTable::kClassId, 0, 0, 300, 200);
        desc.properties.Insert(UIElement_StatTable::kRowLayout, Value(UIElement_StatTable::kRowLayout, &PropertyValue::SetUInt, kRowLayout));
        desc.properties.Insert(UIElement_StatTable::kRowElement, Value(UIElement_StatTable::kRowElement, &PropertyValue::SetEnum, rowId));
        desc.properties.Insert(UIElement_StatTable::kColumns,
                               Array(UIElement_StatTable::kColumns,
                                     {Column(kHeaderA, kCellA, keyA, std::nullopt), Column(kHeaderB, kCellB, keyB, widthB),
                                      // no cell id: skipped
                                      Bag(kColumnBag, {Value(UIElement_StatTable::kHeaderCell, &PropertyValue::SetEnum, kHeaderA),
                                                       Value(UIElement_StatTable::kColumnKey, &PropertyValue::SetUInt, keyA)})}));
        return dynamic_cast<UIElement_StatTable*>(world.Build(desc));
    }
    // The caller owns the returned reference and must release it. With withB false the source
    // lacks the record for keyB, although the table's layout still has that column.
    MapSource* ReadySource(bool withB = true)
    {
        auto* source = new MapSource(&deleted);
        source->AddRecord(StatTableRecord(keyA));
        if (withB) source->AddRecord(StatTableRecord(keyB));
        source->Populate();
        return source;
    }
    // Returns the marker text when the row or cell is missing, so that a test for an empty cell
    // fails instead of passing on a cell that was never built.
    static RefWString CellText(StatTableRow* row, std::int32_t index)
    {
        auto* cell = row != nullptr ? dynamic_cast<StatTableValueText*>(row->GetItem(index)) : nullptr;
        return cell != nullptr ? cell->GetText() : RefWString(u"<none>");
    }
    DID keyA = 0, keyB = 0;
    // Adds up over all sources that one test makes through this fixture, so the expected numbers
    // grow in the order of destruction.
    int deleted = 0;
};

TEST_F(StatTableTest, columnsComeFromTheLayoutAndOnlyComplete)
{
    UIElement_StatTable* table = Build();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumns().size(), 2u) << "a column without a cell id is skipped";
    EXPECT_EQ(table->GetColumns()[0].index, 0);
    // -1 stands for a column whose description has no width property.
    EXPECT_EQ(table->GetColumns()[0].width, -1);
    EXPECT_EQ(table->GetColumns()[1].index, 1);
    EXPECT_EQ(table->GetColumns()[1].width, 40);
}

TEST_F(StatTableTest, aSourceNotReadyIsRefusedAndTheSameSourceTwiceRebuildsNothing)
{
    UIElement_StatTable* table = Build();
    ASSERT_NE(table, nullptr);
    // Populate is not called here, so the source is not ready. The refused attach must take no
    // reference, which is why the single Release below already brings the count to 0.
    auto* unready = new MapSource(&deleted);
    EXPECT_FALSE(table->SetSource(unready));
    EXPECT_EQ(table->GetSource(), nullptr);
    EXPECT_EQ(table->GetItemCount(), 0);
    EXPECT_EQ(unready->Release(), 0);
    EXPECT_EQ(deleted, 1);

    MapSource* source = ReadySource();
    ASSERT_TRUE(table->SetSource(source));
    EXPECT_EQ(source->GetRefCount(), 2) << "the table holds one reference";
    StatTableRow* header = table->GetHeaderRow();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(CellText(header, 0), RefWString(u"Health"));
    EXPECT_TRUE(CellText(header, 1).IsEmpty()) << "a record without a title leaves the header cell empty";
    // Attaching the same source again succeeds but must add no second reference and keep the same
    // header object; otherwise the count would be 3.
    EXPECT_TRUE(table->SetSource(source));
    EXPECT_EQ(table->GetHeaderRow(), header);
    EXPECT_EQ(source->GetRefCount(), 2);

    // Another source clears everything first, the header too.
    MapSource* other = ReadySource();
    ASSERT_TRUE(table->SetSource(other));
    EXPECT_NE(table->GetHeaderRow(), header);
    // The table gave up its reference when the other source came in, so the test held the last
    // one. The counter reaches 2: the unready source and this one.
    EXPECT_EQ(source->Release(), 0);
    EXPECT_EQ(deleted, 2);
    // One reference remains, the table's, so detaching below is what destroys this source.
    EXPECT_EQ(other->Release(), 1);
    ASSERT_TRUE(table->SetSource(nullptr));
    EXPECT_EQ(deleted, 3) << "the table held the last reference";
    EXPECT_EQ(table->GetItemCount(), 0);
}

TEST_F(StatTableTest, aNoticeUpdatesExactlyTheNamedCellsOfLazilyCreatedRows)
{
    UIElement_StatTable* table = Build();
    ASSERT_NE(table, nullptr);
    MapSource* source = ReadySource();
    ASSERT_TRUE(table->SetSource(source));
    EXPECT_EQ(table->GetRowCount(), 0u) << "an attached source shows only its header";
    // Storing values in the source does not touch the table; the values wait there until a notice
    // names their row and column.
    source->values[{7, keyA}] = Value(kIntValue, &PropertyValue::SetInt, 1234);
    source->values[{7, keyB}] = Value(kFloatValue, &PropertyValue::SetFloat, 2.25f);
    source->values[{8, keyB}] = Value(kBoolValue, &PropertyValue::SetBool, true);

    // Covers three cases in one notice: row 7 names only column B though A has a value too, the
    // invalid key must be passed over, and row 8 names a known column and an unknown one, 0x99.
    ASSERT_TRUE(source->SendChanges({{7, {keyB}}, {kInvalidInstanceID, {keyA}}, {8, {keyB, 0x99}}}));
    EXPECT_EQ(table->GetRowCount(), 2u) << "the invalid key makes no row";
    StatTableRow* row7 = table->FindRow(7);
    ASSERT_NE(row7, nullptr);
    EXPECT_EQ(row7->GetRowKey(), 7u);
    EXPECT_EQ(row7->GetParent(), table);
    EXPECT_EQ(table->FindNode(row7)->parent->element, table->GetHeaderRow()) << "data rows stand under the header";
    EXPECT_TRUE(CellText(row7, 0).IsEmpty()) << "only the named column is filled";
    EXPECT_EQ(CellText(row7, 1).Length(), 3u) << "2.25 shows with one decimal";
    // Only the length and the first digit are checked, so the test does not fix how the tie in
    // 2.25 is rounded.
    EXPECT_EQ(CellText(row7, 1).CStr()[0], u'2');
    EXPECT_TRUE(CellText(table->FindRow(8), 1).IsEmpty()) << "a bool value is refused";

    // The same key again updates the existing row.
    ASSERT_TRUE(source->SendChanges({{7, {keyA}}}));
    // The count stays at 2 and the row pointer stays the same, so a repeated key must find the
    // existing row and not add another.
    EXPECT_EQ(table->GetRowCount(), 2u);
    EXPECT_EQ(table->FindRow(7), row7);
    EXPECT_EQ(CellText(row7, 0), RefWString(u"1234")) << "integers get no grouping";
    table->SetSource(nullptr);
    source->Release();
}

TEST_F(StatTableTest, anotherSerialAndUnknownColumnsChangeNothing)
{
    UIElement_StatTable* table = Build();
    ASSERT_NE(table, nullptr);
    MapSource* source = ReadySource(false);
    // Both sources offer the same key A, so only their serials tell the table whose notice it is.
    MapSource* stranger = ReadySource();
    ASSERT_TRUE(table->SetSource(source));
    EXPECT_EQ(table->ColumnIndexOf(keyB), -1) << "a column whose record the source lacks";
    stranger->values[{5, keyA}] = Value(kIntValue, &PropertyValue::SetInt, 1);
    ASSERT_TRUE(stranger->SendChanges({{5, {keyA}}}));
    EXPECT_EQ(table->GetRowCount(), 0u);
    // No read shows that the foreign notice was dropped before its values were looked at.
    EXPECT_EQ(stranger->reads, 0);
    source->values[{5, keyB}] = Value(kIntValue, &PropertyValue::SetInt, 9);
    ASSERT_TRUE(source->SendChanges({{5, {keyB}}}));
    // The row is still created, with an empty cell in column B. The unresolved column stops only
    // the value, and no read is made for it.
    ASSERT_NE(table->FindRow(5), nullptr);
    EXPECT_TRUE(CellText(table->FindRow(5), 1).IsEmpty()) << "its cells never receive values";
    EXPECT_EQ(source->reads, 0);
    table->SetSource(nullptr);
    source->Release();
    stranger->Release();
}

TEST_F(StatTableTest, cellWidthsFollowTheColumnOnlyWhenPositive)
{
    // Pairs of configured and resulting width: 40 replaces the template's 60, while 0, an absent
    // width and -3 all leave it at 60.
    for (const auto& [width, expected] : std::initializer_list<std::pair<std::optional<std::int32_t>, std::int32_t>>{
             {40, 40}, {0, 60}, {std::nullopt, 60}, {-3, 60}}) {
        UIElement_StatTable* table = Build(kRow, width);
        ASSERT_NE(table, nullptr);
        MapSource* source = ReadySource();
        ASSERT_TRUE(table->SetSource(source));
        EXPECT_EQ(table->GetHeaderRow()->GetItem(1)->GetWidth(), expected);
        EXPECT_EQ(table->GetHeaderRow()->GetItem(0)->GetWidth(), 60);
        table->SetSource(nullptr);
        source->Release();
        table->DestroyLater();
        // Update carries out the deferred destruction, so the next pass does not build its table
        // beside the old one.
        world.Manager().Update();
    }
}

TEST_F(StatTableTest, aRowElementOfAnotherClassIsDestroyedAndTheEntrySkipped)
{
    UIElement_StatTable* table = Build(kPlainRow);
    ASSERT_NE(table, nullptr);
    MapSource* source = ReadySource();
    ASSERT_TRUE(table->SetSource(source));
    // Attaching succeeds even so. The element of the wrong class must not stay behind, which the
    // item count of 0 confirms after both the header and the data row were tried.
    EXPECT_EQ(table->GetHeaderRow(), nullptr);
    ASSERT_TRUE(source->SendChanges({{3, {keyA}}}));
    EXPECT_EQ(table->GetRowCount(), 0u);
    EXPECT_EQ(table->GetItemCount(), 0);
    table->SetSource(nullptr);
    source->Release();
}

TEST_F(StatTableTest, theReferenceCountReachesZeroExactlyOnceAcrossThreads)
{
    MapSource* source = ReadySource();
    constexpr int kThreads = 4, kEach = 2000;
    // Brings the count to 8001: the reference from creation plus 4 times 2000. The threads release
    // exactly 8000, so one must be left for the main thread.
    for (int i = 0; i < kThreads * kEach; ++i)
        source->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([source] {
            for (int i = 0; i < kEach; ++i)
                source->Release();
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins, because the counter is a plain int. A lost or doubled decrement
    // would show here or in the final Release.
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(source->Release(), 0);
    EXPECT_EQ(deleted, 1);
}

TEST(StatTableSourceTest, everySourceHasItsOwnSerialAndARecordKeyOnce)
{
    class Empty final : public StatTableSource {
    public:
        void Populate() override {}
        bool GetValue(std::uint64_t, std::uint32_t, PropertyValue&) override { return false; }
    };
    auto* first = new Empty;
    auto* second = new Empty;
    // Holds only if no other source is made between the two, since serials are handed out in order
    // of creation.
    EXPECT_EQ(second->GetSerial(), first->GetSerial() + 1);
    EXPECT_FALSE(first->IsReady());
    EXPECT_TRUE(first->AddRecord(StatTableRecord(5)));
    // The second record with key 5 is refused and the first stays findable.
    EXPECT_FALSE(first->AddRecord(StatTableRecord(5)));
    EXPECT_NE(first->FindRecord(5), nullptr);
    first->Release();
    second->Release();
}

} // namespace statviews_test
