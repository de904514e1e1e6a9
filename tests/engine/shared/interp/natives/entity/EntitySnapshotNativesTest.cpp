// Natives of the placed-entity records: the description record (class 62), the placed-object
// record (class 63) and the position snapshot (class 130), and the stored forms of the
// records this library owns.
#include "EntityNativeFixture.h"

#include <cstring>

#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/interp/natives/entity/EntityScriptRecords.h"

namespace entity_native_test {
namespace {

// Fills record values in C++, wraps them in script handles and compares what the natives read or
// write with the payload behind the handle. Getters that return an object give a fresh handle, so
// the tests alter that copy and look at the source again. Fillers take the record's handle first
// and the entity or position second, and overwrite the record in place. The stored forms are
// tested without natives, by writing each record to an archive and reading it back both whole and
// cut short.
class EntitySnapshotNatives : public EntityNativeFixture {
protected:
    // A record with a different value in each field, so a getter that reads the wrong one is
    // noticed. Only the name property is present; kCount is left out for the lookup that must
    // fail.
    static EntityDescRecord Linked()
    {
        EntityDescRecord r;
        r.firstID = 0x0300000000000001ull;
        r.secondID = 0x0300000000000002ull;
        r.word = 17;
        r.text = RefString("gate");
        PropertyValue name(proptest::kName);
        name.SetText(RefWString(u"north"));
        r.properties.Set(name);
        return r;
    }

    // Only x varies, so a test can recognise its own position by that one number.
    static Position Placed(float x)
    {
        Position p;
        p.SetOutside(1, 10, 20, 0);
        p.frame.origin = Vec3{x, 2.0f, 3.0f};
        return p;
    }

    // Writes the value, then reads it back from every shorter prefix (each must fail) and
    // from the whole (which must give the same bytes again).
    template <class T> static T ExpectStoredFormRoundTrips(T value)
    {
        MemoryArchive writer;
        writer.InitForWrite(BufferSlice());
        value.Serialize(writer);
        EXPECT_FALSE(writer.IsInError());
        const BufferSlice written = writer.GetWrittenSlice();
        // Each length from 0 to one byte short of the whole is tried with a new reader and a new
        // value. This holds only if reading consumes the last byte too, so an optional tail would
        // fail here.
        for (std::uint32_t n = 0; n < written.GetLength(); ++n) {
            MemoryArchive reader(BufferSlice(written.GetData(), n));
            T read;
            read.Serialize(reader);
            EXPECT_TRUE(reader.IsInError()) << "a stored form cut after " << n << " bytes is refused";
        }
        MemoryArchive reader(written);
        T read;
        read.Serialize(reader);
        EXPECT_FALSE(reader.IsInError());
        // Writing the value again compares every stored field at once, including those for which a
        // caller has no separate check.
        MemoryArchive again;
        again.InitForWrite(BufferSlice());
        read.Serialize(again);
        const BufferSlice rewritten = again.GetWrittenSlice();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns T. The length test below then keeps memcmp from reading past the shorter
        // buffer.
        EXPECT_EQ(written.GetLength(), rewritten.GetLength());
        if (written.GetLength() == rewritten.GetLength()) {
            EXPECT_EQ(0, std::memcmp(written.GetData(), rewritten.GetData(), written.GetLength()));
        }
        return read;
    }
};

TEST_F(EntitySnapshotNatives, aDescriptionRecordAnswersItsEndsWordsAndTexts)
{
    const ScriptHandle h = NewValue(62, Linked());
    // The second argument of Returned is the number of result slots: a 64-bit id takes two, a word
    // or a flag takes one.
    ASSERT_TRUE(Returned(Call(0x003E0003, {Handle(h)}), 2));
    EXPECT_EQ(0x0300000000000001ull, Result64());
    ASSERT_TRUE(Returned(Call(0x003E0005, {Handle(h)}), 2));
    EXPECT_EQ(0x0300000000000002ull, Result64());
    ASSERT_TRUE(Returned(Call(0x003E0004, {Handle(h)}), 1));
    EXPECT_EQ(17, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x003E0008, {Handle(h)}), 1));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x003E0001, {Handle(h)}));
    EXPECT_EQ(u"gate", ResultText());

    const ScriptHandle text = NewString(u"");
    // The return value only tells whether the property was found; the text itself is written into
    // the string object passed as the last argument.
    ASSERT_TRUE(Returned(Call(0x003E0002, {Handle(h), Word(proptest::kName), Handle(text)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(u"north", TextOf(text));
    ASSERT_TRUE(Returned(Call(0x003E0002, {Handle(h), Word(proptest::kCount), Handle(text)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "a property the record lacks";

    ASSERT_EQ(NativeStatus::Done, Call(0x003E0007, {Handle(h)}));
    // The result is a handle to a new collection. Removing the name from it must leave the
    // record's own properties alone.
    PropertyCollection& copy = Payload<PropertyCollection>(Result().AsInt());
    copy.Remove(proptest::kName);
    EXPECT_TRUE(Payload<EntityDescRecord>(h).properties.Contains(proptest::kName)) << "the copy is the script's own";
}

TEST_F(EntitySnapshotNatives, theOtherEndOfALinkIsTheInvalidIdForAStranger)
{
    const ScriptHandle h = NewValue(62, Linked());
    struct Case {
        std::uint64_t given;
        std::uint64_t other;
    };
    // Either end gives the opposite one, and an id that is neither gives the invalid id, still
    // with status Done and two slots.
    for (const Case& row : {Case{0x0300000000000001ull, 0x0300000000000002ull}, Case{0x0300000000000002ull, 0x0300000000000001ull},
                            Case{0x0300000000000003ull, kInvalidEntityInstanceID}}) {
        ASSERT_TRUE(Returned(Call(0x003E0006, Slots{Handle(h)} + Int64(static_cast<std::int64_t>(row.given))), 2));
        EXPECT_EQ(row.other, Result64()) << std::hex << row.given;
    }
}

TEST_F(EntitySnapshotNatives, aPlacedObjectRecordReadsBackAsNewValues)
{
    PlacedObject placed;
    placed.position = Placed(5.0f);
    placed.centreOffset = Vec3{0.5f, 0.25f, -1.0f};
    placed.radius = 1.5f;
    placed.height = 2.5f;
    placed.word = 9;
    const ScriptHandle h = NewValue(63, placed);
    ASSERT_EQ(NativeStatus::Done, Call(0x003F0004, {Handle(h)}));
    Position& position = Payload<Position>(Result().AsInt());
    EXPECT_EQ(5.0f, position.frame.origin.x);
    // Changing x in the returned position from 5 to 8 must not reach the record, which still reads
    // 5.
    position.frame.origin.x = 8.0f;
    EXPECT_EQ(5.0f, Payload<PlacedObject>(h).position.frame.origin.x) << "the position is a copy";
    ASSERT_EQ(NativeStatus::Done, Call(0x003F0005, {Handle(h)}));
    EXPECT_EQ(0.25f, Payload<Vec3>(Result().AsInt()).y);
    ASSERT_TRUE(Returned(Call(0x003F0006, {Handle(h)}), 1));
    EXPECT_EQ(1.5f, Result().AsFloat());
    ASSERT_TRUE(Returned(Call(0x003F0007, {Handle(h)}), 1));
    EXPECT_EQ(2.5f, Result().AsFloat());
    ASSERT_TRUE(Returned(Call(0x003F0008, {Handle(h)}), 1));
    EXPECT_EQ(9, Result().AsInt());
}

TEST_F(EntitySnapshotNatives, recordsFilledFromAnEntityWithoutComponentsKeepThePaddedSizes)
{
    WorldEntity entity;
    entity.instanceID = 0x0300000000000077ull;
    const ScriptHandle e = BindEngineObject(&entity);

    // The record starts with values the natives have to replace, so leftovers from an earlier use
    // would show.
    PlacedObject stale;
    stale.word = 4;
    stale.radius = 9.0f;
    const ScriptHandle placed = NewValue(63, stale);
    for (const NativeId id : {NativeId{0x003F0001}, NativeId{0x003F0003}}) {
        ASSERT_TRUE(Returned(Call(id, {Handle(placed), Handle(e)}), 0)) << std::hex << id;
        // An entity without components has no extent to contribute, so only the constant pad
        // remains in each size.
        EXPECT_EQ(PlacedObject::kRadiusPad, Payload<PlacedObject>(placed).radius);
        EXPECT_EQ(PlacedObject::kHeightPad, Payload<PlacedObject>(placed).height);
        EXPECT_EQ(0u, Payload<PlacedObject>(placed).word);
    }
    // This variant takes two more arguments, an integer and a double; the double is appended
    // because it is built as a slot list of its own.
    ASSERT_TRUE(Returned(Call(0x003F0002, Slots{Handle(placed), Handle(e), Int(0)} + Double(-1.0)), 0));
    EXPECT_EQ(PlacedObject::kRadiusPad, Payload<PlacedObject>(placed).radius);

    const ScriptHandle snapshot = NewEmpty(130);
    ASSERT_TRUE(Returned(Call(0x00820002, {Handle(snapshot), Handle(e)}), 0));
    EXPECT_EQ(entity.instanceID, Payload<PositionRecord>(snapshot).instanceID);
    EXPECT_EQ(PositionRecord::kReachPad, Payload<PositionRecord>(snapshot).reach);

    const ScriptHandle value = NewValue(63, PlacedObject());
    // The second handle is valid but holds a record, not an engine object, so it cannot pass as an
    // entity.
    EXPECT_EQ(NativeStatus::Error, Call(0x003F0001, {Handle(placed), Handle(value)})) << "a value object is no entity";
}

TEST_F(EntitySnapshotNatives, aSnapshotTakesAPositionAndResetsToTheDefault)
{
    // The fields besides the position are given non-default values, so that taking a position is
    // seen to clear them and not just to replace the position.
    PositionRecord filled;
    filled.words[2] = 3;
    filled.reach = 4.0f;
    filled.instanceID = 0x0300000000000005ull;
    const ScriptHandle h = NewValue(130, filled);
    const ScriptHandle where = NewValue(160, Placed(7.0f));
    ASSERT_TRUE(Returned(Call(0x00820003, {Handle(h), Handle(where)}), 0));
    // The reference looks straight into the script object, so it shows the record as the native
    // left it.
    const PositionRecord& r = Payload<PositionRecord>(h);
    EXPECT_EQ(7.0f, r.position.frame.origin.x);
    EXPECT_EQ(0u, r.words[2]);
    EXPECT_EQ(0.0f, r.reach);
    EXPECT_EQ(kInvalidEntityInstanceID, r.instanceID);

    ASSERT_TRUE(Returned(Call(0x00820001, {Handle(h)}), 0));
    EXPECT_TRUE(Payload<PositionRecord>(h).position == Position());
    // The handle names a record that contains a position, but the type itself must be a position.
    EXPECT_EQ(NativeStatus::Error, Call(0x00820003, {Handle(h), Handle(h)})) << "a snapshot is no position";
}

TEST_F(EntitySnapshotNatives, storedFormsRoundTripAndTruncationIsRefused)
{
    const EntityDescRecord linked = ExpectStoredFormRoundTrips(Linked());
    EXPECT_EQ(0x0300000000000002ull, linked.secondID);
    EXPECT_TRUE(linked.properties.Contains(proptest::kName));
    // The properties are read after an empty text here, so the reader must stay in step when there
    // are no characters to read.
    EntityDescRecord untitled = Linked();
    untitled.text = RefString();
    EXPECT_TRUE(ExpectStoredFormRoundTrips(untitled).properties.Contains(proptest::kName)) << "an empty text still keeps the properties";
    PositionRecord snapshot;
    snapshot.FromPosition(Placed(1.0f));
    // These fields are set after FromPosition, so nothing it writes can replace them before the
    // round trip.
    snapshot.words[4] = 6;
    snapshot.reach = 0.75f;
    snapshot.instanceID = 0x0300000000000009ull;
    const PositionRecord read = ExpectStoredFormRoundTrips(snapshot);
    EXPECT_EQ(6u, read.words[4]);
    EXPECT_EQ(0.75f, read.reach);
    EXPECT_EQ(snapshot.instanceID, read.instanceID);
    EXPECT_TRUE(read.position == snapshot.position);
}

} // namespace
} // namespace entity_native_test
