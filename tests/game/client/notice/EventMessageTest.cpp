// The server's notice message: its body, and how executing it hands the block to the notice's
// decoder on the addressed object or on nobody.
#include "game/client/notice/EventMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../eventmsg/EventMessageTestSupport.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

using eventmsgtest::Bytes;
using eventmsgtest::HexBytes;
using eventmsgtest::MessageRef;

// The recipient component of one world object: its id, and the entity it hands over.
class ObjectTarget final : public MessageTarget, public IEntityMessageTarget {
public:
    ObjectTarget(InstanceID id, WorldEntity* entity) : MessageTarget(0x55), m_id(id), m_entity(entity) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // Both ids get the same pointer, converted to IEntityMessageTarget first. The class has
        // two bases, so a void* taken from plain this could point at the wrong base part for the
        // code that casts it back.
        if (iid == IID_WorldEntity || iid == IID_Base) {
            *out = static_cast<IEntityMessageTarget*>(this);
            // The caller receives a reference of its own and has to release it. Without this step
            // the caller's Release would use up the fixture's reference.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // AddRef and Release both forward to MessageTarget, so a reference taken through either base
    // changes one shared count.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }
    InstanceID GetInstanceID() override { return m_id; }
    bool SetBoolProperty(std::uint32_t, bool) override { return false; }
    void BlendFloatProperty(std::uint32_t, float, float) override {}
    bool FinishComponent(std::uint32_t, bool&) override { return false; }
    WorldEntity* GetWorldEntity() override { return m_entity; }

private:
    // The private destructor keeps these objects on the heap: a local variable of this type does
    // not compile, and tests give theirs up through Release.
    ~ObjectTarget() override = default;
    InstanceID m_id;
    // Handed out as it stands and may be null. The third recipient case depends on that null.
    WorldEntity* m_entity;
};

// Writes down each heard notice as text, in order of arrival, so a test can compare the whole
// history at once. Value 5 becomes "438 5". The entity argument is not recorded.
class HeardNotices final : public ECM_Game10, public ECM_Game104 {
public:
    void RecvNotice_10000438(Entity*, std::uint32_t value) override { heard.push_back("438 " + std::to_string(value)); }
    void RecvNotice_100004F3() override { heard.push_back("4F3"); }
    std::vector<std::string> heard;
};

// The first notice is subscribed to on one entity and carries a value. The second is subscribed to
// without a source and carries nothing. The tests use this difference to tell addressed delivery
// from global delivery.
constexpr std::uint32_t kWordNotice = 0x10000438, kGlobalNotice = 0x100004F3;

class EventMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decoder registry is shared by the whole process, so it is emptied before the two
        // registrations below and again in TearDown. Each test then knows exactly these two server
        // decoders.
        ResetNoticeDecodersForTests();
        RegisterEventMessageType();
        ASSERT_TRUE(RegisterServerNoticeDecoder(kWordNotice));
        ASSERT_TRUE(RegisterServerNoticeDecoder(kGlobalNotice));
        ASSERT_TRUE(ECM_Game10::SubscribeToSource(object, kWordNotice, &listener));
        ASSERT_TRUE(ECM_Game104::Subscribe(kGlobalNotice, &listener));
        // The target hands over the same entity the listener is subscribed on, so a word notice
        // executed on it reaches the listener.
        target = new ObjectTarget(0x5000000A, FromNoticeEntity(object));
    }
    void TearDown() override
    {
        target->Release();
        ResetNoticeDecodersForTests();
    }

    // Builds the message in memory and executes it without going through the body reader. A block
    // can therefore be damaged here and still reach the decoder.
    HRESULT Run(std::uint32_t noticeId, const char* block, MessageTarget* to)
    {
        // The reference owns the message until Run returns. The typed pointer below is just a view
        // of it and must not be released separately.
        MessageRef message(new EventMessage());
        auto* notice = static_cast<EventMessage*>(message.get());
        notice->noticeId = noticeId;
        notice->arguments = HexBytes(block);
        return notice->Execute(to);
    }

    // Declared first, so the sources exist before the listener subscribes and are destroyed after
    // the listener is gone.
    NoticeTestSources sources;
    HeardNotices listener;
    Entity* object = FakeNoticeEntity(3);
    ObjectTarget* target = nullptr;
};

TEST_F(EventMessageTest, theBodyIsTheNoticeIdTheBlocksLengthAndTheBlock)
{
    MessageRef message(new EventMessage());
    auto* notice = static_cast<EventMessage*>(message.get());
    notice->noticeId = kWordNotice;
    notice->arguments = HexBytes("05 00 00 00");
    // After the leading zero byte come the id 0x10000438 with its low byte first (38 04 00 10),
    // the block length 4 as four bytes, and the four bytes of the block.
    const Bytes body = HexBytes("00  38 04 00 10  04 00 00 00  05 00 00 00");
    EXPECT_EQ(body, eventmsgtest::Pack(*notice));

    int created = 0;
    MessageRef received(eventmsgtest::ReceiveAs<EventMessage>(body, &created));
    ASSERT_NE(nullptr, received.get()) << created;
    auto* read = static_cast<EventMessage*>(received.get());
    EXPECT_EQ(kWordNotice, read->noticeId);
    EXPECT_EQ(HexBytes("05 00 00 00"), read->arguments);
    // The bytes 05 00 00 00 decode to the value 5, which shows that a message that was read back
    // works like one built by hand.
    EXPECT_EQ(S_OK, read->Execute(target));
    EXPECT_EQ(std::vector<std::string>{"438 5"}, listener.heard);
}

// Bodies the network layer must drop when it makes the message: nothing is executed.
TEST_F(EventMessageTest, aBodyWhoseBlockIsLongerThanTheBytesLeftIsRefused)
{
    // In order: a huge length with one byte left, a length of 5 with four bytes left, a body that
    // ends inside the length, and one that ends inside the id. The second is the tightest case,
    // off by a single byte.
    for (const char* body : {"00  38 04 00 10  ff ff ff ff  05", "00  38 04 00 10  05 00 00 00  05 00 00 00",
                             "00  38 04 00 10  04 00", "00  38 04"}) {
        int created = 0;
        MessageRef received(eventmsgtest::ReceiveAs<EventMessage>(HexBytes(body), &created));
        EXPECT_EQ(nullptr, received.get()) << body;
    }
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(EventMessageTest, aDamagedBlockFiresNothingAndTheNextMessageIsStillHeard)
{
    // Three bytes are one short of the word this notice needs. The listener hears nothing, yet
    // Execute still returns S_OK, so a bad block is not reported as a failure of the message.
    EXPECT_EQ(S_OK, Run(kWordNotice, "05 00 00", target));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(S_OK, Run(kWordNotice, "06 00 00 00", target));
    EXPECT_EQ(std::vector<std::string>{"438 6"}, listener.heard);
}

TEST_F(EventMessageTest, aNoticeWithoutDecoderDoesNothingAndSucceeds)
{
    // This id is next to the registered 0x10000438 but has no decoder in the fixture. The block
    // itself is well formed, so the missing decoder is what keeps the listener silent.
    EXPECT_EQ(S_OK, Run(0x10000439, "05 00 00 00", target));
    EXPECT_TRUE(listener.heard.empty());
}

struct RecipientCase {
    const char* what;
    // The first two kinds count as addressed to nobody and succeed. The third names a valid object
    // that cannot supply its entity, which is an error.
    int recipient; // 0 a plain target, 1 an object with the invalid id, 2 an object without its entity
    HRESULT result;
};

TEST_F(EventMessageTest, withoutAnAddressedObjectOnlyGlobalNoticesAreHeard)
{
    const RecipientCase cases[] = {
        {"a target that is no world object", 0, S_OK},
        {"an object with the invalid id", 1, S_OK},
        {"an object that hands over no entity", 2, E_UNEXPECTED},
    };
    for (const RecipientCase& c : cases) {
        listener.heard.clear();
        // The cast on the first branch gives the conditional a common type. PlainTarget* and
        // ObjectTarget* would otherwise not convert to each other.
        MessageTarget* to = c.recipient == 0   ? static_cast<MessageTarget*>(new eventmsgtest::PlainTarget())
                            : c.recipient == 1 ? new ObjectTarget(kInvalidEntityInstanceID, FromNoticeEntity(object))
                                               : new ObjectTarget(0x5000000B, nullptr);
        // The word notice goes unheard in all three cases, because its listener is subscribed on
        // an entity and none is addressed here.
        EXPECT_EQ(c.result, Run(kWordNotice, "05 00 00 00", to)) << c.what;
        // The block is empty because this notice has no arguments. It is heard in the two S_OK
        // cases, while E_UNEXPECTED stops even the global notice.
        EXPECT_EQ(c.result, Run(kGlobalNotice, "", to)) << c.what;
        const std::vector<std::string> expected =
            c.result == S_OK ? std::vector<std::string>{"4F3"} : std::vector<std::string>{};
        EXPECT_EQ(expected, listener.heard) << c.what;
        // Each case owns its target. Run releases the message it made but not the target passed to
        // it.
        to->Release();
    }
}

} // namespace
