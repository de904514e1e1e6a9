/*
 * Checks how a sink adapter forwards a delivery to one of three receiver callbacks, chosen by the
 * kind of the second address, and how adapter and receiver count references. A recording receiver
 * logs its call and returns a code of its own, so a case can check both the route and the value
 * handed back.
 */
#include "game/client/chat/ChatDataSinkAdapter.h"

#include <gtest/gtest.h>

#include <string>

#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/ChatObject.h"

namespace {

// Lives on the test's stack, so Release only counts down and deletes nothing. The count starts at
// 1 for the test itself, which makes the adapter's reference show as 2.
class RecordingReceiver final : public ChatDataReceiver {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++count; }
    std::uint32_t Release() override { return --count; }
    std::int32_t ReceiveFromParticipant(std::uint32_t number, const char16_t* name, std::uint32_t flags,
                                        std::uint32_t size, const std::uint8_t*) override
    {
        log = "participant " + std::to_string(number) + " " + std::to_string(name[0]) + " " + std::to_string(flags) +
              " " + std::to_string(size);
        return 11;
    }
    std::int32_t ReceiveFromGroup(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) override
    {
        log = "group";
        return 12;
    }
    std::int32_t ReceiveUnaddressed(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) override
    {
        log = "unaddressed";
        return 13;
    }
    std::uint32_t count = 1;
    std::string log;
};

} // namespace

struct SinkRouteCase {
    std::uint32_t kind;
    std::int32_t expected;
    const char* log;
};

class ChatDataSinkRoutes : public ::testing::TestWithParam<SinkRouteCase> {};

TEST_P(ChatDataSinkRoutes, byTheKindOfTheSecondAddress)
{
    RecordingReceiver receiver;
    auto* adapter = new ChatDataSinkAdapter(&receiver);
    EXPECT_EQ(2u, receiver.count);
    ChatAddress from;
    from.text = RefWString(u"A");
    ChatAddress to;
    to.kind = GetParam().kind;
    // The receiver gets the low 32 bits as its number: 0x42, logged as 66. The 7 in the high half
    // must not show up.
    to.id = 0x0000000700000042ull;
    EXPECT_EQ(GetParam().expected, adapter->Deliver(from, to, 3, 4, nullptr));
    EXPECT_EQ(std::string(GetParam().log), receiver.log);
    adapter->Release();
    EXPECT_EQ(1u, receiver.count);
}

// Kind 3 has no callback: the log stays empty and Deliver itself returns 3.
INSTANTIATE_TEST_SUITE_P(Table, ChatDataSinkRoutes,
                         ::testing::Values(SinkRouteCase{1, 11, "participant 66 65 3 4"}, SinkRouteCase{2, 12, "group"},
                                           SinkRouteCase{0, 13, "unaddressed"}, SinkRouteCase{3, 3, ""}));

TEST(ChatDataSinkAdapter, answersItsTwoIdsAndIUnknownAndRefusesOthers)
{
    auto* adapter = new ChatDataSinkAdapter(nullptr);
    for (const IID& iid : {IID_ChatDataSink, IID_ChatDataSinkAlias, IID_StandardUnknown}) {
        void* out = nullptr;
        ASSERT_EQ(S_OK, adapter->QueryInterface(iid, &out));
        EXPECT_EQ(adapter, out);
        // Gives back the reference the query added, so that the last Release below can reach zero.
        adapter->Release();
    }
    void* out = nullptr;
    EXPECT_EQ(E_NOINTERFACE, adapter->QueryInterface(IID_ChatObject, &out));
    EXPECT_EQ(E_POINTER, adapter->QueryInterface(IID_ChatDataSink, nullptr));
    ChatAddress none;
    EXPECT_EQ(E_POINTER, adapter->Deliver(none, none, 0, 0, nullptr));
    EXPECT_EQ(0u, adapter->Release());
}
