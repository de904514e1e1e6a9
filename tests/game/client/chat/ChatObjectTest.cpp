/*
 * Drives a ChatObject through its setters, its link and member tables, its second interface and
 * its wire form, checking result codes and exact bytes. ObjectHolder owns the object in the tests
 * that need one, and Participant and Slice build the addresses and property bytes put into it. The
 * wire tests pack an object into bytes or unpack bytes into one. Where both directions matter they
 * repack the result, so reader and writer have to agree byte for byte. The kind in the object's
 * address selects what follows the attributes on the wire: properties and members for 2, links for
 * 1, nothing for 3.
 */
#include "game/client/chat/ChatObject.h"

#include <gtest/gtest.h>

#include "ChatTestBytes.h"

using namespace chattest;

namespace {

// Gives ref the reference that Create returns, so a test releases only references it gained itself
// through QueryInterface.
struct ObjectHolder {
    ObjectHolder() { ref.Adopt(ChatObject::Create()); }
    ChatObject* operator->() const { return ref.Get(); }
    ChatObject& operator*() const { return *ref.Get(); }
    ChatObjectRef ref;
};

// The id and the text are both set because the tables can be searched by either. On the wire such
// an address has kind 1.
ChatAddress Participant(std::uint32_t id, const char16_t* name)
{
    ChatAddress a = ChatAddress::Numeric(id);
    a.text = RefWString(name);
    return a;
}

BufferSlice Slice(std::initializer_list<std::uint8_t> bytes)
{
    // The bytes live in a local vector, so the slice must be cloned before the return. Without
    // Clone it would refer to storage that ends with this function.
    const Bytes b(bytes);
    return BufferSlice(b.data(), static_cast<std::uint32_t>(b.size())).Clone();
}

} // namespace

// --- Interfaces ----------------------------------------------------------------------------

TEST(ChatObject, answersItsPublicIdsWithThePrimaryInterfaceAndTheDetailsIdWithTheSecond)
{
    ObjectHolder object;
    for (const IID& iid : {IID_ChatObject, IID_ChatObjectAlias, IID_Base}) {
        void* out = nullptr;
        ASSERT_EQ(S_OK, object->QueryInterface(iid, &out));
        // QueryInterface answers through a void pointer, so the expected side has to be converted
        // to the exact base first. With more than one interface base, the address depends on which
        // base is named.
        EXPECT_EQ(static_cast<IUnknown*>(&*object), out);
        // A successful query adds a reference. Giving it back on each pass keeps the count at the
        // holder's one, which the arithmetic on the details pointer below relies on.
        object->Release();
    }
    void* details = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_ChatObjectDetails, &details));
    EXPECT_EQ(static_cast<ChatObjectDetails*>(&object->Details()), details);
    // The count is 1 for the holder and 2 after the query, so Release answers 1 and 1 + 1 is 2. It
    // also shows that the second interface counts on the same object.
    EXPECT_EQ(2u, static_cast<ChatObjectDetails*>(details)->Release() + 1);
    // Starts as a non-null value so that the check below proves the failed query wrote null,
    // rather than finding a null that was there already.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_ClassFactory, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, object->QueryInterface(IID_ChatObject, nullptr));
}

TEST(ChatObject, isBuiltEmpty)
{
    ObjectHolder object;
    EXPECT_EQ(0u, object->GetAddress().kind);
    // The address carries its own size even when nothing has been set. The same 24 leads the
    // address record on the wire, as the bytes of the "short address" case show.
    EXPECT_EQ(24u, object->GetAddress().size);
    EXPECT_EQ(kInvalidEntityInstanceID, object->GetId());
    EXPECT_EQ(0u, object->GetFirstAttribute());
    EXPECT_EQ(0u, object->GetSecondAttribute());
    EXPECT_EQ(0u, object->GetLinkCount());
    EXPECT_FALSE(object->IsFrozen());
}

TEST(ChatObject, refusesEveryChangeOnceFrozen)
{
    ObjectHolder object;
    // Freezing comes before any data is set, so each call below meets an empty object. Removing an
    // absent link would otherwise answer S_FALSE, so E_UNEXPECTED shows that the frozen state is
    // decided before the lookup.
    object->Freeze();
    const ChatAddress member = Participant(5, u"Ann");
    ChatPropertyTable properties;
    ChatMemberTable members;
    ChatLinkTable links;
    EXPECT_EQ(E_UNEXPECTED, object->SetName(RefWString(u"x")));
    EXPECT_EQ(E_UNEXPECTED, object->SetId(7));
    EXPECT_EQ(E_UNEXPECTED, object->SetAddress(member));
    EXPECT_EQ(E_UNEXPECTED, object->SetFirstAttribute(1));
    EXPECT_EQ(E_UNEXPECTED, object->SetSecondAttribute(1));
    EXPECT_EQ(E_UNEXPECTED, object->SetProperty(1, 2, BufferSlice()));
    EXPECT_EQ(E_UNEXPECTED, object->RemoveProperty(1));
    EXPECT_EQ(E_UNEXPECTED, object->AssignProperties(properties));
    EXPECT_EQ(E_UNEXPECTED, object->AddMember(member));
    EXPECT_EQ(E_UNEXPECTED, object->RemoveMember(member));
    EXPECT_EQ(E_UNEXPECTED, object->AssignMembers(members));
    EXPECT_EQ(E_UNEXPECTED, object->AddLink(member, 3));
    EXPECT_EQ(E_UNEXPECTED, object->RemoveLink(member));
    EXPECT_EQ(E_UNEXPECTED, object->AssignLinks(links));
    // A refused setter must also leave no trace: the id is still 0 and not 7, and the refused
    // member was not counted.
    EXPECT_EQ(0u, object->GetId());
    EXPECT_EQ(0u, object->Details().GetMemberCount());
    EXPECT_TRUE(object->IsFrozen());
}

// --- Links and their cache -----------------------------------------------------------------

TEST(ChatObject, findsLinksByIdAndByNameIgnoringCase)
{
    ObjectHolder object;
    ASSERT_EQ(S_OK, object->AddLink(Participant(10, u"Borin"), 77));
    ASSERT_EQ(S_OK, object->AddLink(Participant(11, u"Cala"), 88));
    // The lookups alternate between ids 10 and 11, so an answer remembered from the previous call
    // would be wrong for the next one.
    EXPECT_EQ(77, object->FindLinkValue(10));
    EXPECT_EQ(std::u16string(u"Cala"), object->FindLinkName(11));
    EXPECT_EQ(10u, object->FindLinkId(u"bORIN"));
    EXPECT_EQ(88, object->FindLinkValue(11));
    // An unknown name answers the invalid id, the same value a newly built object reports as its
    // own id.
    EXPECT_EQ(kInvalidEntityInstanceID, object->FindLinkId(u"Dara"));
}

TEST(ChatObject, aMissedLinkLookupAnswersMinusOneAndForgetsTheCache)
{
    ObjectHolder object;
    ASSERT_EQ(S_OK, object->AddLink(Participant(10, u"Borin"), 77));
    EXPECT_EQ(77, object->FindLinkValue(10));
    // Id 12 was never added. The miss follows a hit on id 10, so it also checks that the
    // remembered link is not handed out for a different id.
    EXPECT_EQ(-1, object->FindLinkValue(12));
    EXPECT_EQ(nullptr, object->FindLinkName(12));
    // A removal after a cached hit must not let the cache answer for the gone link.
    EXPECT_EQ(77, object->FindLinkValue(10));
    // The empty name means that the id alone selects the link.
    ASSERT_EQ(S_OK, object->RemoveLink(Participant(10, u"")));
    EXPECT_EQ(-1, object->FindLinkValue(10));
}

// One row serves both tables: the expected result and the remaining count are checked first for
// the link and then for the member, so the two removals must follow the same rules.
struct RemoveCase {
    const char* label;
    std::uint64_t id;
    const char16_t* name;
    HRESULT expected;
    std::uint32_t countAfter;
};

class ChatObjectRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(ChatObjectRemove, removesLinksAndMembersByIdOrName)
{
    const RemoveCase& c = GetParam();
    ObjectHolder object;
    ASSERT_EQ(S_OK, object->AddLink(Participant(10, u"Borin"), 1));
    ASSERT_EQ(S_OK, object->AddMember(Participant(10, u"Borin")));
    // Only id and text are filled in and the kind stays as constructed, so the row's two values
    // alone decide the outcome.
    ChatAddress address;
    address.id = c.id;
    address.text = RefWString(c.name);
    EXPECT_EQ(c.expected, object->RemoveLink(address)) << c.label;
    EXPECT_EQ(c.countAfter, object->GetLinkCount()) << c.label;
    EXPECT_EQ(c.expected, object->RemoveMember(address)) << c.label;
    EXPECT_EQ(c.countAfter, object->Details().GetMemberCount()) << c.label;
}

// A non-zero id is looked up first, and a name given with it must match without regard to case. Id
// 10 with "BORIN" removes the entry, while id 10 with "Cala" is E_INVALIDARG and leaves it in
// place. An id that is not in the table is S_FALSE, not an error. With id 0 the name is searched
// instead, and with neither there is nothing to search for.
INSTANTIATE_TEST_SUITE_P(Cases, ChatObjectRemove,
                         ::testing::Values(RemoveCase{"id alone", 10, u"", S_OK, 0},
                                           RemoveCase{"id and name in other case", 10, u"BORIN", S_OK, 0},
                                           RemoveCase{"id with another name", 10, u"Cala", E_INVALIDARG, 1},
                                           RemoveCase{"absent id", 12, u"", S_FALSE, 1},
                                           RemoveCase{"name alone", 0, u"borin", S_OK, 0},
                                           RemoveCase{"neither", 0, u"", E_INVALIDARG, 1}));

TEST(ChatObject, enumeratesLinksInStepsAndRewindsOnChange)
{
    ObjectHolder object;
    for (std::uint32_t id = 1; id <= 3; ++id)
        ASSERT_EQ(S_OK, object->AddLink(Participant(id, u"n"), id * 10));
    ChatAddress links[5];
    std::uint32_t values[5] = {};
    // The count goes in as the room in both arrays and comes out as the number of entries filled,
    // so it must be set again before each call.
    std::uint32_t count = 2;
    EXPECT_EQ(S_OK, object->NextLink(links, values, &count));
    EXPECT_EQ(2u, count);
    count = 5;
    // Three links less the two already given leave one. A short batch is still S_OK; S_FALSE comes
    // only when nothing is left.
    EXPECT_EQ(S_OK, object->NextLink(links, values, &count));
    EXPECT_EQ(1u, count);
    count = 5;
    EXPECT_EQ(S_FALSE, object->NextLink(links, values, &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(E_POINTER, object->NextLink(links, values, nullptr));
    // The enumeration had reached its end. Adding a link puts it back to the start, so the next
    // call gives all 4 links and not just the new one.
    ASSERT_EQ(S_OK, object->AddLink(Participant(4, u"n"), 40));
    count = 5;
    EXPECT_EQ(S_OK, object->NextLink(links, values, &count));
    EXPECT_EQ(4u, count);
}

TEST(ChatObjectDetails, findsPropertiesAndMembers)
{
    ObjectHolder object;
    ASSERT_EQ(S_OK, object->SetProperty(5, 9, Slice({1, 2, 3})));
    ASSERT_EQ(S_OK, object->AddMember(Participant(20, u"Ann")));
    ChatObjectDetails& details = object->Details();
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    ASSERT_EQ(S_OK, details.FindProperty(5, &type, &size, &data));
    EXPECT_EQ(9u, type);
    ASSERT_EQ(3u, size);
    EXPECT_EQ(3, data[2]);
    // A miss also clears the size and the data pointer, so the values of the earlier hit on key 5
    // do not linger in the caller's variables.
    EXPECT_EQ(E_FAIL, details.FindProperty(6, &type, &size, &data));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(E_POINTER, details.FindProperty(5, nullptr, &size, &data));
    EXPECT_EQ(20u, details.FindMemberId(u"aNN"));
    EXPECT_EQ(std::u16string(u"Ann"), details.FindMemberName(20));
    EXPECT_EQ(nullptr, details.FindMemberName(21));
    // Removing a property key that is absent is S_OK, unlike links and members, which answer
    // S_FALSE. The count shows that key 5 was left alone.
    ASSERT_EQ(S_OK, object->RemoveProperty(6));
    EXPECT_EQ(1u, details.GetPropertyCount());
}

// --- Wire form -----------------------------------------------------------------------------

TEST(ChatObjectWire, writesAChannelWithPropertiesAndMembersInTheNormalForm)
{
    ObjectHolder object;
    ChatAddress channel = ChatAddress::Named(RefWString(u"ch"));
    ASSERT_EQ(S_OK, object->SetAddress(channel));
    ASSERT_EQ(S_OK, object->SetFirstAttribute(3));
    ASSERT_EQ(S_OK, object->SetSecondAttribute(4));
    ASSERT_EQ(S_OK, object->SetProperty(7, 1, Slice({0xAA})));
    ASSERT_EQ(S_OK, object->AddMember(Participant(9, u"m")));
    // The layout is address, both attributes, property count, then key, type, length and bytes for
    // the property. The member table follows with a size class byte of 0 and an entry count byte
    // of 1. Each member is its 64-bit id and then a full address that carries the id again.
    const Bytes expected = Cat({Address(2, 0, "ch"),
                                U32(3),
                                U32(4),
                                U32(1),
                                U32(7),
                                U32(1),
                                U32(1),
                                {0xAA},
                                {0x00, 0x01},
                                U64(9),
                                Address(1, 9, "m")});
    EXPECT_EQ(expected, PackChat(*object));

    // Reading into a second object and packing that one catches a field that the reader skips or
    // the writer invents.
    ObjectHolder back;
    ASSERT_EQ(S_OK, Unpack(*back, expected));
    EXPECT_EQ(std::u16string(u"ch"), back->GetName());
    EXPECT_EQ(4u, back->GetSecondAttribute());
    EXPECT_EQ(9u, back->Details().FindMemberId(u"M"));
    EXPECT_EQ(expected, PackChat(*back));
}

TEST(ChatObjectWire, theReducedFormHidesTheNameAndDropsAttributesAndMembers)
{
    ObjectHolder object;
    ASSERT_EQ(S_OK, object->SetAddress(ChatAddress::Named(RefWString(u"ch"))));
    ASSERT_EQ(S_OK, object->SetFirstAttribute(3));
    ASSERT_EQ(S_OK, object->SetProperty(7, 1, Slice({0xAA})));
    ASSERT_EQ(S_OK, object->AddMember(Participant(9, u"m")));
    // After the address comes the property count at once: 1, then key 7, type 1, length 1 and the
    // byte 0xAA. There are no attributes in between and no member table after it.
    const Bytes expected = Cat({Address(2, 0, "[Unknown]"), U32(1), U32(7), U32(1), U32(1), {0xAA}});
    EXPECT_EQ(expected, PackChat(*object, Archive::kFlag4000));
    // The name is replaced only in the bytes written; the object keeps its own.
    EXPECT_EQ(std::u16string(u"ch"), object->GetName());

    ObjectHolder back;
    // The reader hides the name too: the record really says "ch", yet the object ends up with the
    // placeholder. The U32(0) is the property count, since this form has no attributes to read.
    ASSERT_EQ(S_OK, Unpack(*back, Cat({Address(2, 0, "ch"), U32(0)}), Archive::kFlag4000));
    EXPECT_EQ(std::u16string(u"[Unknown]"), back->GetName());
}

TEST(ChatObjectWire, aParticipantCarriesItsLinkTable)
{
    ObjectHolder object;
    ASSERT_EQ(S_OK, object->SetAddress(Participant(1, u"p")));
    ASSERT_EQ(S_OK, object->AddLink(Participant(2, u"q"), 5));
    // A participant has no property count, so the table bytes come straight after the two
    // attributes. A link is an id, an address and then its 32-bit value, here 5.
    const Bytes expected = Cat({Address(1, 1, "p"), U32(0), U32(0), {0x00, 0x01}, U64(2), Address(1, 2, "q"), U32(5)});
    EXPECT_EQ(expected, PackChat(*object));
    ObjectHolder back;
    ASSERT_EQ(S_OK, Unpack(*back, expected));
    EXPECT_EQ(5, back->FindLinkValue(2));
}

TEST(ChatObjectWire, anotherKindCarriesOnlyAddressAndAttributes)
{
    ObjectHolder object;
    ChatAddress a = ChatAddress::FromObject(RefWString(u"o"));
    ASSERT_EQ(S_OK, object->SetAddress(a));
    // The property is set so that its absence from the expected bytes means something: for kind 3
    // the writer leaves it out.
    ASSERT_EQ(S_OK, object->SetProperty(1, 1, BufferSlice()));
    EXPECT_EQ(Cat({Address(3, 0, "o"), U32(0), U32(0)}), PackChat(*object));
}

// The flags are handed to the archive that reads the bytes, because the same size class byte can
// be acceptable in one archive form and refused in another.
struct BadRecord {
    const char* label;
    Bytes bytes;
    std::uint32_t flags;
};

class ChatObjectWireRefuses : public ::testing::TestWithParam<BadRecord> {};

TEST_P(ChatObjectWireRefuses, failsTheArchive)
{
    ObjectHolder object;
    EXPECT_EQ(E_FAIL, Unpack(*object, GetParam().bytes, GetParam().flags)) << GetParam().label;
}

// Most rows are well formed up to one bad field, so the failure can be put down to that field.
// Class 23 is one past the largest class, 22. Class 13 is refused only in the compact form, as the
// size class suite reads it without flags. The count 0x7F announces 127 entries with no bytes
// behind it. The short address gives its size as 24 but stops two bytes into the next field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatObjectWireRefuses,
    ::testing::Values(
        BadRecord{"repeated member id",
                  Cat({Address(2, 0, "c"),
                       U32(0),
                       U32(0),
                       U32(0),
                       {0x00, 0x02},
                       U64(9),
                       Address(1, 9, "a"),
                       U64(9),
                       Address(1, 9, "b")}),
                  0},
        BadRecord{
            "repeated link id",
            Cat({Address(1, 1, "p"), U32(0), U32(0), {0x00, 0x02}, U64(2), U32(0), U32(1), U64(2), U32(0), U32(2)}), 0},
        BadRecord{"repeated property key",
                  Cat({Address(2, 0, "c"),
                       U32(0),
                       U32(0),
                       U32(2),
                       U32(1),
                       U32(0),
                       U32(0),
                       U32(1),
                       U32(0),
                       U32(0),
                       {0x00, 0x00}}),
                  0},
        BadRecord{"property count beyond the bytes", Cat({Address(2, 0, "c"), U32(0), U32(0), U32(0x10000000)}), 0},
        BadRecord{"size class beyond the prime table", Cat({Address(1, 1, "p"), U32(0), U32(0), {23, 0x00}}), 0},
        BadRecord{"size class too large in a compact archive", Cat({Address(1, 1, "p"), U32(0), U32(0), {13, 0x00}}),
                  Archive::kFlagCompact},
        BadRecord{"entry count beyond the bytes", Cat({Address(1, 1, "p"), U32(0), U32(0), {0x00, 0x7F}}), 0},
        BadRecord{"short address", Bytes{24, 0, 0, 0, 1, 0}, 0}));

// A failed read does not roll back. Member 9 "a" is stored before the second 9 stops the archive,
// so after E_FAIL the object can hold part of the record.
TEST(ChatObjectWire, aRepeatedIdKeepsTheEntriesReadBeforeIt)
{
    ObjectHolder object;
    const Bytes bytes = Cat({Address(2, 0, "c"),
                             U32(0),
                             U32(0),
                             U32(0),
                             {0x00, 0x02},
                             U64(9),
                             Address(1, 9, "a"),
                             U64(9),
                             Address(1, 9, "b")});
    ASSERT_EQ(E_FAIL, Unpack(*object, bytes));
    EXPECT_EQ(1u, object->Details().GetMemberCount());
}

TEST(ChatObjectWire, theLargestSizeClassReadsIntoATableSizedByItsEntries)
{
    ObjectHolder object;
    // Size class 22 comes with a single entry. The table takes 11 buckets to suit that entry, not
    // the number of buckets the class byte names.
    ASSERT_EQ(S_OK, Unpack(*object, Cat({Address(1, 1, "p"), U32(0), U32(0), {22, 0x01}, U64(2), U32(0), U32(5)})));
    EXPECT_EQ(5, object->FindLinkValue(2));
    EXPECT_EQ(11u, object->GetLinks().BucketCount());
}

struct SizeClassCase {
    std::uint8_t sizeClass;
    bool members; // a channel's member table, else a participant's link table
};

class ChatObjectSizeClass : public ::testing::TestWithParam<SizeClassCase> {};

// A table travels on with the size class it was read with, empty or not, whatever room the
// object gives it in memory.
TEST_P(ChatObjectSizeClass, isWrittenBackAsRead)
{
    const SizeClassCase c = GetParam();
    // The channel head ends with a property count of 0, which the participant head must not have.
    // In both cases the next byte is the size class.
    const Bytes head = c.members ? Cat({Address(2, 0, "c"), U32(7), U32(8), U32(0)})
                                 : Cat({Address(1, 42, "p"), U32(1), U32(2)});
    const Bytes entry = c.members ? Cat({U64(9), Address(1, 9, "a")}) : Cat({U64(2), Address(1, 2, "q"), U32(5)});
    // Each class is tried with an empty table and with one entry, as a class kept only alongside
    // entries would be lost for an empty table.
    for (const Bytes& bytes : {Cat({head, {c.sizeClass, 0x00}}), Cat({head, {c.sizeClass, 0x01}, entry})}) {
        ObjectHolder object;
        ASSERT_EQ(S_OK, Unpack(*object, bytes)) << int(c.sizeClass);
        EXPECT_EQ(bytes, PackChat(*object)) << int(c.sizeClass);
    }
}

std::vector<SizeClassCase> EverySizeClass()
{
    std::vector<SizeClassCase> cases;
    // The counter is a byte, like the field on the wire. The loop ends only as long as
    // kPrimeTableSize is no more than 255, since a byte would wrap round before reaching a larger
    // limit.
    for (std::uint8_t sizeClass = 0; sizeClass < kPrimeTableSize; ++sizeClass) {
        cases.push_back({sizeClass, false});
        cases.push_back({sizeClass, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatObjectSizeClass, ::testing::ValuesIn(EverySizeClass()));

TEST(ChatObjectWire, aTableThatOutgrowsItsReadSizeClassNamesItsOwnSize)
{
    ObjectHolder object;
    ASSERT_EQ(S_OK, Unpack(*object, Cat({Address(1, 1, "p"), U32(0), U32(0), {0x00, 0x00}})));
    // Ids 2 to 59 make 58 links, enough to push the table out of the class 0 it was read with.
    for (std::uint32_t id = 2; id < 60; ++id) ASSERT_EQ(S_OK, object->AddLink(Participant(id, u"q"), id));
    MemoryArchive writer;
    writer.InitForWrite();
    object->Serialize(writer);
    const std::uint8_t* bytes = writer.GetWrittenSlice().GetData();
    // The size class byte follows the address and two 4-byte attributes, hence the 8.
    EXPECT_EQ(PrimeTableIndexFor(object->GetLinks().BucketCount()), bytes[Address(1, 1, "p").size() + 8]);
    // Rules out a pass in which the table never grew and both sides of the check above are 0.
    EXPECT_LT(0u, PrimeTableIndexFor(object->GetLinks().BucketCount()));
}

// --- Object fields -------------------------------------------------------------------------

TEST(ChatObjectField, aNullFieldTravelsAsAnEmptyRecordAndReadsBackAsNull)
{
    ChatObjectRef field;
    MemoryArchive writer;
    writer.InitForWrite();
    SerializeChatObjectField(writer, field);
    const BufferSlice written = writer.GetWrittenSlice();
    const Bytes bytes(written.GetData(), written.GetData() + written.GetLength());
    // The three zeros are an address of size 0 and the two attributes. No table follows them.
    EXPECT_EQ(Cat({U32(0), U32(0), U32(0)}), bytes);
    // Writing a null field must not leave a newly made object behind in it.
    EXPECT_FALSE(field);

    MemoryArchive reader;
    reader.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializeChatObjectField(reader, field);
    EXPECT_EQ(S_OK, reader.GetError());
    EXPECT_FALSE(field);
}
