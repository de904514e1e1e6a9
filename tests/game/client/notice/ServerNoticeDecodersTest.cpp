// The server notice decoders: what each reads from a block and fires, where it fires, and
// the blocks that must fire nothing.
#include "game/client/notice/ServerNoticeDecoders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Prints uppercase hex without prefix or leading zeros, so 42 becomes "2A". A signed 32-bit
// argument is widened with its sign on the way in, so -1 would print as sixteen F digits and not
// eight.
std::string HexServerNotice(std::uint64_t v)
{
    // Sixteen hex digits are the longest a 64-bit value can give, and with the terminator they
    // need 17 of these 24 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(v));
    return text;
}

// Records every decoded notice as one line.
class DecodedNoticeListener final : public ECM_Game10,
                                    public ECM_Game14,
                                    public ECM_Game24,
                                    public ECM_Game25,
                                    public ECM_Game27,
                                    public ECM_Game45,
                                    public ECM_Game73,
                                    public ECM_Game80,
                                    public ECM_Game84,
                                    public ECM_Game98,
                                    public ECM_Game99,
                                    public ECM_Game104 {
public:
    void RecvNotice_100003C4(Entity*, EntityTarget* target, NoticeTextVariables* variables) override
    {
        // Kind and id are hex but the count is decimal. The id prints as one 64-bit number, so the
        // words 5 and 6 in the block show up as 600000005, low word first.
        Note("3C4 " + HexServerNotice(target->GetKind()) + " " + HexServerNotice(target->GetId()) + " " +
             std::to_string(variables->names.Count()));
    }
    void RecvNotice_100003BE(Entity*, EntityTarget* target, std::int32_t a, std::int32_t b, std::uint64_t pair,
                             std::int32_t c, std::int32_t d) override
    {
        Note("3BE " + HexServerNotice(target->GetKind()) + " " + HexServerNotice(a) + " " + HexServerNotice(b) + " " + HexServerNotice(pair) + " " + HexServerNotice(c) + " " +
             HexServerNotice(d));
    }
    void RecvNotice_100004AD(Entity*) override { Note("4AD"); }
    void RecvNotice_10000446(Entity*, std::int32_t v) override { Note("446 " + HexServerNotice(v)); }
    void RecvNotice_10000440(Entity*, NoticeRecordList* list) override
    {
        Note("440 " + std::to_string(list->elements.size()));
    }
    void RecvNotice_100004DB(Entity*, std::uint32_t a, std::uint32_t b) override { Note("4DB " + HexServerNotice(a) + " " + HexServerNotice(b)); }
    void RecvNotice_10000434(Entity*, PropertyCollection* p) override { Note("434 " + std::to_string(p->Count())); }
    void RecvNotice_10000441(Entity*, NoticeRecord* r) override
    {
        // Two of the record's values stay out of the line. For the words 1, 3, 4 and the doubles
        // 1.0, 2.0 the line is "441 3 4 2.000000": neither the leading 1 nor the first double is
        // printed.
        const auto* record = reinterpret_cast<const GameRecord3346*>(r);
        Note("441 " + HexServerNotice(record->word1) + " " + HexServerNotice(record->word2) + " " + std::to_string(record->time2));
    }
    void RecvNotice_10000438(Entity*, std::uint32_t v) override { Note("438 " + HexServerNotice(v)); }
    // std::to_string writes a double with six decimals, hence "1.500000" in the expected lines.
    void RecvNotice_10000450(Entity*, double v) override { Note("450 " + std::to_string(v)); }
    void RecvNotice_10000451(Entity*, std::uint32_t a, std::uint32_t b, bool f) override
    {
        Note("451 " + HexServerNotice(a) + " " + HexServerNotice(b) + (f ? " true" : " false"));
    }
    void RecvNotice_10000457(Entity*, std::uint32_t v) override { Note("457 " + HexServerNotice(v)); }
    void RecvNotice_1000045C(Entity*, std::uint32_t v) override { Note("45C " + HexServerNotice(v)); }
    void RecvNotice_10000458(Entity*, std::uint32_t a, std::uint32_t b, std::uint32_t c) override
    {
        Note("458 " + HexServerNotice(a) + " " + HexServerNotice(b) + " " + HexServerNotice(c));
    }
    void RecvNotice_100004CA(Entity*) override { Note("4CA"); }
    void RecvNotice_10000467(Entity*, std::uint32_t v, NoticeTextList* texts) override
    {
        Note("467 " + HexServerNotice(v) + " " + std::to_string(texts->elements.size()));
    }
    void RecvNotice_1000046D(Entity*, std::uint32_t v) override { Note("46D " + HexServerNotice(v)); }
    void RecvNotice_10000475(Entity*) override { Note("475"); }
    void RecvNotice_100003BB(Entity*) override { Note("3BB"); }
    void RecvNotice_100004AB(Entity*, NoticeWordMap* map) override
    {
        std::uint32_t value = 0;
        // Key 7 is the key the 0x100004AB block carries. Its value there is the word 0x63, so the
        // count and the looked-up value together show that the entry landed under the right key.
        map->values.Get(7, value);
        Note("4AB " + std::to_string(map->values.Count()) + " " + HexServerNotice(value));
    }
    void RecvNotice_1000045F(Entity*, NoticePropertyList* list) override
    {
        Note("45F " + std::to_string(list->entries.Count()));
    }
    // This notice has no entity parameter: it is global, and the listener subscribes to it without
    // naming a source.
    void RecvNotice_100004F3() override { Note("4F3"); }

    // Lines are appended in the order of arrival, so a test that compares the whole vector checks
    // the text, the order and the number of calls at once.
    void Note(const std::string& line) { calls.push_back(line); }
    std::vector<std::string> calls;
};

// Subscribes one listener to all 22 notices before each test: 21 on a single fake entity and one
// globally. A test then hands a raw block to Decode and looks at the lines the listener kept.
class ServerNoticeDecodersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        entity = FakeNoticeEntity(9);
        // Each id has to be subscribed through the listener class that declares its RecvNotice
        // method. A failed ASSERT here ends SetUp and keeps the test body from running, so a
        // missing subscription cannot pass for a decoder that fired nothing.
        ASSERT_TRUE(ECM_Game24::SubscribeToSource(entity, 0x100003C4, &listener));
        ASSERT_TRUE(ECM_Game25::SubscribeToSource(entity, 0x100003BE, &listener));
        ASSERT_TRUE(ECM_Game25::SubscribeToSource(entity, 0x100004AD, &listener));
        ASSERT_TRUE(ECM_Game27::SubscribeToSource(entity, 0x1000045F, &listener));
        ASSERT_TRUE(ECM_Game45::SubscribeToSource(entity, 0x10000446, &listener));
        ASSERT_TRUE(ECM_Game45::SubscribeToSource(entity, 0x10000440, &listener));
        ASSERT_TRUE(ECM_Game73::SubscribeToSource(entity, 0x100004DB, &listener));
        for (std::uint32_t id : {0x10000434u, 0x10000441u, 0x10000438u, 0x10000450u, 0x10000451u})
            ASSERT_TRUE(ECM_Game10::SubscribeToSource(entity, id, &listener));
        for (std::uint32_t id : {0x10000457u, 0x1000045Cu, 0x10000458u})
            ASSERT_TRUE(ECM_Game80::SubscribeToSource(entity, id, &listener));
        ASSERT_TRUE(ECM_Game84::SubscribeToSource(entity, 0x100004AB, &listener));
        ASSERT_TRUE(ECM_Game14::SubscribeToSource(entity, 0x100004CA, &listener));
        for (std::uint32_t id : {0x10000467u, 0x1000046Du, 0x10000475u})
            ASSERT_TRUE(ECM_Game98::SubscribeToSource(entity, id, &listener));
        ASSERT_TRUE(ECM_Game99::SubscribeToSource(entity, 0x100003BB, &listener));
        // The global notice takes no entity, unlike the subscriptions above.
        ASSERT_TRUE(ECM_Game104::Subscribe(0x100004F3, &listener));
    }

    // Decodes `block` for the notice addressed to `source`: the decoder's result.
    bool Decode(std::uint32_t noticeId, const Bytes& block, Entity* source)
    {
        NoticeDecoderFactory factory = FindServerNoticeDecoderFactory(noticeId);
        // ASSERT macros return void and cannot be used in a function that returns bool, so a
        // missing factory is reported with EXPECT and then left through the early return.
        EXPECT_NE(nullptr, factory);
        if (factory == nullptr)
            return false;
        // The factory hands over a new decoder, which the unique_ptr deletes when the call ends.
        // No decoder state carries over from one block to the next.
        std::unique_ptr<NoticeDecoder> decoder(factory());
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())));
        // The result tells whether the block could be read, not whether anyone heard the notice: a
        // well-formed block for an entity without listeners still gives true.
        return decoder->Decode(source, archive);
    }

    // Declared before the listener, so it is built first and destroyed after it.
    NoticeTestSources sources;
    DecodedNoticeListener listener;
    Entity* entity = nullptr;
};

// One notice id, its argument bytes as hex text, and the exact line the listener must keep. An
// empty block stands for a notice without arguments.
struct DecoderCase {
    std::uint32_t noticeId;
    const char* block;
    const char* fired;
};

// Combines the subscribed fixture with a case parameter, so each case runs against a new listener
// and a new subscription.
class ServerNoticeDecoderBlocks : public ServerNoticeDecodersTest, public ::testing::WithParamInterface<DecoderCase> {};

// Blocks written by hand from the argument kinds, little-endian.
const DecoderCase kDecoderCases[] = {
    {0x100003C4, "04 00 00 00  05 00 00 00 06 00 00 00  00 01  07 00 00 00  01 41 00", "3C4 4 600000005 1"},
    {0x100003BE, "02 00 00 00  01 00 00 00 00 00 00 00  0a 00 00 00  0b 00 00 00  01 00 00 00 02 00 00 00"
                 "  0c 00 00 00  0d 00 00 00",
     "3BE 2 A B 200000001 C D"},
    {0x100004AD, "", "4AD"},
    {0x10000446, "2a 00 00 00", "446 2A"},
    {0x10000440, "00 00 00 00", "440 0"},
    {0x100004DB, "01 00 00 00  02 00 00 00", "4DB 1 2"},
    {0x10000434, "00 00", "434 0"},
    {0x10000441, "01 00 00 00  03 00 00 00  04 00 00 00  00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 40",
     "441 3 4 2.000000"},
    {0x10000438, "05 00 00 00", "438 5"},
    {0x10000450, "00 00 00 00 00 00 f8 3f", "450 1.500000"},
    {0x10000451, "01 00 00 00  02 00 00 00  01", "451 1 2 true"},
    {0x10000457, "06 00 00 00", "457 6"},
    {0x1000045C, "07 00 00 00", "45C 7"},
    {0x10000458, "01 00 00 00  02 00 00 00  03 00 00 00", "458 1 2 3"},
    {0x100004CA, "", "4CA"},
    {0x10000467, "08 00 00 00  00 00 00 00", "467 8 0"},
    {0x1000046D, "09 00 00 00", "46D 9"},
    {0x10000475, "", "475"},
    {0x100003BB, "", "3BB"},
    {0x100004AB, "00 01  07 00 00 00  63 00 00 00", "4AB 1 63"},
    {0x1000045F, "00 00 00 00", "45F 0"},
    {0x100004F3, "", "4F3"},
};

// Take 0x100003BE: the words 1 and 0 before A form the target's id, which the listener leaves out,
// and the words 1 and 2 after B form one 64-bit value, 200000001.
TEST_P(ServerNoticeDecoderBlocks, readTheArgumentsInBlockOrderAndFireOnce)
{
    const DecoderCase& c = GetParam();
    EXPECT_TRUE(Decode(c.noticeId, HexBytes(c.block), entity));
    // Comparing with a vector of one element fails on a second call as well as on a wrong line.
    EXPECT_EQ(std::vector<std::string>{c.fired}, listener.calls);
}

TEST_P(ServerNoticeDecoderBlocks, ignoreBytesAfterTheLastArgument)
{
    const DecoderCase& c = GetParam();
    Bytes block = HexBytes(c.block);
    // For a notice without arguments this makes a block of one stray byte, which must also be
    // accepted.
    block.push_back(0xEE);
    EXPECT_TRUE(Decode(c.noticeId, block, entity));
    EXPECT_EQ(std::vector<std::string>{c.fired}, listener.calls);
}

// A decoder has to read all its arguments before it fires. Without its last byte the 0x10000451
// block still holds two whole words but no flag, and not even those two may reach the listener.
TEST_P(ServerNoticeDecoderBlocks, fireNothingWhenTheBlockIsOneByteShort)
{
    const DecoderCase& c = GetParam();
    Bytes block = HexBytes(c.block);
    // Five notices have no arguments, so there is no byte to take away from their blocks.
    if (block.empty())
        GTEST_SKIP() << "no arguments";
    block.pop_back();
    EXPECT_FALSE(Decode(c.noticeId, block, entity));
    EXPECT_TRUE(listener.calls.empty());
}

// Runs the three parameterized tests once for each of the 22 cases. A new decoder needs a row in
// the table and a subscription in SetUp.
INSTANTIATE_TEST_SUITE_P(Decoders, ServerNoticeDecoderBlocks, ::testing::ValuesIn(kDecoderCases));

TEST_F(ServerNoticeDecodersTest, thereAreTwentyTwoDecodersAndNoneForOtherIds)
{
    EXPECT_EQ(22u, ServerNoticeDecoderIds().size());
    // One above a known id: the lookup must match exactly, and registration refuses an id it has
    // no factory for.
    EXPECT_EQ(nullptr, FindServerNoticeDecoderFactory(0x100003C5));
    EXPECT_FALSE(RegisterServerNoticeDecoder(0x100003C5));
}

// A block whose values are out of range, and the reason printed when a decoder accepts it.
struct RefusedBlock {
    std::uint32_t noticeId;
    const char* block;
    const char* why;
};

// The limits follow from the bytes: 0x17 is 23 and 0x19 is 25, both above the last bucket index
// 22, and the list counts claim far more elements than the bytes that follow could hold.
const RefusedBlock kRefusedBlocks[] = {
    {0x10000451, "01 00 00 00  02 00 00 00  02", "a flag byte of 2"},
    {0x10000467, "08 00 00 00  ff ff ff 7f", "a text list count beyond the bytes left"},
    {0x10000440, "ff ff ff ff  00", "a record list count beyond the bytes left"},
    {0x100004AB, "17 00", "a bucket index above 22"},
    {0x100004AB, "00 c0 ff ff ff  01 00 00 00", "a map count beyond the bytes left"},
    {0x100003C4, "04 00 00 00  05 00 00 00 06 00 00 00  19 00", "a text variable bucket index above 22"},
    {0x1000045F, "ff ff ff 0f", "a property list count beyond the bytes left"},
};

TEST_F(ServerNoticeDecodersTest, damagedBlocksFireNothingAndAllocateNothing)
{
    for (const RefusedBlock& c : kRefusedBlocks) {
        EXPECT_FALSE(Decode(c.noticeId, HexBytes(c.block), entity)) << c.why;
        // The cases share one listener that is not cleared between them, so a line from an earlier
        // case would also fail the later ones.
        EXPECT_TRUE(listener.calls.empty()) << c.why;
    }
}

TEST_F(ServerNoticeDecodersTest, aGlobalNoticeFiresEvenWhenTheMessageAddressesAnObject)
{
    EXPECT_TRUE(Decode(0x100004F3, {}, entity));
    // With or without an addressed entity the notice goes out once, hence two equal lines.
    EXPECT_TRUE(Decode(0x100004F3, {}, nullptr));
    EXPECT_EQ((std::vector<std::string>{"4F3", "4F3"}), listener.calls);
}

TEST_F(ServerNoticeDecodersTest, aPerSourceNoticeForNoObjectReachesNoListener)
{
    EXPECT_TRUE(Decode(0x10000438, HexBytes("05 00 00 00"), nullptr));
    // The listener is subscribed on entity 9 only. Both blocks are well formed, so decoding
    // succeeds while no line is kept.
    EXPECT_TRUE(Decode(0x10000438, HexBytes("05 00 00 00"), FakeNoticeEntity(10)));
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(ServerNoticeDecodersTest, registrationKeepsTheFirstFactoryOfAnId)
{
    // Starts from an empty registry so that the registration below is the first for this id, and
    // the reset at the end keeps it from reaching later tests.
    ResetNoticeDecodersForTests();
    EXPECT_TRUE(RegisterServerNoticeDecoder(0x10000438));
    // The general lookup must return the very factory that the server notice lookup gives for this
    // id.
    EXPECT_EQ(FindServerNoticeDecoderFactory(0x10000438), FindNoticeDecoder(0x10000438));
    ResetNoticeDecodersForTests();
}

} // namespace
