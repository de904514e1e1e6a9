/*
 * Drives one VitalBar at a time over real elements: a test sends records through SetValues and
 * reads the fill, width and visibility left on the elements, or the token and variables that
 * FormatText writes. The fixture sets the player's text setting to the value text first, so a test
 * that wants another text changes the setting before the bar is built, or calls ApplyTextSetting
 * or sends a notice afterwards. The kit's Fill and Variable answer -1 when nothing is found, so a
 * missing property or variable cannot pass for a real zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VitalTestKit.h"

namespace {

using namespace vitaltest;

using VitalBarTest = VitalWorld;

TEST_F(VitalBarTest, valuesAreHeldToTheMaximumAndAMaximumOfZeroOrLessShowsAFullBar)
{
    VitalBar bar(1, main, nullptr, text);
    bar.SetValues(MakeVitalRecord(1, 150.0f, 100.0f));
    EXPECT_FLOAT_EQ(Fill(main), 1.0f);
    // The stored value is held too, not just the fill: 150 of 100 becomes 100, and the text below
    // names that 100.
    EXPECT_FLOAT_EQ(bar.Current(), 100.0f);
    StringInfo shown;
    bar.FormatText(shown);
    EXPECT_EQ(shown.GetToken(), VitalBar::kValueToken);
    EXPECT_EQ(Variable(shown, VitalBar::kCurrentVariable), 100.0);

    bar.SetValues(MakeVitalRecord(1, 25.0f, 100.0f));
    EXPECT_FLOAT_EQ(Fill(main), 0.25f);
    for (float maximum : {0.0f, -5.0f}) {
        // Here 25 is held down to a current of 0 while the fill goes to 1, so a full bar does not
        // prove that there are any points.
        bar.SetValues(MakeVitalRecord(1, 25.0f, maximum));
        EXPECT_FLOAT_EQ(Fill(main), 1.0f) << maximum;
        EXPECT_FLOAT_EQ(bar.Current(), 0.0f) << maximum;
    }
}

TEST_F(VitalBarTest, aFillThatIsNotANumberLeavesTheBarAsItWas)
{
    VitalBar bar(1, main, nullptr, nullptr);
    bar.SetValues(MakeVitalRecord(1, 30.0f, 60.0f));
    const float infinity = std::numeric_limits<float>::infinity();
    // Infinity divided by infinity is not a number, so the 0.5 from 30 of 60 has to survive this
    // record.
    bar.SetValues(MakeVitalRecord(1, infinity, infinity));
    EXPECT_FLOAT_EQ(Fill(main), 0.5f);
    EXPECT_EQ(main->GetWidth(), 101);
}

TEST_F(VitalBarTest, theTemporaryBarTakesItsShareOfTheSpanAfterTheMainBarOrFirstInDirectionThree)
{
    VitalBar bar(1, main, temporary, nullptr);
    // Without a temporary maximum the main bar keeps the whole span and the temporary bar is
    // hidden with fill 0.
    bar.SetValues(MakeVitalRecord(1, 50.0f, 100.0f));
    EXPECT_EQ(main->GetWidth(), 101);
    EXPECT_FALSE(temporary->IsVisible());
    EXPECT_FLOAT_EQ(Fill(temporary), 0.0f);

    // 101 * 25 / 125 = 20 for the temporary bar, one unit after the main bar's 81.
    bar.SetValues(MakeVitalRecord(1, 50.0f, 100.0f, 0.0f, 10.0f, 25.0f));
    EXPECT_TRUE(temporary->IsVisible());
    // The fill is the amount over its own maximum, 10 / 25; the shared span affects only the
    // widths.
    EXPECT_FLOAT_EQ(Fill(temporary), 0.4f);
    EXPECT_EQ(main->GetLayoutRect().left, 0);
    EXPECT_EQ(main->GetWidth(), 81);
    // The main bar covers units 0 to 80 and unit 81 is the gap. With the order turned round below,
    // the temporary bar covers 0 to 19 and the main bar starts at 21.
    EXPECT_EQ(temporary->GetLayoutRect().left, 82);
    EXPECT_EQ(temporary->GetWidth(), 20);
    std::int32_t offset = 0;
    EXPECT_TRUE(main->GetIntProperty(VitalBar::kSpanOffsetProperty, offset));
    EXPECT_EQ(offset, -10);

    // The direction is a property of the main bar's element. The same record is sent again so that
    // the bar lays itself out under it.
    main->SetEnumProperty(VitalBar::kDirectionProperty, VitalBar::kTemporaryFirst);
    bar.SetValues(MakeVitalRecord(1, 50.0f, 100.0f, 0.0f, 10.0f, 25.0f));
    EXPECT_EQ(temporary->GetLayoutRect().left, 0);
    EXPECT_EQ(main->GetLayoutRect().left, 21);

    // A temporary amount near zero hides the bar again.
    bar.SetValues(MakeVitalRecord(1, 50.0f, 100.0f, 0.0f, 0.0001f, 25.0f));
    EXPECT_FALSE(temporary->IsVisible());
}

TEST_F(VitalBarTest, percentTextsRaiseASmallPercentToOneAndShowZeroForAnEmptyMaximum)
{
    SetSetting(VitalBar::kPercentText);
    VitalBar bar(1, main, nullptr, text);
    struct Case {
        float current, maximum;
        double percent;
    };
    // 0.4 percent is raised to 1 so that a living target never reads 0, a true 0 stays 0, and 99.6
    // is not rounded up to 100. 5 of 0 gives 0 percent, although the bar itself shows full.
    for (const Case& c : {Case{0.4f, 100.0f, 1.0}, Case{0.0f, 100.0f, 0.0}, Case{99.6f, 100.0f, 99.6},
                          Case{5.0f, 0.0f, 0.0}}) {
        bar.SetValues(MakeVitalRecord(1, c.current, c.maximum));
        StringInfo shown;
        bar.FormatText(shown);
        EXPECT_EQ(shown.GetToken(), VitalBar::PercentToken()) << c.current << "/" << c.maximum;
        EXPECT_NEAR(Variable(shown, VitalBar::PercentVariable()), c.percent, 1e-4) << c.current << "/" << c.maximum;
    }
    bar.SetValues(MakeVitalRecord(1, 10.0f, 50.0f, 0.0f, 5.0f, 10.0f));
    StringInfo withTemporary;
    bar.FormatText(withTemporary);
    EXPECT_EQ(withTemporary.GetToken(), VitalBar::kPercentWithTemporaryToken);
    // 5 of the ordinary maximum 50 is 10 percent; measured against its own maximum of 10 it would
    // be 50. The bar has no temporary element here, yet the text still names the amount.
    EXPECT_NEAR(Variable(withTemporary, VitalBar::kTemporaryVariable), 10.0, 1e-4);
}

TEST_F(VitalBarTest, valueTextsNameTheTemporaryAmountAndANegativeMaximumGivesTheDefaultText)
{
    VitalBar bar(1, main, temporary, text);
    bar.SetValues(MakeVitalRecord(1, 10.0f, 50.0f, 0.0f, 5.0f, 10.0f));
    StringInfo shown;
    bar.FormatText(shown);
    EXPECT_EQ(shown.GetToken(), VitalBar::kValueWithTemporaryToken);
    EXPECT_EQ(Variable(shown, VitalBar::kTemporaryVariable), 5.0);
    EXPECT_EQ(Variable(shown, VitalBar::kTemporaryMaximumVariable), 10.0);
    EXPECT_EQ(Variable(shown, VitalBar::kMaximumVariable), 50.0);

    // Unlike a maximum of 0, which the percent text still shows as 0 percent, a negative one drops
    // the values from the text altogether.
    bar.SetValues(MakeVitalRecord(1, 10.0f, -1.0f));
    StringInfo fallback;
    bar.FormatText(fallback);
    EXPECT_EQ(fallback.GetToken(), VitalBar::kDefaultToken);
}

TEST_F(VitalBarTest, theSettingShowsOrHidesTheTextAndASuppressedBarNeverWritesIt)
{
    // Setting 1 at construction: the text is on.
    VitalBar bar(1, main, nullptr, text);
    EXPECT_TRUE(bar.IsTextShown());
    EXPECT_TRUE(text->IsVisible());

    SetSetting(VitalBar::kNoText);
    bar.ApplyTextSetting();
    EXPECT_FALSE(bar.IsTextShown());
    EXPECT_FALSE(text->IsVisible());

    // Another value leaves the element shown with an empty text.
    SetSetting(0);
    bar.ApplyTextSetting();
    EXPECT_TRUE(text->IsVisible());
    bar.SetValues(MakeVitalRecord(1, 10.0f, 20.0f));
    EXPECT_EQ(text->GetText().Length(), 0u);

    // With setting 0 the bar writes an empty text, so this marker survives only if the bar writes
    // nothing at all.
    text->SetLiteralText(RefWString(u"kept"));
    bar.SetTextSuppressed(true);
    EXPECT_FALSE(text->IsVisible());
    // Two toggles return the switch to where it was; suppression has to hold through both of them
    // and through the new values.
    bar.ToggleText();
    bar.ToggleText();
    bar.SetValues(MakeVitalRecord(1, 12.0f, 20.0f));
    EXPECT_FALSE(text->IsVisible());
    EXPECT_EQ(std::u16string(text->GetText().CStr()), u"kept");
}

TEST_F(VitalBarTest, resetEmptiesTheBarAndHidesTheTextAndOwnershipCoversItsThreeElements)
{
    VitalBar bar(2, main, temporary, text);
    bar.SetValues(MakeVitalRecord(2, 10.0f, 20.0f));
    bar.Reset();
    // A reset bar reads as full, like one with a maximum of 0, and not as the 0.5 that 10 of 20
    // gave.
    EXPECT_FLOAT_EQ(Fill(main), 1.0f);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_TRUE(bar.IsKind(2));
    EXPECT_FALSE(bar.IsKind(1));
    for (UIElement* element : {main, temporary, static_cast<UIElement*>(text)}) EXPECT_TRUE(bar.OwnsElement(element));
    EXPECT_FALSE(bar.OwnsElement(container));
    EXPECT_FALSE(bar.OwnsElement(nullptr));
}

TEST_F(VitalBarTest, aBarMadeBeforeThePlayerExistsReadsTheSettingAtTheSessionStart)
{
    // The setting is a property of the player, so without one the bar starts with its text off.
    entities.SetLocalPlayer(nullptr);
    VitalBar bar(1, main, nullptr, text);
    EXPECT_FALSE(bar.IsTextShown());
    entities.SetLocalPlayer(player);
    bar.RecvNotice_LoginFinished();
    EXPECT_TRUE(bar.IsTextShown());
    SetSetting(VitalBar::kNoText);
    // This notice makes the bar read the setting again as well, and it may carry a null argument.
    bar.RecvNotice_100000B8(nullptr);
    EXPECT_FALSE(bar.IsTextShown());
}

} // namespace
