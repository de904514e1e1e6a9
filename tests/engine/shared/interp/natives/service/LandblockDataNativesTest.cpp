// Landblock placement data from scripts (class 103): placed descriptions and positions by
// InstanceID, the block's cell ids and the ids of its placed objects, over a stored LBI.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;
using namespace proptest;

// Region 1, block (2, 3).
InstanceID Placed(std::uint32_t low, std::uint32_t instance = 0)
{
    // Block x starts at bit 44, block y at bit 36, the instance at bit 24 and the object's own
    // number fills the bits below. Placed(0x51, 5) is 0x0110203005000051. The operands are widened
    // to InstanceID before the shift, since 32-bit values cannot be shifted this far, and low must
    // stay under 0x1000000 or it runs into the instance.
    return (InstanceID{1} << 56) | (InstanceID{1} << 52) | (InstanceID{2} << 44) | (InstanceID{3} << 36) |
           (InstanceID{instance} << 24) | low;
}

// Names the same region and block as Placed, so a location from here leads to the objects whose
// ids come from there. The two must be changed together.
CellLocation BlockLandblockData(std::uint16_t instance = 0)
{
    CellLocation at;
    at.region = 1;
    at.blockX = 2;
    at.blockY = 3;
    at.cell = CellOutside;
    at.instance = instance;
    return at;
}

// SetUp writes one LBI, for block (2, 3), into the store of the test world, and the natives are
// then asked for it by id or by location. Block (9, 3) gets none and serves as the block without
// data.
class LandblockDataNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
        // The LBI type needs a cache that knows its factory, so that the stored bytes can be
        // turned back into an object. The new cache is handed over and not deleted here.
        RegisterTypeCache(new DBTypeCache(&LBI::Create, LBI::kDataType));
        DID did = InvalidDID;
        // The DID is derived from the data type and the block, not chosen freely. The object and
        // the store entry must both carry this one, because a native starts from a location or an
        // id and not from a DID.
        ASSERT_TRUE(WorldCell::MakeCellDataID(LBI::kDataType, BlockLandblockData(), did));
        // This object serves only as the source for the writer. The store receives the written
        // form, and the Release at the end gives up the reference taken here.
        auto* lbi = static_cast<LBI*>(LBI::Create());
        lbi->SetDID(did);
        lbi->cellIds = {0x100, 0x101};
        for (std::uint32_t i = 0; i < 3; ++i) {
            EntityDesc desc(7, InvalidDID);
            // The three objects get the numbers 0x50, 0x51 and 0x52 with x at 10, 11 and 12, so a
            // position read back tells which object it came from. Their stored instance is 0.
            desc.RTIID = Placed(0x50 + i);
            desc.frame.origin = Vec3(10.0f + i, 20.0f, 1.0f);
            // Just the middle object, 0x51, has a count of its own, so a search for the value 4
            // has one right answer among three objects.
            if (i == 1) {
                PropertyCollection own;
                own.Set(IntValue(kCount, 4));
                desc.SetOwnProperties(own);
            }
            lbi->entitySet->descs.push_back(desc);
        }
        world.store.Put(did, dbtest::WriteObject(*lbi, 38));
        lbi->Release();
    }

    // Copies the values out, so the comparison covers number and order and does not depend on
    // later changes to the payload.
    static std::vector<std::uint64_t> Ids(ScriptHandle array)
    {
        const auto& values = Payload<LongWordBuffer>(array).values;
        return {values.begin(), values.end()};
    }

    // Built before SetUp runs, which needs its store for the LBI.
    PropertyTestWorld world;
};

// The description target (script type 61) is not a type of this interpreter yet: the native
// refuses anything else in its place.
TEST_F(LandblockDataNatives, placedPositionsComeByInstanceID)
{
    // Object 0x51 does exist in the block, so the Error comes from the type of the target and not
    // from a failed lookup.
    const ScriptHandle notADescription = NewValue(kPositionType, Position());
    EXPECT_EQ(NativeStatus::Error, Call(0x00670002, Int64(static_cast<std::int64_t>(Placed(0x51))) + Slots{Handle(notADescription)}));

    const ScriptHandle position = NewValue(kPositionType, Position());
    // 0x52 is the third object, stored with x = 10 + 2 = 12.
    ASSERT_EQ(NativeStatus::Done, Call(0x00670003, Int64(static_cast<std::int64_t>(Placed(0x52))) + Slots{Handle(position)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_FLOAT_EQ(12.0f, Payload<Position>(position).frame.origin.x);
    // An unknown id is a normal answer of 0 and leaves the target alone. The old 12 is still in
    // it, so a script has to look at the result before it uses the position.
    ASSERT_EQ(NativeStatus::Done, Call(0x00670003, Int64(static_cast<std::int64_t>(Placed(0x60))) + Slots{Handle(position)}));
    EXPECT_EQ(0, Result().AsInt()) << "no such object in the block";
    EXPECT_FLOAT_EQ(12.0f, Payload<Position>(position).frame.origin.x);
    EXPECT_EQ(NativeStatus::Error, Call(0x00670003, Int64(1) + Slots{Handle(NewEmpty(17))})) << "the target must be a position";
}

TEST_F(LandblockDataNatives, blockCellsAndPlacedIdsFillTheScriptsArrays)
{
    const ScriptHandle cells = NewEmpty(17);
    // The block is packed with x in the high byte and y in the low one: 0x0203 is block (2, 3).
    // The region is passed separately.
    ASSERT_EQ(NativeStatus::Done, Call(0x00670001, {Int(1), Word(0x0203), Handle(cells)}));
    EXPECT_EQ(1, Result().AsInt());
    const auto& words = Payload<WordBuffer>(cells).values;
    ASSERT_EQ(2u, words.Count());
    EXPECT_EQ(0x101u, words[1]);

    const ScriptHandle ids = NewEmpty(104);
    // The location asks for instance 5 although the block was stored with instance 0.
    const ScriptHandle at = NewValue(kCellLocationType, BlockLandblockData(5));
    ASSERT_EQ(NativeStatus::Done, Call(0x00670004, {Handle(at), Handle(ids)}));
    EXPECT_EQ(1, Result().AsInt());
    // The ids carry the instance of the question: bits 24 and up hold 5 instead of the stored 0.
    // Returning the stored ids unchanged would fail here.
    EXPECT_EQ((std::vector<std::uint64_t>{Placed(0x50, 5), Placed(0x51, 5), Placed(0x52, 5)}), Ids(ids));

    const ScriptHandle matching = NewEmpty(104);
    ASSERT_EQ(NativeStatus::Done,
              Call(0x00670005, {Handle(at), Handle(NewValue(kPropertyValueType, IntValue(kCount, 4))), Handle(matching)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ((std::vector<std::uint64_t>{Placed(0x51, 5)}), Ids(matching));
    // The same search with the property and its number given directly instead of through a
    // property value. It finds 0x51 again.
    ASSERT_EQ(NativeStatus::Done, Call(0x00670008, {Handle(at), Word(kCount), Int(4), Handle(matching)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ((std::vector<std::uint64_t>{Placed(0x51, 5), Placed(0x51, 5)}), Ids(matching)) << "answers are appended";
    ASSERT_EQ(NativeStatus::Done, Call(0x00670008, {Handle(at), Word(kCount), Int(5), Handle(matching)}));
    EXPECT_EQ(0, Result().AsInt()) << "no object has that number";
}

TEST_F(LandblockDataNatives, aBlockWithoutPlacementDataLeavesTheArraysAlone)
{
    const ScriptHandle ids = NewEmpty(104);
    // The 99 shows that a block without data neither clears the array nor adds to it.
    Payload<LongWordBuffer>(ids).values.Add(99);
    CellLocation elsewhere = BlockLandblockData();
    elsewhere.blockX = 9;
    ASSERT_EQ(NativeStatus::Done, Call(0x00670004, {Handle(NewValue(kCellLocationType, elsewhere)), Handle(ids)}));
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ((std::vector<std::uint64_t>{99}), Ids(ids));
    const ScriptHandle cells = NewEmpty(17);
    // 0x0903 is block (9, 3), the same empty block as above in packed form.
    ASSERT_EQ(NativeStatus::Done, Call(0x00670001, {Int(1), Word(0x0903), Handle(cells)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00670001, {Int(1), Word(0xFF03), Handle(cells)}));
    EXPECT_EQ(0, Result().AsInt()) << "block 255 is no block";
    // A null location is a faulty call and gives Error, unlike a block without data, which is Done
    // with 0.
    EXPECT_EQ(NativeStatus::Error, Call(0x00670004, {Handle(-1), Handle(ids)}));
}

} // namespace
