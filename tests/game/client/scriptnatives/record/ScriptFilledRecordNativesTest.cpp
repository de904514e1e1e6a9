// The records scripts fill for the UI through their natives: player list entries, fellowship
// listings, dual-id records, text pairs, id-word, named-word and dual-id-set records, and the
// range target filter.
#include <string>

#include "game/client/scriptnatives/GameNativeFixture.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/targeting/TargetFilters.h"
#include "game/client/targeting/TargetingValueTypes.h"
#include "engine/shared/entity/access/PlacedObject.h"

// Named, not anonymous: the script natives tests compile in batches with the rest of the
// area, where another source's helpers of the same names would meet these.
namespace script_filled_record_natives_test {

using namespace game_native_test;

// Calls the record natives by number on handles and then reads the C++ payload behind the handle,
// so a setter that writes the wrong field or a getter that reads the wrong one shows up. A test
// makes a record with NewEmpty, fills it through natives, and compares the fields that Payload
// exposes. Arguments that come through handles are changed after the call to prove that the record
// holds copies. Refused calls are followed by a look at the earlier values or at the frame, since
// a native must not leave a record half written.
class ScriptFilledRecordNatives : public GameNativeFixture {
public:
    void RegisterNatives() override
    {
        // ASSERT_EQ returns from this function when it fails, so the later registrations run only
        // if the earlier ones answered 0.
        ASSERT_EQ(0u, RegisterGameRecordNatives());
        ASSERT_EQ(0u, RegisterGameConventionNatives()); // the id natives of class 444
        RegisterTargetingValueTypes();
    }
    // A value of an interface-handle type holding the object (the value takes its reference).
    static ScriptHandle HoldObject(std::uint32_t typeId, ObjectFilter* object)
    {
        const ScriptHandle h = NewEmpty(typeId);
        // Taken as a reference to the pointer, so the assignment below replaces what the handle
        // itself holds and not a local copy.
        void*& payload = ReferenceTable::Instance().Lookup(h)->payload;
        // A new value of such a type may already own an object, as the range filter's does. Its
        // reference is dropped here because overwriting the pointer would leak it.
        if (payload != nullptr) static_cast<IUnknown*>(payload)->Release();
        // The slot is a void* that is read back as IUnknown*, so the object must be converted to
        // IUnknown* first. Storing another base's address could give a pointer that is wrong when
        // cast back. No AddRef is made, so the caller gives up the reference it got from new.
        payload = static_cast<IUnknown*>(object);
        return h;
    }
    static ScriptHandle Text(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return NewValue(interp_natives::kStringInfoType, info);
    }
    // Returns an owned string, so the result does not depend on the StringInfo staying alive or
    // unchanged.
    static std::u16string TextOf(const StringInfo& info) { return std::u16string(info.GetRawLiteral().GetView()); }
};

// These are the type ids in decimal, and the upper 16 bits of a record's native ids hold the same
// number in hex: 435 is 0x01B3, so its natives are 0x01B3xxxx, and 3845 is 0x0F05, giving
// 0x0F05xxxx.
constexpr std::uint32_t kEntry = 435, kListing = 463, kDualId = 444, kTextPair = 1936;
constexpr std::uint32_t kIdWords = 2160, kNamedWords = 3599, kDualIdSet = 3845, kRangeFilter = 3906;

// One row ties a setter to the field it must reach. The reader goes straight to the payload, so a
// setter and getter that agree on the wrong field still fail.
struct WordCase {
    std::uint32_t type;
    NativeId set;
    NativeId get; // 0: no getter; read the record
    // A plain function pointer, which the rows can fill with lambdas because those capture
    // nothing.
    std::uint32_t (*read)(ScriptHandle);
};

TEST_F(ScriptFilledRecordNatives, wordSettersReachTheirFieldAndGettersReadThem)
{
    const WordCase cases[] = {
        {kEntry, 0x01B30005, 0, [](ScriptHandle h) { return Payload<PlayerListEntry>(h).word1; }},
        {kEntry, 0x01B3000A, 0, [](ScriptHandle h) { return Payload<PlayerListEntry>(h).valueA; }},
        {kEntry, 0x01B3000B, 0, [](ScriptHandle h) { return Payload<PlayerListEntry>(h).word2; }},
        {kEntry, 0x01B3000C, 0, [](ScriptHandle h) { return Payload<PlayerListEntry>(h).valueB; }},
        {kListing, 0x01CF0007, 0x01CF0008,
         [](ScriptHandle h) { return static_cast<std::uint32_t>(Payload<FellowshipListing>(h).numberA); }},
        {kListing, 0x01CF0009, 0x01CF000A,
         [](ScriptHandle h) { return static_cast<std::uint32_t>(Payload<FellowshipListing>(h).numberB); }},
        {kListing, 0x01CF000D, 0x01CF000E, [](ScriptHandle h) { return Payload<FellowshipListing>(h).valueA; }},
        {kListing, 0x01CF000F, 0x01CF0010, [](ScriptHandle h) { return Payload<FellowshipListing>(h).word; }},
        {kListing, 0x01CF0011, 0x01CF0012, [](ScriptHandle h) { return Payload<FellowshipListing>(h).valueB; }},
        {kDualId, 0x01BC0004, 0x01BC0003, [](ScriptHandle h) { return Payload<DualIdRecord>(h).number; }},
        {kDualId, 0x01BC0006, 0x01BC0005, [](ScriptHandle h) { return Payload<DualIdRecord>(h).secondID; }},
        {kTextPair, 0x07900003, 0, [](ScriptHandle h) { return Payload<TextPairRecord>(h).firstNumber; }},
        {kTextPair, 0x07900004, 0, [](ScriptHandle h) { return Payload<TextPairRecord>(h).secondNumber; }},
        {kTextPair, 0x07900006, 0x07900005, [](ScriptHandle h) { return Payload<TextPairRecord>(h).extraID; }},
        {kIdWords, 0x08700002, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word1; }},
        {kIdWords, 0x08700003, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word2; }},
        {kIdWords, 0x08700008, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).id1; }},
        {kIdWords, 0x08700004, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word3; }},
        {kIdWords, 0x08700005, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word4; }},
        {kIdWords, 0x08700006, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word5; }},
        {kIdWords, 0x0870000D, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word7; }},
        {kIdWords, 0x0870000E, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).id3; }},
        {kIdWords, 0x0870000F, 0, [](ScriptHandle h) { return Payload<IdWordsRecord>(h).word6; }},
        {kNamedWords, 0x0E0F0001, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word1; }},
        {kNamedWords, 0x0E0F0002, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word2; }},
        {kNamedWords, 0x0E0F0003, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word3; }},
        {kNamedWords, 0x0E0F0005, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).wordAfterName; }},
        {kNamedWords, 0x0E0F0007, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word5; }},
        {kNamedWords, 0x0E0F0011, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word6; }},
        {kNamedWords, 0x0E0F0009, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word7; }},
        {kNamedWords, 0x0E0F000B, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word8; }},
        {kNamedWords, 0x0E0F000F, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word9; }},
        {kNamedWords, 0x0E0F000D, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word10; }},
        {kNamedWords, 0x0E0F0010, 0, [](ScriptHandle h) { return Payload<NamedWordsRecord>(h).word11; }},
        {kDualIdSet, 0x0F050001, 0, [](ScriptHandle h) { return Payload<DualIdSetRecord>(h).word0; }},
    };
    // Each row gets a fresh record, so a value left by an earlier setter cannot make a later row
    // pass.
    for (const WordCase& k : cases) {
        // All rows share the same expectations, so the setter's id in hex is what tells a reader
        // which row failed.
        SCOPED_TRACE(testing::Message() << std::hex << k.set);
        const ScriptHandle r = NewEmpty(k.type);
        if (k.get != 0) {
            EXPECT_EQ(0, RunInt(k.get, {Handle(r)})) << "a new record reads 0";
        }
        Run(k.set, {Handle(r), Int(-7)});
        // -7 as an unsigned 32-bit word is 0x100000000 - 7 = 0xFFFFFFF9, so this also shows that
        // the sign bit and upper bytes arrive unchanged.
        EXPECT_EQ(0xFFFFFFF9u, k.read(r));
        if (k.get != 0) {
            EXPECT_EQ(-7, RunInt(k.get, {Handle(r)}));
        }
        // A receiver of another type is refused and leaves the frame as it was.
        EXPECT_EQ(NativeStatus::Error, Call(k.set, {Handle(NewEmpty(k.type == kEntry ? kListing : kEntry)), Int(1)}));
        // The wrong receiver is a listing for entry rows and an entry for the others, so it never
        // matches the row's own type.
        EXPECT_TRUE(FrameUntouched());
    }
}

TEST_F(ScriptFilledRecordNatives, dualIdSetRecordTakesItsPairsFlagsAndSets)
{
    const ScriptHandle r = NewEmpty(kDualIdSet);
    // The arguments in this test differ within each call, so a native that swapped its two words
    // would be caught.
    Run(0x0F050003, {Handle(r), Int(1), Int(2)});
    Run(0x0F05000B, {Handle(r), Int(5), Int(4)}); // the first argument is word 5
    Run(0x0F05000A, {Handle(r), InterpValue::MakeFloat(2.5f), Int(3)});
    Run(0x0F050005, {Handle(r), Int(1)});
    // Passes 7 and not 1 to show that a nonzero word other than 1 also raises a flag.
    Run(0x0F050008, {Handle(r), Int(7)});
    // A reference to the payload, not a copy: the checks further down see what later natives write
    // without looking the record up again.
    const DualIdSetRecord& v = Payload<DualIdSetRecord>(r);
    EXPECT_EQ(1u, v.word1);
    EXPECT_EQ(2u, v.word2);
    EXPECT_EQ(5u, v.word5);
    EXPECT_EQ(4u, v.word4);
    EXPECT_EQ(2.5f, v.number);
    EXPECT_EQ(3u, v.word3);
    EXPECT_TRUE(v.flagA);
    // flagB has its own native, called below, and must still be down after the calls for the other
    // two.
    EXPECT_FALSE(v.flagB);
    EXPECT_TRUE(v.flagC);
    Run(0x0F050007, {Handle(r), Int(1)});
    EXPECT_TRUE(v.flagB);

    // The sets differ in both size and bucket count, so swapped arguments would show, and the
    // check for 761 shows that the table's size is carried over with its keys.
    InterpHashSet18 a(761), b(23);
    a.InsertUnique(10);
    a.InsertUnique(11);
    b.InsertUnique(20);
    const ScriptHandle setA = NewValue(18, a), setB = NewValue(18, b);
    Run(0x0F050006, {Handle(r), Handle(setA), Handle(setB)});
    EXPECT_EQ(2u, v.setA.Count());
    EXPECT_EQ(761u, v.setA.BucketCount());
    EXPECT_EQ(1u, v.setB.Count());
    // One set missing: neither changes.
    EXPECT_EQ(NativeStatus::Error, Call(0x0F050006, {Handle(r), Handle(setB), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // The refused call offered the one-key set as the first argument. A count still at 2 shows
    // that it was not copied before the second handle was found to be missing.
    EXPECT_EQ(2u, v.setA.Count());
    EXPECT_EQ(NativeStatus::Error, Call(0x0F050003, {Handle(r), Int(1)})) << "the second word is missing";

    // The id-words flag is checked here because the word table expects -7 to come back as a full
    // word, while this field turns 3 into true.
    const ScriptHandle words = NewEmpty(kIdWords);
    Run(0x08700007, {Handle(words), Int(3)});
    EXPECT_TRUE(Payload<IdWordsRecord>(words).flag);
}

TEST_F(ScriptFilledRecordNatives, namedWordsTextMapCopiesTheStringInfosAndSkipsOtherHandles)
{
    const ScriptHandle r = NewEmpty(kNamedWords);
    // Seeds a stale entry under a key the incoming map lacks, to tell replacing the texts from
    // merging into them.
    Payload<NamedWordsRecord>(r).texts.Set(99, StringInfo());
    InterpHashMap35 map(47);
    // The script's map holds handles while the record's map holds the texts themselves, so the
    // native has to resolve each handle. Key 1 is a text, key 2 a record of another type and key 3
    // no object.
    map.Set(1, Text(u"one"));
    map.Set(2, NewEmpty(kEntry));
    map.Set(3, ScriptHandle{-1});
    const ScriptHandle m = NewValue(35, map);
    Run(0x0E0F000C, {Handle(r), Handle(m)});
    const NumberedTextMap& texts = Payload<NamedWordsRecord>(r).texts;
    // Starting from {99} and given {1, 2, 3}, only {1} remains: 99 was replaced, and 2 and 3 were
    // skipped without failing the call. ASSERT is used because the next check dereferences the
    // entry found.
    ASSERT_EQ(1u, texts.Count());
    EXPECT_EQ(u"one", TextOf(*texts.FindValue(1)));
    EXPECT_EQ(47u, texts.BucketCount());
    // A skipped entry is tolerated, but a second argument that is a set and not a map refuses the
    // whole call.
    EXPECT_EQ(NativeStatus::Error, Call(0x0E0F000C, {Handle(r), Handle(NewEmpty(18))}));
}

// All three words are set before any is read. The word table sets one field per record, so it
// would miss a setter that also overwrites a neighbour.
TEST_F(ScriptFilledRecordNatives, dualIdRecordKeepsItsWordsApart)
{
    const ScriptHandle r = NewEmpty(kDualId);
    Run(0x01BC0002, {Handle(r), Int(11)});
    Run(0x01BC0004, {Handle(r), Int(22)});
    Run(0x01BC0006, {Handle(r), Int(33)});
    EXPECT_EQ(11, RunInt(0x01BC0001, {Handle(r)}));
    EXPECT_EQ(22, RunInt(0x01BC0003, {Handle(r)}));
    EXPECT_EQ(33, RunInt(0x01BC0005, {Handle(r)}));
}

TEST_F(ScriptFilledRecordNatives, textSettersCopyTheGivenText)
{
    struct TextCase {
        std::uint32_t type;
        NativeId set;
        // Returns a reference into the record, so each check reads the text as it is at that
        // moment.
        const StringInfo& (*field)(ScriptHandle);
    };
    const TextCase cases[] = {
        {kEntry, 0x01B30001, [](ScriptHandle h) -> const StringInfo& { return Payload<PlayerListEntry>(h).name; }},
        {kEntry, 0x01B30002, [](ScriptHandle h) -> const StringInfo& { return Payload<PlayerListEntry>(h).text2; }},
        {kEntry, 0x01B30006, [](ScriptHandle h) -> const StringInfo& { return Payload<PlayerListEntry>(h).text3; }},
        {kListing, 0x01CF0001, [](ScriptHandle h) -> const StringInfo& { return Payload<FellowshipListing>(h).name; }},
        {kListing, 0x01CF000B, [](ScriptHandle h) -> const StringInfo& { return Payload<FellowshipListing>(h).text; }},
        {kTextPair, 0x07900001,
         [](ScriptHandle h) -> const StringInfo& { return Payload<TextPairRecord>(h).firstText; }},
        {kTextPair, 0x07900002,
         [](ScriptHandle h) -> const StringInfo& { return Payload<TextPairRecord>(h).secondText; }},
        {kNamedWords, 0x0E0F0004, [](ScriptHandle h) -> const StringInfo& { return Payload<NamedWordsRecord>(h).name; }},
        {kNamedWords, 0x0E0F0006, [](ScriptHandle h) -> const StringInfo& { return Payload<NamedWordsRecord>(h).text2; }},
        {kNamedWords, 0x0E0F000A, [](ScriptHandle h) -> const StringInfo& { return Payload<NamedWordsRecord>(h).text3; }},
        {kDualIdSet, 0x0F050009, [](ScriptHandle h) -> const StringInfo& { return Payload<DualIdSetRecord>(h).text; }},
    };
    for (const TextCase& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.set);
        const ScriptHandle r = NewEmpty(k.type);
        const ScriptHandle given = Text(u"Aster");
        Run(k.set, {Handle(r), Handle(given)});
        // Alters the script's own text after the call. If the record shared it, the next check
        // would read "changed".
        Payload<StringInfo>(given).SetLiteral(RefWString(u"changed"), false);
        EXPECT_EQ(u"Aster", TextOf(k.field(r)));
        EXPECT_EQ(NativeStatus::Error, Call(k.set, {Handle(r), Handle(NewEmpty(kDualId))})) << "not a text";
        EXPECT_EQ(u"Aster", TextOf(k.field(r)));
    }
}

TEST_F(ScriptFilledRecordNatives, listingTextsComeBackAsCopies)
{
    const ScriptHandle r = NewEmpty(kListing);
    Run(0x01CF0001, {Handle(r), Handle(Text(u"Wardens"))});
    Run(0x01CF000B, {Handle(r), Handle(Text(u"Come along"))});
    ASSERT_EQ(NativeStatus::Done, Call(0x01CF0002, {Handle(r)}));
    // The answer is a handle to a text. It is taken out now because the next Call produces a
    // result of its own.
    const ScriptHandle name = Result().AsInt();
    EXPECT_EQ(u"Wardens", TextOf(Payload<StringInfo>(name)));
    // Writes to the returned text to prove that a script cannot rename the listing through what
    // the getter gave it.
    Payload<StringInfo>(name).SetLiteral(RefWString(u"x"), false);
    EXPECT_EQ(u"Wardens", TextOf(Payload<FellowshipListing>(r).name));
    ASSERT_EQ(NativeStatus::Done, Call(0x01CF000C, {Handle(r)}));
    EXPECT_EQ(u"Come along", TextOf(Payload<StringInfo>(Result().AsInt())));
}

TEST_F(ScriptFilledRecordNatives, entryFlagsPlayerAndPair)
{
    const ScriptHandle r = NewEmpty(kEntry);
    Run(0x01B30007, {Handle(r), Int(1)});
    Run(0x01B30009, {Handle(r), Int(1)});
    // The id fills two argument slots after the receiver. Its upper half is 5, so passing on only
    // the lower 32 bits would fail the check below.
    Run(0x01B30003, Slots{Handle(r)} + Id(0x0000000512345678ull));
    const ScriptHandle pair = NewValue(34, DataIDPair(0x10000044, 9));
    Run(0x01B30004, {Handle(r), Handle(pair)});
    const PlayerListEntry& e = Payload<PlayerListEntry>(r);
    EXPECT_EQ(1u, e.flagA);
    EXPECT_EQ(0u, e.flagB);
    EXPECT_EQ(1u, e.flagC);
    EXPECT_EQ(0x0000000512345678ull, e.player);
    EXPECT_EQ(0x10000044u, e.pairFirst);
    EXPECT_EQ(9u, e.pairSecond);
    // Raises one flag and lowers another to show that they move independently and that 0 clears a
    // flag set earlier.
    Run(0x01B30008, {Handle(r), Int(1)});
    Run(0x01B30007, {Handle(r), Int(0)});
    EXPECT_EQ(0u, e.flagA);
    EXPECT_EQ(1u, e.flagB);
    EXPECT_EQ(NativeStatus::Error, Call(0x01B30004, {Handle(r), Handle(NewEmpty(25))})) << "not a pair";
    // The refused call must leave the pair set earlier in place.
    EXPECT_EQ(0x10000044u, e.pairFirst);
}

TEST_F(ScriptFilledRecordNatives, listingPlayerAndValuesCrossAsCopies)
{
    const ScriptHandle r = NewEmpty(kListing);
    ASSERT_EQ(NativeStatus::Done, Call(0x01CF0004, {Handle(r)}));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64()) << "a new listing has no player";
    Run(0x01CF0003, Slots{Handle(r)} + Id(0x0000000700000009ull));
    ASSERT_EQ(NativeStatus::Done, Call(0x01CF0004, {Handle(r)}));
    EXPECT_EQ(0x0000000700000009ull, Result64());

    const ScriptHandle list = NewEmpty(25);
    Payload<InterpWordList>(list).PushBack(3);
    Payload<InterpWordList>(list).PushBack(4);
    Run(0x01CF0005, {Handle(r), Handle(list)});
    // The script's list now has three words, while the listing must keep the two it had when the
    // native ran.
    Payload<InterpWordList>(list).PushBack(9);
    ASSERT_EQ(2u, Payload<FellowshipListing>(r).values.Count());
    ASSERT_EQ(NativeStatus::Done, Call(0x01CF0006, {Handle(r)}));
    // Bound by reference so that the PushBack below changes the returned list itself; a local copy
    // would make the check after it prove nothing.
    auto& back = Payload<InterpWordList>(Result().AsInt());
    ASSERT_EQ(2u, back.Count());
    EXPECT_EQ(3u, back.Head()->value);
    EXPECT_EQ(4u, back.Tail()->value);
    back.PushBack(5);
    EXPECT_EQ(2u, Payload<FellowshipListing>(r).values.Count());

    // An empty list empties the listing's values; a handle of another type changes nothing.
    EXPECT_EQ(NativeStatus::Error, Call(0x01CF0005, {Handle(r), Handle(NewEmpty(17))}));
    EXPECT_EQ(2u, Payload<FellowshipListing>(r).values.Count());
    Run(0x01CF0005, {Handle(r), Handle(NewEmpty(25))});
    EXPECT_EQ(0u, Payload<FellowshipListing>(r).values.Count());
}

TEST_F(ScriptFilledRecordNatives, rangeFilterTakesItsOriginFromAPlacementAndKeepsNoNegativeRange)
{
    // The handle takes over the single reference from new, so the test never releases the filter.
    // The raw pointer is good for reading fields while the handle's value keeps the object.
    auto* filter = new TargetRangeFilter();
    const ScriptHandle r = HoldObject(kRangeFilter, filter);
    Run(0x0F420002, {Handle(r), Float(-1.0f)});
    // A negative range is stored as 0 and the call still goes through; it is not refused.
    EXPECT_EQ(0.0f, filter->range);
    Run(0x0F420002, {Handle(r), Float(12.5f)});
    EXPECT_EQ(12.5f, filter->range);

    PlacedObject placed;
    placed.position.region = 1;
    placed.position.blockX = 3;
    placed.position.blockY = 4;
    placed.position.cell = CellOutside;
    placed.position.frame.origin = Vec3(10.0f, 20.0f, 0.0f);
    // The native takes a whole placed object but the filter keeps a position, so both the block
    // and the origin within it are compared.
    Run(0x0F420001, {Handle(r), Handle(NewValue(423, placed))});
    EXPECT_EQ(3, filter->origin.blockX);
    EXPECT_TRUE(filter->origin.frame.origin == placed.position.frame.origin);
    EXPECT_EQ(NativeStatus::Error, Call(0x0F420001, {Handle(r), Handle(NewEmpty(kDualId))})) << "not a placement";

    // A value of the type that holds another filter class is refused; one made by a script
    // holds a new range filter.
    const ScriptHandle other = HoldObject(kRangeFilter, new TargetFilter());
    EXPECT_EQ(NativeStatus::Error, Call(0x0F420002, {Handle(other), Float(3.0f)}));
    const ScriptHandle made = NewEmpty(kRangeFilter);
    Run(0x0F420002, {Handle(made), Float(3.0f)});
    // The downcast is unchecked, and it holds because a script-made value of this type contains a
    // TargetRangeFilter. The value replaced through HoldObject above could not be read this way.
    EXPECT_EQ(3.0f, static_cast<TargetRangeFilter*>(&Payload<ObjectFilter>(made))->range);
}

} // namespace script_filled_record_natives_test
