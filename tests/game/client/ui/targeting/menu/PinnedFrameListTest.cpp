/*
 * Checks that PinnedFrameList keeps the shown items and the player's saved pins in step through
 * toggling, refusal and restoring. The fixture registers the property definitions, gives kind 4 a
 * layout and installs the fake services before a test makes its list. The fake collects the saves
 * that the list asks for, and NextFrame turns the last of them into the saved value, so a test has
 * to call NextFrame before SavedCount shows what a toggle did. The items change at once, without
 * that step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/targeting/menu/PinnedFrameList.h"

namespace pinned_test {

constexpr PropertyID kLayouts = 0x1000299B, kTracked = 0x100029A7;

// Frames show the tracked value of their description.
class FakeFrame : public PinnedFrame {
public:
    bool refuse = false;
    std::int32_t tracked = -1;
    bool Accept(const PropertyCollection& description) override
    {
        // The order matters: a refusing frame stops before GetInt, so tracked keeps its -1.
        return !refuse && description.GetInt(kTracked, tracked);
    }
    bool Matches(const PropertyCollection& description) const override
    {
        std::int32_t value = 0;
        // A description without the tracked property matches nothing; testing the value alone
        // would let its 0 match a frame that tracks 0.
        return description.GetInt(kTracked, value) && value == tracked;
    }
};

// The player's saved pins change only when the server's answer comes, at the next frame.
class FakePins : public PinnedFrameServices {
public:
    std::vector<std::unique_ptr<FakeFrame>> items; // null: an item that is no frame
    bool refuseNext = false;
    PropertyValue layouts;
    PropertyValue saved;
    std::vector<PropertyValue> requests;

    bool HasList(UIMessageHandler&) override { return true; }
    bool LayoutTable(PropertyValue& out) override
    {
        out = layouts;
        return true;
    }
    std::size_t ItemCount() override { return items.size(); }
    // The vector keeps ownership, so the pointer is dead once RemoveItemAt erases that index.
    PinnedFrame* ItemAt(std::size_t i) override { return items[i].get(); }
    void RemoveItemAt(std::size_t i) override { items.erase(items.begin() + static_cast<std::ptrdiff_t>(i)); }
    // Adding succeeds even for a frame that will refuse; the refusal shows later, when Accept is
    // called on it.
    bool AddItem(std::uint32_t, std::uint32_t) override
    {
        items.push_back(std::make_unique<FakeFrame>());
        items.back()->refuse = refuseNext;
        return true;
    }
    bool HasPlayer() override { return true; }
    bool SavedPins(PropertyValue& out) override
    {
        out = saved;
        return true;
    }
    void RequestSavedPins(const PropertyValue& value) override { requests.push_back(value); }
    // Requests of one frame are not merged: the last replaces the rest, so it must also hold the
    // pins asked for earlier in that frame. Without a request the saved value stays as it is.
    void NextFrame()
    {
        if (!requests.empty())
            saved = requests.back();
        requests.clear();
    }
    // Gives 0 when the saved value has no nested collection or no list in it, which is how a new
    // fixture starts.
    std::uint32_t SavedCount() const
    {
        PropertyValue list;
        std::uint32_t count = 0;
        const PropertyCollection* members = saved.GetSubCollection();
        if (members != nullptr && members->Get(PinnedFrameList::kSavedList, list))
            list.GetArraySize(count);
        return count;
    }
};

class PinnedFrameTest : public ::testing::Test {
protected:
    PinnedFrameTest()
    {
        MasterProperty* table = MasterProperty::Get();
        const std::pair<PropertyID, PropertyType> entries[] = {
            {PinnedFrameList::kSaved, PropertyType::Struct}, {PinnedFrameList::kSavedList, PropertyType::Array},
            {PinnedFrameList::kSavedPin, PropertyType::Array}, {PinnedFrameList::kKind, PropertyType::Enum},
            {0x1000299C, PropertyType::Enum},  {0x100029A1, PropertyType::UInt32},
            {kLayouts, PropertyType::Array},   {0x20000050, PropertyType::Struct},
            {kTracked, PropertyType::Int},
        };
        for (const auto& [id, type] : entries) table->AddDefinition(proptest::MakeDefinition(id, type));
        fake.layouts = PropertyValue(kLayouts);
        PropertyValue entry(0x20000050);
        // Kind 4 is the only kind given a layout, so a pin of kind 9 finds none.
        entry.GetWritableSubCollection()->SetEnum(PinnedFrameList::kKind, 4);
        entry.GetWritableSubCollection()->SetEnum(0x1000299C, 0x10000157);
        entry.GetWritableSubCollection()->SetUInt(0x100029A1, 0x21000001);
        fake.layouts.Append(entry);
        fake.saved = PropertyValue(PinnedFrameList::kSaved);
        fake.saved.MakePayloadUnique();
        SetPinnedFrameServices(&fake);
    }
    ~PinnedFrameTest() override { SetPinnedFrameServices(nullptr); }

    static PropertyCollection Pin(std::int32_t tracked, std::uint32_t kind = 4)
    {
        PropertyCollection description;
        description.SetEnum(PinnedFrameList::kKind, kind);
        description.SetInt(kTracked, tracked);
        return description;
    }

    proptest::PropertyTestWorld world;
    FakePins fake;
};

TEST_F(PinnedFrameTest, TogglingTwiceLeavesTheListAndTheSavedPinsAsBefore)
{
    PinnedFrameList list(nullptr);
    ASSERT_TRUE(list.HasList());
    EXPECT_EQ(list.LayoutCount(), 1u);
    list.TogglePin(Pin(7));
    ASSERT_EQ(fake.items.size(), 1u);
    fake.NextFrame();
    EXPECT_EQ(fake.SavedCount(), 1u);
    list.TogglePin(Pin(7));
    fake.NextFrame();
    EXPECT_TRUE(fake.items.empty());
    EXPECT_EQ(fake.SavedCount(), 0u);

    list.TogglePin(Pin(8, 9)); // a kind without a layout
    // The fake adds this frame before it can refuse, so an empty item list at the end means the
    // pin list took it out again.
    fake.refuseNext = true;
    list.TogglePin(Pin(8)); // a frame that refuses
    fake.NextFrame();
    EXPECT_TRUE(fake.items.empty());
    EXPECT_EQ(fake.SavedCount(), 0u);
}

TEST_F(PinnedFrameTest, ANonFrameItemBeforeTheMatchStopsAToggle)
{
    PinnedFrameList list(nullptr);
    list.TogglePin(Pin(7));
    fake.items.insert(fake.items.begin(), nullptr);
    // Item 0 is null and the frame for 7 sits at index 1; the toggle neither removes that frame
    // nor adds another, so 2 items remain.
    list.TogglePin(Pin(7));
    EXPECT_EQ(fake.items.size(), 2u);
}

TEST_F(PinnedFrameTest, RestoringSeveralPinsBeforeTheServerAnswersSavesEachOnce)
{
    {
        PinnedFrameList first(nullptr);
        first.TogglePin(Pin(1));
        first.TogglePin(Pin(2)); // both requests go before the server answers
        first.TogglePin(Pin(3));
        fake.NextFrame();
        ASSERT_EQ(fake.SavedCount(), 3u);
    }
    // Drops the frames but keeps the saved pins, as a new session would find them.
    fake.items.clear();
    PinnedFrameList list(nullptr);
    list.RestorePins();
    EXPECT_EQ(fake.items.size(), 3u);
    fake.NextFrame();
    // A restore that appended its pins to the saved ones would give 6 here.
    EXPECT_EQ(fake.SavedCount(), 3u);
    // The next session restores the same three: no duplicate toggles a pin away.
    fake.items.clear();
    PinnedFrameList next(nullptr);
    next.RestorePins();
    EXPECT_EQ(fake.items.size(), 3u);
    fake.NextFrame();
    EXPECT_EQ(fake.SavedCount(), 3u);
}

TEST_F(PinnedFrameTest, OneUnpinRemovesEveryEqualSavedEntry)
{
    {
        PinnedFrameList first(nullptr);
        first.TogglePin(Pin(5));
    }
    fake.NextFrame();
    PropertyValue twice = fake.saved;
    twice.MakePayloadUnique();
    PropertyValue list;
    ASSERT_TRUE(twice.GetSubCollection()->Get(PinnedFrameList::kSavedList, list));
    PropertyValue pin;
    ASSERT_TRUE(list.GetArrayElement(0, pin));
    list.Append(pin);
    twice.GetWritableSubCollection()->Set(PinnedFrameList::kSavedList, list);
    fake.saved = twice;
    ASSERT_EQ(fake.SavedCount(), 2u);
    PinnedFrameList again(nullptr);
    // The match makes this toggle an unpin, and the saved list that results must lack both equal
    // entries, not just the first.
    again.TogglePin(Pin(5)); // the frame from before is still in the list
    fake.NextFrame();
    EXPECT_TRUE(fake.items.empty());
    EXPECT_EQ(fake.SavedCount(), 0u);
}

} // namespace pinned_test
