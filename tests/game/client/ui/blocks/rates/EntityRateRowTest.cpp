// The entity rate row: the first sample as baseline (rate 0 once time passed, no rate before),
// a restart for another entity, the falling average of a standing total, the unknown-entity
// name, the row without its rate text, and the linked panels both classes find.
#include "../stats/StatViewsFixture.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/rates/EntityRateRow.h"
#include "game/client/ui/blocks/rates/LinkedElementPanel.h"

namespace statviews_test {

// Replaces the row's clock with a number the test sets, so the time passed, and with it the rate,
// is exact. The inherited constructors let it be made from a layout like its base.
class ClockedRateRow final : public EntityRateRow {
public:
    using EntityRateRow::EntityRateRow;
    double now = 0.0;

protected:
    double Now() const override { return now; }
};

// Supplies the string tables the row reads and builds rows with or without the rate text and the
// linked panel.
class EntityRateRowTest : public StatViews {
protected:
    static constexpr DID kNumbers = 0x25000074, kNames = 0x25000065;
    static constexpr InstanceID kFirst = 0x0200000000000071ull, kSecond = 0x0200000000000072ull;

    void SetUp() override
    {
        StatViews::SetUp();
        // The row asks for its tables by its own table keys, so these must be mapped to the table
        // ids before a row shows anything.
        services.mapped[EntityRateRow::kNumberTable] = kNumbers;
        services.mapped[EntityRateRow::kUnknownTable] = kNames;
        AddEntry(services.Table(kNumbers), EntityRateRow::kNumberToken, {u"", u""}, {NameHash("NUMBER")});
        AddEntry(services.Table(kNames), EntityRateRow::kUnknownToken, {u"SOMEONE"});
        Define({{EntityRateRow::kLinkProperty, PropertyType::Enum}});
    }
    // A link other than 0 adds a panel with that id and points the row at it.
    std::unique_ptr<ClockedRateRow> Make(bool withRate = true, UIElementID link = 0)
    {
        ElementDesc desc = MakeDesc(0x7E00, EntityRateRow::kClassId, 0, 0, 200, 20);
        desc.AddChild(MakeDesc(EntityRateRow::kNameText, 16, 0, 0, 60, 20));
        desc.AddChild(MakeDesc(EntityRateRow::kTotalText, 16, 60, 0, 60, 20));
        if (withRate) desc.AddChild(MakeDesc(EntityRateRow::kRateText, 16, 120, 0, 60, 20));
        if (link != 0) {
            desc.properties.Insert(EntityRateRow::kLinkProperty, Value(EntityRateRow::kLinkProperty, &PropertyValue::SetEnum, link));
            ElementDesc panel = MakeDesc(link, LinkedElementPanel::kClassId, 0, 0, 10, 10);
            // The panel uses the same property as the row, but with the id of its own child. That
            // makes a chain of two links: row to panel, panel to element.
            panel.properties.Insert(EntityRateRow::kLinkProperty,
                                    Value(EntityRateRow::kLinkProperty, &PropertyValue::SetEnum, std::uint32_t{0x7E31}));
            panel.AddChild(MakeDesc(0x7E31, 17, 0, 0, 5, 5));
            desc.AddChild(panel);
        }
        // Built as the registry would build the class's children, with a clock of the test's.
        UIElement* built = world.Build(desc);
        auto row = std::make_unique<ClockedRateRow>(nullptr, desc);
        // Moving a child takes it out of the old parent's list, so the loop asks for the first
        // child again each time instead of stepping from a child that has already moved.
        for (UIElement* child = built->GetFirstChild(); child != nullptr; child = built->GetFirstChild()) child->SetParent(row.get());
        built->DestroyLater();
        // Comes after the move, so that the texts and the panel are already below the row when it
        // looks for them.
        row->Initialize();
        row->UpdateChildren();
        return row;
    }
    // A missing text gives a marker, so it cannot be mistaken for a text that is there but empty.
    static std::u16string TextOf(const UIElement& row, UIElementID id)
    {
        auto* text = dynamic_cast<UIElement_Text*>(row.FindDescendant(id));
        return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
    }
    // The second value is the total shown by default. The first one is used after
    // SetUseFirstValue(true).
    static EntityRateRow::Sample At(InstanceID entity, float first, float second, double time)
    {
        EntityRateRow::Sample sample;
        sample.entity = entity;
        sample.first = first;
        sample.second = second;
        sample.time = time;
        return sample;
    }
};

TEST_F(EntityRateRowTest, theFirstSampleIsTheBaselineAndTheRateIsTakenAtEachSampleFromTheTimeThen)
{
    // Just the first entity exists for the client. The second stays unknown, so its name must come
    // from the fallback entry.
    entities.Make(kFirst);
    auto row = Make();
    struct Step {
        double now;
        EntityRateRow::Sample sample;
        const char16_t *total, *rate;
    };
    // The baseline is the first sample's total and its own time, and the rate divides by the clock
    // and not by the later sample's time. At 14.0 that is (140 - 100) / (14 - 10) = 10.0, and at
    // 20.0 the same 40 over 10 seconds gives 4.0. The second entity starts anew with 50 at time
    // 20, so 54 at 22.0 gives 4 / 2 = 2.0.
    const Step steps[] = {
        {10.0, At(kFirst, 5.0f, 100.0f, 10.0), u"100.0", u""},    // no time passed: no rate
        {12.0, At(kFirst, 5.0f, 100.0f, 10.0), u"100.0", u"0.0"}, // time passed: rate 0
        {14.0, At(kFirst, 5.0f, 140.0f, 11.0), u"140.0", u"10.0"},
        {20.0, At(kFirst, 5.0f, 140.0f, 11.0), u"140.0", u"4.0"}, // a standing total falls
        // Another entity restarts the baseline.
        {21.0, At(kSecond, 1.0f, 50.0f, 20.0), u"50.0", u"0.0"},
        {22.0, At(kSecond, 1.0f, 54.0f, 21.0), u"54.0", u"2.0"},
    };
    for (const Step& step : steps) {
        row->now = step.now;
        row->SetSample(step.sample);
        EXPECT_EQ(TextOf(*row, EntityRateRow::kTotalText), step.total) << step.now;
        EXPECT_EQ(TextOf(*row, EntityRateRow::kRateText), step.rate) << step.now;
        EXPECT_TRUE(row->IsUpdated());
    }
    // The second entity is not known to the client.
    EXPECT_EQ(TextOf(*row, EntityRateRow::kNameText), u"SOMEONE");
    // The baseline holds both values, so switching needs no restart. The first value went from 1
    // at time 20 to 4 at clock 23, which is 3 / 3 = 1.0.
    row->SetUseFirstValue(true);
    row->now = 23.0;
    row->SetSample(At(kSecond, 4.0f, 54.0f, 22.0));
    EXPECT_EQ(TextOf(*row, EntityRateRow::kTotalText), u"4.0");
    EXPECT_EQ(TextOf(*row, EntityRateRow::kRateText), u"1.0");
}

TEST_F(EntityRateRowTest, withoutTheRateTextTheTotalIsNotShownEither)
{
    auto row = Make(false);
    row->now = 5.0;
    row->SetSample(At(kFirst, 1.0f, 9.0f, 1.0));
    // The total text does exist in this layout, as an empty result and not the marker shows. The
    // row just leaves it unfilled.
    EXPECT_EQ(TextOf(*row, EntityRateRow::kTotalText), u"");
}

TEST_F(EntityRateRowTest, theRowFindsItsLinkedPanelAndThePanelItsElement)
{
    auto row = Make(true, 0x7E30);
    ASSERT_NE(row->GetLinkedPanel(), nullptr);
    ASSERT_NE(row->GetLinkedPanel()->GetLinkedElement(), nullptr);
    EXPECT_EQ(row->GetLinkedPanel()->GetLinkedElement()->GetElementID(), 0x7E31u);
    // Without the link property there is no panel to find, and the getter gives null.
    auto unlinked = Make();
    EXPECT_EQ(unlinked->GetLinkedPanel(), nullptr);
}

} // namespace statviews_test
