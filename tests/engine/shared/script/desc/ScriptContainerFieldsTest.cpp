/*
 * Round-trips the container fields of script nodes: lists, property maps, property collections
 * reduced against defaults, and lists of owned pointers. The serialising functions work in both
 * directions: on a fresh archive they write, and after BeginRead the same call reads. Damaged
 * input must put the archive into its error state and leave the fields in a defined state. The
 * text tests instead drive ReadDescribedText and WriteDescribedText over a PFileNode tree, where
 * failures also show up as reports. The defaults source is shared state outside the fixtures, so
 * whoever installs it has to clear it again.
 */
#include "engine/shared/script/desc/ScriptContainerFields.h"

#include <gtest/gtest.h>

#include "ScriptTextFixture.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"

namespace {

using scripttext::ScriptTextTest;

using ListNode = scriptdesc_sample::SampleContainerNode;
using scriptdesc_sample::SampleFrame;

// The elements differ from one another, so a lost or swapped one is noticed. The field after the
// containers acts as a marker: a container that consumes too many or too few bytes makes 77 read
// back wrong.
void Fill(ListNode& node)
{
    node.frames.Add(SampleFrame{0.5f, 1});
    node.frames.Add(SampleFrame{1.5f, 2});
    node.driven.Insert(proptest::kSpeed, proptest::kHealth);
    node.driven.Insert(proptest::kCount, proptest::kFile);
    node.after = 77;
}

BufferSlice WrittenScriptContainer(ListNode& node, BufferArchive& archive)
{
    node.Serialize(archive);
    return archive.GetWrittenSlice();
}

TEST(ScriptContainerFields, listsAndMapsCopyAndReadBackThroughTheArchiveForm)
{
    ListNode source;
    Fill(source);
    ListNode copy;
    // The target starts with more frames than the source and with a map key the source lacks. A
    // copy that appended would give five frames, and one that merged would still contain key 1.
    copy.frames.Add(SampleFrame{9.0f, 9});
    copy.frames.Add(SampleFrame{9.0f, 9});
    copy.frames.Add(SampleFrame{9.0f, 9});
    copy.driven.Insert(1, 2);
    ASSERT_TRUE(source.CopyTo(&copy));
    ASSERT_EQ(copy.frames.Count(), 2u);
    EXPECT_EQ(copy.frames[1].flags, 2u);
    EXPECT_FLOAT_EQ(copy.frames[1].time, 1.5f);
    EXPECT_EQ(copy.driven.Count(), 2u);
    std::uint32_t mapped = 0;
    EXPECT_TRUE(copy.driven.Get(proptest::kCount, mapped));
    EXPECT_EQ(mapped, proptest::kFile);
    EXPECT_FALSE(copy.driven.Contains(1));
    EXPECT_EQ(copy.after, 77u);

    BufferArchive writer;
    const BufferSlice bytes = WrittenScriptContainer(source, writer);
    // varuint 2, two frames of 8 bytes, then the map: index byte, varuint 2, two entries of 8.
    EXPECT_EQ(bytes.GetLength(), 1u + 16u + 1u + 1u + 16u + 4u);
    ListNode back;
    BufferArchive reader;
    reader.BeginRead(bytes);
    back.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back.frames.Count(), 2u);
    EXPECT_EQ(back.driven.Count(), 2u);
    EXPECT_EQ(back.after, 77u);
}

TEST(ScriptContainerFields, damagedListsAndMapsFailWithoutAllocatingAndLeaveNothingHalfRead)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t framesLeft;
    };
    // Counts are varuints with seven bits per byte, low bits first: {200, 1} is 72 + 1 * 128 =
    // 200. The second case holds one whole frame and four bytes of the next, and the whole frame
    // is dropped as well. In the third the list is complete before the map fails, so its one frame
    // stays.
    const Case cases[] = {
        // A count of 200 frames over 8 bytes: refused before anything is allocated.
        {"count beyond the bytes left", {200, 1}, 0},
        // Two frames announced, one and a half present: the list is emptied.
        {"truncated element", {2, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, 0},
        // A good list, then a map whose bucket index byte lies past the prime table.
        {"bucket index 23", {1, 1, 0, 0, 0, 0, 0, 0, 0, 23, 0}, 1},
    };
    for (const Case& c : cases) {
        ListNode node;
        // Three old frames make the outcomes distinguishable: 0 means emptied, 1 means replaced by
        // the list just read, and 3 would mean the read never touched the list.
        node.frames.Add(SampleFrame{});
        node.frames.Add(SampleFrame{});
        node.frames.Add(SampleFrame{});
        BufferArchive reader;
        reader.BeginRead(BufferSlice(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
        node.Serialize(reader);
        EXPECT_TRUE(reader.IsInError()) << c.what;
        EXPECT_EQ(reader.GetError(), E_FAIL) << c.what;
        EXPECT_EQ(node.frames.Count(), c.framesLeft) << c.what;
        EXPECT_EQ(node.after, 0u) << c.what;
    }
}

// The bytes are an empty list (0), a map with bucket index 13 and no entries, then 5 as a
// little-endian 32-bit value. The same input fails or passes on the compact flag alone, so the
// refusal concerns the bucket count, not the number of entries.
TEST(ScriptContainerFields, aCompactArchiveRefusesAMapOfFiftyThousandBuckets)
{
    // Index 13 of the prime table (98,299 buckets) is the first bucket count of 50,000 or more.
    const std::uint8_t bytes[] = {0, 13, 0, 5, 0, 0, 0};
    for (const bool compact : {true, false}) {
        ListNode node;
        BufferArchive reader;
        reader.BeginRead(BufferSlice(bytes, sizeof bytes));
        if (compact) reader.SetFlags(Archive::kFlagCompact);
        node.Serialize(reader);
        EXPECT_EQ(reader.IsInError(), compact);
        if (!compact) {
            EXPECT_EQ(node.after, 5u);
        }
    }
}

class ContainerText : public ScriptTextTest {};

// "Keyframe" and "KEYFRAME" match the element keyword and "Other" is skipped, so two slots are
// made and each one is reported. The result 1 counts the one field found under the root. On
// writing, the list fails after its first "Keyframe" node, yet the remaining fields still get
// their nodes, which gives three children in total.
TEST_F(ContainerText, keyframeListsHaveNoTextFormButKeepTheirLength)
{
    ListNode node;
    PFileNode* field = Add(root, "Keyframes");
    Add(field, "Keyframe");
    Add(field, "KEYFRAME");
    Add(field, "Other");
    EXPECT_EQ(ReadDescribedText(node, root), 1u);
    EXPECT_EQ(node.frames.Count(), 2u);
    EXPECT_EQ(ReportCount(), 2u);
    EXPECT_EQ(LastReport(), "Near 'KEYFRAME': Error parsing element.");

    PFileNode* out = PFileNode::Create();
    EXPECT_FALSE(WriteDescribedText(node, out)) << "a non-empty keyframe list cannot be written";
    ASSERT_EQ(out->GetChildCount(), 3u);
    EXPECT_EQ(ChildTexts(out->GetChild(0)), (std::vector<std::string>{"Keyframe"}));
    out->Release();
}

TEST_F(ContainerText, propertyMapsReadAndWriteEntriesByPropertyName)
{
    ListNode node;
    node.driven.Insert(proptest::kSpeed, proptest::kHealth);
    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WriteDescribedText(node, out));
    PFileNode* map = out->GetChild(1);
    ASSERT_EQ(map->GetChildCount(), 1u);
    EXPECT_EQ(Text(map->GetChild(0)), "Speed");
    EXPECT_EQ(ChildTexts(map->GetChild(0)), (std::vector<std::string>{"Health"}));

    ListNode back;
    EXPECT_EQ(ReadDescribedText(back, out), 3u);
    std::uint32_t mapped = 0;
    EXPECT_TRUE(back.driven.Get(proptest::kSpeed, mapped));
    EXPECT_EQ(mapped, proptest::kHealth);
    out->Release();
}

// Each tree holds a good entry, a bad one and another good one. The bad one fails on its value, on
// its key, or because "Count" is already in the map. The read stops there without undoing the
// first insertion, so a caller that gets false still holds a partly filled map.
TEST_F(ContainerText, aBadPropertyMapEntryEndsTheReadAndKeepsWhatCameBefore)
{
    struct Case {
        const char* key;
        const char* value;
        const char* report;
    };
    const Case cases[] = {
        {"Speed", "Nonsense", "Near 'Speed': Unable to parse data."},
        {"Nonsense", "Health", "Near 'Nonsense': Unable to parse key."},
        {"Count", "Health", "Near 'Count': Unable to add key to map."},
    };
    for (const Case& c : cases) {
        root->Clear();
        root->SetText(RefString("DrivenProperties"));
        Add(Add(root, "Count"), "File");
        Add(Add(root, c.key), c.value);
        Add(Add(root, "Name"), "Speed");
        PropertyIdMap map;
        EXPECT_FALSE(ReadPropertyIdMap(nullptr, &map, root, nullptr, nullptr)) << c.key;
        EXPECT_EQ(LastReport(), c.report);
        EXPECT_EQ(map.Count(), 1u) << "the first entry stays, the last is not reached";
    }
}

} // namespace

namespace {

class DefaultRelativeCollection : public testing::Test {
protected:
    // Clears the source even when a failed assertion leaves the test early; otherwise later tests
    // would read and write against these defaults. The destructor body runs before the world
    // member is destroyed.
    ~DefaultRelativeCollection() override { SetScriptPropertyDefaultsSource(nullptr); }

    // A property object of its own each time, as a database load gives one.
    static DBObjectRef Defaults()
    {
        auto* defaults = new DBProperties();
        defaults->Set(proptest::IntValue(proptest::kCount, 5));
        defaults->Set(proptest::IntValue(proptest::kHealth, 100));
        DBObjectRef held;
        held.Attach(defaults);
        return held;
    }
    static BufferSlice Write(PropertyCollection& collection, BufferArchive& archive)
    {
        SerializeElementDefaultRelativeCollection(nullptr, &collection, archive, nullptr, nullptr);
        return archive.GetWrittenSlice();
    }
    static PropertyCollection Read(const BufferSlice& bytes)
    {
        PropertyCollection out;
        BufferArchive reader;
        reader.BeginRead(bytes);
        SerializeElementDefaultRelativeCollection(nullptr, &out, reader, nullptr, nullptr);
        EXPECT_FALSE(reader.IsInError());
        return out;
    }

    proptest::PropertyTestWorld world;
};

// Against the defaults Count 5 and Health 100, the collection's Count 5 is dropped, while Health 7
// differs and Small has no default, so two values are stored. Reading without a source shows those
// two as they are. Reading with one adds Count back and keeps Health at 7, making three.
TEST_F(DefaultRelativeCollection, onlyValuesOtherThanTheDefaultsAreStoredAndTheDefaultsCompleteTheRead)
{
    PropertyCollection collection;
    collection.Set(proptest::IntValue(proptest::kCount, 5));
    collection.Set(proptest::IntValue(proptest::kHealth, 7));
    collection.Set(proptest::IntValue(proptest::kSmall, 1));

    BufferArchive withDefaults;
    SetScriptPropertyDefaultsSource(&Defaults);
    const BufferSlice reducedBytes = Write(collection, withDefaults);
    SetScriptPropertyDefaultsSource(nullptr);
    const PropertyCollection stored = Read(reducedBytes);
    EXPECT_EQ(stored.Count(), 2u) << "Count equals its default and is left out";
    EXPECT_EQ(stored.Find(proptest::kCount), nullptr);

    SetScriptPropertyDefaultsSource(&Defaults);
    const PropertyCollection completed = Read(reducedBytes);
    EXPECT_EQ(completed.Count(), 3u);
    std::int32_t health = 0;
    EXPECT_TRUE(completed.GetInt(proptest::kHealth, health));
    EXPECT_EQ(health, 7) << "a stored value wins over its default";

    SetScriptPropertyDefaultsSource(nullptr);
    BufferArchive withoutDefaults;
    EXPECT_EQ(Read(Write(collection, withoutDefaults)).Count(), 3u) << "without defaults everything is stored";
}

} // namespace

namespace {

// An owned list node that counts the live ones, so a test sees every drop deleted.
struct CountedNode {
    CountedNode() { ++live; }
    ~CountedNode() { --live; }
    // A compiler-made copy would not raise the counter, but its destructor would still lower it,
    // so the live count would drift.
    CountedNode(const CountedNode&) = delete;
    CountedNode& operator=(const CountedNode&) = delete;
    void Serialize(Archive& archive) { archive.SerializeUInt32(word); }
    std::uint32_t word = 0;
    static inline int live = 0;
};

void SerializeNodes(Archive& archive, Buffer<CountedNode*>& list)
{
    // The 4 agrees with the bytes one node takes in the archive: Serialize handles a single 32-bit
    // word.
    SerializeOwnedList(archive, list, 4, [](Archive& a, CountedNode& node) { node.Serialize(a); });
}

TEST(OwnedNodeList, readsANewNodePerSlotAndDeletesWhatItDropsOrCannotFinish)
{
    {
        Buffer<CountedNode*> source;
        for (std::uint32_t w : {7u, 8u, 9u}) {
            source.Add(new CountedNode());
            source[source.Count() - 1]->word = w;
        }
        BufferArchive writer;
        SerializeNodes(writer, source);
        const BufferSlice bytes = writer.GetWrittenSlice();
        EXPECT_EQ(bytes.GetLength(), 1u + 12u);

        Buffer<CountedNode*> read;
        read.Add(new CountedNode());
        BufferArchive reader;
        reader.BeginRead(bytes);
        SerializeNodes(reader, read);
        ASSERT_EQ(read.Count(), 3u);
        EXPECT_EQ(read[2]->word, 9u);
        // Three nodes belong to the source and three were just read; the node that was in the list
        // beforehand has been deleted. After the damaged reads only the source's three remain. In
        // the cut-short input the first node is complete, and it is deleted too when the second
        // one fails.
        EXPECT_EQ(CountedNode::live, 6);

        // Too many nodes announced, then a node cut short: nothing allocated, list emptied.
        const std::uint8_t tooMany[] = {100, 1, 0, 0, 0};
        const std::uint8_t cutShort[] = {2, 1, 0, 0, 0, 2, 0};
        for (const BufferSlice& bad : {BufferSlice(tooMany, sizeof tooMany), BufferSlice(cutShort, sizeof cutShort)}) {
            BufferArchive damaged;
            damaged.BeginRead(bad);
            SerializeNodes(damaged, read);
            EXPECT_TRUE(damaged.IsInError());
            EXPECT_EQ(read.Count(), 0u);
            EXPECT_EQ(CountedNode::live, 3);
        }
        ClearOwnedList(source);
    }
    EXPECT_EQ(CountedNode::live, 0);
}

} // namespace
