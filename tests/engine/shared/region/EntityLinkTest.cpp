// Entity links and their keys: the three "LDVT" forms, the text form of keys, key equality and
// the placement list's lookups.
#include "engine/shared/region/EntityLink.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/region/EntityDescSet.h"

namespace {

using namespace regiontest;

// Each Read or Write below pairs this tag with a version number, and that version decides how the
// link's key is stored.
constexpr std::uint32_t kLdvt = EntityLink::kVersionTag;

// Name "ab", id 0x11, from 0x0100000000000001, to 0x0100000000000002, type 9, no properties.
const char* const kLinkHead = "02 6162 1100000000000000 0100000000000001 0200000000000001 09000000 00 00";

// Makes the link whose stored form, up to the key, is kLinkHead. It has no key, so tests that need
// one add it themselves.
EntityLink Link()
{
    EntityLink link;
    link.name = RefString("ab");
    link.linkId = 0x11;
    link.from = 0x0100000000000001ull;
    link.to = 0x0100000000000002ull;
    link.type = 9;
    return link;
}

TEST(EntityLink, version2StoresTheKeyInItsOptionalForm)
{
    EntityLink link = Link();
    // The initialisers are id, fromBlock, toBlock and enumValue, in that order.
    link.key.reset(new EntityLinkKey{7, 0x80210102, 0x80210103, 2});
    // Starts as true so that the check proves Write cleared it; the version 1 test starts from
    // false for the same reason.
    bool failed = true;
    const Bytes bytes = Write(link, {{kLdvt, 2}}, &failed);
    EXPECT_FALSE(failed);
    // A 01 byte announces the key, and the four fields follow. A link without a key ends in a
    // single 00 instead, as the version 3 check below shows.
    EXPECT_BYTES_EQ(Join({kLinkHead, "01 07000000 02012180 03012180 02000000"}), bytes);
    EntityLink back;
    ASSERT_TRUE(Read(bytes, back, {{kLdvt, 2}}));
    ASSERT_NE(back.key, nullptr);
    EXPECT_EQ(back.key->enumValue, 2u);
    EXPECT_EQ(back.to, link.to);
    EntityLink plain = Link();
    EXPECT_BYTES_EQ(Join({kLinkHead, "00"}), Write(plain, {{kLdvt, 3}}));
}

TEST(EntityLink, writingBelowVersion2FailsAfterTheKey)
{
    EntityLink link = Link();
    bool failed = false;
    const Bytes bytes = Write(link, {{kLdvt, 1}}, &failed);
    EXPECT_TRUE(failed);
    // The one extra byte is the mark for the absent key: the writer gets that far before it
    // reports the old version as a failure.
    EXPECT_EQ(bytes.size(), HexBytes(kLinkHead).size() + 1);
}

TEST(EntityLink, version1ReadsTheKeyAsText)
{
    dbtest::EnsureEngineRegistry();
    EntityLink link;
    // The length byte 13 is hexadecimal, so 19 characters follow: two block names of 8, two
    // underscores and the digit 7.
    ASSERT_TRUE(Read(Join({kLinkHead, "13 5231425831425932 5F 5231425831425933 5F 37"}), link, {{kLdvt, 1}}));
    ASSERT_NE(link.key, nullptr);
    EXPECT_EQ(link.key->id, 7u);
    EXPECT_EQ(link.key->fromBlock, 0x80210102u);
    EXPECT_EQ(link.key->toBlock, 0x80210103u);
    // An empty text leaves no key; version 0 stores none.
    ASSERT_TRUE(Read(Join({kLinkHead, "00"}), link, {{kLdvt, 1}}));
    EXPECT_EQ(link.key, nullptr);
    std::uint32_t left = 9;
    // With no version given for the tag, the link is read as version 0. The head is then the whole
    // record, and left must fall from 9 to 0.
    ASSERT_TRUE(Read(HexBytes(kLinkHead), link, {}, &left));
    EXPECT_EQ(left, 0u);
}

TEST(EntityLinkKey, parsesTheTextForm)
{
    dbtest::EnsureEngineRegistry();
    // The second text lacks the id and the third has an incomplete block name, so id stays 0. In
    // the last one only the final name is unknown; the id has already been stored as 7 by the time
    // the parse fails.
    const struct {
        const char* text;
        bool ok;
        std::uint32_t id;
    } cases[] = {
        {"R1BX1BY2_R1BX1BY3_7", true, 7},
        {"R1BX1BY2_R1BX1BY3", false, 0},
        {"R1BX1_R1BX1BY3_7", false, 0},
        {"R1BX1BY2_R1BX1BY3_7_NoSuchName", false, 7},
    };
    for (const auto& c : cases) {
        EntityLinkKey key;
        // A leftover 99 must be reset to 0 whether the parse succeeds or not.
        key.enumValue = 99;
        EXPECT_EQ(key.Parse(RefString(c.text)), c.ok) << c.text;
        EXPECT_EQ(key.id, c.id) << c.text;
        EXPECT_EQ(key.enumValue, 0u);
    }
}

TEST(EntityLinkKey, equalityIgnoresTheEnumerationValue)
{
    EXPECT_EQ((EntityLinkKey{1, 2, 3, 4}), (EntityLinkKey{1, 2, 3, 5}));
    EXPECT_NE((EntityLinkKey{1, 2, 3, 4}), (EntityLinkKey{1, 2, 4, 4}));
    // Keys that compare equal must hash alike, or a hash table would look for them in different
    // buckets. The hash therefore has to leave out the enumeration value too.
    EXPECT_EQ(EntityLinkKeyTraits::Hash({1, 2, 3, 4}), EntityLinkKeyTraits::Hash({1, 2, 3, 9}));
}

TEST(EntityLinkArray, aCountBeyondTheBytesIsRefused)
{
    std::vector<EntityLink> links(2);
    // The count asks for 65535 links while a single byte follows it.
    const Bytes bytes = HexBytes("FFFF0000 00");
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializeEntityLinkArray(reader, links);
    EXPECT_TRUE(reader.IsInError());
    // The vector keeps its two elements, so the count is refused before the array is resized.
    EXPECT_EQ(links.size(), 2u);
}

EntityDesc Desc(InstanceID rtiid, std::uint32_t type = 7)
{
    EntityDesc desc(type, InvalidDID);
    desc.RTIID = rtiid;
    return desc;
}

TEST(EntityDescSet, findsDescriptionsWithAndWithoutTheIndex)
{
    auto* set = new EntityDescSet();
    // The first and third descriptions share an RTIID and differ in type, 7 and 9, so the type
    // tells which of them a lookup returned.
    set->descs = {Desc(0x0100000000000001ull), Desc(0x0100000000000002ull), Desc(0x0100000000000001ull, 9)};
    set->links = {Link()};
    const Bytes bytes = Write(*set);
    auto* back = new EntityDescSet();
    // The version has to be given here, since without it the links would be read as version 0,
    // with no key mark after each.
    ASSERT_TRUE(Read(bytes, *back, {{kLdvt, 2}}));
    ASSERT_NE(back->index, nullptr);
    ASSERT_NE(back->FindDesc(0x0100000000000001ull), nullptr);
    EXPECT_EQ(back->FindDesc(0x0100000000000001ull)->TYPE, 7u); // the first of a duplicate RTIID
    EXPECT_EQ(back->links.size(), 1u);
    auto* copy = new EntityDescSet();
    ASSERT_TRUE(back->CopyTo(*copy));
    // The copy carries no index, so the lookups on it take the other path from those on back, and
    // a missing id must still be reported as such.
    EXPECT_EQ(copy->index, nullptr);
    EntityDesc found;
    EXPECT_TRUE(copy->CopyDesc(0x0100000000000002ull, found));
    EXPECT_FALSE(copy->CopyDesc(0x0100000000000003ull, found));
    Buffer<InstanceID> ids;
    EXPECT_TRUE(copy->AppendAllRTIIDs(5, ids));
    ASSERT_EQ(ids.Count(), 3u);
    // The requested instance goes in from bit 24 upwards: 5 << 24 is 0x05000000, added to
    // 0x0100000000000001. The duplicate RTIID is not folded, hence three ids.
    EXPECT_EQ(ids[0], 0x0100000005000001ull);
    set->Release();
    back->Release();
    copy->Release();
}

TEST(InstanceIDs, placedObjectsCarryTheirLandblockAndInstance)
{
    // From the top: 1 in the highest byte marks a placed object, then 4 bits of region, 8 bits
    // each for block x and y, 12 bits of instance, and the low 24 bits.
    const InstanceID id = (InstanceID{1} << 56) | (InstanceID{3} << 52) | (InstanceID{0x12} << 44) |
                          (InstanceID{0x34} << 36) | (InstanceID{0x5A6} << 24) | 9;
    CellLocation location;
    ASSERT_TRUE(InstanceIDToCellLocation(id, location));
    EXPECT_EQ(location.region, 3);
    EXPECT_EQ(location.blockX, 0x12);
    EXPECT_EQ(location.blockY, 0x34);
    EXPECT_EQ(GetInstanceOfInstanceID(id), 0x5A6u);
    InstanceID changed = id;
    EXPECT_TRUE(SetInstanceOfInstanceID(7, changed));
    EXPECT_EQ(GetInstanceOfInstanceID(changed), 7u);
    // The instance field has 12 bits, so 4095 is the largest value that fits and 4096 is refused.
    EXPECT_FALSE(SetInstanceOfInstanceID(4096, changed));
    // With 2 in the top byte the id is not a placed object, so it has neither a landblock to read
    // nor an instance to set.
    InstanceID player = InstanceID{2} << 56;
    EXPECT_FALSE(SetInstanceOfInstanceID(1, player));
    EXPECT_FALSE(InstanceIDToCellLocation(player, location));
}

} // namespace
