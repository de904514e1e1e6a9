// Accessors of the records scripts fill in: resolved positions and their flag bits, the
// instance-id pair, positioned objects, the extended movement parameters, monitor request
// words, places points and markers, and linked positions.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <bit>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityValueRecords.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/places/PlacesRecords.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

using namespace script_native_test;

// An interface double that counts its references. One made with `new` and marked heap
// goes away with its last reference, so script values may outlive the test's scope.
template <class Interface> class RecordAccessorCounted : public Interface {
public:
    // Offers no interface at all and clears the output pointer, as COM expects of a failed query.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // The count is copied before the delete, because refs is gone once the object has deleted
    // itself.
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refs;
        if (left == 0 && heap) delete this;
        return left;
    }
    // Starts with the reference of the creator, so an object on the stack is back at 1 when the
    // others have let go.
    std::uint32_t refs = 1;
    // Must stay false for an object on the stack, which would otherwise be deleted when its count
    // reaches 0.
    bool heap = false;
};

// The callback does nothing, since the tests look at the lifetime of the attachment and not at
// placement.
class CountingAttachment final : public RecordAccessorCounted<PositionAttachment> {
public:
    void OnPlacementDone(WorldEntity*, const ResolvedPosition&, std::uint32_t) override {}
};

TEST(ResolvedPositionEx, assignmentCopiesFieldsAndSwapsTheAttachment)
{
    CountingAttachment first;
    CountingAttachment second;
    ResolvedPositionEx a;
    a.time = 7.0;
    a.ringCount = 9;
    a.flag = 1;
    a.position.frame.origin = {1, 2, 3};
    // Attach takes over a reference without adding one. The AddRef supplies it, and the local
    // object keeps its own, which leaves the count at 2.
    first.AddRef();
    a.attachment.Attach(&first);
    ResolvedPositionEx b;
    second.AddRef();
    b.attachment.Attach(&second);
    b.attachmentWord = 44;
    b = a;
    EXPECT_EQ(7.0, b.time);
    EXPECT_EQ(9, b.ringCount);
    EXPECT_EQ(1, b.flag);
    EXPECT_EQ((Vec3{1, 2, 3}), b.position.frame.origin);
    EXPECT_EQ(&first, b.attachment.Get());
    // The word goes with the attachment it was set for: 44 belonged to the second one and is
    // dropped when the first takes its place.
    EXPECT_EQ(0u, b.attachmentWord);
    // One reference each for the local object, a and b. The second attachment is back at 1 because
    // b has let go of it.
    EXPECT_EQ(3u, first.refs);
    EXPECT_EQ(1u, second.refs);

    b.attachmentWord = 5;
    b = a; // the same attachment: kept, and its word with it
    EXPECT_EQ(3u, first.refs);
    EXPECT_EQ(5u, b.attachmentWord);
}

TEST(ResolvedPositionEx, selfAssignmentKeepsTheReferenceCount)
{
    CountingAttachment object;
    {
        ResolvedPositionEx a;
        object.AddRef();
        a.attachment.Attach(&object);
        a.attachmentWord = 3;
        ResolvedPositionEx& alias = a;
        a = alias;
        // Still the local object and a. Assignment to itself neither adds nor drops a reference,
        // and the word 3 stays too.
        EXPECT_EQ(2u, object.refs);
        EXPECT_EQ(3u, a.attachmentWord);
    }
    // The inner block ends before this check so that the destructor of a has given its reference
    // back.
    EXPECT_EQ(1u, object.refs);
}

// Calls go through Returned, whose second argument is the expected number of result slots: 0 for a
// setter, 1 for a word or a handle, 2 for a 64-bit value. Records are then read straight from the
// payload, so a setter is not judged by its own getter.
class RecordAccessorNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }

    // The tests pass different x values and heights, so a position taken from the wrong record
    // does not compare equal.
    static Position Somewhere(std::int32_t x, float height)
    {
        Position p;
        p.SetOutside(1, x, 20, 0);
        p.frame.origin = {12.0f, 30.0f, height};
        return p;
    }
    static void ExpectSamePlace(const Position& expected, const Position& actual)
    {
        EXPECT_TRUE(expected.SameFields(actual));
        EXPECT_EQ(expected.frame.origin, actual.frame.origin);
    }
};

TEST_F(RecordAccessorNatives, resolvedPositionFlagSettersClearTheirPartnerBits)
{
    // One call of a setter: the flags before it, the value passed and the flags expected after it.
    struct Row {
        NativeId setter;
        std::uint32_t before;
        std::int32_t value;
        std::uint32_t after;
    };
    // 0x009B0003 sets 0x01 and clears 0x02; 0x009B0005 sets 0x02 and clears 0x01 and 0x04, so 0x07
    // becomes 0x02. 0x009B0007 sets 0x04 and clears 0x02. 0x009B0009 sets 0x24 together and clears
    // 0x02: 0x81 becomes 0xA5, with the unrelated bits kept. Passing 0 clears the setter's own
    // bits as well as the partner, as in 0x27 to 0x01.
    const Row rows[] = {
        {0x009B0003, 0x02, 1, 0x01}, {0x009B0003, 0x03, 0, 0x00}, {0x009B0005, 0x07, 1, 0x02},
        {0x009B0005, 0x07, 0, 0x00}, {0x009B0007, 0x02, 1, 0x04}, {0x009B0007, 0x05, 0, 0x01},
        {0x009B0009, 0x02, 1, 0x24}, {0x009B0009, 0x27, 0, 0x01}, {0x009B0009, 0x81, 1, 0xA5},
    };
    for (const Row& row : rows) {
        // A new record for each row, so no row inherits flags from the one before it.
        ResolvedPosition record;
        record.flags = row.before;
        const ScriptHandle h = NewValue(155, record);
        ASSERT_TRUE(Returned(Call(row.setter, {Handle(h), Int(row.value)}), 0)) << std::hex << row.setter;
        EXPECT_EQ(row.after, Payload<ResolvedPosition>(h).flags) << std::hex << row.setter << " from " << row.before;
    }

    ResolvedPosition record;
    // 0x25 is 0x20, 0x04 and 0x01 together. Bit 0x02 is missing, which is why 0x009B0006 alone
    // answers 0.
    record.flags = 0x25;
    const ScriptHandle h = NewValue(155, record);
    const std::pair<NativeId, std::int32_t> reads[] = {
        {0x009B0004, 1}, {0x009B0006, 0}, {0x009B0008, 1}, {0x009B000A, 1}};
    for (const auto& [id, expected] : reads) {
        ASSERT_TRUE(Returned(Call(id, {Handle(h)}), 1)) << std::hex << id;
        EXPECT_EQ(expected, Result().AsInt()) << std::hex << id;
    }
}

TEST_F(RecordAccessorNatives, resolvedPositionWordsAndItsLeadingPosition)
{
    ResolvedPosition record(Somewhere(10, 4.0f));
    const ScriptHandle h = NewValue(155, record);
    ASSERT_TRUE(Returned(Call(0x009B000B, {Handle(h), Int(8)}), 0));
    ASSERT_TRUE(Returned(Call(0x009B000C, {Handle(h), Int(2)}), 0));
    EXPECT_EQ(8, Payload<ResolvedPosition>(h).samplesPerRing);
    EXPECT_EQ(2, Payload<ResolvedPosition>(h).ringCount);
    // Two setters reach the ring count: 0x009B000C has just stored 2, and this one replaces it
    // with 6.
    ASSERT_TRUE(Returned(Call(0x009B000D, {Handle(h), Int(6)}), 0));
    EXPECT_EQ(6, Payload<ResolvedPosition>(h).ringCount);
    // A float travels in a word slot as its raw bits. A plain conversion would pass the integer 1
    // instead of the pattern of 1.5.
    ASSERT_TRUE(Returned(Call(0x009B000E, {Handle(h), Word(std::bit_cast<std::uint32_t>(1.5f))}), 0));
    EXPECT_EQ(1.5f, Payload<ResolvedPosition>(h).searchStep);

    ASSERT_TRUE(Returned(Call(0x009B0001, {Handle(h)}), 1));
    const ScriptHandle copy = Result().AsInt();
    ExpectSamePlace(record.position, Payload<Position>(copy));
    // Changing the copy and then reading the record shows that the native returned a separate
    // position and not a view into the record.
    Payload<Position>(copy).frame.origin.z = 99.0f;
    EXPECT_EQ(4.0f, Payload<ResolvedPosition>(h).position.frame.origin.z) << "the copy shares nothing";

    // The menu item's kind sits where the ring count does: one handler serves both.
    const ScriptHandle item = NewEmpty(3);
    ASSERT_TRUE(Returned(Call(0x00030001, {Handle(item), Int(2)}), 0));
    EXPECT_EQ(2u, Payload<ContextMenuItem>(item).kind);
}

TEST_F(RecordAccessorNatives, resolvedPositionExCopiesOutAssignsAndSetsItsFlag)
{
    // The values outlive this scope: the attachment goes with its last reference.
    auto* attachment = new CountingAttachment();
    // Has to be set before the references are handed out, or the last Release would not free the
    // object.
    attachment->heap = true;
    ResolvedPositionEx source;
    source.position = Somewhere(11, 2.0f);
    source.flags = kPlaceSkipCheck;
    // No AddRef is needed here: the record takes over the reference that came with new.
    source.attachment.Attach(attachment);
    const ScriptHandle from = NewValue(202, source);
    const ScriptHandle into = NewEmpty(202);
    // The target comes first and the source second. Both must be of type 202.
    ASSERT_TRUE(Returned(Call(0x00CA0002, {Handle(into), Handle(from)}), 0));
    ExpectSamePlace(source.position, Payload<ResolvedPositionEx>(into).position);
    EXPECT_EQ(attachment, Payload<ResolvedPositionEx>(into).attachment.Get());

    ASSERT_TRUE(Returned(Call(0x00CA0003, {Handle(into), Int(1)}), 0));
    EXPECT_EQ(1, Payload<ResolvedPositionEx>(into).flag);

    // Turns the extended record into a new plain one, with its flags, position and attachment
    // carried over.
    ASSERT_TRUE(Returned(Call(0x00CA0001, {Handle(into)}), 1));
    const ResolvedPosition& plain = Payload<ResolvedPosition>(Result().AsInt());
    EXPECT_EQ(kPlaceSkipCheck, plain.flags);
    ExpectSamePlace(source.position, plain.position);
    EXPECT_EQ(attachment, plain.attachment.Get());

    EXPECT_EQ(NativeStatus::Error, Call(0x00CA0002, {Handle(into), Handle(NewEmpty(155))})) << "a plain record is no source";
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(RecordAccessorNatives, instancePairReadsIdsVectorsPositionFlagsAndWords)
{
    DualInstanceRecord record;
    record.firstId = 0x0200000000000001ull;
    record.secondId = 0x0200000000000002ull;
    record.position = Somewhere(12, 1.0f);
    record.firstVector = {1, 2, 3};
    record.secondVector = {4, 5, 6};
    record.flagBytes[0] = 1;
    record.words[1] = 77;
    const ScriptHandle h = NewValue(47, record);
    // Both natives answer the second id. The two ids in the record differ, so an answer taken from
    // the first would be noticed.
    for (const NativeId id : {0x002F0001u, 0x002F0002u}) {
        ASSERT_TRUE(Returned(Call(id, {Handle(h)}), 2)) << std::hex << id;
        EXPECT_EQ(record.secondId, Result64());
        EXPECT_EQ(InterpTag::Int64, Result().Tag());
    }
    ASSERT_TRUE(Returned(Call(0x002F0003, {Handle(h)}), 1));
    EXPECT_EQ(record.firstVector, Payload<Vec3>(Result().AsInt()));
    // The native numbers do not follow the order of the fields: 3 and 5 give the two vectors, and
    // the position lies between them at 4.
    ASSERT_TRUE(Returned(Call(0x002F0005, {Handle(h)}), 1));
    EXPECT_EQ(record.secondVector, Payload<Vec3>(Result().AsInt()));
    ASSERT_TRUE(Returned(Call(0x002F0004, {Handle(h)}), 1));
    ExpectSamePlace(record.position, Payload<Position>(Result().AsInt()));
    // The 1 comes from flagBytes[0] and the 77 from words[1]. The 0 comes from a field that the
    // test left at its default.
    const std::pair<NativeId, std::int32_t> ints[] = {{0x002F0006, 1}, {0x002F0007, 0}, {0x002F0008, 77}};
    for (const auto& [id, expected] : ints) {
        ASSERT_TRUE(Returned(Call(id, {Handle(h)}), 1)) << std::hex << id;
        EXPECT_EQ(expected, Result().AsInt()) << std::hex << id;
    }
}

TEST_F(RecordAccessorNatives, theSecondWordHandlerServesBitSetsAndStrings)
{
    // For a bit set the second word is the size it was made with, 40 here.
    const ScriptHandle bits = NewValue(57, BitSet(40));
    ASSERT_TRUE(Returned(Call(0x0039000E, {Handle(bits)}), 1));
    EXPECT_EQ(40, Result().AsInt());
    StringInfo info;
    // The handler answers the token, 0x1234, and not the table id.
    info.SetTokenAndTable(0x1234, 0x2500000A);
    const ScriptHandle text = NewValue(199, info);
    ASSERT_TRUE(Returned(Call(0x00C70024, {Handle(text)}), 1));
    EXPECT_EQ(0x1234, Result().AsInt());
}

TEST_F(RecordAccessorNatives, positionedObjectTakesWordsVectorsAndGivesItsPosition)
{
    PositionedObject object;
    object.position = Somewhere(13, 5.0f);
    object.positionChanged = 1;
    const ScriptHandle h = NewValue(56, object);
    ASSERT_TRUE(Returned(Call(0x00380001, {Handle(h), Word(0x30)}), 0));
    ASSERT_TRUE(Returned(Call(0x00380002, {Handle(h), Word(4)}), 0));
    // Passes 5 to show that the flag is stored as 0 or 1: the record holds 1 afterwards.
    ASSERT_TRUE(Returned(Call(0x00380006, {Handle(h), Int(5)}), 0));
    const ScriptHandle v = NewValue(211, Vec3{1, 0, 0});
    // This native stores the vector and sets its kind to 1. 0x00380004 further down stores a
    // vector too, but with kind 0, so the last call decides how the vector counts.
    ASSERT_TRUE(Returned(Call(0x00380005, {Handle(h), Handle(v)}), 0));
    // A reference into the payload, not a copy, so the checks further down see what later calls
    // have changed.
    const PositionedObject& now = Payload<PositionedObject>(h);
    EXPECT_EQ(0x30u, now.flags);
    EXPECT_EQ(4u, now.word);
    EXPECT_EQ(1, now.flag);
    EXPECT_EQ((Vec3{1, 0, 0}), now.vector);
    EXPECT_EQ(1, now.vectorKind);
    ASSERT_TRUE(Returned(Call(0x00380004, {Handle(h), Handle(v)}), 0));
    EXPECT_EQ(0, now.vectorKind);

    // The caller supplies the position to be filled. The native returns nothing and writes into
    // this value.
    const ScriptHandle out = NewEmpty(160);
    ASSERT_TRUE(Returned(Call(0x00380003, {Handle(h), Handle(out)}), 0));
    ExpectSamePlace(object.position, Payload<Position>(out));
    EXPECT_EQ(0, now.positionChanged) << "taking the position acknowledges the move";
}

TEST_F(RecordAccessorNatives, paramBlockExAndMonitorRequestStoreTheirWords)
{
    const ScriptHandle block = NewEmpty(159);
    // Seven neighbouring ids take the values 10 to 16. The first six land in words[0] to words[5],
    // and the seventh, 16, goes into extraWord.
    for (std::uint32_t i = 0; i < 7; ++i)
        ASSERT_TRUE(Returned(Call(0x009F0001 + i, {Handle(block), Word(10 + i)}), 0)) << i;
    // The flags get 3, 0, 3, 0 and read back as 1, 0, 1: any nonzero argument is stored as 1.
    for (std::uint32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(Returned(Call(0x009F0008 + i, {Handle(block), Int(i % 2 == 0 ? 3 : 0)}), 0)) << i;
    const EntityParamBlockEx& ex = Payload<EntityParamBlockEx>(block);
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(10 + i, ex.words[i]);
    EXPECT_EQ(16u, ex.extraWord);
    EXPECT_EQ(1, ex.flagBytes[0]);
    EXPECT_EQ(0, ex.flagBytes[1]);
    EXPECT_EQ(1, ex.flagBytes[2]);
    EXPECT_EQ(EntityParamBlock::kDefaultFlags, ex.flags) << "the block's own fields keep their defaults";

    const ScriptHandle request = NewEmpty(73);
    // The five values split over two arrays: 100 and 101 go to words, 102 to 104 to settings. The
    // value of id 0x00490005 is thus found in settings[2].
    for (std::uint32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(Returned(Call(0x00490001 + i, {Handle(request), Word(100 + i)}), 0)) << i;
    const MonitorRequestRecord& r = Payload<MonitorRequestRecord>(request);
    EXPECT_EQ(100u, r.words[0]);
    EXPECT_EQ(101u, r.words[1]);
    EXPECT_EQ(102u, r.settings[0]);
    EXPECT_EQ(104u, r.settings[2]);
}

TEST_F(RecordAccessorNatives, placesPointsAndMarkersGiveTheirPositionAndValue)
{
    PlacesPoint point;
    point.position = Somewhere(14, 6.0f);
    point.word = 42;
    PlacesMarker marker;
    marker.position = Somewhere(15, 7.0f);
    marker.value = 0x0102030405060708ull;
    const ScriptHandle p = NewValue(154, point);
    const ScriptHandle m = NewValue(186, marker);

    // These two natives copy the position into a value of the caller, while 0x009A0003 and
    // 0x00BA0003 below return a new one.
    for (const auto& [id, h, expected] : {std::tuple{0x009A0001u, p, point.position}, std::tuple{0x00BA0001u, m, marker.position}}) {
        const ScriptHandle out = NewEmpty(160);
        ASSERT_TRUE(Returned(Call(id, {Handle(h), Handle(out)}), 0)) << std::hex << id;
        ExpectSamePlace(expected, Payload<Position>(out));
    }
    ASSERT_TRUE(Returned(Call(0x009A0003, {Handle(p)}), 1));
    ExpectSamePlace(point.position, Payload<Position>(Result().AsInt()));
    ASSERT_TRUE(Returned(Call(0x00BA0003, {Handle(m)}), 1));
    ExpectSamePlace(marker.position, Payload<Position>(Result().AsInt()));
    ASSERT_TRUE(Returned(Call(0x009A0004, {Handle(p)}), 1));
    EXPECT_EQ(42, Result().AsInt());
    // The marker's value is 64 bits wide and comes back in two slots, the point's word in one.
    ASSERT_TRUE(Returned(Call(0x00BA0004, {Handle(m)}), 2));
    EXPECT_EQ(marker.value, Result64());

    Local(0) = Int(0);
    Slots wordArgs = {Handle(p)};
    // A reference argument is a list of slots of its own and is appended behind the handle.
    for (const InterpValue& v : Ref(0)) wordArgs.push_back(v);
    ASSERT_TRUE(Returned(Call(0x009A0002, wordArgs), 0));
    EXPECT_EQ(42, Local(0).AsInt());
    EXPECT_EQ(InterpTag::Int, Local(0).Tag());

    Slots valueArgs = {Handle(m)};
    // The 64-bit value is written to Local(1) and the slot after it, and the tag of the first one
    // becomes Int64.
    for (const InterpValue& v : Ref(1)) valueArgs.push_back(v);
    ASSERT_TRUE(Returned(Call(0x00BA0002, valueArgs), 0));
    EXPECT_EQ(marker.value, ReadTwoSlotBits(&Local(1)));
    EXPECT_EQ(InterpTag::Int64, Local(1).Tag());
}

TEST_F(RecordAccessorNatives, aLinkedPositionResetsToTheDefaultPosition)
{
    LinkedPosition record;
    record.position = Somewhere(16, 8.0f);
    record.word = 3;
    const ScriptHandle h = NewValue(2208, record);
    ASSERT_TRUE(Returned(Call(0x08A00001, {Handle(h)}), 0));
    ExpectSamePlace(Position(), Payload<LinkedPosition>(h).position);
    // The reset touches the position alone; the word next to it keeps its 3.
    EXPECT_EQ(3u, Payload<LinkedPosition>(h).word);
}

TEST_F(RecordAccessorNatives, theFilterWordIsTheBitMaskOrTheEnumerationValue)
{
    // The plain pointers are kept beside the script handles, so the test can read the fields that
    // the natives write.
    auto* bits = new PropertyBitsFilter();
    auto* value = new PropertyEnumFilter();
    const ScriptHandle b = ReferenceTable::Instance().Add(InterpWrapObject(42, static_cast<IUnknown*>(bits)));
    const ScriptHandle v = ReferenceTable::Instance().Add(InterpWrapObject(67, static_cast<IUnknown*>(value)));
    ASSERT_TRUE(Returned(Call(0x002A0001, {Handle(b), Word(0x0F0F)}), 0));
    ASSERT_TRUE(Returned(Call(0x00430001, {Handle(v), Word(7)}), 0));
    EXPECT_EQ(0x0F0Fu, bits->mask);
    EXPECT_EQ(7u, value->enumValue);
    // The two classes share the handler: each id serves either filter.
    ASSERT_TRUE(Returned(Call(0x00430001, {Handle(b), Word(3)}), 0));
    EXPECT_EQ(3u, bits->mask);
    // Sharing a handler does not lift the type check: a record that is neither filter is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x002A0001, {Handle(NewEmpty(155)), Word(1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(RecordAccessorNatives, theFourthWordIsARadiusAnAlphaOrALeadingField)
{
    const float half = 0.5f;
    const ScriptHandle sphere = NewValue(191, BoundingSphere{});
    const ScriptHandle color = NewValue(181, Color{});
    const ScriptHandle block = NewEmpty(21);
    // Each id is called on each record, so the handler cannot depend on which class the id belongs
    // to. It relies on the layout: radius, alpha and leading[3] must all stay the fourth word of
    // their type.
    for (const NativeId id : {0x00B50003u, 0x00BF0004u, 0x00150015u})
        for (const ScriptHandle h : {sphere, color, block})
            ASSERT_TRUE(Returned(Call(id, {Handle(h), Word(std::bit_cast<std::uint32_t>(half))}), 0)) << std::hex << id;
    EXPECT_EQ(half, Payload<BoundingSphere>(sphere).radius);
    EXPECT_EQ(half, Payload<Color>(color).a);
    EXPECT_EQ(half, Payload<EntityParamBlock>(block).leading[3]);
}

// Answers one constant id, so a result read through the holder can be recognised.
class FixedResult final : public RecordAccessorCounted<PhysicsResultObject> {
public:
    InstanceID GetResultInstanceID() const override { return 0x0200000000000042ull; }
};

TEST_F(RecordAccessorNatives, aResultHolderGivesItsObjectsIdOrTheInvalidOne)
{
    const ScriptHandle empty = NewEmpty(187);
    ASSERT_TRUE(Returned(Call(0x00BB0002, {Handle(empty)}), 2));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64());
    // The native answers 1 for a holder without an object and 0, as checked below, for one that
    // has it.
    ASSERT_TRUE(Returned(Call(0x00BB0005, {Handle(empty)}), 1));
    EXPECT_EQ(1, Result().AsInt());

    // The value outlives this scope: the object goes with its last reference.
    auto* result = new FixedResult();
    result->heap = true;
    {
        PhysicsResultHolder holder;
        // The holder takes over the reference from new, which makes the count 1. The script value
        // adds the second when it copies the holder.
        holder.object.Attach(result);
        const ScriptHandle h = NewValue(187, holder);
        EXPECT_EQ(2u, result->refs) << "the value shares the object";
        ASSERT_TRUE(Returned(Call(0x00BB0002, {Handle(h)}), 2));
        EXPECT_EQ(0x0200000000000042ull, Result64());
        ASSERT_TRUE(Returned(Call(0x00BB0005, {Handle(h)}), 1));
        EXPECT_EQ(0, Result().AsInt());
    }
}

TEST_F(RecordAccessorNatives, aMissingOrWrongRecordIsRefusedWithTheFrameUntouched)
{
    const ScriptHandle vector = NewValue(211, Vec3{});
    for (const NativeId id : {0x009B0001u, 0x009B0003u, 0x00CA0001u, 0x002F0002u, 0x002F0008u, 0x00380003u, 0x009F0001u,
                              0x00490003u, 0x009A0003u, 0x00BA0004u, 0x08A00001u, 0x00030001u}) {
        // Three ways to lack a record: the null handle, a live value of another type and a handle
        // number that was never given out.
        for (const ScriptHandle h : {kNullScriptHandle, vector, ScriptHandle{4000}}) {
            // The two spare integers let one argument list serve natives that take one, two or
            // three arguments.
            EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(h), Int(0), Int(0)})) << std::hex << id;
            EXPECT_TRUE(FrameUntouched());
        }
    }
    // An argument of the wrong type is refused too.
    const ScriptHandle object = NewEmpty(56);
    // The record itself is right, so the refusal comes from the second argument: a vector where a
    // position belongs, and in the next call a position where a vector belongs.
    EXPECT_EQ(NativeStatus::Error, Call(0x00380003, {Handle(object), Handle(vector)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x00380004, {Handle(object), Handle(NewEmpty(160))}));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
