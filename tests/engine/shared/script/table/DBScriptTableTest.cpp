/*
 * Tests stored script tables, which map script ids to trees of nodes, include other tables and
 * hold properties and word lists per script, and merged tables, which join several stored ones
 * with own scripts set at run time. The helpers lay out a table's bytes by hand; Put places them
 * in the test store, from which GetDBObjectAs loads a table with its includes resolved, while
 * ReadTable only parses. Tables and records are reference counted, so a test releases those it
 * creates or is given.
 */
#include "engine/shared/script/table/DBScriptTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

using DBScriptTableBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kCollectionNode = 2;

// Appends v with its lowest byte first: 0x01020304 becomes 04 03 02 01.
void U32DBScript(DBScriptTableBytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A collection node with one plain port of kind 1 holding `children` leaf collection nodes.
void TreeDBScript(DBScriptTableBytes& out, std::uint32_t children)
{
    out.push_back(kCollectionNode);
    U32DBScript(out, children == 0 ? 0 : 1);
    if (children != 0) {
        out.push_back(1); // port kind; a plain port has no fields of its own
        out.push_back(static_cast<std::uint8_t>(children));
        for (std::uint32_t i = 0; i < children; ++i)
            TreeDBScript(out, 0);
    }
    U32DBScript(out, 0); // no target ports
}

// A stored table: its id, root kinds, includes, scripts {id: one root with `children`}.
DBScriptTableBytes Table(DID did, std::uint32_t kinds, const std::vector<DID>& includes, const std::vector<std::uint32_t>& scripts,
            std::uint32_t children = 1)
{
    DBScriptTableBytes out;
    U32DBScript(out, did);
    U32DBScript(out, kinds);
    out.push_back(static_cast<std::uint8_t>(includes.size()));
    for (DID id : includes)
        U32DBScript(out, id);
    out.push_back(1); // bucket index 1
    out.push_back(static_cast<std::uint8_t>(scripts.size()));
    for (std::uint32_t id : scripts) {
        U32DBScript(out, id);
        out.push_back(1);
        TreeDBScript(out, children);
    }
    out.push_back(1);
    out.push_back(0); // no properties
    out.push_back(1);
    out.push_back(0); // no word lists
    return out;
}

// Reads the table from the bytes; false when the archive recorded an error.
bool ReadTable(DBScriptTable& table, const DBScriptTableBytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    table.Serialize(reader);
    return !reader.IsInError();
}

DBScriptTableBytes WrittenTable(DBScriptTable& table)
{
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    table.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    // Copies the bytes into a vector while the writer still exists.
    return DBScriptTableBytes(written.GetData(), written.GetData() + written.GetLength());
}

class ScriptTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables' trees are read with the type table's own rows, not with the node classes
        // other tests of this program registered.
        ResetScriptTypeRegistries();
        RegisterScriptNodeTypes();
        // The script table type has to be registered before its base id is asked for. Id(n) counts
        // up from that base, so the ids used in the tests belong to this type.
        ASSERT_TRUE(RegisterScriptTableType());
        base = DataTypeRegistry::GetBaseDID(DBScriptTable::kDataType);
    }
    void TearDown() override { ResetScriptTypeRegistries(); }
    DID Id(std::uint32_t n) const { return base + n; }
    // Only stores the bytes. Nothing is parsed until the id is loaded or an include is resolved.
    void Put(DID did, const DBScriptTableBytes& bytes) { world.store.Put(did, bytes); }

    proptest::PropertyTestWorld world;
    DID base = InvalidDID;
};

TEST_F(ScriptTableTest, readsTreesAndWritesTheSameBytes)
{
    // Id(2) is not in the store and the read still succeeds, since includes are looked up on
    // Activate and not while parsing.
    const DBScriptTableBytes bytes = Table(Id(1), 2, {Id(2)}, {5, 9}, 3);
    DBScriptTable* table = new DBScriptTable();
    ASSERT_TRUE(ReadTable(*table, bytes));
    EXPECT_EQ(Id(1), table->GetDID());
    EXPECT_EQ(2u, table->rootKinds);
    ASSERT_EQ(1u, table->includedTables.size());
    ASSERT_TRUE(table->HasScript(5));
    const ScriptTreeNode* root = table->data.Find(5)->value.roots[0];
    ASSERT_EQ(1u, root->GetChildPorts().size());
    EXPECT_EQ(3u, root->GetChildPorts()[0].children.size());
    // Reading marks nested nodes, not just the root, with the id of the table they came from.
    EXPECT_EQ(Id(1), root->GetChildPorts()[0].children[2]->GetSourceTable());

    // The bytes match only if the bucket indexes, the order of the scripts and the counts all
    // survive the read.
    EXPECT_EQ(bytes, WrittenTable(*table));
    table->Release();
}

TEST_F(ScriptTableTest, damagedTablesFailAndKeepNothing)
{
    // Taken before a table is read. The release of each damaged table must bring the count back to
    // this value, so nodes built before the error have to be freed as well.
    const std::int32_t live = ScriptTreeNode::LiveCount();
    struct Case {
        const char* what;
        DBScriptTableBytes bytes;
    };
    std::vector<Case> cases;
    DBScriptTableBytes good = Table(Id(1), 2, {}, {5}, 2);
    // Three of the four closing bytes are gone, so the scripts have already been read whole when
    // the error comes, and they must be thrown away again.
    cases.push_back({"truncated", DBScriptTableBytes(good.begin(), good.end() - 3)});
    DBScriptTableBytes includes = Table(Id(1), 2, {}, {});
    includes[8] = 0x7F; // 127 includes in a few bytes
    cases.push_back({"include count", includes});
    DBScriptTableBytes bucket = Table(Id(1), 2, {}, {});
    bucket[9] = 23; // bucket index past the prime table
    cases.push_back({"bucket index", bucket});
    DBScriptTableBytes type = good;
    type[15] = 0xEE; // a node type without a factory
    cases.push_back({"node type", type});
    DBScriptTableBytes children = good;
    children[25] = 0x7F; // more children than bytes
    cases.push_back({"child count", children});
    DBScriptTableBytes deep;
    U32DBScript(deep, Id(1));
    U32DBScript(deep, 2);
    deep.insert(deep.end(), {0, 1, 1});
    U32DBScript(deep, 5);
    deep.push_back(1);
    // Each level is a collection node with one port and one child, which takes the tree one level
    // beyond kMaxScriptTreeDepth.
    for (std::uint32_t i = 0; i < kMaxScriptTreeDepth + 1; ++i) {
        deep.push_back(kCollectionNode);
        U32DBScript(deep, 1);
        deep.push_back(1);
        deep.push_back(1);
    }
    cases.push_back({"nesting", deep});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBScriptTable* table = new DBScriptTable();
        MemoryArchive reader(BufferSlice(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
        table->Serialize(reader);
        // The read fails as a whole: neither scripts nor includes read before the error may stay
        // in the table.
        EXPECT_TRUE(reader.IsInError());
        EXPECT_EQ(0u, table->data.Count());
        EXPECT_TRUE(table->includedTables.empty());
        table->Release();
        EXPECT_EQ(live, ScriptTreeNode::LiveCount());
    }
}

TEST_F(ScriptTableTest, ownerIsFoundDepthFirstThroughIncludes)
{
    Put(Id(1), Table(Id(1), 2, {Id(2)}, {}));
    Put(Id(2), Table(Id(2), 2, {Id(3)}, {7}));
    Put(Id(3), Table(Id(3), 1, {}, {7, 8}));
    DBScriptTable* a = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, a);
    DID owner = InvalidDID;
    EXPECT_TRUE(a->FindOwner(8, owner));
    EXPECT_EQ(Id(3), owner);
    // Script 7 is in tables 2 and 3. Table 2 is looked at before the table it includes, so its
    // script hides the one in table 3.
    EXPECT_TRUE(a->FindOwner(7, owner));
    EXPECT_EQ(Id(2), owner);
    EXPECT_FALSE(a->FindOwner(9, owner));
    // A search that finds nothing resets owner; the id of the last hit does not stay behind.
    EXPECT_EQ(InvalidDID, owner);
    // The mask is tested against the kinds of the table that holds the script. Table 3 has kind 1,
    // and the kind 2 of the tables on the way to it does not count.
    EXPECT_TRUE(a->SuppliesScript(8, 1));
    EXPECT_FALSE(a->SuppliesScript(8, 2));
    EXPECT_TRUE(ScriptTableHandlesKey(Id(1), 8));
    EXPECT_FALSE(ScriptTableHandlesKey(Id(1), 9));

    // A second resolve answers at once; after release the includes are looked up anew.
    EXPECT_TRUE(a->Activate());
    a->Deactivate();
    EXPECT_TRUE(a->resolvedTables.empty());
    EXPECT_TRUE(a->Activate());
    EXPECT_EQ(a->includedTables.size(), a->resolvedTables.size());
    a->Release();
}

TEST_F(ScriptTableTest, invalidAndRepeatedIncludesLeaveTheListBeforeTheTablesAreLoaded)
{
    Put(Id(5), Table(Id(5), 2, {}, {7}));
    Put(Id(7), Table(Id(7), 2, {}, {8}));
    DBScriptTable* a = new DBScriptTable(Id(1));
    // Two of the four entries have to go, the invalid id and the second Id(5). The cleaned list
    // may come out in another order, so the checks below look for the ids and not for positions.
    a->includedTables = {Id(5), InvalidDID, Id(5), Id(7)};
    EXPECT_TRUE(a->Activate()) << "the invalid id is no missing table";
    ASSERT_EQ(2u, a->includedTables.size());
    EXPECT_NE(a->includedTables[0], a->includedTables[1]);
    for (const DID id : {Id(5), Id(7)})
        EXPECT_NE(a->includedTables.end(), std::find(a->includedTables.begin(), a->includedTables.end(), id));
    ASSERT_EQ(2u, a->resolvedTables.size());
    EXPECT_NE(nullptr, a->resolvedTables[0]);
    EXPECT_NE(nullptr, a->resolvedTables[1]);
    EXPECT_TRUE(a->SuppliesScript(7, 2));
    EXPECT_TRUE(a->SuppliesScript(8, 2));
    a->Release();
}

TEST_F(ScriptTableTest, aMissingIncludeIsSkippedAndACycleIsReportedAndSkipped)
{
    Put(Id(1), Table(Id(1), 2, {Id(2)}, {}));
    Put(Id(2), Table(Id(2), 2, {Id(1)}, {7}));
    // Made here and not loaded, so it is a different object from the stored Id(1) that table 2
    // includes. That stored table includes table 2 again, which closes the circle.
    DBScriptTable* a = new DBScriptTable(Id(1));
    a->includedTables = {Id(9), Id(2)};
    // The answer is false because Id(9) is not stored, yet resolving goes on with the other
    // include.
    EXPECT_FALSE(a->Activate());
    // An include that did not load stays in the list as null, so a user of resolvedTables has to
    // check each entry.
    EXPECT_EQ(nullptr, a->resolvedTables[0]);
    // The include that closes the circle is not held (which one depends on the order the
    // cache activates them): tables holding each other leaked.
    const DBScriptTable* second = a->resolvedTables[1];
    ASSERT_NE(nullptr, second);
    const DBScriptTable* first = second->resolvedTables[0];
    EXPECT_TRUE(first == nullptr || first->resolvedTables[0] == nullptr);
    DID owner = InvalidDID;
    EXPECT_TRUE(a->FindOwner(7, owner));
    EXPECT_FALSE(a->FindOwner(8, owner));
    // Script 7 of table 2 has a single root, and it must be visited once, however the includes
    // lead back to each other.
    std::uint32_t roots = 0;
    a->ForEachRoot([&](std::uint32_t, const ScriptTreeNode&) { ++roots; });
    EXPECT_EQ(1u, roots);
    a->Deactivate();
    a->Release();
}

} // namespace

namespace {

TEST_F(ScriptTableTest, aMergedTableKeepsEachSourceOnceAndMergesRootsInOrder)
{
    Put(Id(1), Table(Id(1), 2, {}, {5}));
    Put(Id(2), Table(Id(2), 6, {}, {5, 6}));
    auto* merged = new MergedScriptTable();
    // Drops the invalid id and the repeated Id(1) and keeps the order of first appearance.
    EXPECT_EQ(S_OK, merged->Build({Id(1), InvalidDID, Id(2), Id(1)}));
    EXPECT_EQ((std::vector<DID>{Id(1), Id(2)}), merged->GetSourceIds());
    EXPECT_FALSE(merged->IsPrivate());

    MergedScriptRecord* five = merged->GetScript(5);
    ASSERT_NE(nullptr, five);
    // Kinds are bits: table 1 has 2, table 2 has 6 = 2 + 4. Script 5 is in both tables, so kind2
    // gets a root from each and kind4 only the one from table 2.
    EXPECT_EQ(2u, five->kind2.size());
    EXPECT_EQ(1u, five->kind4.size());
    EXPECT_TRUE(five->recordsState);
    MergedScriptRecord* again = merged->GetScript(5);
    // The record is cached, so the second request yields the same object, but it comes with a
    // reference of its own that has to be released.
    EXPECT_EQ(five, again);
    again->Release();
    five->Release();
    EXPECT_TRUE(merged->HasScript(6, 4));
    EXPECT_FALSE(merged->HasScript(6, 1));
    EXPECT_EQ(nullptr, merged->GetScript(7));
    // The second request must answer null as well, after the first one found nothing and left no
    // record to hand out.
    EXPECT_EQ(nullptr, merged->GetScript(7));
    EXPECT_FALSE(merged->HasScript(7, 7));
    merged->Release();

    auto* broken = new MergedScriptTable();
    // Id(40) is not stored, and one source that cannot be loaded fails the whole build.
    EXPECT_EQ(E_FAIL, broken->Build({Id(1), Id(40)}));
    broken->Release();
}

TEST_F(ScriptTableTest, anOwnScriptWithTheStopPropertyHidesTheSources)
{
    Put(Id(1), Table(Id(1), 2, {}, {5}));
    auto* merged = new MergedScriptTable();
    ASSERT_EQ(S_OK, merged->Build({Id(1)}));
    if (MasterProperty* master = MasterProperty::Get())
        master->AddDefinition(proptest::MakeDefinition(kPropertyScriptStopsMerge, PropertyType::Int));
    PropertyCollection stop;
    stop.Insert(kPropertyScriptStopsMerge, proptest::IntValue(kPropertyScriptStopsMerge, 1));
    // The own root has no definition while the stored one has, which is how the checks below tell
    // them apart. SetOwnScript takes over the reference to the root, so the test does not release
    // it.
    merged->SetOwnScript(5, {new ScriptTreeNode()}, stop);
    MergedScriptRecord* record = merged->GetScript(5);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1u, record->kind2.size());
    EXPECT_EQ(nullptr, record->kind2[0]->GetDefinition());
    record->Release();

    // Takes away the own script and leaves the sources alone, so a second call finds nothing to
    // remove. The record requested next must be built anew, as the old one would still show the
    // own root.
    EXPECT_EQ(S_OK, merged->RemoveScript(5));
    EXPECT_EQ(E_INVALIDARG, merged->RemoveScript(5));
    record = merged->GetScript(5);
    ASSERT_NE(nullptr, record);
    EXPECT_NE(nullptr, record->kind2[0]->GetDefinition());
    record->Release();
    merged->Release();
}

} // namespace

namespace {

TEST_F(ScriptTableTest, oneTableIsSharedUntilAnOwnerClonesItForAChange)
{
    Put(Id(1), Table(Id(1), 7, {}, {5}));
    Put(Id(2), Table(Id(2), 7, {}, {6}));
    MergedScriptTable* shared = MergedScriptTable::ForTables({Id(1)});
    ASSERT_NE(nullptr, shared);
    EXPECT_FALSE(shared->IsPrivate());
    MergedScriptTable* again = MergedScriptTable::GetShared(Id(1));
    EXPECT_EQ(shared, again);
    again->Release();

    // A shared table can be in use by several owners, so a change goes into a private clone.
    // Script 9 then shows up in the clone and not in shared, while the sources and script 5 are
    // still seen by the clone.
    MergedScriptTable* clone = shared->CloneForChange();
    EXPECT_TRUE(clone->IsPrivate());
    EXPECT_EQ(shared->GetSourceIds(), clone->GetSourceIds());
    clone->SetOwnScript(9, {new ScriptTreeNode()}, {});
    EXPECT_TRUE(clone->HasScript(9, 2));
    EXPECT_FALSE(shared->HasScript(9, 2));
    EXPECT_TRUE(clone->HasScript(5, 7));
    clone->Release();
    shared->Release();

    MergedScriptTable* fresh = MergedScriptTable::GetShared(Id(1));
    ASSERT_NE(nullptr, fresh);
    EXPECT_FALSE(fresh->HasScript(9, 2)) << "the last release took the shared table out of the cache";
    fresh->Release();

    MergedScriptTable* both = MergedScriptTable::ForTables({Id(1), Id(2)});
    ASSERT_NE(nullptr, both);
    EXPECT_EQ(2u, both->GetSourceIds().size());
    EXPECT_TRUE(both->HasScript(6, 7));
    both->Release();
    EXPECT_EQ(nullptr, MergedScriptTable::GetShared(Id(40)));
}

} // namespace

namespace {

TEST_F(ScriptTableTest, aTableOfServerRootsKeepsNoScriptsButItsIncludes)
{
    Put(Id(1), Table(Id(1), DBScriptTable::kServerRootsOnly, {Id(2)}, {7}));
    Put(Id(2), Table(Id(2), 2, {}, {8}));
    const std::int32_t live = ScriptTreeNode::LiveCount();
    DBScriptTable* table = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, table);
    // Script 7 is in the stored bytes but is not kept. The include list is read and resolved as
    // for other tables, so script 8 can still be found through this one.
    EXPECT_FALSE(table->HasScript(7));
    EXPECT_EQ(0u, table->data.Count());
    ASSERT_EQ(1u, table->resolvedTables.size());
    ASSERT_NE(nullptr, table->resolvedTables[0]);
    DID owner = InvalidDID;
    EXPECT_TRUE(table->FindOwner(8, owner));
    EXPECT_EQ(Id(2), owner);
    table->Release();
    (void)live;
}

TEST_F(ScriptTableTest, checkingATableChecksItsIncludesWithPathsFromTheScriptName)
{
    // With no children the root has no port at all, so script 7 gives no message.
    Put(Id(1), Table(Id(1), 2, {Id(2)}, {7}, 0));
    // Script 8 of the included table: a collection whose one port holds nothing.
    DBScriptTableBytes included;
    U32DBScript(included, Id(2));
    U32DBScript(included, 2);
    // Laid out by hand because TreeDBScript writes a port only when it has children. The bytes are
    // no includes, bucket index 1, one script, id 8, one root and its type; then come one port of
    // kind 1 with no children, no target ports and two empty maps.
    included.insert(included.end(), {0x00, 0x01, 0x01, 0x08, 0x00, 0x00, 0x00, 0x01, kCollectionNode});
    U32DBScript(included, 1);
    included.insert(included.end(), {0x01, 0x00});
    U32DBScript(included, 0);
    included.insert(included.end(), {0x01, 0x00, 0x01, 0x00});
    Put(Id(2), included);
    DBScriptTable* table = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, table);
    Buffer<RefString> out;
    // CheckScripts answers true here with messages in the list, and they concern only the included
    // table.
    EXPECT_TRUE(table->CheckScripts(out));
    ASSERT_EQ(3u, out.Count());
    EXPECT_STREQ("  ...Script Error(s) From: 0x00000008", out[0].CStr());
    EXPECT_STREQ("   ...port [] contains no targets!", out[2].CStr());
    table->Release();
}

} // namespace

namespace {

// Sets the process mode word for one test and puts the previous one back.
class ProcessModeScope {
public:
    // The initializer reads the old word before the body sets the new one; otherwise the new mode
    // would be saved. Copying is deleted because a copy would write the word back a second time.
    explicit ProcessModeScope(std::uint32_t mode) : saved_(GetProcessModeWord()) { SetProcessModeWord(mode); }
    ~ProcessModeScope() { SetProcessModeWord(saved_); }
    ProcessModeScope(const ProcessModeScope&) = delete;
    ProcessModeScope& operator=(const ProcessModeScope&) = delete;

private:
    std::uint32_t saved_;
};

TEST_F(ScriptTableTest, aTableOfServerRootsIsWrittenWithoutItsScripts)
{
    // Set for the whole test, because the mode decides whether a write drops the scripts. The
    // destructor restores it on every way out, a failed ASSERT included.
    const ProcessModeScope client(kClientProcessMode);
    Put(Id(1), Table(Id(1), 3, {Id(2)}, {7}));
    Put(Id(2), Table(Id(2), 2, {}, {}));
    DBScriptTable* table = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, table);
    ASSERT_TRUE(table->HasScript(7));
    const auto written = [&] {
        MemoryArchive out;
        out.InitForWrite();
        table->Serialize(out);
        EXPECT_FALSE(out.IsInError());
        const BufferSlice slice = out.GetWrittenSlice();
        return DBScriptTableBytes(slice.GetData(), slice.GetData() + slice.GetLength());
    };
    const DBScriptTableBytes kept = written();
    // Changing the kind word after loading leaves the scripts in memory, so only the write can
    // drop them. The sizes are compared because reading back discards the scripts of such a table
    // in any case.
    table->rootKinds = DBScriptTable::kServerRootsOnly;
    const DBScriptTableBytes dropped = written();
    EXPECT_LT(dropped.size(), kept.size());
    table->rootKinds = 3;
    auto* back = new DBScriptTable();
    MemoryArchive in(BufferSlice(dropped.data(), static_cast<std::uint32_t>(dropped.size())));
    back->Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(0u, back->data.Count());
    EXPECT_EQ(1u, back->includedTables.size()) << "the includes are kept";
    back->Release();
    table->Release();
}

} // namespace

namespace {

TEST_F(ScriptTableTest, wordListsFollowThePropertiesAndStayInATableOfServerRoots)
{
    DBScriptTableBytes bytes = Table(Id(1), DBScriptTable::kServerRootsOnly, {}, {7});
    // In place of that map comes one with bucket index 1 and one entry: key 7, a 32-bit count of 2
    // and the two words, 18 bytes in all.
    bytes.resize(bytes.size() - 2); // replace the empty word-list map
    bytes.insert(bytes.end(), {1, 1});
    U32DBScript(bytes, 7);
    U32DBScript(bytes, 2);
    U32DBScript(bytes, 0x11);
    U32DBScript(bytes, 0x22);
    auto* table = new DBScriptTable();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    table->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(0u, table->data.Count()) << "server roots are not kept";
    ASSERT_TRUE(table->wordLists.Contains(7));
    const Buffer<std::uint32_t>& words = table->wordLists.Find(7)->value;
    ASSERT_EQ(2u, words.Count());
    EXPECT_EQ(0x22u, words[1]);

    MemoryArchive out;
    out.InitForWrite();
    table->Serialize(out);
    const BufferSlice slice = out.GetWrittenSlice();
    const DBScriptTableBytes written(slice.GetData(), slice.GetData() + slice.GetLength());
    // The last 14 bytes are the upper half of the key, the count and both words: 2 + 4 + 8.
    EXPECT_TRUE(std::equal(bytes.end() - 14, bytes.end(), written.end() - 14)) << "the lists are written unchanged";
    table->Release();

    // A list longer than the bytes left fails the read and keeps nothing.
    DBScriptTableBytes damaged = bytes;
    // Twelve bytes from the end is the low byte of the count, which goes from 2 to 255 while only
    // 8 bytes, or two words, follow it.
    damaged[damaged.size() - 12] = 0xFF;
    auto* back = new DBScriptTable();
    MemoryArchive bad(BufferSlice(damaged.data(), static_cast<std::uint32_t>(damaged.size())));
    back->Serialize(bad);
    EXPECT_TRUE(bad.IsInError());
    EXPECT_EQ(0u, back->wordLists.Count());
    back->Release();
}

} // namespace

namespace {

// The program's defaults as the start-up names them: key 5 of map 11, a property object.
void PutScriptPropertyDefaults(proptest::PropertyTestWorld& world)
{
    constexpr DID kMap11 = 0x2800000B, kDefaults = 0x78000051;
    dbtest::DIDMapContent master;
    // The stored master map is replaced as a whole, so the entries for maps 15, 7 and 10 are
    // listed again next to the new one for map 11.
    master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {10, proptest::kMap10}, {11, kMap11}};
    world.store.Put(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
    dbtest::DIDMapContent map11;
    map11.dids1 = {{5, kDefaults}};
    world.store.Put(kMap11, dbtest::WriteDIDMap(kMap11, map11));
    PropertyCollection defaults;
    defaults.Set(proptest::IntValue(proptest::kCount, 5));
    defaults.Set(proptest::IntValue(proptest::kHealth, 100));
    world.store.Put(kDefaults, proptest::WriteDBProperties(kDefaults, defaults));
    // Comes after the Puts, so that the reload picks up the entry for map 11 and the lookup can go
    // from the master map through map 11 to the defaults.
    ReloadDBObject(proptest::kMasterDIDMap, 73);
}

TEST_F(ScriptTableTest, aScriptsPropertiesAreStoredAgainstTheProgramsDefaults)
{
    PutScriptPropertyDefaults(world);
    SetScriptPropertyDefaultsSource(&LoadMappedScriptPropertyDefaults);
    auto* table = new DBScriptTable();
    // Script 7 only repeats a default. Script 8 repeats the count too but differs in health, 7
    // against 100, so one value of it has to be stored.
    table->properties.FindOrInsert(7)->Set(proptest::IntValue(proptest::kCount, 5));
    PropertyCollection* changed = table->properties.FindOrInsert(8);
    changed->Set(proptest::IntValue(proptest::kCount, 5));
    changed->Set(proptest::IntValue(proptest::kHealth, 7));
    MemoryArchive out;
    out.InitForWrite();
    table->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    table->Release();

    // Without the defaults the stored form shows what was left out.
    SetScriptPropertyDefaultsSource(nullptr);
    auto* plain = new DBScriptTable();
    MemoryArchive plainIn(out.GetWrittenSlice());
    plain->Serialize(plainIn);
    ASSERT_FALSE(plainIn.IsInError());
    EXPECT_EQ(0u, plain->properties.Find(7)->value.Count()) << "equal to the defaults: stored empty";
    EXPECT_EQ(1u, plain->properties.Find(8)->value.Count());
    plain->Release();

    SetScriptPropertyDefaultsSource(&LoadMappedScriptPropertyDefaults);
    auto* back = new DBScriptTable();
    MemoryArchive in(out.GetWrittenSlice());
    back->Serialize(in);
    // The source is a process-wide setting. It is cleared before the checks, where a failed ASSERT
    // would leave the test with it still set.
    SetScriptPropertyDefaultsSource(nullptr);
    ASSERT_FALSE(in.IsInError());
    std::int32_t count = 0, health = 0;
    // Health was never set for script 7 and comes from the defaults on reading. For script 8 only
    // the health was stored, and its count of 5 comes back from the defaults.
    const PropertyCollection& first = back->properties.Find(7)->value;
    EXPECT_EQ(2u, first.Count()) << "read back as the full defaults";
    EXPECT_TRUE(first.GetInt(proptest::kHealth, health));
    EXPECT_EQ(100, health);
    const PropertyCollection& second = back->properties.Find(8)->value;
    EXPECT_TRUE(second.GetInt(proptest::kCount, count));
    EXPECT_EQ(5, count);
    EXPECT_TRUE(second.GetInt(proptest::kHealth, health));
    EXPECT_EQ(7, health) << "a stored value wins over its default";
    back->Release();
}

TEST_F(ScriptTableTest, aScriptsEntriesAreThisTablesOnlyWhileTheBroadcastReachesEveryTable)
{
    // Script 5 is a root with two children and script 7 a root with one, so with a predicate that
    // accepts everything they give 3 and 2 nodes.
    Put(Id(1), Table(Id(1), 2, {Id(2)}, {5}, 2));
    Put(Id(2), Table(Id(2), 2, {}, {7}, 1));
    DBScriptTable* a = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, a);
    const auto any = [](const ScriptNodeDefinition&) { return true; };
    std::vector<ScriptTreeNode*> found;
    a->CollectMatchingInScript(7, any, found);
    EXPECT_TRUE(found.empty()) << "script 7 is the included table's";
    a->CollectMatchingInScript(5, any, found);
    EXPECT_EQ(3u, found.size());
    // The collected nodes carry a reference for the caller. They are released before found is
    // cleared, since that drops the only pointers to them the test has.
    for (ScriptTreeNode* node : found)
        node->Release();
    found.clear();
    a->CollectMatchingEverywhere(any, found);
    EXPECT_EQ(5u, found.size()) << "both tables";
    for (ScriptTreeNode* node : found)
        node->Release();
    a->Release();
}

struct EntriesCase {
    const char* label;
    std::uint32_t mask;
    bool stopHere;          // table 1's properties of script 7 hold 1012 = 1
    bool answer;
    std::vector<std::uint32_t> owners; // the tables (1 to 3) of the collected roots, in order
};

class ScriptTableEntries : public ScriptTableTest, public ::testing::WithParamInterface<EntriesCase> {};

// Table 1 (kind 2) includes table 2 (kind 2), which includes table 3 (kind 1); all three hold
// script 7 with one root each.
TEST_P(ScriptTableEntries, collectFromEveryTableOfTheKindUnlessTheScriptStopsThere)
{
    Put(Id(1), Table(Id(1), 2, {Id(2)}, {7}));
    Put(Id(2), Table(Id(2), 2, {Id(3)}, {7}));
    Put(Id(3), Table(Id(3), 1, {}, {7}));
    DBScriptTable* a = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, a);
    if (GetParam().stopHere) {
        if (MasterProperty* master = MasterProperty::Get())
            master->AddDefinition(proptest::MakeDefinition(kPropertyScriptStopsMerge, PropertyType::Int));
        // The stored bytes hold no properties for script 7, so they are added to the loaded
        // object.
        PropertyCollection* props = a->properties.FindOrInsert(7);
        ASSERT_NE(nullptr, props);
        props->Insert(kPropertyScriptStopsMerge, proptest::IntValue(kPropertyScriptStopsMerge, 1));
    }
    std::vector<ScriptTreeNode*> entries;
    // The walk goes down the includes table by table. With mask 1 it passes tables 1 and 2 without
    // adding a root and still reaches table 3; the stop property ends it after table 1.
    EXPECT_EQ(GetParam().answer, a->CollectEntries(7, GetParam().mask, entries)) << GetParam().label;
    std::vector<DID> owners, expected;
    for (ScriptTreeNode* root : entries)
        owners.push_back(root->GetSourceTable());
    for (std::uint32_t n : GetParam().owners)
        expected.push_back(Id(n));
    EXPECT_EQ(expected, owners) << GetParam().label;
    // Invoking hands the same roots over in order and answers the last call's answer.
    std::vector<ScriptTreeNode*> invoked;
    // The callback answers true on its last call only: with three roots the answers are false,
    // false, true. An early false must not end the walk, and with no roots the result is false.
    const bool last = a->InvokeEntries(7, GetParam().mask, [&](ScriptTreeNode& root) {
        invoked.push_back(&root);
        return invoked.size() == entries.size();
    });
    EXPECT_EQ(entries, invoked) << GetParam().label;
    EXPECT_EQ(GetParam().answer, last) << GetParam().label;
    a->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptTableEntries,
    ::testing::Values(EntriesCase{"kind 2 in the first two tables", 2, false, true, {1, 2}},
                      EntriesCase{"kind 1 only in the last", 1, false, true, {3}},
                      EntriesCase{"both kinds", 3, false, true, {1, 2, 3}},
                      EntriesCase{"property 1012 keeps the includes out", 3, true, true, {1}},
                      EntriesCase{"a kind no table has", 4, false, false, {}}));

TEST_F(ScriptTableTest, runEntriesReachesThisTablesRootsAndTheBroadcastEveryTables)
{
    Put(Id(1), Table(Id(1), 2, {Id(2)}, {5}, 2));
    Put(Id(2), Table(Id(2), 2, {}, {7}, 1));
    DBScriptTable* a = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, a);
    int run = 0;
    a->RunEntries(7, [&](ScriptTreeNode&) { ++run; });
    EXPECT_EQ(0, run) << "script 7 is only the included table's";
    // One call for the one root; its two children are not handed over separately.
    a->RunEntries(5, [&](ScriptTreeNode&) { ++run; });
    EXPECT_EQ(1, run);
    int reached = 0;
    a->Broadcast([&](ScriptTreeNode&) { ++reached; });
    EXPECT_EQ(2, reached) << "the roots of both tables";
    a->Release();
}

// A script of one test node driven by the given object property.
nodetest::TestNode* AddDrivenScript(DBScriptTable& table, std::uint32_t scriptId, std::uint32_t drivingProperty)
{
    auto* node = new nodetest::TestNode();
    node->DrivenProperties().Insert(ScriptNode::kIntensityMultiplierProperty, drivingProperty);
    auto* root = new ScriptTreeNode();
    root->SetDefinition(node);
    ScriptRootList* roots = table.data.FindOrInsert(scriptId);
    EXPECT_NE(nullptr, roots);
    if (roots != nullptr) roots->roots.push_back(root);
    return node;
}

TEST_F(ScriptTableTest, theTableRecordsItsSizeAndItsTreesCollectAndReleaseAcrossIncludes)
{
    ASSERT_TRUE(nodetest::RegisterTestNodeType());
    const DBScriptTableBytes bytes = Table(Id(1), 2, {Id(2)}, {5});
    Put(Id(1), bytes);
    Put(Id(2), Table(Id(2), 2, {}, {7}));
    DBScriptTable* a = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(bytes.size(), a->GetSize());
    EXPECT_EQ(InvalidDID, CurrentScriptTableRead()) << "the table left the stack of tables being read";
    ASSERT_EQ(1u, a->resolvedTables.size());
    DBScriptTable* b = a->resolvedTables[0];
    ASSERT_NE(nullptr, b);
    // Deactivate lets go of the included tables. This reference keeps table 2 alive, and with it
    // the node whose counter is read after that call.
    b->AddRef(); // kept past the release below

    nodetest::TestNode* own = AddDrivenScript(*a, 9, 0x300);
    nodetest::TestNode* included = AddDrivenScript(*b, 9, 0x400);
    PropertyIDSet ids;
    EXPECT_TRUE(a->CollectPropertyIds(ids));
    EXPECT_EQ(2u, ids.Count());
    EXPECT_TRUE(ids.Contains(0x300));
    EXPECT_TRUE(ids.Contains(0x400)) << "the included table's trees too";

    // Release drops the includes and lets this table's trees release theirs.
    EXPECT_TRUE(a->Deactivate());
    EXPECT_EQ(1, own->releases);
    // Table 2 is still held by the test, so its trees keep what they loaded.
    EXPECT_EQ(0, included->releases);
    EXPECT_TRUE(a->resolvedTables.empty());
    b->Release();
    a->Release();
}

} // namespace

namespace {

TEST_F(ScriptTableTest, recordsSayWhetherAStoredTableSuppliesTheScriptAndCachingCanBeSwitchedOff)
{
    Put(Id(1), Table(Id(1), 2, {}, {5}));
    auto* merged = new MergedScriptTable();
    ASSERT_EQ(S_OK, merged->Build({Id(1)}));
    merged->SetOwnScript(8, {new ScriptTreeNode()}, {});

    MergedScriptRecord* stored = merged->GetScript(5);
    MergedScriptRecord* delivered = merged->GetScript(8);
    ASSERT_NE(nullptr, stored);
    ASSERT_NE(nullptr, delivered);
    // recordsState is true for both scripts, tableRecordsState only where a source table holds the
    // script. Script 8 was set with SetOwnScript, so no source stands behind it.
    EXPECT_TRUE(stored->recordsState);
    EXPECT_TRUE(stored->tableRecordsState);
    EXPECT_TRUE(delivered->recordsState);
    EXPECT_FALSE(delivered->tableRecordsState) << "only delivered at run time";
    stored->Release();
    delivered->Release();

    SetScriptRecordCaching(false);
    auto* uncached = new MergedScriptTable();
    ASSERT_EQ(S_OK, uncached->Build({Id(1)}));
    MergedScriptRecord* first = uncached->GetScript(5);
    MergedScriptRecord* second = uncached->GetScript(5);
    // The switch works for the whole process, so caching goes back on before a failed ASSERT could
    // leave the test.
    SetScriptRecordCaching(true);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Both records are still held here, so different addresses mean two objects and not one
    // address used twice.
    EXPECT_NE(first, second) << "each request builds its own record";
    EXPECT_EQ(first->kind2.size(), second->kind2.size());
    EXPECT_EQ(nullptr, uncached->GetScript(7));
    first->Release();
    second->Release();
    uncached->Release();
    merged->Release();
}

TEST_F(ScriptTableTest, theTableBaseKeepsAvailablePropertiesAndGathersWhatTheTreesUse)
{
    ASSERT_TRUE(nodetest::RegisterTestNodeType());
    Put(Id(1), Table(Id(1), 2, {}, {5}));
    DBScriptTable* table = GetDBObjectAs<DBScriptTable>(Id(1));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(Id(1), table->tableId);
    nodetest::TestNode* node = AddDrivenScript(*table, 9, 0x300);
    node->file = 0x0A000001;

    // The calls go through the base class that stored and merged tables share. Inside this test
    // the name hides the fixture's base id.
    ScriptTableBase& base = *table;
    PropertyCollection available;
    available.Insert(0x300, proptest::IntValue(0x300, 4));
    base.ReplaceAvailableProperties(available);
    // Clearing the caller's collection shows that the table does not share it. Handing over the
    // emptied collection then removes the entry, so a replace does not merge old and new.
    available.Clear();
    EXPECT_TRUE(table->AvailableProperties.Contains(0x300)) << "the table keeps its own copy";
    base.ReplaceAvailableProperties(available);
    EXPECT_FALSE(table->AvailableProperties.Contains(0x300));

    std::vector<ScriptTreeNode*> found;
    // Only the added test node matches; the stored script 5 is made of collection nodes.
    base.CollectMatchingRoots([](const ScriptNodeDefinition& d) { return d.GetTypeId() == nodetest::kTestNodeType; },
                              found);
    ASSERT_EQ(1u, found.size());
    found[0]->Release();

    DataIDSet set;
    // Gathers into the caller's set and leaves the table's own dependencies empty;
    // RebuildDependencies is what fills those.
    table->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x0A000001, 0)));
    EXPECT_EQ(0u, table->dependencies.Count());
    table->RebuildDependencies();
    EXPECT_TRUE(table->dependencies.Contains(DataID(0x0A000001, 0)));

    // A merged table's clone rebuilds the list from the scripts it took over.
    auto* merged = new MergedScriptTable();
    ScriptTreeNode* root = table->data.Find(9)->value.roots[0];
    // SetOwnScript takes over a reference while the table keeps its own to the same root. Without
    // the extra one the root would be released once too often.
    root->AddRef();
    merged->SetOwnScript(9, {root}, {});
    PropertyIDSet ids;
    EXPECT_FALSE(static_cast<ScriptTableBase*>(merged)->CollectPropertyIds(ids)) << "only stored tables list them";
    MergedScriptTable* clone = merged->CloneForChange();
    EXPECT_TRUE(clone->dependencies.Contains(DataID(0x0A000001, 0)));
    clone->Release();
    merged->Release();
    table->Release();
}

TEST_F(ScriptTableTest, aMergedTablesDependenciesHoldTheTablesOfTheScriptsItsNodesStart)
{
    // Table 1 holds script 11 and includes 2 (script 5) and 3 (script 7); script 8 is the
    // merged table's own, script 99 no table's.
    Put(Id(1), Table(Id(1), 2, {Id(2), Id(3)}, {11}));
    Put(Id(2), Table(Id(2), 2, {}, {5}));
    Put(Id(3), Table(Id(3), 2, {}, {7}));
    if (MasterProperty* master = MasterProperty::Get())
        master->AddDefinition(proptest::MakeDefinition(kPropertyScriptMarksRuns, PropertyType::Bool));
    // Both helpers return a tree with the reference from new, which SetOwnScript then takes over.
    const auto runs = [](std::uint32_t script) {
        auto* node = new RunScriptNode();
        node->id = script;
        auto* tree = new ScriptTreeNode();
        tree->SetDefinition(node);
        return tree;
    };
    const auto detects = [](std::uint32_t self, std::uint32_t other, std::uint32_t all) {
        auto* node = new DetectScriptNode();
        node->thisObjectId = self;
        node->otherObjectId = other;
        node->allObjectsId = all;
        auto* tree = new ScriptTreeNode();
        tree->SetDefinition(node);
        return tree;
    };
    const auto dependsOn = [](const MergedScriptTable& table, DID id) {
        return table.dependencies.Contains(DataID(id, 0));
    };

    auto* merged = new MergedScriptTable();
    ASSERT_EQ(S_OK, merged->Build({Id(1)}));
    merged->SetOwnScript(8, {new ScriptTreeNode()}, {});
    // Four starts with different outcomes: 5 is in table 2, 8 is an own script, 99 is in no table
    // and 0 names no script. Only the first leads to a table, so the count below is 1.
    merged->SetOwnScript(20, {runs(5), runs(8), runs(99), runs(0)}, {});
    // The dependencies are worked out when the clone is made, so the test makes a new clone after
    // each change to the scripts.
    MergedScriptTable* clone = merged->CloneForChange();
    EXPECT_TRUE(dependsOn(*clone, Id(2))) << "script 5 is table 2's";
    // Table 1 is the source of the merged table, but that alone does not make it a dependency; a
    // started script has to be in it.
    EXPECT_FALSE(dependsOn(*clone, Id(1)));
    EXPECT_EQ(1u, clone->dependencies.Count()) << "an own script, an unknown one and key 0 add nothing";
    clone->Release();

    // A script whose properties hold 1011 as false adds nothing; a detection adds the tables
    // of the scripts it starts on itself and on everybody, not the one it starts on another.
    PropertyCollection unmarked;
    PropertyValue no(kPropertyScriptMarksRuns);
    ASSERT_TRUE(no.SetBool(false));
    unmarked.Insert(kPropertyScriptMarksRuns, no);
    // This own script has no roots and only carries the property. That is enough to leave out
    // table 2, although it still holds a script 5.
    merged->SetOwnScript(5, {}, unmarked);
    // Replaces the four starts set before. Script 11 as the first id leads to table 1, and 7 as
    // the second adds nothing, while the same 7 as the third id further down does add table 3.
    merged->SetOwnScript(20, {runs(5), detects(11, 7, 0)}, {});
    clone = merged->CloneForChange();
    EXPECT_FALSE(dependsOn(*clone, Id(2)));
    EXPECT_TRUE(dependsOn(*clone, Id(1)));
    EXPECT_FALSE(dependsOn(*clone, Id(3)));
    clone->Release();
    merged->SetOwnScript(20, {detects(0, 0, 7)}, {});
    clone = merged->CloneForChange();
    EXPECT_TRUE(dependsOn(*clone, Id(3)));
    clone->Release();
    merged->Release();
}

TEST_F(ScriptTableTest, resolvingFailsWhenATreeCannotLoadWhatItRefersToButAsksEveryTree)
{
    ASSERT_TRUE(nodetest::RegisterTestNodeType());
    auto* table = new DBScriptTable(Id(3));
    nodetest::TestNode* failing = AddDrivenScript(*table, 5, 0x300);
    nodetest::TestNode* passing = AddDrivenScript(*table, 6, 0x301);
    failing->referencesLoad = false;
    // A tree that fails does not end the walk: both nodes are asked once and the result is false.
    // Activate can be called again afterwards and then succeeds.
    EXPECT_FALSE(table->Activate());
    EXPECT_EQ(1, failing->loads);
    EXPECT_EQ(1, passing->loads);
    failing->referencesLoad = true;
    EXPECT_TRUE(table->Activate());
    table->Release();
}

} // namespace

namespace {

TEST_F(ScriptTableTest, aCopyCarriesTheKindWordAndGivesTheTargetTreesOfItsOwn)
{
    const DBScriptTableBytes bytes = Table(Id(1), 3, {Id(2)}, {5, 9}, 2);
    auto* source = new DBScriptTable();
    ASSERT_TRUE(ReadTable(*source, bytes));
    // Added by hand, since the bytes hold no word lists and no available properties.
    source->wordLists.FindOrInsert(5)->Add(0x11);
    source->AvailableProperties.Insert(proptest::kCount, proptest::IntValue(proptest::kCount, 6));

    auto* copy = new DBScriptTable(Id(4));
    // The copy gets nodes and definitions of its own. They are marked with the target's id 4,
    // while the source's nodes keep 1.
    ASSERT_TRUE(source->CopyTo(*copy));
    const PropertyValue* available = copy->AvailableProperties.Find(proptest::kCount);
    ASSERT_NE(available, nullptr) << "the available properties are a described field too";
    std::int32_t number = 0;
    EXPECT_TRUE(available->GetInt(number));
    EXPECT_EQ(6, number);
    EXPECT_EQ(3u, copy->rootKinds);
    EXPECT_EQ(source->includedTables, copy->includedTables);
    ASSERT_TRUE(copy->HasScript(9));
    EXPECT_EQ(1u, copy->wordLists.FindValue(5)->Count());
    const ScriptTreeNode* original = source->data.Find(9)->value.roots[0];
    const ScriptTreeNode* copied = copy->data.Find(9)->value.roots[0];
    EXPECT_NE(original, copied);
    EXPECT_NE(original->GetDefinition(), copied->GetDefinition()) << "the copy is read back from the stored form";
    EXPECT_EQ(Id(4), copied->GetChildPorts()[0].children[1]->GetSourceTable());
    EXPECT_EQ(Id(1), original->GetChildPorts()[0].children[1]->GetSourceTable()) << "the source keeps its own";

    // The id is part of the stored bytes, so the copy takes the source's id before the two forms
    // are compared.
    copy->SetDID(Id(1));
    DBScriptTableBytes expected = bytes;
    expected.pop_back(); // the word list now holds one list
    expected.pop_back();
    // Bucket index 1, one entry, key 5, a count of 1 and the word 0x11. The available properties
    // were copied as well but do not appear in the stored bytes.
    expected.insert(expected.end(), {1, 1, 5, 0, 0, 0, 1, 0, 0, 0, 0x11, 0, 0, 0});
    EXPECT_EQ(expected, WrittenTable(*copy));

    // Another class derived from DBObject: CopyTo has to notice the different type and answer
    // false before it writes to the target as a script table.
    struct Other final : DBObject {
        void Serialize(Archive&) override {}
    } other;
    EXPECT_FALSE(source->CopyTo(other));
    copy->Release();
    source->Release();
}

} // namespace

namespace {

// Whether a table of server roots loses its scripts and their properties when written depends
// on the process: only the client-side modes drop them; the word lists always stay.
struct ServerRootsWriteCase {
    std::uint32_t mode;
    std::uint32_t kinds;
    bool dropped;
};

class ServerRootsWriteTest : public ScriptTableTest, public ::testing::WithParamInterface<ServerRootsWriteCase> {};

TEST_P(ServerRootsWriteTest, writesTheScriptsUnlessAClientWritesServerRoots)
{
    const ServerRootsWriteCase c = GetParam();
    const ProcessModeScope mode(c.mode);
    auto* table = new DBScriptTable();
    ASSERT_TRUE(ReadTable(*table, Table(Id(1), c.kinds, {}, {7})));
    // Reading a table of server roots keeps none of its scripts; put one back as another
    // process would hold it, with a property and a word list.
    if (!table->HasScript(7)) {
        auto* fresh = new DBScriptTable();
        // Read as kind 3, because the scripts of server roots would be lost in the read and, in a
        // client mode, in the copy, which goes through the stored form. CopyTo carries the kind
        // word over too, so the kind under test is set again afterwards.
        ASSERT_TRUE(ReadTable(*fresh, Table(Id(1), 3, {}, {7})));
        ASSERT_TRUE(fresh->CopyTo(*table));
        fresh->Release();
        table->rootKinds = c.kinds;
    }
    ASSERT_TRUE(table->HasScript(7));
    PropertyCollection props;
    // The collection is empty, so what the check after reading looks for is the entry of script 7
    // and not a value in it.
    table->properties.Set(7, props);
    Buffer<std::uint32_t> words;
    ASSERT_TRUE(words.SetCount(1));
    words[0] = 0x55;
    table->wordLists.Set(7, words);

    const DBScriptTableBytes written = WrittenTable(*table);
    table->Release();

    // Read back as a table of another kind, so the reading side keeps whatever was written.
    DBScriptTableBytes asKind3 = written;
    // Byte 4 is the low byte of the kind word, right behind the four bytes of the id.
    asKind3[4] = 3;
    auto* back = new DBScriptTable();
    ASSERT_TRUE(ReadTable(*back, asKind3));
    EXPECT_EQ(!c.dropped, back->HasScript(7));
    EXPECT_EQ(!c.dropped, back->properties.Contains(7));
    ASSERT_TRUE(back->wordLists.Contains(7)) << "the word lists are written unchanged";
    EXPECT_EQ(0x55u, back->wordLists.Find(7)->value[0]);
    back->Release();
}

// The first and third rows differ only in the kinds, the first and last only in the low bits of
// the mode, and either difference keeps the scripts. A drop needs both a matching mode and a table
// of server roots.
const ServerRootsWriteCase kServerRootsWriteCases[] = {
    {0x40000001u, DBScriptTable::kServerRootsOnly, true},
    {0x80000001u, DBScriptTable::kServerRootsOnly, true},
    {0x40000001u, 3, false},
    {0u, DBScriptTable::kServerRootsOnly, false},
    {0x40000002u, DBScriptTable::kServerRootsOnly, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, ServerRootsWriteTest, ::testing::ValuesIn(kServerRootsWriteCases));

} // namespace
