// The entity-addressed messages that carry script runs, movement, motion, appearance and map
// parts: bodies written by hand, the operation each reaches, and bodies that must be refused.
#include "game/client/eventmsg/EntityScriptRunMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/ObjectMaintRecordMessage.h"
#include "EntityComponentTarget.h"
#include "EventMessageTestSupport.h"
#include "NullEntityMessageOps.h"

namespace {

using namespace eventmsgtest;

// An owner-formed record reduced to one 32-bit word.
class EntityScriptWordRecord final : public EmbeddedRecord {
public:
    // There is no default value, so whoever makes the record must choose the word; the provider
    // uses that to mark the kind.
    explicit EntityScriptWordRecord(std::uint32_t initial) : word(initial) {}
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<EntityScriptWordRecord>(*this); }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(word); }
    std::uint32_t word;
};

// Each kind starts with a default of its own, so a test sees which kind a slot holds.
class WordRecordProvider final : public EmbeddedRecordProvider {
public:
    // The word is 0xD0 plus the kind's number: kind 0 starts as D0 and kind 3 as D3. A test that
    // sees such a word knows the record was made but not overwritten from a body.
    std::unique_ptr<EmbeddedRecord> Create(EmbeddedRecordKind kind) override
    {
        return std::make_unique<EntityScriptWordRecord>(0xD0 + static_cast<std::uint32_t>(kind));
    }
};

// A 64-bit value has at most 16 hex digits, so 24 characters are enough. The cast makes the
// argument match the format on platforms where the 64-bit type is not long long.
std::string Hex(std::uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(v));
    return text;
}

// The cast is valid because WordRecordProvider makes records of this one class only. An empty slot
// reads as FFFFFFFF, which no default of the provider equals.
std::uint32_t WordOf(const EmbeddedRecordSlot& slot)
{
    return slot.Get() != nullptr ? static_cast<const EntityScriptWordRecord*>(slot.Get())->word : 0xFFFFFFFF;
}

// Bit 0 comes first, so the text runs opposite to the usual way of writing a binary number: three
// bits of the byte 05 give "101", and bits 0, 2 and 12 of thirteen give "1010000000001".
std::string Bits(const BitSet& bits)
{
    std::string text;
    for (std::uint32_t i = 0; i < bits.BitCount(); ++i)
        text += bits.Test(i) ? '1' : '0';
    return text;
}

// Writes each call as one line of text, with numbers in hex and times and floats in decimal with
// six places. The base class supplies the operations that these messages do not use.
class RecordingRunOps final : public NullEntityMessageOps {
public:
    void On0039(WorldEntity*, ScriptRunRecord& r, double t) override { Note("On0039 " + Request(r, t)); }
    void On0060(WorldEntity*, ScriptRunRecord& r, double t) override { Note("On0060 " + Request(r, t)); }
    // The high word is printed before the low one, although it is the second argument. Of the four
    // quad values only the first and the last are noted.
    void On0072(WorldEntity*, std::uint32_t low, std::uint32_t high, std::uint32_t (&quad)[4], double t) override
    {
        Note("On0072 " + Hex(high) + ":" + Hex(low) + " " + Hex(quad[0]) + "," + Hex(quad[3]) + " " +
             std::to_string(t));
    }
    void On005A(WorldEntity*, std::uint32_t id, std::uint32_t v, EmbeddedRecordSlot& p) override
    {
        Note("On005A " + Hex(id) + " " + Hex(v) + " " + Hex(WordOf(p)));
    }
    void On00ED(WorldEntity*, std::uint32_t v, EmbeddedRecordSlot& m) override
    {
        Note("On00ED " + Hex(v) + " " + Hex(WordOf(m)));
    }
    void On00A7(WorldEntity*, std::uint32_t id, std::uint32_t v, double t) override
    {
        Note("On00A7 " + Hex(id) + " " + Hex(v) + " " + std::to_string(t));
    }
    void On0086(WorldEntity*, std::uint32_t id, std::uint32_t v, float a) override
    {
        Note("On0086 " + Hex(id) + " " + Hex(v) + " " + std::to_string(a));
    }
    void On0089(WorldEntity*, VisualDesc&) override { Note("On0089"); }
    // Notes the flags, the heading and the number of cells. The record's other fields are covered
    // only by comparing the bytes written back.
    void On00BD(WorldEntity*, MotionRecord& m) override
    {
        Note("On00BD " + Hex(m.flags) + " " + std::to_string(m.heading) + " " + std::to_string(m.cells.size()));
    }
    void On00CC(WorldEntity*, EmbeddedRecordSlot& m) override { Note("On00CC " + Hex(WordOf(m))); }
    void On00A8(WorldEntity*, std::uint32_t id, std::uint32_t v, EmbeddedRecordSlot& p, BitSet& mask) override
    {
        Note("On00A8 " + Hex(id) + " " + Hex(v) + " " + Hex(WordOf(p)) + " " + Bits(mask));
    }
    // The position is left out of the line. For each marker the line gives its number of points,
    // then its colour in hex; part and count follow at the end.
    void On0158(WorldEntity*, Position&, std::vector<MapPolyline>& markers, std::uint32_t part,
                std::uint32_t count) override
    {
        std::string line = "On0158 " + std::to_string(markers.size());
        for (const MapPolyline& m : markers)
            line += " " + std::to_string(m.points.size()) + "/" + Hex(m.colour);
        Note(line + " " + std::to_string(part) + "/" + std::to_string(count));
    }
    // For each request the line gives the data id and the mask, not the other values, so an empty
    // mask leaves nothing after the colon.
    void On0018(WorldEntity*, std::vector<ScriptInvocation>& requests) override
    {
        std::string line = "On0018";
        for (const ScriptInvocation& r : requests)
            line += " " + Hex(r.dataId) + ":" + Bits(r.mask);
        Note(line);
    }
    void On0063(WorldEntity*, std::vector<TimedMaskEntry>& entries) override
    {
        std::string line = "On0063";
        for (const TimedMaskEntry& e : entries)
            line += " " + Hex(e.first) + "," + Hex(e.second) + "," + Bits(e.mask) + "," + std::to_string(e.time);
        Note(line);
    }
    void On30000033(WorldEntity*) override { Note("On30000033"); }
    void On30000034(WorldEntity*) override { Note("On30000034"); }

    // The line holds the presence mask, the instance, the parameter word, the number of entries
    // and the time, followed by key=word for each entry. An entry list 5=BB with time 2 therefore
    // ends in "1 2.000000 5=BB".
    static std::string Request(const ScriptRunRecord& r, double t)
    {
        std::string line = Hex(r.PresenceMask()) + " " + Hex(r.instance) + " " + Hex(WordOf(r.params)) + " " +
                           std::to_string(r.entries.size()) + " " + std::to_string(t);
        for (const ScriptRunRecord::Entry& e : r.entries)
            line += " " + Hex(e.key) + "=" + Hex(WordOf(e.record));
        return line;
    }
    void Note(const std::string& line) { calls.push_back(line); }
    std::vector<std::string> calls;
};

// Like the fixture for the property messages, but it also installs a record provider, because many
// of these bodies contain records whose form only their owner knows.
class EntityScriptRunMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
        RegisterEventMessages();
        // These two types are registered by name, in addition to the common registration, so that
        // bodies with their ids can be received.
        RegisterEventMessage<Msg_30000033>();
        RegisterEventMessage<Msg_30000034>();
        // Must be in place before a message with an embedded record is created; otherwise its body
        // cannot be read.
        SetEmbeddedRecordProvider(&provider);
        SetEntityMessageOps(&ops);
        entity.instanceID = 0x0100000000000005ull;
        component = new EntityComponentTarget(&entity);
    }
    void TearDown() override
    {
        // Both installed pointers refer to members of this fixture, so they are withdrawn before
        // it goes away.
        SetEntityMessageOps(nullptr);
        SetEmbeddedRecordProvider(nullptr);
        component->Release();
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
    }

    WordRecordProvider provider;
    RecordingRunOps ops;
    WorldEntity entity;
    EntityComponentTarget* component = nullptr;
};

// The body is hex text and call the one line that RecordingRunOps must produce for it.
struct RunBodyCase {
    std::uint32_t typeId;
    const char* body;
    const char* call;
};

class EntityScriptRunBodies : public EntityScriptRunMessagesTest,
                              public ::testing::WithParamInterface<RunBodyCase> {};

// Bodies written by hand: the header byte, then the fields little-endian. A compact id is its
// top byte and then its low 24 bits as a variable-length integer; a bit mask its bit count,
// then ceil(count / 8) bytes.
const RunBodyCase kRunBodies[] = {
    // All defaults: mask 0 and an empty list, then the time.
    {0x39, "00  00 00 00 00  00 00 00 00  00 00 00 00 00 00 f0 3f", "On0039 0 0 D0 0 1.000000"},
    {0x60,
     "00  06 00 00 00  07 00 00 00 00 00 00 01  09 00 00 00  aa 00 00 00"
     "  01 00 00 00  05 00 00 00  bb 00 00 00  00 00 00 00 00 00 00 40",
     "On0060 6 100000000000007 AA 1 2.000000 5=BB"},
    {0x72,
     "00  03 00 00 00 02 00 00 00  01 00 00 00 00 00 00 00 00 00 00 00 04 00 00 00"
     "  00 00 00 00 00 00 08 40",
     "On0072 2:3 1,4 3.000000"},
    {0x5A, "00  70 81 23  05  cc 00 00 00", "On005A 70000123 5 CC"},
    {0xED, "00  2a 00 00 00  ed 00 00 00", "On00ED 2A ED"},
    {0xA7, "00  70 05  81 00  00 00 00 00 00 00 10 40", "On00A7 70000005 100 4.000000"},
    {0x86, "00  70 05  03  00 00 c0 3f", "On0086 70000005 3 1.500000"},
    {0xBD, "00  07 00 00 00  00 00 00 00 00 00 f0 bf  02 00  00 00 80 3f", "On00BD 2 1.000000 0"},
    {0xCC, "00  cc 00 00 00", "On00CC CC"},
    // A 13-bit mask is its count, then two bytes.
    {0xA8, "00  70 05  01  aa 00 00 00  0d  05 10", "On00A8 70000005 1 AA 1010000000001"},
    {0x158,
     "00  00  01 00 00 00  01 00 00 00  00 00 80 3f 00 00 00 40 00 00 40 40  ff 00 00 ff"
     "  03 00 00 00  03 00 00 00",
     "On0158 1 1/FF0000FF 3/3"},
    // No requests: the header byte and the count 0.
    {0x18, "00  00", "On0018"},
    {0x18, "00  02  70 05  01  aa 00 00 00  00  10 09  02  bb 00 00 00  20  ff ff ff ff",
     "On0018 70000005: 10000009:11111111111111111111111111111111"},
    {0x63, "00  01 00 00 00  01 00 00 00  02 00 00 00  03  05  00 00 00 00 00 00 14 40", "On0063 1,2,101,5.000000"},
    {0x30000033, "00", "On30000033"},
    {0x30000034, "00", "On30000034"},
};

// The bytes written back also cover fields that the noted line leaves out. In the 0x60 row the
// line shows mask 6, instance 0x0100000000000007, parameter word AA and entry 5=BB, but not the
// word 9 between them. In the 0x39 row with mask 0 no parameters are in the body, so the line
// shows the provider's default D0.
TEST_P(EntityScriptRunBodies, readTheBodyReachTheOperationAndWriteTheSameBytes)
{
    const RunBodyCase& c = GetParam();
    const Bytes body = HexBytes(c.body);
    MessageRef message(Receive(c.typeId, body));
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(S_OK, message.get()->Execute(component));
    // One line exactly, so a message that ran its operation twice would fail here.
    EXPECT_EQ(std::vector<std::string>{c.call}, ops.calls);
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
}

INSTANTIATE_TEST_SUITE_P(Bodies, EntityScriptRunBodies, ::testing::ValuesIn(kRunBodies));

// The reason text is printed when a body is accepted by mistake, as the rows share a single test.
struct RefusedRunBody {
    std::uint32_t typeId;
    const char* body;
    const char* why;
};

// The counts claim far more than the body can hold. The marker count 0x0FFFFFFF, for example, is
// 268,435,455 markers with no byte left to read, so it has to be refused before space is made for
// them.
const RefusedRunBody kRefusedRunBodies[] = {
    {0x18, "00  c0 ff ff ff", "a request count far beyond the bytes left"},
    {0xA8, "00  70 05  01  aa 00 00 00  ff ff ff ff  00", "a bit count near 2^30 from a few bytes"},
    {0x63, "00  01 00 00 00  01 00 00 00  02 00 00 00  c0 ff ff ff", "an entry mask bigger than the body"},
    {0x39, "00  00 00 00 00  ff ff ff 1f  00 00 00 00", "a script run entry count beyond the bytes left"},
    {0x158, "00  00  ff ff ff 0f", "a marker count beyond the bytes left"},
    {0x63, "00  ff ff ff 0f", "an entry count beyond the bytes left"},
    {0x72, "00  03 00 00 00", "a body that ends early"},
};

// Uses EXPECT in the loop, so one accepted body does not hide the results of the rows after it.
TEST_F(EntityScriptRunMessagesTest, damagedBodiesAreRefusedAtCreation)
{
    for (const RefusedRunBody& c : kRefusedRunBodies) {
        MessageRef message(Receive(c.typeId, HexBytes(c.body)));
        EXPECT_EQ(nullptr, message.get()) << c.why;
    }
}

// The same ED body is read without trouble in kRunBodies; the only difference is the missing
// provider. Creation must fail as a whole instead of giving a message with an unread record.
TEST_F(EntityScriptRunMessagesTest, aBodyWithAnOwnerFormedRecordFailsWhileNoOwnerReadsIt)
{
    SetEmbeddedRecordProvider(nullptr);
    MessageRef message(Receive(0xED, HexBytes("00  2a 00 00 00  ed 00 00 00")));
    EXPECT_EQ(nullptr, message.get());
}

// The record is filled first and then read from eight zero bytes: a presence mask of 0 and an
// entry count of 0. Parts that the mask leaves out must be reset, not skipped, or a reused record
// would keep values from its earlier content.
TEST_F(EntityScriptRunMessagesTest, readingARequestBringsClearedPartsBackToTheirDefaults)
{
    ScriptRunRecord request;
    request.instance = 0x0100000000000007ull;
    request.second = 9;
    request.secondFlag = true;
    // One entry with default content is enough to show that reading replaces the list and does not
    // add to it.
    request.entries.push_back({});
    const Bytes defaults = HexBytes("00 00 00 00  00 00 00 00");
    MemoryArchive reader;
    reader.InitForRead(BufferSlice(defaults.data(), static_cast<std::uint32_t>(defaults.size())));
    request.Serialize(reader);
    // The checks below mean nothing if the read failed, so the test stops here in that case.
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(kInvalidEntityInstanceID, request.instance);
    EXPECT_EQ(0u, request.second);
    EXPECT_FALSE(request.secondFlag);
    EXPECT_TRUE(request.entries.empty());
    // The mask is worked out from the fields, so 0 confirms that each part it covers is back at
    // its default.
    EXPECT_EQ(0u, request.PresenceMask());
}

// The body lists key 5 twice, first with word 1 and then with word 2. After reading, one entry is
// left, so the noted count is 1, not the 2 in the body, and its word is 2.
TEST_F(EntityScriptRunMessagesTest, aScriptRunRecordWithEntriesOfOneKeyKeepsTheLast)
{
    MessageRef message(Receive(0x39, HexBytes("00  00 00 00 00  02 00 00 00  05 00 00 00 01 00 00 00"
                                              "  05 00 00 00 02 00 00 00  00 00 00 00 00 00 00 00")));
    ASSERT_NE(nullptr, message.get());
    message.get()->Execute(component);
    EXPECT_EQ(std::vector<std::string>{"On0039 0 0 D0 1 0.000000 5=2"}, ops.calls);
}

// A message takes the counter's value plus one when it is constructed: from 41 it gets 42. From
// 0xFFFFFFFF the sum wraps, so the message gets 0, and the counter then stands at 1.
TEST_F(EntityScriptRunMessagesTest, everyMotionMessageTakesTheNextSequenceNumberAndTheCounterWraps)
{
    // The counter is shared by all motion records, so the test sets it before each message and
    // does not rely on what ran earlier.
    MotionRecord::SequenceCounter() = 41;
    MessageRef first(new Msg_00BD());
    EXPECT_EQ(42u, static_cast<Msg_00BD*>(first.get())->motion.sequence);
    MotionRecord::SequenceCounter() = 0xFFFFFFFF;
    MessageRef wrapped(new Msg_00BD());
    EXPECT_EQ(0u, static_cast<Msg_00BD*>(wrapped.get())->motion.sequence);
    EXPECT_EQ(1u, MotionRecord::SequenceCounter());
}

// The flag is there straight after construction, before anything is sent. The packed body is the
// header byte and the one record word, D3 from the provider, so nothing else the message holds is
// written.
TEST_F(EntityScriptRunMessagesTest, msg00CCCarriesItsNetworkFlagAndKeepsItsWordsOutOfTheBody)
{
    MessageRef message(new Msg_00CC());
    EXPECT_NE(0u, message.get()->GetFlags() & Msg_00CC::kConstructionFlag);
    EXPECT_EQ(HexBytes("00  d3 00 00 00"), Pack(*message.get()));
}

// One message is run on both recipients in turn, which also shows that a failed Execute leaves it
// usable. These messages give the same codes as the property messages that share the common
// checks.
TEST_F(EntityScriptRunMessagesTest, aRecipientWithoutEntityOrInterfaceGetsTheCommonCodes)
{
    auto* orphan = new EntityComponentTarget(nullptr);
    auto* plain = new PlainTarget();
    MessageRef message(Receive(0x30000033, HexBytes("00")));
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(plain));
    EXPECT_EQ(E_UNEXPECTED, message.get()->Execute(orphan));
    EXPECT_TRUE(ops.calls.empty());
    orphan->Release();
    plain->Release();
}

// The object maintenance side of 0x6B.
class RecordingMaint final : public IObjectMaintMessageTarget {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_ObjectMaintMessageTarget) {
            *out = this;
            // Returned without calling AddRef, since the count of this object has no meaning.
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    void OnObjectMaintRecord(ObjectMaintRecord record) override { records.push_back(record); }
    std::vector<ObjectMaintRecord> records;
};

// The 13 bytes are the header, an eight-byte object id and two 16-bit numbers: 1 + 8 + 2 + 2. The
// id bytes 05 to 01 read as 0x0100000000000005, and 02 00 and 03 00 as 2 and 3.
TEST_F(EntityScriptRunMessagesTest, msg006BIsThirteenBytesAndReachesTheObjectMaintenance)
{
    const Bytes body = HexBytes("00  05 00 00 00 00 00 00 01  02 00  03 00");
    ASSERT_EQ(13u, body.size());
    RecordingMaint maint;
    // The target answers with maint's interface and is released at the end of the test, while
    // maint still exists.
    auto* target = new AnsweringTarget<IObjectMaintMessageTarget>(&maint);
    MessageRef message(Receive(0x6B, body));
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(S_OK, message.get()->Execute(target));
    ASSERT_EQ(1u, maint.records.size());
    EXPECT_EQ(0x0100000000000005ull, maint.records[0].objectId);
    EXPECT_EQ(2u, maint.records[0].first);
    EXPECT_EQ(3u, maint.records[0].second);
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
    // The entity component, made here without a global sink, answers only the entity and base
    // interfaces, so this message has nowhere to go on it.
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(component));
    // A body of only the header byte lacks the record and must be refused when the message is
    // created.
    EXPECT_EQ(nullptr, MessageRef(Receive(0x6B, HexBytes("00"))).get());
    target->Release();
}

} // namespace
