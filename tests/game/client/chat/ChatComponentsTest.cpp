/*
 * Exercises the small reference-counted objects that carry chat data: a shared descriptor, copies
 * of a chat object's summary and properties, and two enumerators. Three of the tests start from
 * the same prepared channel, copy from it and read the copy back. What the tests create they own
 * and must release, and items taken from an enumerator carry a reference of their own.
 */
#include "game/client/chat/ChatComponents.h"

#include <gtest/gtest.h>

#include "game/client/chat/ChatObject.h"

namespace {

// The id becomes 0x0600000000001234, so a summary that kept more than the low 32 bits would show
// it. Keys are set as 9 then 4 to make sorting visible, and the values differ in length to tell
// them apart. They are cloned because the arrays end with this function.
ChatObjectRef MakeChannel()
{
    ChatObjectRef ref;
    ref.Adopt(ChatObject::Create());
    ChatAddress address = ChatAddress::Numeric(0x1234);
    address.id |= 0x0600000000000000ull;
    address.text = RefWString(u"Borin");
    ref->SetAddress(address);
    ref->SetFirstAttribute(3);
    ref->AddLink(ChatAddress::Numeric(5), 1);
    const std::uint8_t a[] = {1};
    const std::uint8_t b[] = {2, 2};
    ref->SetProperty(9, 1, BufferSlice(a, 1).Clone());
    ref->SetProperty(4, 1, BufferSlice(b, 2).Clone());
    return ref;
}

} // namespace

TEST(ServiceDescriptor, passesBytesUnchangedAndIsNeverFreedByCounting)
{
    ServiceDescriptor& descriptor = ServiceDescriptor::Instance();
    EXPECT_EQ(IID_ServiceDescriptorType, descriptor.GetTypeId());
    const std::uint8_t bytes[] = {7, 8, 9};
    BufferSlice out;
    ASSERT_EQ(S_OK, descriptor.Encode(BufferSlice(bytes, 3), out));
    ASSERT_EQ(3u, out.GetLength());
    EXPECT_EQ(9, out.GetData()[2]);
    // The count stays at 1 after a release, and the object is used again below. For the same
    // reason the interface obtained there needs no matching release.
    EXPECT_EQ(1u, descriptor.Release());
    void* itf = nullptr;
    EXPECT_EQ(S_OK, descriptor.QueryInterface(IID_ServiceDescriptor, &itf));
    EXPECT_EQ(E_NOINTERFACE, descriptor.QueryInterface(IID_StandardUnknown, &itf));
    EXPECT_EQ(E_POINTER, descriptor.QueryInterface(IID_ServiceDescriptor, nullptr));
}

TEST(ChatObjectSummary, takesNameLowIdWordAttributeAndLinkCount)
{
    ChatObjectRef channel = MakeChannel();
    ChatObjectSummary* summary = ChatObjectSummary::CreateFrom(channel.Get());
    ASSERT_NE(nullptr, summary);
    EXPECT_EQ(std::u16string(u"Borin"), summary->GetName().CStr());
    EXPECT_EQ(0x1234u, summary->GetId());
    EXPECT_EQ(3u, summary->GetFirstAttribute());
    EXPECT_EQ(1u, summary->GetLinkCount());
    EXPECT_TRUE(summary->HasId());
    EXPECT_EQ(E_POINTER, summary->CopyFrom(nullptr));
    EXPECT_EQ(nullptr, ChatObjectSummary::CreateFrom(nullptr));
    summary->Release();
}

TEST(ChatPropertySnapshot, copiesThePropertiesInKeyOrder)
{
    ChatObjectRef channel = MakeChannel();
    ChatPropertySnapshot* snapshot = ChatPropertySnapshot::CreateFrom(&channel->Details());
    ASSERT_NE(nullptr, snapshot);
    EXPECT_EQ(2u, snapshot->GetCount());
    std::uint32_t key = 0;
    BufferSlice value;
    ASSERT_EQ(S_OK, snapshot->Next(&key, &value));
    EXPECT_EQ(4u, key);
    EXPECT_EQ(2u, value.GetLength());
    ASSERT_EQ(S_OK, snapshot->Next(&key, &value));
    EXPECT_EQ(9u, key);
    EXPECT_EQ(E_FAIL, snapshot->Next(&key, &value));

    ChatPropertySnapshot* copy = ChatPropertySnapshot::CreateNamed(RefWString(u"x"));
    // The source has been read to its end, yet both entries are copied: the read position does not
    // limit a copy. The name "x" is replaced as well.
    ASSERT_EQ(S_OK, copy->CopyFrom(snapshot));
    EXPECT_EQ(std::u16string(u"Borin"), copy->GetName().CStr());
    EXPECT_EQ(2u, copy->GetCount());
    EXPECT_EQ(E_POINTER, copy->CopyFrom(nullptr));
    copy->Release();
    snapshot->Release();
}

TEST(ChatSummaryEnumerator, deliversCopiesAndReportsAShortDelivery)
{
    ChatObjectRef channel = MakeChannel();
    ChatObjectSummary* a = ChatObjectSummary::CreateFrom(channel.Get());
    ChatObjectSummary* b = ChatObjectSummary::CreateEmpty();
    auto* enumerator = new ChatSummaryEnumerator({a, b});
    a->Release();
    b->Release();
    ChatObjectSummary* out[3] = {};
    std::uint32_t fetched = 9;
    // Asking for nothing succeeds and still overwrites the 9 in fetched.
    EXPECT_EQ(S_OK, enumerator->Next(0, out, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(S_OK, enumerator->Next(1, out, &fetched));
    EXPECT_EQ(1u, fetched);
    EXPECT_NE(a, out[0]);
    EXPECT_EQ(0x1234u, out[0]->GetId());
    out[0]->Release();
    // One of two items is left, so a request for three delivers one and returns S_FALSE.
    EXPECT_EQ(S_FALSE, enumerator->Next(3, out, &fetched));
    EXPECT_EQ(1u, fetched);
    out[0]->Release();
    EXPECT_EQ(S_OK, enumerator->Reset());
    // Skipping past the end succeeds and stops there, so the next read finds nothing.
    EXPECT_EQ(S_OK, enumerator->Skip(5));
    EXPECT_EQ(S_FALSE, enumerator->Next(1, out, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(E_POINTER, enumerator->Next(1, nullptr, &fetched));
    EXPECT_EQ(2u, enumerator->GetCount());
    enumerator->Release();
}

TEST(ChatInterfaceEnumerator, handsOutItemsWithAReferenceEach)
{
    ChatPropertySnapshot* snapshot = ChatPropertySnapshot::CreateNamed(RefWString(u"c"));
    auto* enumerator = new ChatInterfaceEnumerator({snapshot});
    IUnknown* out[2] = {};
    std::uint32_t fetched = 0;
    EXPECT_EQ(S_FALSE, enumerator->Next(2, out, &fetched));
    ASSERT_EQ(1u, fetched);
    EXPECT_EQ(snapshot, out[0]);
    out[0]->Release();
    void* itf = nullptr;
    EXPECT_EQ(S_OK, enumerator->QueryInterface(IID_ChatInterfaceEnumerator, &itf));
    enumerator->Release();
    // The second release gives back the reference taken by QueryInterface. Only then is the
    // enumerator gone with its hold on the snapshot, whose last release can return 0.
    enumerator->Release();
    EXPECT_EQ(0u, snapshot->Release());
}
