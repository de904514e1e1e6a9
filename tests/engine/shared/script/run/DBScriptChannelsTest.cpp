/*
 * Checks the stored form of script channel sets and the lookups made on them. The form tests
 * compare exact bytes, with and without the compact flag, and feed in cut or damaged input, which
 * must fail and leave no script to be found. The lookup tests build sets in memory, or put
 * serialized sets into a test store and load them from there. A lookup tries the set itself, then
 * its included sets, then the default set named in DID map 15, and it must end even when these
 * refer to each other.
 */
#include "engine/shared/script/run/DBScriptChannels.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using DBScriptBytes = std::vector<std::uint8_t>;

// Lowest byte first: 0x50000001 becomes 01 00 00 50.
void U32(DBScriptBytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

DBScriptBytes WrittenDBScript(DBScriptChannels& set, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    // The flags must be set before Serialize, which chooses between plain and compact integers by
    // them; ReadDBScript has to be given the same flags to read the result.
    writer.SetFlags(flags);
    set.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    return DBScriptBytes(written.GetData(), written.GetData() + written.GetLength());
}

HRESULT ReadDBScript(DBScriptChannels& set, const DBScriptBytes& bytes, std::uint32_t flags = 0)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.SetFlags(flags);
    set.Serialize(reader);
    return reader.IsInError() ? reader.GetError() : S_OK;
}

// Takes the info by value, so that braces can be passed in and the non-const Serialize has an
// object to work on.
DBScriptBytes InfoBytes(DBScriptChannels::ScriptInfo info, std::uint32_t flags)
{
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    writer.SetFlags(flags);
    info.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    return DBScriptBytes(written.GetData(), written.GetData() + written.GetLength());
}

TEST(ScriptChannelsForm, scriptInfoBytes)
{
    // 5 fits in seven bits and takes one byte; the second byte is the bool.
    EXPECT_EQ((DBScriptBytes{0x05, 0x01}), InfoBytes({5, true}, Archive::kFlagCompact));
    // 200 needs more than seven bits, so it takes two bytes, high part first: 0x80 marks the form
    // and 0xC8 is 200.
    EXPECT_EQ((DBScriptBytes{0x80, 0xC8, 0x00}), InfoBytes({200, false}, Archive::kFlagCompact));
    EXPECT_EQ((DBScriptBytes{0xC8, 0, 0, 0, 0x01}), InfoBytes({200, true}, 0));
    // Past two bytes the compact integer of the run parameters: the low half of a four-byte
    // form is little-endian, and a negative priority is its full word behind 0xE0.
    EXPECT_EQ((DBScriptBytes{0xC1, 0x23, 0x67, 0x45, 0x00}), InfoBytes({0x01234567, false}, Archive::kFlagCompact));
    // As a 32-bit word -2 is 0xFFFFFFFE, hence FE first. It is read back as well, to show that the
    // sign survives.
    const DBScriptBytes negative{0xE0, 0xFE, 0xFF, 0xFF, 0xFF, 0x01};
    EXPECT_EQ(negative, InfoBytes({-2, true}, Archive::kFlagCompact));
    MemoryArchive negativeReader(BufferSlice(negative.data(), static_cast<std::uint32_t>(negative.size())));
    negativeReader.SetFlags(Archive::kFlagCompact);
    DBScriptChannels::ScriptInfo negativeInfo;
    negativeInfo.Serialize(negativeReader);
    EXPECT_FALSE(negativeReader.IsInError());
    EXPECT_EQ(negativeInfo.priority, -2);
    EXPECT_TRUE(negativeInfo.interruptable);

    // A bool has to be 0 or 1; a 2 puts the archive in error.
    const DBScriptBytes badBool{0x05, 0x02};
    MemoryArchive reader(BufferSlice(badBool.data(), 2));
    reader.SetFlags(Archive::kFlagCompact);
    DBScriptChannels::ScriptInfo info;
    info.Serialize(reader);
    EXPECT_EQ(E_FAIL, reader.GetError());
}

// One channel 7 {script 0x31: {5, true}}, transitions [{0, 0x32, 0x33}], exclusive; include 0x50000009.
DBScriptBytes GoldenSet()
{
    DBScriptBytes out;
    U32(out, 0x50000001);
    out.push_back(1); // channel map: bucket index 1
    out.push_back(1);
    U32(out, 7);
    out.push_back(1); // script map
    out.push_back(1);
    U32(out, 0x31);
    // The golden bytes are read with flags 0, so the priority takes four plain bytes, while the
    // counts around it are one byte each.
    U32(out, 5);
    out.push_back(1);
    out.push_back(1); // one transition
    U32(out, 0);
    U32(out, 0x32);
    U32(out, 0x33);
    out.push_back(1); // exclusive
    out.push_back(1); // one included set
    U32(out, 0x50000009);
    return out;
}

TEST(ScriptChannelsForm, roundTripsGoldenBytes)
{
    const DBScriptBytes golden = GoldenSet();
    DBScriptChannels set;
    ASSERT_EQ(S_OK, ReadDBScript(set, golden));
    std::uint32_t channel = 0;
    const DBScriptChannels::ScriptInfo* info = set.FindScript(0x31, channel);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(7u, channel);
    EXPECT_EQ((DBScriptChannels::ScriptInfo{5, true}), *info);
    ASSERT_EQ(1u, set.includedSets.size());
    // The window is the whole stored form, 40 bytes here, the id included.
    EXPECT_EQ(golden.size(), set.windowLength);
    EXPECT_EQ(golden, WrittenDBScript(set));
}

TEST(ScriptChannelsForm, damagedInputFailsAndKeepsNothing)
{
    // A transition count of 1,000,000 with 20 bytes left.
    DBScriptBytes big;
    U32(big, 0x50000001);
    big.push_back(1);
    big.push_back(1);
    U32(big, 7);
    big.push_back(1);
    big.push_back(0);
    // 1,000,000 is 0x000F4240. The high half goes first with the form's mark, giving C0 0F, and
    // the low half follows lowest byte first, giving 40 42.
    big.push_back(0xC0 | 0x00);
    big.push_back(0x0F);
    big.push_back(0x40);
    big.push_back(0x42); // 1,000,000 in the 4-byte form
    // A transition takes three words, 12 bytes, so the 20 bytes left hold one and not a million.
    // The count must be refused, and the channel begun before it must not stay in the set.
    big.resize(big.size() + 20, 0);
    DBScriptChannels set;
    EXPECT_EQ(E_FAIL, ReadDBScript(set, big));
    EXPECT_EQ(0u, set.channels.Count());

    const DBScriptBytes golden = GoldenSet();
    // Cuts at 5, 8 and so on up to 38 of the 40 bytes. At 35 the channel is complete and just the
    // includes are missing, and even then script 0x31 must not be found.
    for (std::size_t cut = 5; cut < golden.size(); cut += 3) {
        DBScriptChannels partial;
        EXPECT_NE(S_OK, ReadDBScript(partial, DBScriptBytes(golden.begin(), golden.begin() + static_cast<long>(cut)))) << cut;
        std::uint32_t channel = 0;
        EXPECT_EQ(nullptr, partial.FindScript(0x31, channel)) << cut;
    }
}

TEST(ScriptChannelsLookup, transitionsTryFourPasses)
{
    DBScriptChannels set;
    DBScriptChannels::ChannelInfo& channel = set.AddChannel(3);
    // The first two numbers are matched against the first two arguments, the third is the result.
    // A 0 in an entry stands for any script that has no closer match: (0x5, 0x2) finds no entry
    // for 0x5 and falls to {0, 0x2}, which gives 0x12.
    channel.transitions = {{0, 0, 0x10}, {0x1, 0, 0x11}, {0, 0x2, 0x12}, {0x1, 0x2, 0x13}};
    EXPECT_EQ(0x13u, set.FindTransition(0x1, 0x2, 3)->run);
    EXPECT_EQ(0x12u, set.FindTransition(0x5, 0x2, 3)->run);
    EXPECT_EQ(0x11u, set.FindTransition(0x1, 0x6, 3)->run);
    EXPECT_EQ(0x10u, set.FindTransition(0x5, 0x6, 3)->run);
    EXPECT_EQ(nullptr, set.FindTransition(0, 0x2, 3));
    EXPECT_EQ(nullptr, set.FindTransition(0x1, 0x2, 4));
}

TEST(ScriptChannelsLookup, doublyListedScriptKeepsTheFirstChannel)
{
    DBScriptChannels set;
    set.AddChannel(1).scripts.Insert(0x40u, DBScriptChannels::ScriptInfo{1, false});
    set.AddChannel(2).scripts.Insert(0x40u, DBScriptChannels::ScriptInfo{2, false});
    // The false reports the script listed twice; the index is built all the same, as the lookup
    // below shows.
    EXPECT_FALSE(set.RebuildScriptIndex());
    std::uint32_t first = 0;
    // The first channel is the first in the map's own order, so it is read from the map and not
    // taken to be 1.
    for (auto it = set.channels.Begin(); it != set.channels.End(); ++it) {
        first = it->key;
        break;
    }
    std::uint32_t channel = 0;
    ASSERT_NE(nullptr, set.FindScript(0x40, channel));
    EXPECT_EQ(first, channel);
}

// Runs on a test store holding serialized sets, with ids counted up from the base id of the data
// type. Sets are put in before they are asked for, so GetDBObjectAs reads the stored form.
class ScriptChannelsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterScriptChannelsType());
        base = DataTypeRegistry::GetBaseDID(DBScriptChannels::kDataType);
    }
    // A set with one channel holding one script, and its includes.
    void PutSet(DID did, std::uint32_t channel, std::uint32_t script, const std::vector<DID>& includes)
    {
        DBScriptChannels set(did);
        set.AddChannel(channel).scripts.Insert(script, DBScriptChannels::ScriptInfo{1, false});
        set.includedSets = includes;
        world.store.Put(did, WrittenDBScript(set));
    }
    // Names the default set in DID map 15.
    void MapDefault(DID did)
    {
        dbtest::DIDMapContent map15;
        // The map is written whole, so the master property table's entry has to be given again
        // beside the one for the default set.
        map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}, {kDefaultScriptChannelsKey, did}};
        world.store.Put(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
    }

    proptest::PropertyTestWorld world;
    DID base = InvalidDID;
};

TEST_F(ScriptChannelsStoreTest, lookupsGoThroughIncludesThenTheDefault)
{
    // No set is ever stored under base + 9, so this include cannot be loaded.
    PutSet(base + 1, 1, 0x101, {base + 2, base + 9});
    PutSet(base + 2, 2, 0x102, {});
    PutSet(base + 3, 3, 0x103, {});
    MapDefault(base + 3);
    DBScriptChannels* top = GetDBObjectAs<DBScriptChannels>(base + 1);
    ASSERT_NE(nullptr, top);
    std::uint32_t channel = 0;
    ASSERT_NE(nullptr, top->FindScript(0x102, channel));
    EXPECT_EQ(2u, channel);
    // 0x103 is in neither the set nor its includes; it is found because base + 3 is the default.
    ASSERT_NE(nullptr, top->FindScript(0x103, channel));
    EXPECT_EQ(3u, channel);
    EXPECT_NE(nullptr, top->FindChannel(3));
    EXPECT_EQ(nullptr, top->FindScript(0x999, channel)) << "the missing include is skipped";
    top->Release();
}

TEST_F(ScriptChannelsStoreTest, aListedScriptWhoseChannelIsGoneIsNotLookedForInTheIncludes)
{
    PutSet(base + 2, 2, 0x101, {});
    DBScriptChannels top(base + 1);
    top.AddChannel(1).scripts.Insert(0x101u, DBScriptChannels::ScriptInfo{1, false});
    top.includedSets = {base + 2};
    top.RebuildScriptIndex();
    // Removes the channel after the index was built, so the index still lists 0x101 under channel
    // 1 although channel 1 is gone.
    ASSERT_TRUE(top.channels.RemoveAndDelete(1u));
    // 77 is no channel of these sets; it shows that a failed lookup still writes its out value.
    std::uint32_t channel = 77;
    EXPECT_EQ(nullptr, top.FindScript(0x101, channel));
    EXPECT_EQ(1u, channel) << "the listing set's channel is given back";
    channel = 77;
    EXPECT_EQ(nullptr, top.FindScript(0x999, channel));
    EXPECT_EQ(0u, channel) << "a script no set lists has no channel";
}

TEST_F(ScriptChannelsStoreTest, defaultThatIncludesASetFallingBackOnItEnds)
{
    // The default set includes a set whose fallback is the default again.
    PutSet(base + 1, 1, 0x101, {base + 2});
    PutSet(base + 2, 2, 0x102, {});
    MapDefault(base + 1);
    DBScriptChannels* inner = GetDBObjectAs<DBScriptChannels>(base + 2);
    ASSERT_NE(nullptr, inner);
    std::uint32_t channel = 0;
    // Set base + 2 falls back on base + 1, which includes base + 2 again. An unknown script must
    // come back as null from this ring, where an unguarded search would go round without end.
    EXPECT_EQ(nullptr, inner->FindScript(0x999, channel));
    EXPECT_EQ(nullptr, inner->FindChannel(99));
    // Stopping the ring must not cut off the fallback itself: 0x101 is listed in the default set
    // alone and is still found.
    EXPECT_NE(nullptr, inner->FindScript(0x101, channel));
    inner->Release();
    DBScriptChannels* fallback = GetDefaultScriptChannels();
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(nullptr, fallback->FindChannel(99)) << "the default set does not search itself again";
    fallback->Release();
}

} // namespace
