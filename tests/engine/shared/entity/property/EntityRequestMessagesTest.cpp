// The request messages of entities, landblocks and attachments: their stored forms, the
// refusal of compact archives, what they do at their targets, and the posting of property
// changes for absent entities through the dispatcher.
#include "engine/shared/entity/property/EntityRequestMessages.h"

#include <functional>

#include "EntityMessageWorld.h"
#include "core/object/ClassFactory.h"
#include "core/object/SerializableObject.h"
#include "support/Bytes.h"

namespace entity_request_messages_test {

using namespace entitymsgtest;
using testsupport::HexBytes;

// A serialisable attachment with one word of data.
class TestAttachment final : public SerializableObject {
public:
    // {7A3C0001-0000-4000-8000-0000000A77AC}
    static constexpr CLSID ClassId = MakeGuid(0x7A3C0001, 0x0000, 0x4000, 0x8000, 0x00000000A77ACull);
    // Three ids are answered, each with the SerializableObject pointer, so a caller holding any of
    // them can cast the result to that type.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_EntityAttachment || iid == IID_Base || iid == SerializableObject::InterfaceId) {
            *out = static_cast<SerializableObject*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1, the creator's reference, so a new object needs no AddRef before use.
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        // The count is copied first because refs must not be read once the object has deleted
        // itself.
        const std::uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    const GUID* GetClassID() override { return &ClassId; }
    // One call serves both directions: the archive decides whether word is read or written.
    void Serialize(Archive& archive) override { archive.SerializeUInt32(word); }
    bool CanSerialize(Archive&) override { return true; }
    std::uint32_t word = 0;
    std::uint32_t refs = 1;

private:
    // Private, so the object can only end through Release and cannot be placed on the stack.
    ~TestAttachment() override = default;
};

// Notes the calls that reach the handler. The pointers are stored without taking references, so
// they are good for comparison only while something else keeps the objects alive.
class RecordingAttachments final : public EntityAttachmentHandler {
public:
    void AddAttachment(WorldEntity* entity, const GUID& key, IUnknown* object) override
    {
        added.push_back({entity, key, object});
    }
    void RemoveAttachment(WorldEntity* entity, const GUID& key) override { removed.push_back({entity, key, nullptr}); }
    struct Call {
        WorldEntity* entity;
        GUID key;
        IUnknown* object;
    };
    std::vector<Call> added, removed;
};

// Every byte differs, so a swapped or shifted field shows up in the byte comparison further down.
constexpr GUID kKey = MakeGuid(0x01020304, 0x0506, 0x0708, 0x090A, 0x0B0C0D0E0F10ull);

using MessageMaker = std::function<NetMessage*()>;

class RequestMessagesTest : public EntityMessageWorld {};

// Each message is made by its type id through the factory, then read and written with the compact
// flag set. Both directions must give up before the first byte, the header included.
TEST_F(RequestMessagesTest, everyMessageRefusesCompactArchivesWithoutMovingAByte)
{
    const std::uint32_t ids[] = {0x16, 0xB7, 0x8B, 0xAD, 0xF1, 0x3D, 0xA2, 0x3E};
    const MessageBytes bytes(64, 0);
    for (std::uint32_t id : ids) {
        SCOPED_TRACE(id);
        NetMessage* message = nullptr;
        ASSERT_EQ(MessageFactory::Instance().Lookup(id, &message), MessageFactory::kCreated);
        std::uint32_t left = 0;
        EXPECT_EQ(ReadMessage(*message, bytes, Archive::kFlagCompact, &left), kMsgDecodeFailed);
        // All 64 bytes are still unread, so the refusal comes before the header byte is consumed.
        EXPECT_EQ(left, 64u);
        bool failed = false;
        EXPECT_TRUE(WriteMessage(*message, Archive::kFlagCompact, &failed).empty());
        EXPECT_TRUE(failed);
        // Lookup hands over a reference, which each pass of the loop gives back.
        message->Release();
    }
}

struct CompactIdCase {
    PropertyID id;
    const char* hex; // after the header byte
};

class CompactRemovalIdTest : public ::testing::TestWithParam<CompactIdCase> {};

// Writes a removal, compares it with the header byte 00 plus the listed bytes, then reads it back,
// so that both directions agree on the same id.
TEST_P(CompactRemovalIdTest, theEntityRemovalCarriesItsIdInTheCompactForm)
{
    const CompactIdCase& c = GetParam();
    auto* message = new EntityPropertyRemoveMessage(c.id);
    const MessageBytes bytes = WriteMessage(*message);
    MessageBytes expected = HexBytes("00");
    const MessageBytes tail = HexBytes(c.hex);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(bytes, expected);
    auto* back = new EntityPropertyRemoveMessage();
    EXPECT_EQ(ReadMessage(*back, bytes), S_OK);
    EXPECT_EQ(back->propertyID, c.id);
    message->Release();
    back->Release();
}

// Small ids take two bytes, high byte first: 0x0123 gives 01 23. 0x10000123 also fits, as 41 23.
// 0x3FFF is the last plain id of that size; 0x4000 needs five bytes, 80 followed by the whole id
// low byte first, 00 40 00 00.
INSTANTIATE_TEST_SUITE_P(Ids, CompactRemovalIdTest,
                         ::testing::Values(CompactIdCase{0x0123, "0123"}, CompactIdCase{0x10000123, "4123"},
                                           CompactIdCase{0x3FFF, "3FFF"}, CompactIdCase{0x4000, "8000400000"},
                                           CompactIdCase{0x20000001, "8001000020"}));

TEST_F(RequestMessagesTest, blockMessagesKeepTheirFixedFormsAndActOnTheBlocksInstanceProperties)
{
    auto* remove = new BlockPropertyRemoveMessage(0x10000002);
    // The id takes four bytes, low byte first, where the entity removal uses the variable-length
    // form.
    EXPECT_EQ(WriteMessage(*remove), HexBytes("00 02000010"));

    BlockInstanceProperties* block = nullptr;
    CreateBlockInstanceProperties(&block);
    block->Set(proptest::IntValue(proptest::kCount, 1));
    block->Set(proptest::IntValue(proptest::kHealth, 2));
    HolderTarget* target = Target(0x0910000000000000ull);
    // A target without block properties answers E_NOINTERFACE. The same message object is run
    // again at the end and then succeeds.
    EXPECT_EQ(remove->Execute(target), E_NOINTERFACE);
    target->block = block;

    // A replacement with nothing in it keeps everything.
    auto* replace = new BlockPropertyReplaceMessage();
    auto* replaceBack = new BlockPropertyReplaceMessage();
    // The message is run from its read copy, so the stored form is tested together with the
    // effect.
    ASSERT_EQ(ReadMessage(*replaceBack, WriteMessage(*replace)), S_OK);
    EXPECT_EQ(replaceBack->Execute(target), S_OK);
    EXPECT_EQ(block->GetProperties().Count(), 2u);
    // A replacement overrides what it carries and keeps the rest.
    replace->properties.Set(proptest::IntValue(proptest::kCount, 9));
    // The same object is read a second time and must now carry kCount. After it runs, kCount goes
    // from 1 to 9 while kHealth stays.
    ASSERT_EQ(ReadMessage(*replaceBack, WriteMessage(*replace)), S_OK);
    EXPECT_EQ(replaceBack->Execute(target), S_OK);
    std::int32_t v = 0;
    EXPECT_TRUE(block->GetProperties().GetInt(proptest::kCount, v));
    EXPECT_EQ(v, 9);
    EXPECT_TRUE(block->Has(proptest::kHealth));

    auto* set = new BlockPropertySetMessage(proptest::IntValue(proptest::kHealth, 5));
    auto* setBack = new BlockPropertySetMessage();
    ASSERT_EQ(ReadMessage(*setBack, WriteMessage(*set)), S_OK);
    EXPECT_EQ(setBack->Execute(target), S_OK);
    EXPECT_TRUE(block->GetProperties().GetInt(proptest::kHealth, v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(remove->Execute(target), S_OK);
    EXPECT_FALSE(block->Has(proptest::kCount));

    for (NetMessage* m : std::initializer_list<NetMessage*>{remove, replace, replaceBack, set, setBack})
        m->Release();
    // The target outlives this block of code, so its pointer is cleared before the block is
    // released.
    target->block = nullptr;
    block->Release();
}

// Two failures are kept apart: a target that is no holder answers E_NOINTERFACE, a holder without
// an entity answers E_UNEXPECTED.
TEST_F(RequestMessagesTest, entityMessagesNeedAHolderAndAnEntityAndAnswerZeroAfterwards)
{
    WorldEntity* e = Make(1);
    auto* set = new EntityPropertySetMessage(proptest::IntValue(proptest::kCount, 7));
    auto* remove = new EntityPropertyRemoveMessage(proptest::kCount);
    auto* bare = new BareTarget(1);
    HolderTarget* empty = Target(2);
    HolderTarget* holder = Target(3, e);
    EXPECT_EQ(set->Execute(bare), E_NOINTERFACE);
    EXPECT_EQ(set->Execute(empty), E_UNEXPECTED);
    EXPECT_EQ(remove->Execute(empty), E_UNEXPECTED);
    EXPECT_EQ(set->Execute(holder), S_OK);
    EXPECT_EQ(IntOf(e, proptest::kCount), 7);
    EXPECT_EQ(remove->Execute(holder), S_OK);
    EXPECT_EQ(remove->Execute(holder), S_OK); // nothing left to remove: still 0
    // IntOf answers -1 when the property is absent, so values used in these tests should not be
    // -1.
    EXPECT_EQ(IntOf(e, proptest::kCount), -1);
    set->Release();
    remove->Release();
    bare->Release();
}

// The id kAway belongs to no entity made here, so the change cannot be applied directly. It
// becomes a message to that address, where the registered target leads to e.
TEST_F(RequestMessagesTest, propertyChangesForAbsentEntitiesArePostedAndRunAtTheirTarget)
{
    WorldEntity* e = Make(1);
    constexpr InstanceID kAway = 0x0300000000000077ull;
    Target(kAway, e); // the entity stands behind another address, as a remote one would
    EXPECT_TRUE(EntityProperties::SetByInstanceID(kAway, proptest::IntValue(proptest::kHealth, 12)));
    // Nothing has changed yet: posting only queues the message, and ProcessQueue runs it.
    EXPECT_EQ(IntOf(e, proptest::kHealth), -1);
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(IntOf(e, proptest::kHealth), 12);
    EXPECT_TRUE(EntityProperties::RemoveByInstanceID(kAway, proptest::kHealth));
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(IntOf(e, proptest::kHealth), -1);
    // With no sink the message cannot be posted, and the call reports this as false. The
    // dispatcher is put back straight after.
    SetMessageSink(nullptr);
    EXPECT_FALSE(EntityProperties::SetByInstanceID(kAway, proptest::IntValue(proptest::kHealth, 1)));
    SetMessageSink(dispatcher);
}

TEST_F(RequestMessagesTest, attachmentsTravelByAllowListedClassAndReachTheHandler)
{
    // This makes the class creatable, but reading an attachment also demands the allow-list entry
    // added further down. The two steps are separate, which the refused read depends on.
    RegisterClassFactoryOnce<TestAttachment>(TestAttachment::ClassId);
    auto* object = new TestAttachment();
    object->word = 0xA1B2C3D4;
    auto* message = new AddAttachmentMessage(kKey, static_cast<SerializableObject*>(object));
    // The message keeps its own reference. Without one the object would be gone before
    // WriteMessage serialises it.
    object->Release();
    const MessageBytes bytes = WriteMessage(*message);
    // After the header come the key, the class id and the object's data. The first three fields of
    // each GUID are stored low byte first and the last eight bytes in order; word 0xA1B2C3D4 ends
    // as D4 C3 B2 A1.
    EXPECT_EQ(bytes, HexBytes("00 04030201 0605 0807 090A0B0C0D0E0F10"
                              "01003C7A 0000 0040 80000000000A77AC D4C3B2A1"));

    // Not allow-listed: refused, and the message holds nothing.
    auto* back = new AddAttachmentMessage();
    EXPECT_EQ(ReadMessage(*back, bytes), E_FAIL);
    EXPECT_FALSE(back->attachment);
    AttachmentListenerClasses::Register(TestAttachment::ClassId);
    ASSERT_EQ(ReadMessage(*back, bytes), S_OK);
    ASSERT_TRUE(back->attachment);
    EXPECT_EQ(back->key, kKey);

    RecordingAttachments handler;
    SetEntityAttachmentHandler(&handler);
    WorldEntity* e = Make(1);
    // No entity is given to this target, yet the handler receives e, so the entity is found by the
    // target's address.
    HolderTarget* target = Target(e->instanceID);
    HolderTarget* nobody = Target(0x0300000000000099ull);
    // An address without an entity is not an error here, unlike for the property messages: the
    // answer is S_OK and the handler is not called.
    EXPECT_EQ(back->Execute(nobody), S_OK);
    EXPECT_TRUE(handler.added.empty());
    EXPECT_EQ(back->Execute(target), S_OK);
    ASSERT_EQ(handler.added.size(), 1u);
    EXPECT_EQ(handler.added[0].entity, e);
    EXPECT_EQ(handler.added[0].object, back->attachment.Get());

    // An all-zero class id empties the holder.
    MessageBytes none(bytes.begin(), bytes.begin() + 17);
    // 17 bytes are the header and the 16-byte key. Growing to 33 adds 16 zero bytes as the class
    // id, and no object data follows.
    none.resize(33, 0);
    EXPECT_EQ(ReadMessage(*back, none), S_OK);
    EXPECT_FALSE(back->attachment);
    // Without an object there is nothing to write.
    bool failed = false;
    WriteMessage(*back, 0, &failed);
    // This holds because the read just before dropped the earlier attachment.
    EXPECT_TRUE(failed);

    // Removal later: posted immediate, then run on the entity.
    EXPECT_EQ(RemoveEntityAttachmentLater(e->instanceID, kKey), S_OK);
    dispatcher->ProcessQueue(0);
    ASSERT_EQ(handler.removed.size(), 1u);
    EXPECT_EQ(handler.removed[0].key, kKey);
    // The handler is a local object, so it must be unregistered before the test returns.
    SetEntityAttachmentHandler(nullptr);
    // The list is shared state; a leftover entry would let the refused read above succeed if the
    // test ran again.
    AttachmentListenerClasses::ResetForTesting();
    message->Release();
    back->Release();
}

// Global because the resumer is a plain function pointer and cannot capture a local.
std::vector<std::int32_t> g_woken;
void RecordWake(const ScriptWaitRecord& record, std::int32_t result)
{
    // Packs the last record byte and the result into one number, so one comparison proves both
    // arrived: 7 * 1000 - 3 = 6997.
    g_woken.push_back(record.bytes[31] * 1000 + result);
}

TEST_F(RequestMessagesTest, placementAnswersWakeTheScriptOnlyWhileTheOwnerExists)
{
    WorldEntity* e = Make(1);
    ScriptWaitRecord wait;
    EXPECT_EQ(wait.bytes[0], 2);
    wait.bytes[31] = 7;
    auto* message = new PlacementDoneMessage(wait, e->instanceID, -3);
    const MessageBytes bytes = WriteMessage(*message);
    ASSERT_EQ(bytes.size(), 1u + 32u + 8u + 4u);
    // The last twelve bytes are the owner id, low byte first, and -3 as FD FF FF FF.
    EXPECT_EQ(MessageBytes(bytes.end() - 12, bytes.end()), HexBytes("0100000000000003 FDFFFFFF"));
    auto* back = new PlacementDoneMessage();
    EXPECT_EQ(back->owner, kInvalidEntityInstanceID);
    ASSERT_EQ(ReadMessage(*back, bytes), S_OK);
    SetPlacementWaitResumer(&RecordWake);
    g_woken.clear();
    // No target is needed, since the message looks up its owner by id.
    EXPECT_EQ(back->Execute(nullptr), S_OK);
    EXPECT_EQ(g_woken, (std::vector<std::int32_t>{6997}));
    back->owner = 0x0300000000000055ull;
    // No entity has this id, so the script is not woken and the list keeps its single entry.
    EXPECT_EQ(back->Execute(nullptr), E_FAIL);
    EXPECT_EQ(g_woken.size(), 1u);
    SetPlacementWaitResumer(nullptr);
    message->Release();
    back->Release();
}

} // namespace entity_request_messages_test
