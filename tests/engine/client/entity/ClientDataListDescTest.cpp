// The client's setup description with its data list: the stored form after the shared
// description, the count checked against the bytes left, a damaged list left empty, copying
// and the loading dependencies.
#include "engine/client/entity/ClientDataListDesc.h"

#include <gtest/gtest.h>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/desc/VersionedArchives.h"
#include "support/Bytes.h"

namespace client_data_list_desc_test {

using testsupport::Bytes;
using testsupport::HexBytes;

// Serialises a default SkeletonDesc through the shared writer, so the expected prefix follows
// whatever that writer produces and is not spelled out here in hex.
Bytes SharedForm()
{
    SkeletonDesc shared;
    return versionedtest::Write(shared);
}

// Builds a whole stored description: the shared form first, then the given tail bytes. The tail is
// the part under test, and an empty string gives the shared form alone.
Bytes With(const char* hex)
{
    Bytes bytes = SharedForm();
    const Bytes tail = HexBytes(hex);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(ClientDataListDesc, theListFollowsTheSharedFormAndReadsBack)
{
    ClientDataListDesc desc;
    desc.Resize(2);
    EXPECT_EQ(desc.GetEntry(0)->dataId, InvalidDID);
    EXPECT_EQ(desc.GetEntry(1)->cacheWord, InvalidDID);
    desc.GetEntry(0)->dataId = 0x04000002;
    desc.GetEntry(1)->dataId = 0x04000003;
    desc.GetEntry(1)->cacheWord = 0x12345678; // never stored
    // The tail is a one-byte count and then the ids, low byte first: 0x04000002 is stored as 02 00
    // 00 04. The cache word adds no bytes.
    EXPECT_BYTES_EQ(With("02 02000004 03000004"), versionedtest::Write(desc));

    ClientDataListDesc read;
    ASSERT_EQ(versionedtest::Read(With("02 02000004 03000004"), read), S_OK);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetDataID(1), 0x04000003u);
    EXPECT_EQ(read.GetEntry(1)->cacheWord, InvalidDID);
    // Index 2 is one past the end of two entries. The id getter answers InvalidDID and the entry
    // getter null, so callers may probe without checking the count.
    EXPECT_EQ(read.GetDataID(2), InvalidDID);
    EXPECT_EQ(read.GetEntry(2), nullptr);

    DataIDSet set;
    read.CollectDependencies(set);
    // The mask lets the check pass whatever other flags the set keeps for this id.
    EXPECT_EQ(set.GetFlags(DataID(0x04000002, 0)) & ClientDataListDesc::kDependencyFlag,
              ClientDataListDesc::kDependencyFlag);
    EXPECT_TRUE(set.Contains(DataID(0x04000003, 0)));
}

TEST(ClientDataListDesc, aDamagedListFailsTheReadAndLeavesTheListEmpty)
{
    struct Case {
        const char* name;
        const char* tail;
    };
    const Case cases[] = {
        {"count beyond the bytes left", "05 02000004"},
        {"count within the bytes but an id cut short", "02 02000004 0300"},
        {"no count at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataListDesc read;
        // Three entries are present before the read, so an empty list afterwards shows that a
        // failed read also drops old contents.
        read.Resize(3);
        EXPECT_NE(versionedtest::Read(With(c.tail), read), S_OK);
        EXPECT_FALSE(read.HasEntries());
    }
    // Five ids need 20 bytes and four follow. This case is held to E_FAIL exactly, where the loop
    // accepts any result but S_OK.
    ClientDataListDesc read;
    EXPECT_EQ(versionedtest::Read(With("05 02000004"), read), E_FAIL);
}

TEST(ClientDataListDesc, copyingTakesTheEntriesOnlyWhenThereAreAny)
{
    ClientDataListDesc source;
    ClientDataListDesc target;
    target.Resize(1);
    target.GetEntry(0)->dataId = 0x04000009;
    // An empty source succeeds without touching the target's list, so the target keeps its one
    // entry.
    ASSERT_TRUE(source.CopyTo(target));
    ASSERT_EQ(target.GetCount(), 1u);
    EXPECT_EQ(target.GetDataID(0), 0x04000009u);

    source.Resize(2);
    source.GetEntry(1)->cacheWord = 7;
    ASSERT_TRUE(source.CopyTo(target));
    ASSERT_EQ(target.GetCount(), 2u);
    // Copying carries the cache word along, although the stored form leaves it out.
    EXPECT_EQ(target.GetEntry(1)->cacheWord, 7u);

    target.Reset();
    EXPECT_FALSE(target.HasEntries());
    DBObject* made = ClientDataListDesc::Create();
    EXPECT_EQ(made->GetDataType(), 11u);
    made->Release();
}

} // namespace client_data_list_desc_test
