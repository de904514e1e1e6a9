/*
 * Pins down the byte form of chat addresses and messages. Tests pack a value and compare it with
 * bytes written out by hand, read bytes back, or feed damaged ones that must fail. Words go low
 * byte first, and a text is a count followed by two-byte characters. The last group checks the
 * message table and sends its rows through the factory, where the chat messages must be registered
 * first.
 */
#include "game/client/chat/ChatMessages.h"

#include <gtest/gtest.h>

#include "ChatTestBytes.h"
#include "core/serialize/VarUInt.h"

using namespace chattest;

// --- Address record ------------------------------------------------------------------------

TEST(ChatAddressWire, anEmptyAddressIsOneZeroWordWhateverItsName)
{
    // The kind was never set, which makes the address empty, and the name is then left out of the
    // bytes.
    ChatAddress address;
    address.text = RefWString(u"hidden");
    EXPECT_EQ(U32(0), PackChat(address));
}

// A reader that reuses an address keeps its old kind, id and name when the bytes hold an empty
// one, so a caller who wants them gone must clear them first.
TEST(ChatAddressWire, aZeroWordLeavesTheTargetUnchanged)
{
    ChatAddress address = ChatAddress::Numeric(0x1234);
    address.text = RefWString(u"kept");
    ASSERT_EQ(S_OK, Unpack(address, U32(0)));
    EXPECT_EQ(1u, address.kind);
    EXPECT_EQ(0x1234u, address.id);
    EXPECT_EQ(std::u16string(u"kept"), address.text.CStr());
}

TEST(ChatAddressWire, writesSchemeKindIdLowWordFirstAndName)
{
    ChatAddress address = ChatAddress::Numeric(0x1234);
    // Sets the top byte so that both halves of the id show on the wire: 34 12 00 00 for the low
    // word, then 00 00 00 06. The 2 after them counts characters, not bytes.
    address.id |= 0x0600000000000000ull;
    address.text = RefWString(u"Ab");
    const Bytes expected{24, 0, 0, 0, 1, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 6, 2, 'A', 0, 'b', 0};
    EXPECT_EQ(expected, PackChat(address));
    ChatAddress back;
    ASSERT_EQ(S_OK, Unpack(back, expected));
    EXPECT_EQ(address.id, back.id);
    EXPECT_EQ(std::u16string(u"Ab"), back.text.CStr());
}

TEST(ChatAddressWire, aTextShorterThanItsCountFails)
{
    ChatAddress address;
    // The count of 3 asks for six bytes, and two are there.
    EXPECT_EQ(E_FAIL, Unpack(address, Cat({U32(24), U32(2), U64(0), {3, 'a', 0}})));
}

// --- Lists ---------------------------------------------------------------------------------

TEST(ChatWire, aCountOf0x3FFFTakesTwoBytesAnd0x4000Four)
{
    Held<ChatMessage_015E> response;
    response->payload.firstTexts.resize(0x3FFF);
    Bytes bytes = PackChat(*response);
    // Header, context id, result, the empty text, then the list's count.
    ASSERT_GT(bytes.size(), 12u);
    // Offset 10 is 1 byte of header, 4 of context id, 4 of result and 1 for the empty text. 0xBFFF
    // is the two-byte mark 0x8000 plus 0x3FFF, the largest value that 14 bits hold; one more needs
    // the four-byte form, which starts with 0xC0.
    EXPECT_EQ(0xBF, bytes[10]);
    EXPECT_EQ(0xFF, bytes[11]);
    response->payload.firstTexts.resize(0x4000);
    bytes = PackChat(*response);
    EXPECT_EQ((Bytes{0xC0, 0x00, 0x00, 0x40}), Bytes(bytes.begin() + 10, bytes.begin() + 14));
}

TEST(ChatWire, aListCountBeyondTheBytesLeftFailsAndLeavesTheListAsItWas)
{
    Held<ChatMessage_015E> response;
    response->payload.numbers = {1, 2};
    // The last byte claims 127 numbers with nothing left to read. The count is refused before the
    // list is touched, so the old values survive; in the next test the count passes and the list
    // is lost.
    const Bytes bytes = Cat({{0}, U32(1), U32(0), {0}, {0}, {0}, {0}, {0x7F}});
    EXPECT_EQ(E_FAIL, Unpack(*response, bytes));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), response->payload.numbers);
}

TEST(ChatWire, aListWhoseElementsFailIsEmptied)
{
    // The first text is complete, but the second claims 5 characters and has one byte. Neither the
    // old text nor the one just read may remain.
    Held<ChatMessage_015E> response;
    response->payload.secondTexts = {RefWString(u"old")};
    // The second list says two texts; the second one is cut short.
    const Bytes bytes = Cat({{0}, U32(1), U32(0), {0}, {0}, {2, 1, 'a', 0, 5, 'b'}});
    EXPECT_EQ(E_FAIL, Unpack(*response, bytes));
    EXPECT_TRUE(response->payload.secondTexts.empty());
}

// --- Requests ------------------------------------------------------------------------------

TEST(ChatRequestWire, the0x170ThisClientSendsIsNineBytes)
{
    Held<ChatMessage_0170> request;
    request->SetContextId(0x01020304);
    EXPECT_EQ((Bytes{0, 4, 3, 2, 1, 0, 0, 0, 0}), PackChat(*request));
}

TEST(ChatRequestWire, the0x189WritesItsTargetBeforeItsValue)
{
    Held<ChatMessage_0189> request;
    request->SetContextId(7);
    request->payload.value = 0xFFFFFFFF;
    request->payload.target = ChatAddress::Named(RefWString(u"c"));
    EXPECT_EQ(Cat({{0}, U32(7), U32(0), Address(2, 0, "c"), U32(0xFFFFFFFF)}), PackChat(*request));
}

TEST(ChatRequestWire, anEmptyPropertyListIsOneZeroCount)
{
    Held<ChatMessage_0176> request;
    EXPECT_EQ(Cat({{0}, U32(0), U32(0), U32(0), U32(0)}), PackChat(*request));
}

TEST(ChatRequestWire, aPropertyListTravelsAsCountedEntries)
{
    Held<ChatMessage_0176> request;
    const std::uint8_t value[] = {9, 8};
    request->payload.keys = {5};
    request->payload.types = {6};
    request->payload.values = {BufferSlice(value, 2).Clone()};
    // Keys, types and values are parallel lists in memory but go out entry by entry: count 1, then
    // key 5, type 6, length 2 and the two bytes. The three lists must therefore keep the same
    // length.
    const Bytes expected = Cat({{0}, U32(0), U32(0), U32(0), U32(1), U32(5), U32(6), U32(2), {9, 8}});
    EXPECT_EQ(expected, PackChat(*request));
    Held<ChatMessage_0176> back;
    ASSERT_EQ(S_OK, Unpack(*back, expected));
    ASSERT_EQ(1u, back->payload.values.size());
    EXPECT_EQ(2u, back->payload.values[0].GetLength());
    // Key and type alone take 8 bytes an entry, and 0x20000000 times 8 wraps to 0 in 32 bits, so a
    // size check must not rely on such a product.
    EXPECT_EQ(E_FAIL, Unpack(*back, Cat({{0}, U32(0), U32(0), U32(0), U32(0x20000000)})));
}

TEST(ChatRequestWire, the0x177OfTheChatApiCarriesAZeroSecondValueAndAnEmptyText)
{
    Held<ChatMessage_0177> request;
    request->payload.target = ChatAddress::Numeric(3);
    request->payload.firstValue = 2;
    EXPECT_EQ(Cat({{0}, U32(0), U32(0), Address(1, 3, ""), U32(2), U32(0), {0}}), PackChat(*request));
}

TEST(ChatRequestWire, aSendCarriesTargetContentTypeAndBytes)
{
    Held<ChatMessage_015C> request;
    const std::uint8_t text[] = {'h', 'i'};
    request->payload.target = ChatAddress::Named(RefWString(u"g"));
    request->payload.value = kChatContentUtf8Text;
    request->payload.bytes = BufferSlice(text, 2).Clone();
    const Bytes expected = Cat({{0}, U32(0), U32(0), Address(2, 0, "g"), U32(0x8040000), U32(2), {'h', 'i'}});
    EXPECT_EQ(expected, PackChat(*request));
    EXPECT_EQ(E_FAIL, Unpack(*request, Bytes(expected.begin(), expected.end() - 1)));
}

TEST(ChatRequest, createsItsResponseWithItsContextIdAndTheResult)
{
    Held<ChatMessage_0188> request;
    request->SetContextId(42);
    request->payload.firstValue = 9;
    ChatResponse* response = request->CreateResponse(E_FAIL);
    ASSERT_NE(nullptr, response);
    EXPECT_EQ(0x18Cu, response->GetTypeId());
    EXPECT_EQ(42u, response->GetContextId());
    EXPECT_EQ(E_FAIL, response->GetResult());
    // The request's 9 is not copied over; a handler gets it from the attached request instead.
    EXPECT_EQ(0u, static_cast<ChatMessage_018C*>(response)->payload.firstValue);
    response->Release();
}

TEST(ChatRequest, theOutcomeOfASendReportsItsSenderTargetAndContentType)
{
    Held<ChatMessage_015C> request;
    request->payload.target = ChatAddress::Numeric(8);
    request->payload.value = kChatContentUtf8Text;
    ChatResponse* response = request->CreateResponse(S_OK);
    ASSERT_NE(nullptr, response);
    auto* outcome = static_cast<ChatMessage_0194*>(response);
    // The sender is empty because the request was given none. Target and value, unlike the option
    // value above, are copied from the request.
    EXPECT_TRUE(outcome->payload.first.IsEmpty());
    EXPECT_EQ(8u, outcome->payload.second.id);
    EXPECT_EQ(kChatContentUtf8Text, outcome->payload.value);
    response->Release();
}

// --- Responses and notifications -----------------------------------------------------------

TEST(ChatResponseWire, theEntryListResponsesCarryNeitherHeaderNorResult)
{
    Held<ChatMessage_018D> response;
    response->payload.addresses = {ChatAddress::Numeric(1)};
    response->payload.values = {3};
    // Starts straight with the entry count as a full word. A reader finds no context id or result
    // and leaves them at 0 and S_OK, so this reply can't be matched to a request by id.
    const Bytes expected = Cat({U32(1), Address(1, 1, ""), U32(3)});
    EXPECT_EQ(expected, PackChat(*response));
    Held<ChatMessage_018D> back;
    ASSERT_EQ(S_OK, Unpack(*back, expected));
    EXPECT_EQ(0u, back->GetContextId());
    EXPECT_EQ(S_OK, back->GetResult());
    ASSERT_EQ(1u, back->payload.values.size());
    EXPECT_EQ(3u, back->payload.values[0]);

    Held<ChatMessage_016B> pairs;
    EXPECT_EQ(U32(0), PackChat(*pairs));
}

TEST(ChatResponseWire, anObjectListMakesANewObjectPerEntry)
{
    Held<ChatMessage_0169> response;
    // Two records: one of kind 2 named "a", and an empty one, which is three zero words with no
    // link table after them.
    const Bytes bytes =
        Cat({{0}, U32(5), U32(0), U32(2), Address(2, 0, "a"), U32(0), U32(0), U32(0), {0, 0}, U32(0), U32(0), U32(0)});
    // Starts at 99 so that the 0 below proves the value was written and no byte was left over.
    uint32_t left = 99;
    ASSERT_EQ(S_OK, Unpack(*response, bytes, 0, &left));
    EXPECT_EQ(0u, left);
    ASSERT_EQ(2u, response->payload.objects.size());
    EXPECT_EQ(std::u16string(u"a"), response->payload.objects[0]->GetName());
    // Lists keep an object for an empty record, unlike single object fields.
    EXPECT_TRUE(response->payload.objects[1]);
    EXPECT_EQ(bytes, PackChat(*response));
    EXPECT_EQ(E_FAIL, Unpack(*response, Cat({{0}, U32(5), U32(0), U32(0x40000000)})));
}

TEST(ChatResponseWire, anEntryWhoseObjectHasNoIdKeepsNoObject)
{
    Held<ChatMessage_0175> response;
    // Each entry is an address, an object record and a value. The first object has id 0 and is
    // dropped, but its bytes must still be read through, or the 6 and the second entry would be
    // read from the wrong place. In these bytes a record of kind 2 has three words before its link
    // table, one of kind 1 has two.
    const Bytes bytes = Cat({{0},
                             U32(1),
                             U32(0),
                             U32(2),
                             Address(1, 4, "x"),
                             Address(2, 0, "ch"),
                             U32(0),
                             U32(0),
                             U32(0),
                             {0, 0},
                             U32(6),
                             Address(1, 5, "y"),
                             Address(1, 7, "p"),
                             U32(0),
                             U32(0),
                             {0, 0},
                             U32(8)});
    ASSERT_EQ(S_OK, Unpack(*response, bytes));
    ASSERT_EQ(2u, response->payload.objects.size());
    EXPECT_FALSE(response->payload.objects[0]);
    EXPECT_EQ(4u, response->payload.addresses[0].id);
    EXPECT_EQ(6u, response->payload.values[0]);
    ASSERT_TRUE(response->payload.objects[1]);
    EXPECT_EQ(7u, response->payload.objects[1]->GetId());
}

TEST(ChatConnectResultWire, isTheHeaderByteAndTheResultOnly)
{
    Held<ChatConnectResult> result;
    // A result that nobody has set is a failure, so a fresh message can't pass for a successful
    // one. E_FAIL below is 0x80004005, low byte first.
    EXPECT_EQ(E_UNEXPECTED, result->result);
    result->result = E_FAIL;
    EXPECT_EQ((Bytes{0, 0x05, 0x40, 0x00, 0x80}), PackChat(*result));
}

TEST(ChatNotificationWire, anObjectRecordOfKindZeroGivesANullObject)
{
    Held<ChatMessage_0173> notice;
    ASSERT_EQ(S_OK, Unpack(*notice, Cat({{0}, U32(3), U32(0), U32(0), U32(0)})));
    EXPECT_FALSE(notice->payload.object);
    ASSERT_EQ(S_OK, Unpack(*notice, Cat({{0}, U32(3), Address(2, 0, "c"), U32(0), U32(0), U32(0), {0, 0}})));
    ASSERT_TRUE(notice->payload.object);
    EXPECT_EQ(std::u16string(u"c"), notice->payload.object->GetName());
}

TEST(ChatNotificationWire, aDeliveredTextCarriesTwoAddressesContentTypeAndBytes)
{
    Held<ChatMessage_0179> notice;
    // The second address is empty and so takes a single word; the length word 0 closes the
    // message.
    const Bytes bytes = Cat({{0}, U32(0), Address(1, 1, "a"), U32(0), U32(0x8020000), U32(0)});
    ASSERT_EQ(S_OK, Unpack(*notice, bytes));
    EXPECT_EQ(0x8020000u, notice->payload.value);
    EXPECT_EQ(0u, notice->payload.bytes.GetLength());
    EXPECT_EQ(bytes, PackChat(*notice));
}

// --- The table -----------------------------------------------------------------------------

TEST(ChatMessageTable, coversEveryIdOfTheRangeOnceWithMatchingPairs)
{
    ASSERT_EQ(58u, kChatMessageCount);
    std::uint32_t requests = 0, responses = 0, notifications = 0;
    for (std::uint32_t id = kFirstChatMessageId; id <= kLastChatMessageId; ++id) {
        const ChatMessageRow* row = FindChatMessageRow(id);
        ASSERT_NE(nullptr, row) << std::hex << id;
        if (row->family == ChatFamily::kRequest) ++requests;
        if (row->family == ChatFamily::kResponse) ++responses;
        if (row->family == ChatFamily::kNotification) ++notifications;
        // A pair of 0 means no partner; otherwise the partner must point back at this id. The
        // family counts below add up to 57 of 58, so one id belongs to none of the three.
        if (row->pair != 0) {
            EXPECT_EQ(id, FindChatMessageRow(row->pair)->pair) << std::hex << id;
        }
    }
    EXPECT_EQ(23u, requests);
    EXPECT_EQ(23u, responses);
    EXPECT_EQ(11u, notifications);
    EXPECT_EQ(nullptr, FindChatMessageRow(0x15B));
    EXPECT_EQ(nullptr, FindChatMessageRow(0x196));
}

TEST(ChatMessageTable, everyIdRoundTripsThroughTheFactory)
{
    MessageFactory& factory = MessageFactory::Instance();
    RegisterChatMessages(factory);
    for (const ChatMessageRow& row : kChatMessageRows) {
        NetMessage* made = nullptr;
        ASSERT_EQ(MessageFactory::kCreated, factory.Lookup(row.id, &made)) << std::hex << row.id;
        EXPECT_EQ(row.id, made->GetTypeId());
        // A default message is packed, decoded and packed again; equal bytes show that reader and
        // writer agree on the layout, for default fields at least.
        const Bytes packed = PackChat(*made);
        NetMessage* read = nullptr;
        ASSERT_EQ(MessageFactory::kCreated,
                  factory.Create(row.id, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())),
                                 MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &read))
            << std::hex << row.id;
        EXPECT_EQ(packed, PackChat(*read)) << std::hex << row.id;
        read->Release();
        made->Release();
    }
}

TEST(ChatMessageTable, aNotificationsObjectKeepsTheSizeClassOfItsLinkTable)
{
    MessageFactory& factory = MessageFactory::Instance();
    RegisterChatMessages(factory);
    // Context 0x11223344; an object of scheme 24, type 1, id 42, name "p", attributes 1 and
    // 2, and a link table of size class 5 without entries.
    const Bytes body = Cat({{0x00}, U32(0x11223344), Address(1, 42, "p"), U32(1), U32(2), {0x05, 0x00}});
    NetMessage* read = nullptr;
    ASSERT_EQ(MessageFactory::kCreated,
              factory.Create(0x173, BufferSlice(body.data(), static_cast<std::uint32_t>(body.size())),
                             MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &read));
    // Comparing the whole body catches a lost size class: the link table has no entries from which
    // the 5 could be worked out again.
    EXPECT_EQ(body, PackChat(*read));
    read->Release();
}

TEST(ChatMessageTable, aTruncatedMessageFailsToDecode)
{
    MessageFactory& factory = MessageFactory::Instance();
    RegisterChatMessages(factory);
    // Ends inside the context id, after the header byte and two of its four bytes.
    const Bytes cut{0, 1, 0};
    NetMessage* read = nullptr;
    EXPECT_NE(MessageFactory::kCreated,
              factory.Create(0x16A, BufferSlice(cut.data(), 3),
                             MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &read));
    // A failed Create leaves the out pointer null, so there is nothing to release.
    EXPECT_EQ(nullptr, read);
}
