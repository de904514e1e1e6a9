// Entity descriptions: the presence-word stored form (golden bytes), damaged records, the
// debug text, property resolution through parents, sets and templates, and chains that loop.
#include "engine/shared/entity/desc/EntityDesc.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityPropertyValues.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/property/PropertyType.h"
#include "support/Bytes.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;
using testsupport::Bytes;
using testsupport::HexBytes;

constexpr DID kRoot = 0x1F000001;     // type 43
constexpr DID kTemplate = 0x70000010; // type 69
constexpr DID kSetA = 0x78000100;
constexpr DID kSetB = 0x78000101;
// Two integer properties borrowed from the property test world; the tests use them as neutral
// values to see which level supplied them.
constexpr std::uint32_t kEntityX = proptest::kCount;
constexpr std::uint32_t kEntityY = proptest::kHealth;

// Serialize works in both directions and the state of the archive decides which, so this and
// ReadEntityDesc run the same code. The bytes are copied out before the archive ends.
Bytes WriteEntityDesc(EntityDesc& desc)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    desc.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Serialize returns no result that is used here; damage shows up only in the archive's error
// state.
bool ReadEntityDesc(const Bytes& bytes, EntityDesc& desc)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    desc.Serialize(archive);
    return !archive.IsInError();
}

std::int32_t IntOfEntity(const PropertyValue& value)
{
    std::int32_t v = 0;
    value.GetInt(v);
    return v;
}

// The entity globals are reset on both sides of each test. The world member is constructed before
// SetUp and destroyed after TearDown, so it exists during both resets.
class EntityDescTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEntityGlobals(); }
    void TearDown() override { ResetEntityGlobals(); }

    // A description of type 57 stored under did.
    void Put(DID did, std::uint32_t type, DID parent, const PropertyCollection& own = PropertyCollection())
    {
        // The arguments become TYPE and PDID, the parent; the description's own DID is set
        // separately.
        EntityDesc desc(type, parent);
        desc.SetDID(did);
        desc.SetOwnProperties(own);
        world.PutDesc(desc);
    }
    static PropertyCollection With(std::uint32_t id, std::int32_t value)
    {
        PropertyCollection c;
        c.Set(proptest::IntValue(id, value));
        return c;
    }

    EntityTestWorld world;
};

TEST_F(EntityDescTest, aDefaultDescriptionIsFourZeroBytes)
{
    EntityDesc desc;
    // The four bytes are the presence word. With no bit set, no part follows it.
    EXPECT_BYTES_EQ(HexBytes("00 00 00 00"), WriteEntityDesc(desc));
    EntityDesc back;
    back.TYPE = 9;
    ASSERT_TRUE(ReadEntityDesc(HexBytes("00 00 00 00"), back));
    EXPECT_EQ(back.TYPE, 9u); // a reader fills a fresh object; absent parts stay
    EXPECT_FALSE(back.flagA);
}

TEST_F(EntityDescTest, everyPartInItsOrder)
{
    EntityDesc desc(7, 0x47000002);
    desc.SetDID(0x47000001);
    desc.RTIID = 0x0500000000000003ull;
    desc.frame.origin = Vec3{1.0f, 2.0f, 3.0f};
    desc.propertySets.Add(kSetA);
    desc.extraWord = 0x11223344;
    desc.label = RefString("door");
    desc.flagA = true;
    // Nine parts are set and nine bits are on. Missing are 0x20, the legacy scale, and 0x80, the
    // own properties.
    EXPECT_EQ(desc.ComputePresenceFlags(), 0x75Fu);
    // After the word come the DID, TYPE, the eight-byte RTIID, PDID, the frame as origin and
    // rotation, the sets as a count byte and ids, the extra word, and the label as a length byte
    // and text. Numbers are stored low byte first. flagA has no bytes of its own, since bit 0x400
    // is its value. The order of the parts is not that of the bits: the sets (0x200) precede the
    // label (0x100).
    EXPECT_BYTES_EQ(HexBytes("5F 07 00 00"
                             "01 00 00 47"
                             "07 00 00 00"
                             "03 00 00 00 00 00 00 05"
                             "02 00 00 47"
                             "00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00"
                             "01 00 01 00 78"
                             "44 33 22 11"
                             "04 64 6F 6F 72"),
                    WriteEntityDesc(desc));
    EntityDesc back;
    ASSERT_TRUE(ReadEntityDesc(WriteEntityDesc(desc), back));
    EXPECT_EQ(back.GetDID(), 0x47000001u);
    EXPECT_EQ(back.TYPE, 7u);
    EXPECT_EQ(back.RTIID, desc.RTIID);
    EXPECT_EQ(back.PDID, 0x47000002u);
    EXPECT_EQ(back.propertySets.Count(), 1u);
    EXPECT_EQ(back.extraWord, 0x11223344u);
    EXPECT_STREQ(back.label.CStr(), "door");
    EXPECT_TRUE(back.flagA);
}

TEST_F(EntityDescTest, aFrameWithinTheToleranceIsLeftOut)
{
    EntityDesc desc;
    // Offsets up to 0.00015 in either direction still count as no frame.
    desc.frame.origin = Vec3{0.0001f, -0.0001f, 0.00015f};
    EXPECT_EQ(desc.ComputePresenceFlags() & EntityDesc::kHasFrame, 0u);
    // One axis beyond the tolerance is enough to have the frame stored.
    desc.frame.origin.x = 0.001f;
    EXPECT_NE(desc.ComputePresenceFlags() & EntityDesc::kHasFrame, 0u);
}

TEST_F(EntityDescTest, flagAAloneReadsBack)
{
    EntityDesc back;
    // The word is 0x400, low byte first, and the record is complete without further bytes.
    ASSERT_TRUE(ReadEntityDesc(HexBytes("00 04 00 00"), back));
    EXPECT_TRUE(back.flagA);
    EXPECT_EQ(back.TYPE, 0u);
    EXPECT_EQ(back.PDID, InvalidDID);
}

TEST_F(EntityDescTest, theLegacyScaleBecomesScaleProperties)
{
    // 0x20 scale (1, 2, 1) after own properties that already set 280.
    EntityDesc plain;
    // SetScale stores the scale as own properties, so the record is the presence word 0x80
    // followed by the property block.
    plain.SetScale(Vec3{5.0f, 5.0f, 5.0f});
    Bytes withProps = WriteEntityDesc(plain);
    ASSERT_EQ(withProps[0], 0x80);
    // 0xA0 is 0x80 with the legacy scale bit 0x20 added.
    withProps[0] = 0xA0;
    const Bytes scale = HexBytes("00 00 80 3F 00 00 00 40 00 00 80 3F");
    // The twelve scale bytes go directly behind the four-byte word, ahead of the property block.
    // The legacy scale still wins: y reads back as 2.0, not as the 5.0 from the properties.
    withProps.insert(withProps.begin() + 4, scale.begin(), scale.end());
    EntityDesc back;
    ASSERT_TRUE(ReadEntityDesc(withProps, back));
    const Vec3 read = back.GetScale();
    EXPECT_EQ(read.y, 2.0f);
    EXPECT_TRUE(back.ownProperties.Contains(kPropertyScale2));

    EntityDesc nearOne;
    ASSERT_TRUE(ReadEntityDesc(HexBytes("20 00 00 00 00 00 80 3F 00 00 80 3F 6B 04 80 3F"), nearOne)); // z = 1.0001
    // A legacy scale this close to 1 on all axes adds no scale properties.
    EXPECT_TRUE(nearOne.ownProperties.IsEmpty());
}

struct EntityDamagedCase {
    // Also becomes part of the test name, so it must be unique and made of letters and digits.
    const char* name;
    const char* hex;
};

class DamagedDescription : public EntityDescTest, public ::testing::WithParamInterface<EntityDamagedCase> {};

TEST_P(DamagedDescription, recordsAnErrorAndEmptiesThePropertySets)
{
    EntityDesc desc;
    EXPECT_FALSE(ReadEntityDesc(HexBytes(GetParam().hex), desc)) << GetParam().name;
    // Sets that were read before the damage must not stay behind in a half-filled description.
    EXPECT_TRUE(desc.propertySets.IsEmpty());
}

// Each record is the presence word for one part followed by too few bytes. setCutShort matters
// most for the emptied sets: it announces two ids and holds one whole id before the break.
// labelBeyondTheBytes announces nine characters and has two.
INSTANTIATE_TEST_SUITE_P(
    EntityDesc, DamagedDescription,
    ::testing::Values(EntityDamagedCase{"noPresenceWord", "00 00"},
                      EntityDamagedCase{"setCountBeyondTheBytes", "00 02 00 00 05 01 00 00 78"},
                      EntityDamagedCase{"setCutShort", "00 02 00 00 02 01 00 00 78 02 00"},
                      EntityDamagedCase{"labelBeyondTheBytes", "00 01 00 00 09 61 62"},
                      EntityDamagedCase{"typeCutShort", "02 00 00 00 07 00"},
                      EntityDamagedCase{"propertyCountBeyondTheBytes", "80 00 00 00 00 7F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntityDescTest, theDebugTextNestsParentsAndStopsOnALoop)
{
    Put(0x47000003, 1, kRoot);
    Put(0x47000002, 1, 0x47000003);
    EntityDesc desc(1, 0x47000002);
    desc.SetDID(0x47000001);
    // 0x010 shifted by 24 bits is 0x10000000, which gives the 0x0512345610000000 expected in the
    // text.
    desc.WBID = 0x0512345600000000ull | (std::uint64_t{0x010} << 24);
    RefString text;
    desc.GetDebugString(text);
    // rfind limited to position 0 can match only at the start, so this tests the prefix and leaves
    // the rest of the text open.
    EXPECT_EQ(std::string(text.CStr()).rfind("[WBID:0x0512345610000000][RTIID:0x0000000000000000][DID:0x47000001]"
                                             "[PDID:0x47000002][TYPE:0x00000001][POS:",
                                             0),
              0u)
        << text.CStr();
    std::string s = text.CStr();
    std::size_t nests = 0;
    for (std::size_t at = s.find("[Parent:["); at != std::string::npos; at = s.find("[Parent:[", at + 1)) ++nests;
    // The parents 0x47000002 and 0x47000003 each open one nest. kRoot ends the chain without
    // adding another.
    EXPECT_EQ(nests, 2u);

    // These two name each other as parent, so the text would grow without end if the nesting were
    // not stopped.
    Put(0x47000010, 1, 0x47000011);
    Put(0x47000011, 1, 0x47000010);
    EntityDesc looped(1, 0x47000010);
    looped.GetDebugString(text);
    EXPECT_LT(text.Length(), 64u * 200u);
}

TEST_F(EntityDescTest, laterSetsWinAndOwnPropertiesWinOverAll)
{
    world.PutProperties(kSetA, With(kEntityX, 1));
    PropertyCollection b = With(kEntityX, 2);
    b.Set(proptest::IntValue(kEntityY, 0));
    world.PutProperties(kSetB, b);
    EntityDesc desc;
    desc.propertySets.Add(kSetA);
    desc.propertySets.Add(kSetB);
    desc.propertySets.Add(0x78000999); // missing: skipped, result false
    // The false result reports the missing set, but the merge of the other two is kept, as the
    // lookup below shows.
    EXPECT_FALSE(desc.RebuildMergedProperties());
    PropertyValue value;
    ASSERT_TRUE(desc.GetProperty(kEntityX, value));
    EXPECT_EQ(IntOfEntity(value), 2);
    // The new own value is visible to the next lookup without another call to
    // RebuildMergedProperties.
    desc.SetOwnProperties(With(kEntityX, 3));
    ASSERT_TRUE(desc.GetProperty(kEntityX, value));
    EXPECT_EQ(IntOfEntity(value), 3);
}

TEST_F(EntityDescTest, resolutionFollowsTheParentRulesOfEachGroup)
{
    Put(0x47000002, 1, InvalidDID, With(kEntityX, 10));
    // All four ask for a property that only the description 0x47000002 holds, so each result shows
    // whether that type and parent lead to it.
    EntityDesc groupA(1, 0x47000002);
    EntityDesc groupC(4, 0x47000002);
    EntityDesc toLeaf(1, kRoot);
    EntityDesc wcWithDescParent(6, 0x47000002);
    PropertyValue value;
    ASSERT_TRUE(groupA.GetProperty(kEntityX, value));
    // Type 4 finds the inherited value in a single lookup, although CollectProperties below leaves
    // it out. The two paths follow different rules and have to be kept apart.
    ASSERT_TRUE(groupC.GetProperty(kEntityX, value));
    // The parent is the leaf object, which supplies no properties.
    EXPECT_FALSE(toLeaf.GetProperty(kEntityX, value));
    // Type 6 gets nothing from a plain description as its parent; with a template as parent it
    // does, as the template test shows.
    EXPECT_FALSE(wcWithDescParent.GetProperty(kEntityX, value));

    PropertyCollection collected;
    EXPECT_TRUE(groupA.CollectProperties(collected));
    EXPECT_TRUE(collected.Contains(kEntityX));
    collected.Clear();
    EXPECT_TRUE(groupC.CollectProperties(collected)); // group C inherits nothing here
    EXPECT_FALSE(collected.Contains(kEntityX));
    // A leaf parent has nothing to add and still counts as success, whereas the type 6 description
    // with the wrong kind of parent fails.
    EXPECT_TRUE(toLeaf.CollectInheritedProperties(collected));
    EXPECT_FALSE(wcWithDescParent.CollectInheritedProperties(collected));
    EntityDesc alone;
    // Having no parent at all is no failure either.
    EXPECT_TRUE(alone.CollectInheritedProperties(collected));
}

TEST_F(EntityDescTest, collectedPropertiesPutNearerLevelsOverFartherOnes)
{
    PropertyCollection far = With(kEntityX, 1);
    far.Set(proptest::IntValue(kEntityY, 1));
    Put(0x47000003, 1, InvalidDID, far);
    Put(0x47000002, 1, 0x47000003, With(kEntityX, 2));
    EntityDesc desc(1, 0x47000002);
    PropertyCollection out;
    // Three levels: entity X is set on both parents and the nearer 2 beats the farther 1, while
    // entity Y exists only on the farthest one and comes through as 1.
    ASSERT_TRUE(desc.CollectProperties(out));
    std::int32_t v = 0;
    EXPECT_TRUE(out.GetInt(kEntityX, v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(out.GetInt(kEntityY, v));
    EXPECT_EQ(v, 1);
}

TEST_F(EntityDescTest, templatesContributeTheirPropertyObjectAndOwnDescription)
{
    Put(0x47000005, 1, InvalidDID, With(kEntityY, 7));
    // The template offers two sources: its own property object with X = 4, and the description it
    // names, which holds Y = 7. Lookup and collection must both reach the two of them.
    world.PutTemplate(kTemplate, With(kEntityX, 4), 0x47000005);
    EntityDesc wc(6, kTemplate);
    PropertyValue value;
    ASSERT_TRUE(wc.GetProperty(kEntityX, value));
    EXPECT_EQ(IntOfEntity(value), 4);
    ASSERT_TRUE(wc.GetProperty(kEntityY, value));
    EXPECT_EQ(IntOfEntity(value), 7);
    PropertyCollection out;
    ASSERT_TRUE(wc.CollectInheritedProperties(out));
    EXPECT_TRUE(out.Contains(kEntityX));
    EXPECT_TRUE(out.Contains(kEntityY));

    // A template naming no loadable description still gives its property object.
    world.PutTemplate(0x70000011, With(kEntityX, 5), 0x47000777);
    EntityDesc orphan(6, 0x70000011);
    // Cleared so that X can only come from the second template.
    out.Clear();
    EXPECT_TRUE(orphan.CollectInheritedProperties(out));
    EXPECT_TRUE(out.Contains(kEntityX));
}

TEST_F(EntityDescTest, scaleAndRootDID)
{
    EntityDesc desc;
    // Without scale properties the scale reads as 1.
    EXPECT_EQ(desc.GetScale().x, 1.0f);
    desc.SetOwnProperties(With(kEntityX, 1));
    desc.SetScale(Vec3{2.0f, 3.0f, 4.0f});
    EXPECT_EQ(desc.GetScale().y, 3.0f);

    Put(0x47000003, 7, kRoot);
    Put(0x47000002, 7, 0x47000003);
    EntityDesc seven(7, 0x47000002);
    // The walk passes two descriptions of type 7 and returns the leaf object at the end of the
    // chain.
    EXPECT_EQ(seven.GetRootDID(), kRoot);
    EntityDesc notSeven(1, kRoot);
    // Even with the leaf as direct parent, a type 1 description gets no root from this method.
    EXPECT_EQ(notSeven.GetRootDID(), InvalidDID);
    // The source is the direct parent, not the end of the chain.
    EXPECT_EQ(seven.GetSourceDID(), 0x47000002u);
}

TEST_F(EntityDescTest, cyclicChainsEndWithoutAnAnswer)
{
    Put(0x47000020, 7, 0x47000021);
    Put(0x47000021, 7, 0x47000020);
    EntityDesc desc(7, 0x47000020);
    PropertyValue value;
    // Each call below walks the same two-description loop and has to end by itself. A loop is
    // answered with false or InvalidDID, not with the last description reached.
    EXPECT_FALSE(desc.GetProperty(kEntityX, value));
    PropertyCollection out;
    EXPECT_FALSE(desc.CollectInheritedProperties(out));
    EXPECT_EQ(desc.GetRootDID(), InvalidDID);
    EXPECT_EQ(EntityTypeHelpers::FindRootTypeDID(0x47000020), InvalidDID);
    EXPECT_EQ(EntityTypeHelpers::FindLastTypeDID(0x47000020), InvalidDID);
}

TEST_F(EntityDescTest, typeWalksEndAtTheLeafObject)
{
    Put(0x47000003, 1, kRoot);
    Put(0x47000002, 1, 0x47000003);
    EXPECT_EQ(EntityTypeHelpers::FindRootTypeDID(0x47000002), kRoot);
    // The root is the leaf object, while the last type is the final description in front of it.
    EXPECT_EQ(EntityTypeHelpers::FindLastTypeDID(0x47000002), 0x47000003u);
    // A leaf object is its own root.
    EXPECT_EQ(EntityTypeHelpers::FindRootTypeDID(kRoot), kRoot);
    world.PutTemplate(kTemplate, PropertyCollection(), 0x47000002);
    // Resolving takes the one step from the template to the description it names; the root search
    // then carries on up that description's parents.
    EXPECT_EQ(EntityTypeHelpers::ResolveTypeDID(kTemplate), 0x47000002u);
    EXPECT_EQ(EntityTypeHelpers::FindRootTypeDID(kTemplate), kRoot);
    EXPECT_EQ(EntityTypeHelpers::ResolveTypeDID(0x70000099), InvalidDID); // not loadable
    EXPECT_EQ(EntityTypeHelpers::ResolveTypeDID(kSetA), InvalidDID);
    // True for the template id and false for a plain description's id, so the function does not
    // accept every id that a description can be stored under.
    EXPECT_TRUE(IsEntityDescDID(kTemplate));
    EXPECT_FALSE(IsEntityDescDID(0x47000002));
}

TEST_F(EntityDescTest, creationTypesOfDescriptions)
{
    // kind goes into TYPE, own is the description's DID, stored is the creation type property, and
    // expected is what GetCreationType makes of them.
    struct Case {
        std::uint32_t kind;
        DID own;
        std::uint32_t stored;
        std::uint32_t expected;
    };
    // With the id 0x70000001, stored 2 and 5 both become 6, 3 and 9 both become 8, and 7 stays 7.
    // With 0x47000001, kind 7 keeps the stored 3, but kind 4 gives 0 although 7 is stored.
    const Case cases[] = {{0, 0x70000001, 3, 8}, {0, 0x70000001, 2, 6}, {0, 0x70000001, 5, 6},
                          {0, 0x70000001, 9, 8}, {0, 0x70000001, 7, 7}, {7, 0x47000001, 3, 3},
                          {4, 0x47000001, 7, 0}};
    for (const Case& c : cases) {
        EntityDesc desc(c.kind, InvalidDID);
        desc.SetDID(c.own);
        PropertyCollection own;
        own.SetEnum(kPropertyCreationType, c.stored);
        desc.SetOwnProperties(own);
        EXPECT_EQ(EntityTypeHelpers::GetCreationType(desc), c.expected) << c.kind << " " << c.stored;
    }
}

TEST_F(EntityDescTest, validationOfWorldBuilderDescriptions)
{
    RefString error;
    // The checks run in a fixed order, and each step below repairs just the previous complaint:
    // first the DID, then a creation type, then an allowed one.
    EntityDesc noId(6, InvalidDID);
    EXPECT_FALSE(ValidateWCEntityDescription(noId, error));
    EXPECT_STREQ(error.CStr(), "Entity does not have a valid DataID. Could the source file not be loaded?");

    EntityDesc untyped(6, InvalidDID);
    untyped.SetDID(0x47000001);
    EXPECT_FALSE(ValidateWCEntityDescription(untyped, error));
    EXPECT_STREQ(error.CStr(),
                 "Entity does not have a valid creation type (e.g., SharedStaticImmobile, UniqueDynamicMobile).");

    PropertyCollection shared;
    // 9 counts as present, so the complaint changes from a missing type to a refused one, and the
    // message prints it as <unknown>. 7 is accepted further down.
    shared.SetEnum(kPropertyCreationType, 9);
    untyped.SetOwnProperties(shared);
    EXPECT_FALSE(ValidateWCEntityDescription(untyped, error));
    EXPECT_STREQ(error.CStr(), ".wc entities must be marked as Dynamic or ClientSideOnly; this one is marked as <unknown>!");

    shared.SetEnum(kPropertyCreationType, 7);
    untyped.SetOwnProperties(shared);
    EXPECT_TRUE(ValidateWCEntityDescription(untyped, error));
}

TEST_F(EntityDescTest, cachedCreationTypesAreComputedOnce)
{
    PropertyCollection typed;
    typed.SetEnum(kPropertyCreationType, 8);
    Put(0x47000030, 1, InvalidDID, typed);
    EXPECT_EQ(GetCachedCreationType(0x47000030), 8u);
    typed.SetEnum(kPropertyCreationType, 3);
    Put(0x47000030, 1, InvalidDID, typed);
    // The stored description now says 3, but the answer for this DID remains the 8 from the first
    // call. Code that changes a description after that lookup keeps seeing the old type.
    EXPECT_EQ(GetCachedCreationType(0x47000030), 8u);
}

TEST_F(EntityDescTest, copiesDependenciesAndHolders)
{
    EntityDesc desc(1, 0x47000002);
    desc.propertySets.Add(kSetA);
    desc.label = RefString("x");
    desc.auxRecords.emplace_back();
    desc.auxRecords.back().words[1] = 9;
    // The copy takes the auxiliary records along with the plain fields.
    EntityDesc copy(desc);
    EXPECT_EQ(copy.PDID, desc.PDID);
    EXPECT_EQ(copy.auxRecords.size(), 1u);
    EXPECT_EQ(copy.auxRecords[0].words[1], 9u);
    // Returned as the base type with a reference that the caller must release.
    DBObject* clone = desc.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(static_cast<EntityDesc*>(clone)->label.CStr(), "x");
    clone->Release();
    // Resets the copy only; desc is still needed in full for the dependencies below.
    copy.Reset();
    EXPECT_EQ(copy.PDID, InvalidDID);
    EXPECT_TRUE(copy.auxRecords.empty());

    DataIDSet set;
    desc.CollectDependencies(set);
    // Fits the parent and the one property set.
    EXPECT_EQ(set.Count(), 2u);

    PropertyCollection holder = With(kEntityX, 5);
    EXPECT_TRUE(PropertyHolderHasValue(holder, kEntityX, proptest::IntValue(kEntityX, 5)));
    // Both a different value and, in the next call, an absent property give false.
    EXPECT_FALSE(PropertyHolderHasValue(holder, kEntityX, proptest::IntValue(kEntityX, 6)));
    EXPECT_FALSE(PropertyHolderHasValue(holder, kEntityY, proptest::IntValue(kEntityY, 5)));
}

TEST_F(EntityDescTest, descriptionArraysRoundTripAndRefuseACountBeyondTheBytes)
{
    std::vector<EntityDesc> descs(2);
    descs[1].TYPE = 6;
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    SerializeEntityDescArray(writer, descs);
    const BufferSlice slice = writer.GetWrittenSlice();
    // A four-byte count, then 4 bytes for the default description, which is just its presence
    // word, and 8 for the second, whose word is followed by TYPE.
    EXPECT_EQ(slice.GetLength(), 4u + 4u + 8u);
    std::vector<EntityDesc> back;
    MemoryArchive reader(slice);
    SerializeEntityDescArray(reader, back);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].TYPE, 6u);

    // The count is 0x10000, or 65536, with four bytes left. Even empty descriptions take four
    // bytes each, so the record cannot hold them.
    const Bytes huge = HexBytes("00 00 01 00 00 00 00 00");
    MemoryArchive bad(BufferSlice(huge.data(), static_cast<std::uint32_t>(huge.size())));
    SerializeEntityDescArray(bad, back);
    EXPECT_TRUE(bad.IsInError());
}

TEST_F(EntityDescTest, auxiliaryRecordArraysRefuseACountBeyondTheBytes)
{
    // Each record differs from the default in another field, so the round trip shows that both the
    // flag and the map are stored and that the records keep their order.
    std::vector<EntityDescAuxRecord> records(2);
    records[0].flag = true;
    records[1].map.Insert(5u, 6u);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    SerializeAuxRecords(writer, records);
    const BufferSlice slice = writer.GetWrittenSlice();
    std::vector<EntityDescAuxRecord> back;
    MemoryArchive reader(slice);
    SerializeAuxRecords(reader, back);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].flag);
    EXPECT_TRUE(back[1].map.Contains(5u));

    // Read low byte first, the count is 65535, with a single byte behind it.
    const Bytes huge = HexBytes("FF FF 00 00 01");
    MemoryArchive bad(BufferSlice(huge.data(), 5));
    SerializeAuxRecords(bad, back);
    EXPECT_TRUE(bad.IsInError());
}

} // namespace
