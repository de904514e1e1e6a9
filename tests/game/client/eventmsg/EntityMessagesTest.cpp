// The entity-addressed property and state messages: bodies, the way to the entity's
// operations, the result codes, and bodies that must be refused at creation.
#include "game/client/eventmsg/EntityMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/SerializableClassRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "EntityComponentTarget.h"
#include "EventMessageTestSupport.h"

namespace {

using namespace eventmsgtest;

using FakeComponent = EntityComponentTarget;

// Records every operation as one line.
class RecordingOps final : public EntityMessageOps {
public:
    bool HasPropertySourceComponent(WorldEntity*) override { return hasPropertySource; }
    void SettlePendingChange(WorldEntity*, PropertyID id, std::uint32_t request) override
    {
        Note("Settle " + Hex(id) + " " + Hex(request));
    }
    // Hands out pointers to the two member lists, so they stay valid as long as this object does.
    // Returning false leaves the caller's pointers untouched.
    bool FindClientKeptProperties(WorldEntity*, std::uint32_t selector, const std::vector<PropertyID>*& boolIds,
                                  const std::vector<PropertyID>*& enumIds) override
    {
        // Noted before the record check, so a lookup that finds no record still leaves its
        // selector behind.
        selectors.push_back(selector);
        if (!hasKeptRecord)
            return false;
        boolIds = &keptBools;
        enumIds = &keptEnums;
        return true;
    }
    void PrintOnConsole(const RefString& text) override { Note(std::string("Print ") + text.CStr()); }
    void On015B(WorldEntity*) override { Note("On015B"); }
    void On00C7(WorldEntity*) override { Note("On00C7"); }
    void On0153(WorldEntity*) override { Note("On0153"); }
    void On001B(WorldEntity*, std::uint32_t value) override { Note("On001B " + Hex(value)); }
    void On00E7(WorldEntity*, PropertyID id) override { Note("On00E7 " + Hex(id)); }
    void On000E(WorldEntity*, PropertyID id) override { Note("On000E " + Hex(id)); }
    void On0088(WorldEntity*, PropertyValue& value) override { Note("On0088 " + Hex(value.GetPropertyID())); }
    void On0092(WorldEntity*, PropertyValue& value) override { Note("On0092 " + Hex(value.GetPropertyID())); }
    void On0052(WorldEntity*, PropertyCollection& properties) override
    {
        Note("On0052 " + std::to_string(properties.Count()));
    }
    void On0073(WorldEntity*, CellLocationVector& cells) override { Note("On0073 " + std::to_string(cells.size())); }
    void On0152(WorldEntity*, CellLocationVector& cells) override { Note("On0152 " + std::to_string(cells.size())); }
    // Each 64-bit id is printed as high half, colon, low half: 0x0000000200000001 becomes "2:1".
    void On0017(WorldEntity*, InstanceIDVector& ids) override
    {
        std::string line = "On0017";
        for (std::uint64_t id : ids)
            line += " " + Hex(static_cast<std::uint32_t>(id >> 32)) + ":" + Hex(static_cast<std::uint32_t>(id));
        Note(line);
    }
    void On001D(WorldEntity*, InterfaceHolder<SerializableObject>& object) override
    {
        Note(std::string("On001D ") + (object ? "object" : "none"));
    }

    // Uppercase hex without leading zeros, so 0x0F reads "F". A 32-bit value has at most eight
    // digits, which fits the buffer with its end mark.
    static std::string Hex(std::uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }
    void Note(const std::string& line) { calls.push_back(line); }

    // Tests switch these two off to play an entity without a property source or without a kept
    // record.
    bool hasPropertySource = true;
    bool hasKeptRecord = true;
    // The lists answered by FindClientKeptProperties: one Bool and one Enum property, matching the
    // two kinds of kept value that the messages look for.
    std::vector<PropertyID> keptBools{proptest::kVisible};
    std::vector<PropertyID> keptEnums{proptest::kMode};
    std::vector<std::uint32_t> selectors;
    std::vector<std::string> calls;
};

// Gives each test a fresh factory with all event messages registered, one entity, a component that
// answers for it, and operations that only take notes.
class EntityMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageFactory::Instance().ResetForTesting();
        // Without this reset a second test would find registration marked as done and get an empty
        // factory.
        ResetEventMessageRegistration();
        RegisterStaticEventMessages();
        RegisterEventMessages();
        // Tests for client-kept properties make this same id the local player's.
        entity.instanceID = 0x0100000000000005ull;
        component = new FakeComponent(&entity);
        SetEntityMessageOps(&ops);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        SetEntityMessageOps(nullptr);
        SetLocalPlayerID(kInvalidEntityInstanceID);
        component->Release();
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
        ServiceRegistry::ResetForTesting();
    }

    // Creates the message from its bytes and runs it on the target, with MessageRef holding it
    // until the return. A failed creation also returns E_UNEXPECTED, which some tests expect from
    // Execute, so the null check reports that case separately.
    HRESULT ReceiveAndExecute(std::uint32_t typeId, const Bytes& body, MessageTarget* target)
    {
        MessageRef message(Receive(typeId, body));
        EXPECT_NE(nullptr, message.get()) << std::hex << typeId;
        return message.get() != nullptr ? message.get()->Execute(target) : E_UNEXPECTED;
    }

    // Declared first, so it is built before the entity and destroyed after it.
    PropertyScope properties;
    WorldEntity entity;
    FakeComponent* component = nullptr;
    RecordingOps ops;
};

// The body is hex text for HexBytes, and call is the single line that RecordingOps must have noted
// after Execute.
struct BodyCase {
    std::uint32_t typeId;
    const char* body;
    const char* call;
};

class EntityMessageBodies : public EntityMessagesTest, public ::testing::WithParamInterface<BodyCase> {};

// Bodies written by hand: the header byte, then the fields little-endian.
const BodyCase kEntityBodies[] = {
    {0x8E, "00  02 00 00 10  09 00 00 00", "Settle 10000002 9"},
    {0x15B, "00", "On015B"},
    {0xC7, "00", "On00C7"},
    {0x153, "00", "On0153"},
    {0x1B, "00  0f 00 00 00", "On001B F"},
    {0xE7, "00  02 00 00 10", "On00E7 10000002"},
    {0x0E, "00  02 00 00 10", "On000E 10000002"},
    {0x88, "00  02 00 00 10  07 00 00 00", "On0088 10000002"},
    {0x92, "00  02 00 00 10  07 00 00 00", "On0092 10000002"},
    {0x52, "00  00 00", "On0052 0"},
    {0x9F, "00  03 61 62 0a", "Print ab\n"},
    {0x9F, "00  02 61 62", "Print ab\n"},
    {0x9F, "00  00", "Print \n"},
    {0x74, "00  03 61 62 0a", "Print ab\n\n"},
    {0x73, "00  00 00 00 00", "On0073 0"},
    {0x152, "00  00 00 00 00", "On0152 0"},
    {0x17, "00  02 00 00 00  01 00 00 00 02 00 00 00  03 00 00 00 04 00 00 00", "On0017 2:1 4:3"},
    {0x1D, "00  00", "On001D none"},
};

// The message is packed after it has run, so an operation or a console line must not change what
// it holds. In the 9F row with "02 61 62" the console gets "ab" plus a line end, yet the bytes
// written back still carry two characters.
TEST_P(EntityMessageBodies, readTheBodyReachTheOperationAndWriteTheSameBytes)
{
    const BodyCase& c = GetParam();
    const Bytes body = HexBytes(c.body);
    MessageRef message(Receive(c.typeId, body));
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(S_OK, message.get()->Execute(component));
    // Comparing the whole list also fails when a message reaches a second operation.
    EXPECT_EQ(std::vector<std::string>{c.call}, ops.calls);
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
}

INSTANTIATE_TEST_SUITE_P(Bodies, EntityMessageBodies, ::testing::ValuesIn(kEntityBodies));

TEST_F(EntityMessagesTest, msg0040ChangesNothingAndReportsSuccess)
{
    EXPECT_EQ(S_OK, ReceiveAndExecute(0x40, HexBytes("00"), component));
    EXPECT_TRUE(ops.calls.empty());
}

// PlainTarget does not answer the entity interface, which gives E_NOINTERFACE. The orphan answers
// it but has no entity behind it, which gives E_UNEXPECTED. In both cases no operation may run.
TEST_F(EntityMessagesTest, aRecipientWithoutEntityOrInterfaceGetsTheCommonCodes)
{
    auto* orphan = new FakeComponent(nullptr);
    auto* plain = new PlainTarget();
    EXPECT_EQ(E_NOINTERFACE, ReceiveAndExecute(0x1B, HexBytes("00 01 00 00 00"), plain));
    EXPECT_EQ(E_UNEXPECTED, ReceiveAndExecute(0x1B, HexBytes("00 01 00 00 00"), orphan));
    EXPECT_TRUE(ops.calls.empty());
    orphan->Release();
    plain->Release();
}

// The same two recipients give E_FAIL and E_INVALIDARG here, and E_UNEXPECTED means something
// else: the entity exists but has no property source. Moving this message onto the common checks
// would change all three.
TEST_F(EntityMessagesTest, msg008EHasResultCodesOfItsOwn)
{
    const Bytes body = HexBytes("00  02 00 00 10  09 00 00 00");
    auto* orphan = new FakeComponent(nullptr);
    auto* plain = new PlainTarget();
    EXPECT_EQ(E_FAIL, ReceiveAndExecute(0x8E, body, plain));
    EXPECT_EQ(E_INVALIDARG, ReceiveAndExecute(0x8E, body, orphan));
    ops.hasPropertySource = false;
    EXPECT_EQ(E_UNEXPECTED, ReceiveAndExecute(0x8E, body, component));
    EXPECT_TRUE(ops.calls.empty());
    orphan->Release();
    plain->Release();
}

// Two messages match when they are of the same type and name the same property: 5 and 5 match, 5
// and 6 do not, and neither does a message of type 001B.
TEST_F(EntityMessagesTest, msg008EStartsWithNoRequestAndMatchesOnlyTheSameProperty)
{
    auto* a = new Msg_008E();
    auto* b = new Msg_008E();
    auto* other = new Msg_001B();
    EXPECT_EQ(0xFFFFFFFFu, a->requestId);
    a->propertyId = 5;
    b->propertyId = 5;
    EXPECT_TRUE(a->Matches(*b));
    b->propertyId = 6;
    EXPECT_FALSE(a->Matches(*b));
    EXPECT_FALSE(a->Matches(*other));
    a->Release();
    b->Release();
    other->Release();
}

// The two switches set the conditions, and reaches tells whether the operation must still be
// called.
struct KeptCase {
    const char* name;
    std::uint32_t typeId;
    const char* body;
    bool localPlayer;
    // Whether the lookup of the kept record succeeds.
    bool record;
    bool reaches;
};

class ClientKeptProperties : public EntityMessagesTest, public ::testing::WithParamInterface<KeptCase> {};

// kVisible (Bool, 0x10000007) and kMode (Enum, 0x10000005) are kept in the record; kCount is not.
const KeptCase kKeptCases[] = {
    {"kept bool value", 0x88, "00  07 00 00 10  01 00 00 00", true, true, false},
    {"kept enum value", 0x92, "00  05 00 00 10  01 00 00 00", true, true, false},
    {"kept bool removal", 0xE7, "00  07 00 00 10", true, true, false},
    {"kept enum removal", 0x0E, "00  05 00 00 10", true, true, false},
    {"int values are never kept", 0x88, "00  02 00 00 10  07 00 00 00", true, true, true},
    {"only for the local player", 0x88, "00  07 00 00 10  01 00 00 00", false, true, true},
    {"not without a record", 0x88, "00  07 00 00 10  01 00 00 00", true, false, true},
    {"an unknown id is never kept", 0xE7, "00  ff ff ff 0f", true, true, true},
};

// A change is held back only if the entity is the local player, a record is found and the id is in
// the list for its type. Property 0x10000007 sent with 0x88 meets all three and leaves no call;
// taking away the local player or the record lets it through. The result is S_OK either way.
TEST_P(ClientKeptProperties, leaveThePropertySourceAlone)
{
    const KeptCase& c = GetParam();
    // Without this step the entity does not count as the local player, so the kept lists have no
    // effect.
    if (c.localPlayer)
        SetLocalPlayerID(entity.instanceID);
    ops.hasKeptRecord = c.record;
    EXPECT_EQ(S_OK, ReceiveAndExecute(c.typeId, HexBytes(c.body), component)) << c.name;
    EXPECT_EQ(c.reaches ? 1u : 0u, ops.calls.size()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientKeptProperties, ::testing::ValuesIn(kKeptCases));

// The id is set first because the lookup is made for the local player's entity. The list
// comparison also shows that it is made exactly once.
TEST_F(EntityMessagesTest, theKeptRecordIsSelectedByDefaultWith12)
{
    SetLocalPlayerID(entity.instanceID);
    ReceiveAndExecute(0x88, HexBytes("00  07 00 00 10  01 00 00 00"), component);
    EXPECT_EQ(std::vector<std::uint32_t>{12}, ops.selectors);
}

// Writes two cells, reads them back into a new message and checks the count and the first cell.
// The second cell has default values, so a swapped order would show in the first.
TEST_F(EntityMessagesTest, cellListsCarryCompactLocationsInOrder)
{
    auto* written = new Msg_0073();
    CellLocation first;
    first.region = 1;
    first.blockX = 3;
    first.blockY = 4;
    written->cells = {first, CellLocation()};
    const Bytes body = Pack(*written);
    // The bytes are already in body, so the message read next cannot share anything with this one.
    written->Release();
    MessageRef message(Receive(0x73, body));
    ASSERT_NE(nullptr, message.get());
    auto* cells = static_cast<Msg_0073*>(message.get());
    ASSERT_EQ(2u, cells->cells.size());
    EXPECT_EQ(1, cells->cells[0].region);
    EXPECT_EQ(3u, cells->cells[0].blockX);
    EXPECT_EQ(4u, cells->cells[0].blockY);
}

TEST_F(EntityMessagesTest, msg0098HoldsANewCreationRecordReadFromTheBody)
{
    // The creation record is an object of a registered class, so the class has to be known before
    // the body is read.
    ASSERT_TRUE(RegisterEntityCreationInfoClass());
    // After the header come the data id as four bytes, 44 33 22 11 for 0x11223344, and the
    // template instance id as eight, 08 first for 0x0102030405060708.
    const Bytes body = HexBytes("00  44 33 22 11  08 07 06 05 04 03 02 01");
    MessageRef message(Receive(0x98, body));
    ASSERT_NE(nullptr, message.get());
    auto* creation = static_cast<Msg_0098*>(message.get());
    ASSERT_TRUE(creation->object);
    EXPECT_EQ(0x11223344u, creation->object->dataID);
    EXPECT_EQ(0x0102030405060708ull, creation->object->templateInstanceID);
    // S_FALSE, not S_OK: the message holds its record but reaches no operation when run.
    EXPECT_EQ(S_FALSE, message.get()->Execute(component));
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
}

struct EntityBadBodyCase {
    std::uint32_t typeId;
    const char* body;
    const char* why;
};

class EntityBadBodies : public EntityMessagesTest, public ::testing::WithParamInterface<EntityBadBodyCase> {};

// Each count must be checked against the bytes left before memory is set aside for it. The id
// count 0x20000000 is a special case: times 8 bytes it is 0x100000000, which becomes 0 in 32 bits,
// so a check that multiplies in that width would let it pass.
const EntityBadBodyCase kEntityBadBodies[] = {
    {0x73, "00  05 00 00 00  00", "a cell count beyond the bytes left"},
    {0x152, "00  ff ff ff ff", "a huge cell count"},
    {0x17, "00  02 00 00 00  01 00 00 00 02 00 00 00", "an id list cut short"},
    {0x17, "00  00 00 00 20", "an id count far beyond the bytes left"},
    {0x1D, "00  02", "a presence byte other than 0 or 1"},
    {0x1D, "00  01  01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10", "a class id not on the allow-list"},
    {0x8E, "00  02 00 00 10", "a missing request id"},
    {0x9F, "00  05 61 62", "a text longer than the body"},
    {0x52, "00  00 09", "a property count beyond the bytes left"},
};

// A refused body must give both a null message and a status other than kCreated, so a caller may
// rely on either.
TEST_P(EntityBadBodies, areRefusedWhenTheMessageIsCreated)
{
    int created = -1;
    MessageRef message(Receive(GetParam().typeId, HexBytes(GetParam().body), &created));
    EXPECT_EQ(nullptr, message.get()) << GetParam().why;
    EXPECT_NE(MessageFactory::kCreated, created) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Bodies, EntityBadBodies, ::testing::ValuesIn(kEntityBadBodies));

// 009F adds a line end only where the text lacks one, so "ab" and "ab\n" come out alike. 0074 adds
// one each time, so "ab\n" ends with two. An empty text becomes a single line end in both.
TEST(EntityConsoleLines, addALineEndAsEachMessageWants)
{
    EXPECT_STREQ("ab\n", ConsoleLineOf009F(RefString("ab\n")).CStr());
    EXPECT_STREQ("ab\n", ConsoleLineOf009F(RefString("ab")).CStr());
    EXPECT_STREQ("\n", ConsoleLineOf009F(RefString("")).CStr());
    EXPECT_STREQ("ab\n\n", ConsoleLineOf0074(RefString("ab\n")).CStr());
    EXPECT_STREQ("\n", ConsoleLineOf0074(RefString("")).CStr());
}

} // namespace
