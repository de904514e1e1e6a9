/*
 * Checks the byte layout and behaviour of the performance messages. Reports are packed, compared
 * with hand-written bytes and unpacked into a second object, while malformed input must be
 * refused. The request message is created through the message factory and executed against a fake
 * routing that supplies the two server ids. The factory and the routing pointer are shared by the
 * whole process, so the tests that use them reset them at the end.
 */
#include "shell/report/PerformanceMessages.h"

#include <gtest/gtest.h>

#include "net/message/MessageFactory.h"
#include "shell/report/ReportTestSupport.h"

using namespace reporttest;
using testsupport::HexBytes;

namespace {

// Uses a different number in each field so that a swap would show: region 1 and blocks 10 and 20
// appear as 01 0a 14 in the expected bytes.
Position OutsidePosition()
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 20;
    p.cell = CellOutside;
    return p;
}

TEST(StatisticsReportMessage, shouldPackItsFieldsAndOnlyTheFlaggedCounters)
{
    auto* m = new StatisticsReportMessage();
    m->reportStart = 1.5;
    m->reportSeconds = 10.0f;
    m->flags = StatisticsReportMessage::kFlagOver100 | StatisticsReportMessage::kFlagOver999 |
               StatisticsReportMessage::kFlagDataCounter;
    m->longestFrameMs = 0xFFFF;
    m->averageFps = 30.0f;
    m->longestFramePosition = OutsidePosition();
    m->framesOver100 = 3;
    m->framesOver499 = 2; // not flagged: not sent
    m->framesOver999 = 1;
    m->dataCounterDifference = 0x1234;
    // Numbers are little-endian, and the counters follow the position without gaps. Since only
    // three are flagged, 3, 1 and 0x1234 become 03 00 01 00 34 12, and the 2 in framesOver499
    // leaves no trace.
    const testsupport::Bytes expected = HexBytes("00"                          // message flag byte
                                                 "00 00 00 00 00 00 f8 3f"     // report start 1.5
                                                 "00 00 20 41"                 // 10 seconds
                                                 "45 00"                       // flags
                                                 "ff ff"                       // longest frame
                                                 "00 00 f0 41"                 // 30 fps
                                                 "cb 01 0a 14 00 00"           // position
                                                 "03 00 01 00 34 12");         // counters
    EXPECT_BYTES_EQ(expected, Pack(*m));

    auto* back = new StatisticsReportMessage();
    // The object is given an old value on purpose: unpacking has to clear fields whose flag is not
    // set, not just leave them alone.
    back->stateAMs = 77; // must read as 0
    EXPECT_EQ(Unpack(expected, *back), S_OK);
    EXPECT_EQ(back->reportStart, 1.5);
    EXPECT_EQ(back->flags, 0x45);
    EXPECT_EQ(back->framesOver100, 3);
    EXPECT_EQ(back->framesOver499, 0);
    EXPECT_EQ(back->framesOver999, 1);
    EXPECT_EQ(back->stateAMs, 0);
    EXPECT_EQ(back->dataCounterDifference, 0x1234);
    EXPECT_TRUE(back->longestFramePosition == OutsidePosition());
    m->Release();
    back->Release();
}

TEST(StatisticsReportMessage, shouldRefuseSubRecordsAndTruncatedInput)
{
    // The first input flags a record whose length is not known, so it cannot be skipped. The
    // second flags a counter but ends after the position, and the third stops in the middle of the
    // eight-byte start time.
    auto* m = new StatisticsReportMessage();
    const testsupport::Bytes cases[] = {
        HexBytes("00 00000000 0000f83f 00002041 2000 0000 00000000 00"), // sub-record of unknown layout
        HexBytes("00 00000000 0000f83f 00002041 0100 0000 00000000 00"), // counter missing
        HexBytes("00 00000000"),
    };
    for (const auto& bytes : cases)
        EXPECT_LT(Unpack(bytes, *m), 0);
    m->Release();
}

TEST(HitchReportMessage, shouldPackBothPositionsAndTheCappedFields)
{
    // The two layouts differ only in the last byte, the combat flag. The test sets combat in both
    // cases, but the plain variant must not send it. The frame time 1200 is 0x04b0, sent as b0 04.
    struct Case {
        bool gameVariant;
        const char* hex;
    };
    const Case cases[] = {
        {false, "00 00 cb 01 0a 14 00 00 05 00 b0 04"},
        {true, "00 00 cb 01 0a 14 00 00 05 00 b0 04 01"},
    };
    for (const Case& c : cases) {
        auto* m = new HitchReportMessage(c.gameVariant);
        m->position = OutsidePosition();
        m->dataCounterDifference = 5;
        m->frameMs = 1200;
        m->combat = true;
        EXPECT_BYTES_EQ(HexBytes(c.hex), Pack(*m));
        // The bytes do not say which variant they hold, so the receiver must be built with the
        // same setting as the sender.
        auto* back = new HitchReportMessage(c.gameVariant);
        EXPECT_EQ(Unpack(HexBytes(c.hex), *back), S_OK);
        EXPECT_EQ(back->frameMs, 1200);
        EXPECT_TRUE(back->position == OutsidePosition());
        m->Release();
        back->Release();
    }
}

// Both ids start out equal, which is the case where the request is not sent on.
class FakeRouting : public PerformanceRequestRouting {
public:
    std::uint64_t GetClientServerId() override { return client; }
    std::uint64_t GetPlayerServerId() override { return player; }
    std::uint64_t client = 0x0000000100000002ull;
    std::uint64_t player = 0x0000000100000002ull;
};

TEST(PerformanceRequestMessage, shouldBeRegisteredAndHaveNoPayload)
{
    MessageFactory::Instance().ResetForTesting();
    RegisterPerformanceReportMessages();
    // Registering a second time must do no harm; creation below still succeeds.
    RegisterPerformanceReportMessages();
    NetMessage* m = nullptr;
    // The HexBytes temporary lives only until the end of this statement, so the message is given a
    // clone of the slice.
    ASSERT_EQ(MessageFactory::Instance().Create(kMsgPerformanceRequest, BufferSlice(HexBytes("00").data(), 1).Clone(),
                                                MessageFactory::kCreateDecode, &m),
              MessageFactory::kCreated);
    EXPECT_BYTES_EQ(HexBytes("00"), Pack(*m));
    m->Release();
    MessageFactory::Instance().ResetForTesting();
}

TEST(PerformanceRequestMessage, shouldBeSentBackOnlyWhenTheServersDiffer)
{
    DispatcherScope scope;
    FakeRouting routing;
    // Stored in static state, so it has to be cleared before the local routing object goes away.
    PerformanceRequestMessage::SetRouting(&routing);
    auto* m = new PerformanceRequestMessage();
    EXPECT_EQ(m->Execute(nullptr), S_OK);
    EXPECT_TRUE(scope->sent.empty());

    routing.player = 0x0000000700000009ull;
    EXPECT_EQ(m->Execute(nullptr), S_OK);
    ASSERT_EQ(scope->sent.size(), 1u);
    // The very same object is sent on, not a copy, addressed to the player's server with the
    // client's server as source.
    EXPECT_EQ(scope->sent[0].message, m);
    EXPECT_EQ(scope->sent[0].options.destination.kind, MessageAddress::kSingle);
    EXPECT_EQ(scope->sent[0].options.destination.address, routing.player);
    EXPECT_EQ(scope->sent[0].options.source, routing.client);
    PerformanceRequestMessage::SetRouting(nullptr);
    m->Release();
}

} // namespace
