/*
 * Checks the reference-counted chat info objects, which are built from source interfaces and then
 * live apart from them. Entry and Properties play the sources, and the Make functions read them
 * into infos or lists. The caller owns what a Make function or Next hands out and must release it.
 */
#include "game/client/chat/info/ChatInfo.h"

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyCollection.h"

using namespace chat;

namespace {

class Entry final : public ChatEntrySource {
public:
    explicit Entry(const char16_t* name) : m_name(name) {}
    const char16_t* GetName() override { return m_name; }
    std::uint32_t GetValueA() override { return 1; }
    std::uint32_t GetValueB() override { return 2; }
    std::uint32_t GetValueC() override { return 3; }

private:
    // Borrowed, so the text must outlive the Entry. The tests pass string literals.
    const char16_t* m_name;
};

class Properties final : public ChatPropertySource {
public:
    struct Blob {
        std::uint32_t key;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Blob> blobs;
    std::size_t next = 0;

    const char16_t* GetName() override { return u"Party"; }
    std::uint64_t GetId() override { return 0x1122334455667788ull; }
    std::uint32_t GetValue() override { return 9; }
    void RewindProperties() override { next = 0; }
    // Returns 0 while it delivers a blob and 1 at the end, leaving the outputs alone then. The
    // bytes point into blobs and are valid only until that vector changes, so a reader has to copy
    // them.
    int NextProperty(std::uint32_t& key, std::uint32_t&, std::uint32_t& length, const std::uint8_t*& bytes,
                     int& flag) override
    {
        EXPECT_EQ(flag, 1);
        if (next >= blobs.size()) return 1;
        key = blobs[next].key;
        length = static_cast<std::uint32_t>(blobs[next].bytes.size());
        bytes = blobs[next].bytes.data();
        ++next;
        return 0;
    }
};

} // namespace

TEST(ChatInfo, EntriesCopyTheSourceAndNullGivesNothing)
{
    Entry a(u"Ana");
    ChatEntryInfo* info = MakeChatEntryInfo(&a);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::u16string(info->GetName()), u"Ana");
    EXPECT_EQ(info->GetValueB(), 2u);
    EXPECT_TRUE(info->HasValueA());
    EXPECT_EQ(info->LoadFrom(nullptr), E_POINTER);
    // Release returns the remaining count, so 0 shows that no other reference was held.
    EXPECT_EQ(info->Release(), 0);
    EXPECT_EQ(MakeChatEntryInfo(nullptr), nullptr);
}

TEST(ChatInfo, ListsAndTheirEnumeration)
{
    Entry a(u"a"), c(u"c");
    ChatEntrySource* withNull[] = {&a, nullptr, &c};
    // One null source empties the whole list instead of being skipped. The list object itself
    // still exists and has to be released.
    ChatEntryInfoList* empty = MakeChatEntryInfoList(withNull, 3);
    EXPECT_EQ(empty->Count(), 0u);
    empty->Release();

    Properties p1, p2;
    ChatPropertySource* sources[] = {&p1, &p2};
    ChatPropertyInfoList* list = MakeChatPropertyInfoList(sources, 2);
    ChatPropertyInfo* out[3] = {};
    // Starts at a value no call should report, which shows that Next writes the count even when it
    // delivers fewer than asked.
    std::uint32_t fetched = 99;
    EXPECT_EQ(list->Next(3, out, &fetched), 1);
    EXPECT_EQ(fetched, 2u);
    // One reference is the list's and one the caller's, so the items outlive the list below and
    // need their own Release. Two of three requested items give 1, the code for a short fetch.
    EXPECT_EQ(out[0]->RefCount(), 2);
    EXPECT_EQ(list->Next(3, out + 2, &fetched), 1);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(list->Next(1, nullptr, &fetched), E_POINTER);
    // Asking for none at the end of the list still succeeds, because nothing requested is missing.
    EXPECT_EQ(list->Next(0, out, &fetched), 0);
    list->Release();
    EXPECT_EQ(out[0]->RefCount(), 1);
    out[0]->Release();
    out[1]->Release();
}

TEST(ChatInfo, PropertiesOwnTheirBytesAndABadBlobIsLeftOut)
{
    Properties source;
    // Key 5 comes twice and the later blob wins, so three blobs leave two properties, with {0xFF}
    // under 5.
    source.blobs = {{5, {1, 2, 3}}, {5, {0xFF}}, {6, {}}};
    ChatPropertyInfo* info = MakeChatPropertyInfo(&source);
    source.blobs.clear(); // the source's bytes go away; the copy keeps its own
    EXPECT_EQ(info->GetId(), 0x1122334455667788ull);
    EXPECT_EQ(info->GetValue(), 9u);
    ASSERT_EQ(info->Properties().size(), 2u);
    EXPECT_EQ(info->Properties().at(5), std::vector<std::uint8_t>{0xFF});

    PropertyCollection collection;
    // Gives 2 although the collection stays empty, so the result must not be read as the number of
    // properties stored.
    EXPECT_EQ(CopyChatPropertiesToCollection(info, collection), 2u);
    EXPECT_EQ(collection.Count(), 0u);
    EXPECT_EQ(CopyChatPropertiesToCollection(nullptr, collection), 0u);
    info->Release();
}
