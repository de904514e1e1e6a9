/*
 * Checks the tab control and the meter through their properties, the messages they send and the
 * state of their children. Tab tests pass a whole list of button and page pairs as one property,
 * which makes the control rebuild its pairs and select a start tab; clicks then go through the
 * element manager. Meter tests cover three behaviours: choosing a frame from a value, placing a
 * fill by direction, and moving to a target with or without animation. A message log observes the
 * controls, and it is cleared wherever earlier messages would disturb a count.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"

namespace {

using controltest::MessageLog;

// Stores the number as the property's raw inline word instead of using a typed setter such as
// SetUInt.
PropertyValue EnumValueUITab(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    return v;
}

// Builds one list entry with the button under 592 and the page under 673. The flag 1767 is added
// only for a start tab, so other entries lack it altogether instead of holding false. Passing
// another entryId produces an entry the control must skip.
PropertyValue TabEntry(std::uint32_t button, std::uint32_t page, bool selected = false, PropertyID entryId = 33)
{
    PropertyValue entry(entryId);
    entry.MakePayloadUnique()->SetMember(592, EnumValueUITab(592, button));
    entry.MakePayloadUnique()->SetMember(673, EnumValueUITab(673, page));
    if (selected) {
        PropertyValue flag(1767);
        flag.SetBool(true);
        entry.MakePayloadUnique()->SetMember(1767, flag);
    }
    return entry;
}

class TabControlTest : public controltest::ControlTest {
protected:
    TabControlTest()
    {
        m_tabs = Make<UIElement_TabControl>(200, 100);
        // Three buttons and three pages have to exist before any entries are set, because the
        // control looks its buttons up by id and stops its rebuild at one it cannot find.
        for (UIElementID id : {0x10u, 0x11u, 0x12u, 0x20u, 0x21u, 0x22u})
            Stated(10, 10, id, m_tabs, {7, 11, 18});
        m_tabs->AddObserver(&m_log);
    }
    // The log is a member of this class and is destroyed before the base fixture, so it must be
    // detached first.
    ~TabControlTest() override { m_tabs->RemoveObserver(&m_log); }
    // Hands over the complete list at once; each call replaces the pairs of the one before. The
    // ASSERT leaves only this helper, not the calling test.
    void SetEntries(const std::vector<PropertyValue>& entries)
    {
        PropertyValue list(tabprop::kEntries);
        for (const PropertyValue& e : entries)
            list.Append(e);
        ASSERT_TRUE(m_tabs->SetProperty(list));
    }
    UIElement* Find(UIElementID id) { return m_tabs->FindDescendant(id); }

    UIElement_TabControl* m_tabs = nullptr;
    MessageLog m_log;
};

TEST_F(TabControlTest, theLaterOfTwoStartTabsIsSelectedAndOthersHide)
{
    SetEntries({TabEntry(0x10, 0x20, true), TabEntry(0x11, 0x21, true), TabEntry(0x12, 0x22)});
    EXPECT_EQ(m_tabs->GetCurrentButton(), 0x11u);
    EXPECT_EQ(m_tabs->GetCurrentPage(), 0x21u);
    EXPECT_TRUE(Find(0x21)->IsVisible());
    EXPECT_FALSE(Find(0x20)->IsVisible());
    EXPECT_FALSE(Find(0x22)->IsVisible());
    EXPECT_EQ(Find(0x11)->GetState(), UIElement_TabControl::kSelectedState);
    EXPECT_EQ(Find(0x10)->GetState(), UIElement_TabControl::kNormalState);
    // Two entries ask to be the start tab, yet just one change is announced.
    EXPECT_EQ(m_log.Count(UIElement_TabControl::kMsgTabChanged), 1u);
}

TEST_F(TabControlTest, clickingTheCurrentTabAgainSendsNothingAndDisabledButtonsKeepTheirState)
{
    SetEntries({TabEntry(0x10, 0x20, true), TabEntry(0x11, 0x21), TabEntry(0x12, 0x22)});
    // The button is disabled after the entries are set and before the next selection, so the test
    // shows that selecting another tab does not reset it.
    Find(0x12)->SetState(UIElement_TabControl::kDisabledState);
    // Removes the message sent for the start tab, so the counts below cover the clicks alone.
    m_log.Clear();
    m_world.Manager().SendMessageTo(Find(0x10), uimsg::kClick, 0, 0);
    EXPECT_EQ(m_log.Count(UIElement_TabControl::kMsgTabChanged), 0u);
    m_world.Manager().SendMessageTo(Find(0x11), uimsg::kClick, 0, 0);
    EXPECT_EQ(m_tabs->GetCurrentPage(), 0x21u);
    EXPECT_EQ(m_log.Count(UIElement_TabControl::kMsgTabChanged), 1u);
    EXPECT_EQ(Find(0x12)->GetState(), UIElement_TabControl::kDisabledState);
    EXPECT_FALSE(m_tabs->SelectTabByButton(0x20)) << "a page is not a tab button";
}

TEST_F(TabControlTest, rebuildSkipsBadEntriesKeepsFirstPairsAndStopsAtAMissingButton)
{
    struct Case {
        const char* name;
        std::vector<PropertyValue> entries;
        std::size_t pairs;
        UIElementID page;
    };
    // An entry with a foreign id is passed over and the next one is used. A button seen twice
    // keeps its first page, 0x20. At the unknown button 0x99 the walk ends: the flagged entry for
    // 0x11 after it is not selected, so the page stays 0.
    const Case cases[] = {
        {"wrong entry id", {TabEntry(0x10, 0x20, true, uitest::kTestRecord), TabEntry(0x11, 0x21, true)}, 1, 0x21},
        {"button paired twice", {TabEntry(0x10, 0x20, true), TabEntry(0x10, 0x21, true)}, 1, 0x20},
        // Only the second insertion fails: the button's pair stays.
        {"page paired twice", {TabEntry(0x10, 0x20, true), TabEntry(0x11, 0x20, true)}, 2, 0x20},
        {"missing button", {TabEntry(0x99, 0x20, true), TabEntry(0x11, 0x21, true)}, 1, 0},
    };
    // The same control serves all cases, so the expected counts also show that pairs do not pile
    // up, and the final page 0 that the previous selection is dropped.
    for (const Case& c : cases) {
        SetEntries(c.entries);
        EXPECT_EQ(m_tabs->GetPairCount(), c.pairs) << c.name;
        EXPECT_EQ(m_tabs->GetCurrentPage(), c.page) << c.name;
    }
}

class MeterTest : public controltest::ControlTest {};

TEST_F(MeterTest, framesFollowTheValueRoundedToTheNearest)
{
    UIElement_Meter* meter = Make<UIElement_Meter>(50, 10);
    ASSERT_NE(meter, nullptr);
    PropertyValue frames(meterprop::kFrames);
    // The order of appending is the order of the frames, so these images become frames 0, 1 and 2.
    for (std::uint32_t did : {0x06000001u, 0x06000002u, 0x06000003u}) {
        PropertyValue frame(meterprop::kImage);
        frame.SetUInt(did);
        frames.Append(frame);
    }
    ASSERT_TRUE(meter->SetProperty(frames));
    struct Case {
        float value;
        std::int32_t frame;
    };
    // The frame is the value times the last index, 2, rounded with halves going up: 0.25 gives 0.5
    // and so frame 1, while 0.24 gives 0.48 and stays at frame 0.
    for (const Case c : {Case{0.5f, 1}, Case{0.0f, 0}, Case{0.25f, 1}, Case{0.24f, 0}, Case{1.0f, 2}}) {
        meter->SetFloatProperty(meterprop::kValue, c.value);
        meter->UpdateFrame();
        EXPECT_EQ(meter->GetCurrentFrame(), c.frame) << c.value;
    }
}

TEST_F(MeterTest, theFillTableGivesEachDirectionItsClipAndImage)
{
    struct Case {
        std::uint32_t direction;
        // Without sliding the fill is cut to the value's share of the element; with it the fill
        // keeps its full size and is shifted instead.
        bool slide;
        float value;
        // Pixels left out at the starting edge: at half of 100 with offset 4, the fill starts at 4
        // and is 46 long.
        std::int32_t offset;
        IntRect fill, image; // x, y, width, height
    };
    // All cases use an element 40 wide and 100 high. Direction 1 grows from the bottom: at 0.5 the
    // fill starts at 50, and the image moves to -50 so that the picture stays still while more of
    // it shows. Direction 3 does the same from the right: a quarter of 40 is 10, so the fill
    // starts at 30. Sliding by a quarter puts direction 1 at 100 - 25 = 75 and direction 2 at 25 -
    // 100 = -75. The unknown direction 9 fills everything.
    const Case cases[] = {
        {1, false, 0.0f, 0, {0, 100, 40, 0}, {0, -100, 40, 100}},
        {1, false, 0.5f, 0, {0, 50, 40, 50}, {0, -50, 40, 100}},
        {2, false, 0.5f, 4, {0, 4, 40, 46}, {0, 0, 40, 46}},
        {3, false, 0.25f, 0, {30, 0, 10, 100}, {-30, 0, 40, 100}},
        {4, false, 0.5f, 2, {2, 0, 18, 100}, {0, 0, 18, 100}},
        {1, true, 0.25f, 0, {0, 75, 40, 100}, {0, 0, 40, 100}},
        {2, true, 0.25f, 0, {0, -75, 40, 100}, {0, 0, 40, 100}},
        {3, true, 0.5f, 0, {20, 0, 40, 100}, {0, 0, 40, 100}},
        {4, true, 0.5f, 0, {-20, 0, 40, 100}, {0, 0, 40, 100}},
        {9, false, 0.5f, 0, {0, 0, 40, 100}, {0, 0, 40, 100}},
    };
    for (const Case& c : cases) {
        const UIElement_Meter::FillPlacement p =
            UIElement_Meter::ComputeFill(c.direction, c.slide, c.value, 40, 100, c.offset);
        const IntRect got[2] = {p.fill, p.image};
        // In these rectangles right and bottom hold a width and a height, so the four fields are
        // compared as they stand.
        const IntRect want[2] = {c.fill, c.image};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].left, want[i].left) << c.direction << c.slide << c.value << " part " << i;
            EXPECT_EQ(got[i].top, want[i].top) << c.direction << c.slide << c.value << " part " << i;
            EXPECT_EQ(got[i].right, want[i].right) << c.direction << c.slide << c.value << " part " << i;
            EXPECT_EQ(got[i].bottom, want[i].bottom) << c.direction << c.slide << c.value << " part " << i;
        }
    }
}

TEST_F(MeterTest, aTargetEqualToTheValueReportsAtOnceAndNoDurationMeansNoAnimation)
{
    UIElement_Meter* meter = Make<UIElement_Meter>(50, 10);
    MessageLog log;
    meter->AddObserver(&log);
    meter->SetBoolProperty(meterprop::kNotify, true);
    // The meter's value is still 0, so the target is already met: arrival is reported, but no
    // change of value.
    meter->SetFloatProperty(meterprop::kTarget, 0.0f);
    EXPECT_EQ(log.Count(UIElement_Meter::kMsgReachedTarget), 1u);
    EXPECT_EQ(log.Count(UIElement_Meter::kMsgValueChanged), 0u);
    log.Clear();
    meter->SetBoolProperty(meterprop::kAnimate, true);
    // Animation is on but no duration has been set yet, so the meter neither starts moving nor
    // jumps to the target.
    meter->SetFloatProperty(meterprop::kTarget, 0.8f);
    EXPECT_FALSE(meter->IsAnimating());
    EXPECT_FLOAT_EQ(meter->GetValue(), 0.0f) << "duration 0: the target is not applied";
    meter->SetFloatProperty(meterprop::kDuration, 2.0f);
    meter->SetFloatProperty(meterprop::kTarget, 0.6f);
    EXPECT_TRUE(meter->IsAnimating());
    // Ends the run towards 0.6 before any frame has passed, so the following direct change starts
    // from a meter at rest.
    meter->StopAnimation();
    meter->SetBoolProperty(meterprop::kAnimate, false);
    meter->SetFloatProperty(meterprop::kTarget, 0.4f);
    EXPECT_FLOAT_EQ(meter->GetValue(), 0.4f);
    // Only the direct step to 0.4 counts here: the ignored target, the started animation and its
    // stop sent neither message.
    EXPECT_EQ(log.Count(UIElement_Meter::kMsgValueChanged), 1u);
    EXPECT_EQ(log.Count(UIElement_Meter::kMsgReachedTarget), 1u);
    meter->RemoveObserver(&log);
}

TEST_F(MeterTest, aFillMeterWithoutItsSettingsMakesNoChildren)
{
    ElementDesc desc = uitest::MakeDesc(0x100, UIElement_Meter::kClassNumber, 0, 0, 40, 100);
    PropertyValue fill(meterprop::kFillMode);
    fill.SetBool(true);
    desc.properties.Set(fill);
    auto* meter = static_cast<UIElement_Meter*>(m_world.Build(desc)->IsA(17));
    ASSERT_NE(meter, nullptr);
    // Fill mode alone is not enough; the children appear below once direction, image and draw mode
    // are in the description as well.
    EXPECT_EQ(meter->GetFillChild(), nullptr);

    PropertyValue direction(meterprop::kDirection), image(meterprop::kImage), mode(meterprop::kImageDrawMode);
    direction.SetInlineWord(1);
    image.SetUInt(0x06000001);
    mode.SetInlineWord(4);
    desc.properties.Set(direction);
    desc.properties.Set(image);
    desc.properties.Set(mode);
    // The description is reused for a second meter in the same world, so it gets an id of its own.
    desc.elementId = 0x101;
    meter = static_cast<UIElement_Meter*>(m_world.Build(desc)->IsA(17));
    ASSERT_NE(meter->GetFillChild(), nullptr);
    ASSERT_NE(meter->GetImageChild(), nullptr);
    EXPECT_EQ(meter->GetFillChild()->GetElementID(), UIElement_Meter::kFillChildId);
    // Value 0, upwards: the fill child has height 0 at the bottom edge.
    EXPECT_EQ(meter->GetFillChild()->GetHeight(), 0);
    // The element is 100 high, so an empty fill growing upwards sits at 100 - 0.
    EXPECT_EQ(meter->GetFillChild()->GetLayoutRect().top, 100);
    meter->SetFloatProperty(meterprop::kValue, 0.5f);
    // Setting the value resizes the child at once: half of 100, with no layout or update call in
    // between.
    EXPECT_EQ(meter->GetFillChild()->GetHeight(), 50);
}

} // namespace
