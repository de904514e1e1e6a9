/*
 * Tests the check box, drop-down and slider widgets one at a time: binding, loading, committing,
 * reverting and display. Settings added by a test return a reference to the stored value, so the
 * test can see what a widget writes and can also change the value behind its back. A widget is
 * bound first and then loaded or sent a change notice; until then it refuses to write. Player
 * properties go through the fake services, which also record requests and dialogs. Small
 * subclasses open up the path a user's change takes, and one fixture adds a real stepped bar.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionSlider.h"
#include "OptionsTestServices.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

using optionstest::FakeOptionsServices;
using optionstest::OptionsTestSettings;

namespace optionwidgets_test {

// Widgets are locals of the test body, so they are destroyed before these members and can still
// reach the services and the host while they are torn down.
class OptionWidgets : public ::testing::Test {
protected:
    NoticeTestSources sources;
    FakeOptionsServices services;
    OptionsTestSettings settings;
    UIMainFramework host;
};

// Makes a text from literal characters instead of a string token, for tests that compare or sort
// by the text itself.
StringInfo OptionLiteral(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

std::vector<std::int32_t> ValuesOf(const gmOptionDropDown& list)
{
    std::vector<std::int32_t> values;
    for (const gmOptionDropDown::Item& item : list.GetItems())
        values.push_back(item.value);
    return values;
}

// A row whose slider is a real stepped bar, as the row layout gives it.
class BarSlider : public gmOptionSlider {
public:
    // Takes the place of the row layout: it sets the root and the bar directly and registers the
    // row as an observer of the root, which is the bar's parent.
    BarSlider(UIMessageHandlerBase* host, UIElement* root, UIElement* bar) : gmOptionSlider(host)
    {
        m_root = root;
        m_root->AddObserver(this);
        m_slider = bar;
    }
};

class SteppedSliderRow : public controltest::ControlTest {
protected:
    SteppedSliderRow()
    {
        // The bar's place, steps, snapping, tick, tick rule and disabling.
        const std::pair<PropertyID, PropertyType> bar[] = {
            {gmOptionSlider::kFraction, PropertyType::Float}, {gmOptionSlider::kTicks, PropertyType::Int},
            {gmOptionSlider::kSnaps, PropertyType::Bool},     {gmOptionSlider::kTickPosition, PropertyType::Int},
            {gmOptionSlider::kTickRule, PropertyType::Bool},  {gmOptionSlider::kSliderDisabled, PropertyType::Bool},
        };
        // The master property table is shared and may already hold these definitions from an
        // earlier test, so only the missing ones are added.
        for (const auto& [id, type] : bar)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    NoticeTestSources sources;
    FakeOptionsServices services;
    OptionsTestSettings settings;
    UIMainFramework host;
};

} // namespace optionwidgets_test

using namespace optionwidgets_test;

// A setting between two of the bar's steps is shown at the nearest step and kept as it is: the
// bar's own placing is no choice of the user's. The gamma of 1 lies between steps 128 and 129 of
// 1001 over 0.5 to 4.4; stored as 0.9992 it would change every picture the display shows.
TEST_F(SteppedSliderRow, aValueBetweenStepsIsShownAtTheNearestStepAndKeptUntilTheUserMovesTheBar)
{
    float& stored = settings.AddFloat("Render.Gamma", 1.0f, 0.5f, 4.4f);
    UIElement* root = Plain(300, 20, gmOptionSlider::kRootId);
    auto* bar = Make<UIElement_ScrollBar>(200, 10, gmOptionSlider::kSliderId, root);
    ASSERT_NE(bar, nullptr);
    BarSlider slider(&host, root, bar);
    ASSERT_TRUE(slider.BindToPreference("Render.Gamma"));
    // 1001 steps make 1000 intervals of 0.0039. The value 1.0 lies 0.5 above the minimum, and 0.5
    // / 3.9 * 1000 is 128.2, so step 128 is the nearest.
    slider.SetStepCount(1001);
    ASSERT_TRUE(slider.LoadFromOption());
    // Compared exactly and not with a tolerance, because writing back the value of step 128 would
    // change the setting by only about 0.0008.
    EXPECT_EQ(stored, 1.0f);
    EXPECT_FALSE(slider.IsModified());
    std::int32_t step = -1;
    EXPECT_TRUE(bar->GetIntProperty(gmOptionSlider::kTickPosition, step));
    EXPECT_EQ(step, 128);
    EXPECT_NEAR(bar->GetValue(), 0.128f, 1e-6f);

    // Moved by the user, the setting is the step's value.
    bar->SelectStep(129, true);
    // Step 129 stands for 0.5 + 129 * 0.0039, which is about 1.0031.
    EXPECT_NEAR(stored, 0.5f + 3.9f * 0.129f, 1e-4f);
}

TEST_F(OptionWidgets, aLoadedCheckBoxWritesTheFirstClickAndAnUnloadedOneSnapsBack)
{
    bool& stored = settings.AddBool("Render.BlobShadows", true);
    gmOptionCheckBox box(&host);
    ASSERT_TRUE(box.BindToPreference("Render.BlobShadows"));

    // Before any load or change notice the control's change is refused and taken back.
    EXPECT_FALSE(box.Commit(true));
    box.SetValue(0);
    EXPECT_TRUE(stored);

    ASSERT_TRUE(box.LoadFromOption());
    EXPECT_TRUE(box.IsInitialised());
    EXPECT_TRUE(box.GetCurrent());
    // The same call that had no effect before the load now reaches the setting.
    box.SetValue(0);
    EXPECT_FALSE(stored) << "a load marks the widget initialised";
    EXPECT_TRUE(box.IsModified());
    // Revert writes the setting as well as the widget: the stored value returns to the true that
    // was loaded.
    EXPECT_TRUE(box.Revert());
    EXPECT_TRUE(stored);
    EXPECT_FALSE(box.IsModified());
}

TEST_F(OptionWidgets, theFirstChangeNoticeInitialisesEvenWhenTheValueIsUnchanged)
{
    settings.AddBool("Render.GlowMapping", false);
    gmOptionCheckBox box(&host);
    box.BindToPreference("Render.GlowMapping");
    EXPECT_FALSE(box.IsInitialised());
    // The notice carries no value. As the setting is false like the unloaded box, only the
    // initialised flag can show that the notice was taken in.
    ECM_Game15::SendNotice_100001DF();
    EXPECT_TRUE(box.IsInitialised());
    EXPECT_FALSE(box.GetCurrent());
}

TEST_F(OptionWidgets, aBroadcastingWidgetUpdatesAnotherBoundToTheSameOption)
{
    bool& stored = settings.AddBool("Render.MeshCombining", true);
    gmOptionCheckBox first(&host), second(&host);
    first.BindToPreference("Render.MeshCombining");
    second.BindToPreference("Render.MeshCombining");
    first.SetBroadcastChange(true);
    first.LoadFromOption();
    // The second box is loaded while the setting is still true, so the false it reports at the end
    // can only come from the first box's broadcast.
    second.LoadFromOption();
    first.SetValue(0);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(second.GetCurrent());
}

TEST_F(OptionWidgets, aChangeNoticeMatchesTheOptionNameInAnyLetterCase)
{
    bool& stored = settings.AddBool("Render.SpecularLighting", false);
    gmOptionCheckBox box(&host);
    box.BindToPreference("Render.SpecularLighting");
    box.LoadFromOption();
    // Changing the setting directly tells the widget nothing. It keeps false until a notice that
    // names its option makes it read again.
    stored = true;
    const char16_t other[] = u"render.otheroption";
    ECM_Game15::SendNotice_10000218(0, const_cast<char16_t*>(other), 0, false);
    EXPECT_FALSE(box.GetCurrent());
    const char16_t name[] = u"RENDER.specularlighting";
    ECM_Game15::SendNotice_10000218(0, const_cast<char16_t*>(name), 0, false);
    EXPECT_TRUE(box.GetCurrent());
}

TEST_F(OptionWidgets, bindingsRefuseEachOther)
{
    settings.AddBool("Render.BlobShadows", true);
    // Two boxes are needed because the first successful binding stays: a box bound by name refuses
    // a property, and the other way round.
    gmOptionCheckBox byName(&host), byProperty(&host);
    ASSERT_TRUE(byName.BindToPreference("Render.BlobShadows"));
    EXPECT_FALSE(byName.BindToPlayerProperty(0x10000BEE));
    ASSERT_TRUE(byProperty.BindToPlayerProperty(0x10000BEE));
    EXPECT_FALSE(byProperty.BindToPreference("Render.BlobShadows"));
}

TEST_F(OptionWidgets, aPlayerCheckBoxTakesItsTextsAndDefaultAndRequestsEachChange)
{
    // Default and current value differ on purpose, so that reading the default from the player's
    // own value would fail the check.
    services.defaults[0x10000792] = FakeOptionsServices::Bool(true);
    services.player[0x10000792] = FakeOptionsServices::Bool(false);
    gmOptionCheckBox box(&host);
    box.BindToPlayerProperty(0x10000792);
    EXPECT_TRUE(box.GetDefault());
    EXPECT_EQ(box.GetTooltip().GetToken(), 0x10000792u);
    box.LoadFromOption();
    box.SetValue(1);
    // One change gives one request; the load before it gives none.
    EXPECT_EQ(services.requests, (std::vector<PropertyID>{0x10000792}));

    // A property of another type reads as unchecked and gives the default "off".
    services.player[0x10000793] = FakeOptionsServices::Float(1.0f);
    services.defaults[0x10000793] = FakeOptionsServices::Float(1.0f);
    gmOptionCheckBox other(&host);
    other.BindToPlayerProperty(0x10000793);
    // The float 1.0 is not converted to true, neither as the default nor as the current value.
    EXPECT_FALSE(other.GetDefault());
    EXPECT_FALSE(other.ReadOption());

    // Without a player nothing is written and the control goes back to the committed value.
    services.hasPlayer = false;
    box.SetValue(0);
    EXPECT_FALSE(box.Commit(true));
}

TEST_F(OptionWidgets, aFlagCheckBoxComparesAllMaskBitsAndKeepsTheOtherBits)
{
    services.player[0x100] = FakeOptionsServices::Int(0x5, PropertyType::Bitfield32);
    gmOptionFlagCheckBox box(&host);
    box.BindToPlayerProperty(0x100);
    // The box counts as checked when the value has all bits of the mask set. The value 5 has bits
    // 1 and 4, so mask 3 finds only bit 1 and reads unchecked, while mask 4 reads checked.
    box.SetMask(0);
    EXPECT_TRUE(box.ReadOption()) << "mask 0 is always checked";
    box.SetMask(0x3);
    EXPECT_FALSE(box.ReadOption());
    box.SetMask(0x4);
    EXPECT_TRUE(box.ReadOption());
    box.LoadFromOption();
    box.SetDefault(true);
    box.ResetToDefault();
    EXPECT_EQ(services.player[0x100].intValue, 0x5) << "the same bits are written again";
    box.SetValue(0);
    // Unchecking clears only the masked bit: 5 without 4 leaves 1.
    EXPECT_EQ(services.player[0x100].intValue, 0x1);
}

TEST_F(OptionWidgets, rulesEnableTheDependentsAfterEveryCommitIncludingResets)
{
    bool& parentValue = settings.AddBool("Render.VideoPostEffects", true);
    settings.AddBool("Render.GlowMapping", true);
    gmOptionCheckBox parent(&host);
    parent.BindToPreference("Render.VideoPostEffects");
    parent.SetDefault(true);
    // Records the calls instead of passing them on, so the test sees both their order and their
    // number.
    struct Recorder : gmOptionCheckBox {
        using gmOptionCheckBox::gmOptionCheckBox;
        void SetEnabled(bool on) override { calls.push_back(on); }
        std::vector<bool> calls;
    } dependent(&host);
    parent.AddDependent(&dependent);
    parent.AddRule(&RuleSourceChecked);
    parent.LoadFromOption();
    parent.SetValue(0);
    parent.ResetToDefault();
    EXPECT_TRUE(parentValue);
    // The load causes no call. Unchecking the parent gives the false, and the reset to its default
    // of true gives the true.
    EXPECT_EQ(dependent.calls, (std::vector<bool>{false, true}));
}

TEST_F(OptionWidgets, aConfirmedChangeAsksOnceAndARefusalRevertsIt)
{
    bool& stored = settings.AddBool("Display.SyncToRefresh", false);
    gmOptionCheckBox box(&host);
    box.BindToPreference("Display.SyncToRefresh");
    box.SetConfirmAfterChange(true);
    box.LoadFromOption();
    box.SetValue(1); // not by the user: no question
    EXPECT_TRUE(services.dialogs.empty());
    // Puts the setting back to false, so that the second box starts from the value its refusal has
    // to restore.
    box.Revert();
    ASSERT_FALSE(stored);

    // CommitFromControl is the path of a change made by the user, and it is the one that opens the
    // question. The subclass makes it callable from the test.
    struct UserChange : gmOptionCheckBox {
        using gmOptionCheckBox::gmOptionCheckBox;
        void Click(bool value) { CommitFromControl(value); }
    };
    UserChange user(&host);
    user.BindToPreference("Display.SyncToRefresh");
    user.SetConfirmAfterChange(true);
    user.LoadFromOption();
    user.Click(true);
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].kind, 2u);
    EXPECT_FLOAT_EQ(services.dialogs[0].timeout, 15.0f);
    // The change takes effect at once, while the question is still open; the answer only decides
    // whether it stays.
    EXPECT_TRUE(stored);
    ECM_Client::SendNotice_00000015(user.GetPendingDialog() + 7, uitest::ClosedDialog(0).Properties()); // another dialog's answer
    EXPECT_TRUE(stored);
    // The answer is matched by the request number. The one sent before, 7 too high, was ignored,
    // while this one reverts the setting and clears the pending dialog.
    ECM_Client::SendNotice_00000015(user.GetPendingDialog(), uitest::ClosedDialog(0).Properties());
    EXPECT_FALSE(stored);
    EXPECT_EQ(user.GetPendingDialog(), 0u);
}

// The program's dialogs answer a closed question at once, as a refusal: a row torn down while its
// question is open must neither hear that answer (its own part is gone) nor undo the setting.
TEST_F(OptionWidgets, aRowTornDownWithItsQuestionOpenClosesItWithoutHearingTheAnswer)
{
    // Sends the refusal from inside CloseDialog, so it arrives while the row that closes the
    // dialog is still being destroyed.
    struct AnsweringServices : FakeOptionsServices {
        void CloseDialog(std::uint32_t request) override
        {
            FakeOptionsServices::CloseDialog(request);
            ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
        }
    };
    struct UserChange : gmOptionCheckBox {
        using gmOptionCheckBox::gmOptionCheckBox;
        void Click(bool value) { CommitFromControl(value); }
    };
    bool& stored = settings.AddBool("Display.SyncToRefresh", false);
    // Kept outside the inner blocks because the row is already gone when its request number is
    // compared with the closed dialogs.
    std::uint32_t question = 0;
    {
        // Lives in the block around the row, so it is still there when the row's destruction calls
        // CloseDialog.
        AnsweringServices answering;
        {
            UserChange row(&host);
            row.BindToPreference("Display.SyncToRefresh");
            row.SetConfirmAfterChange(true);
            row.LoadFromOption();
            row.Click(true);
            question = row.GetPendingDialog();
            ASSERT_NE(question, 0u);
            ASSERT_TRUE(stored);
        }
        EXPECT_EQ(answering.closed, (std::vector<std::uint32_t>{question}));
    }
    // Makes the fixture's services the current ones again, now that the answering ones have been
    // destroyed.
    OptionsServices::Set(&services);
    EXPECT_TRUE(stored) << "the teardown undid the kept setting";
}

TEST_F(OptionWidgets, tokensWithoutTextOrNameAreDroppedWithTheirValues)
{
    gmOptionDropDown list(&host);
    // The third token is 0 and has no name: its value goes with it.
    list.AddItemsFromTokens({"Low", "Medium"}, {0x11, 0, 0, 0x14}, {10, 20, 30, 40}, 9);
    // The second token is 0 but has the name Medium, so 20 stays with a literal text. The fourth
    // has no name but a token, so 40 stays too. Only 30 has neither.
    EXPECT_EQ(ValuesOf(list), (std::vector<std::int32_t>{10, 20, 40}));
    EXPECT_EQ(list.GetItems()[1].text.GetText(false), RefWString(u"Medium"));
    EXPECT_EQ(list.GetItems()[2].text.GetToken(), 0x14u);
}

TEST_F(OptionWidgets, sortedInsertionKeepsCaseInsensitiveOrderAndRefusesAnEqualText)
{
    gmOptionDropDown list(&host);
    list.AddItemsWide({u"Alpha", u"delta"}, {1, 4});
    EXPECT_TRUE(list.InsertItemSorted(OptionLiteral(u"Charlie"), 3));
    EXPECT_FALSE(list.InsertItemSorted(OptionLiteral(u"DELTA"), 9));
    EXPECT_TRUE(list.InsertItemSorted(OptionLiteral(u"echo"), 5));
    // Charlie goes between Alpha and delta, DELTA is refused as equal to delta, and echo goes
    // behind the last item, which gives the values 1, 3, 4, 5.
    EXPECT_EQ(ValuesOf(list), (std::vector<std::int32_t>{1, 3, 4, 5}));

    // Items out of order: the walk stops at the first item not below the new text.
    gmOptionDropDown unordered(&host);
    unordered.AddItemsWide({u"delta", u"Alpha"}, {4, 1});
    EXPECT_TRUE(unordered.InsertItemSorted(OptionLiteral(u"Charlie"), 3));
    // Charlie sorts before delta, so the walk stops at the first item and inserts there, without
    // looking at Alpha behind it.
    EXPECT_EQ(ValuesOf(unordered), (std::vector<std::int32_t>{3, 4, 1}));
    EXPECT_TRUE(unordered.InsertItemSorted(OptionLiteral(u"ALPHA"), 9)) << "an equal text past the stop is not seen";
}

TEST_F(OptionWidgets, aValueNoItemCarriesShowsItemZeroOrTheCustomLabel)
{
    std::uint32_t& stored = settings.AddEnum("Render.BlurFilterQuality", 7, {"Low", "Medium", "High"}, {1, 2, 3});
    gmOptionDropDown list(&host);
    list.BindToPreference("Render.BlurFilterQuality");
    // Binding alone fills the list: three names give the values 0, 1 and 2, so the stored 7
    // matches none of them.
    ASSERT_EQ(ValuesOf(list), (std::vector<std::int32_t>{0, 1, 2}));
    list.LoadFromOption();
    list.UpdateDisplay();
    // The shown index is only a stand-by for the display. The stored value is neither replaced nor
    // given a text until a real choice is made.
    EXPECT_EQ(list.GetShownIndex(), 0);
    EXPECT_EQ(list.GetCurrent(), 7) << "current keeps the stored value";
    StringInfo text;
    EXPECT_FALSE(list.GetValueText(text));
    list.AllowCustomLabel();
    list.UpdateDisplay();
    EXPECT_TRUE(list.IsShowingCustomLabel());
    list.SetValue(2);
    EXPECT_EQ(stored, 2u);
    EXPECT_EQ(list.GetShownIndex(), 2);
    EXPECT_TRUE(list.GetValueText(text));
}

// The window loads every row when it opens: a drop-down then shows the value it loaded, not the
// one it showed before (nor, when it never showed one, nothing).
TEST_F(OptionWidgets, aLoadShowsTheLoadedValue)
{
    std::uint32_t& stored = settings.AddEnum("Render.BlurFilterQuality", 1, {"Low", "Medium", "High"}, {1, 2, 3});
    gmOptionDropDown list(&host);
    list.BindToPreference("Render.BlurFilterQuality");
    ASSERT_EQ(ValuesOf(list), (std::vector<std::int32_t>{0, 1, 2}));
    // An index of -1 means that nothing has been shown yet; binding fills the items but does not
    // pick one.
    EXPECT_EQ(list.GetShownIndex(), -1);
    ASSERT_TRUE(list.LoadFromOption());
    EXPECT_EQ(list.GetShownIndex(), 1);
    stored = 2;
    ASSERT_TRUE(list.LoadFromOption());
    EXPECT_EQ(list.GetShownIndex(), 2);
    EXPECT_FALSE(list.IsModified()) << "showing the loaded value commits nothing";
}

TEST_F(OptionWidgets, connectionSpeedsListTheFixedRatesAndReadTheStoredKilobits)
{
    struct Case {
        float stored;
        std::int32_t bits;
    };
    // 28.79999 times 1000 falls just short of 28800, so cutting off the fraction would give 28799
    // and match no entry. Not a number, and a rate too large for 32 bits, both give 0.
    const Case cases[] = {{28.79999f, 28800}, {128.0f, 128000}, {0.0f, 0}, {NAN, 0}, {1e30f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionSpeedFromKilobits(c.stored), c.bits) << c.stored;

    float& stored = settings.AddFloat("Net.ConnectionSpeed", 28.79999f, 0.0f, 1000.0f);
    gmOptionConnectionSpeedDropDown list(&host);
    ASSERT_EQ(list.GetItems().size(), 11u);
    EXPECT_EQ(list.GetItems()[1].text.GetText(false), RefWString(u"28.8"));
    EXPECT_EQ(list.GetItems()[10].text.GetText(false), RefWString(u"128.0"));
    // Neither a bind nor a load is called here, so the list finds its setting when it is
    // constructed. The setting therefore has to be added first.
    EXPECT_EQ(list.GetCurrent(), 28800);
    list.SetValue(64000);
    // Items carry bits per second and the setting holds kilobits, so 64000 is stored as 64.
    EXPECT_FLOAT_EQ(stored, 64.0f);
    EXPECT_TRUE(services.dialogs.empty()) << "only a change by the player tells the player";
}

TEST_F(OptionWidgets, sliderTicksFollowTheFraction)
{
    struct Case {
        float fraction;
        std::int32_t ticks;
        bool rule;
        std::int32_t position;
    };
    // Positions count from 0, so eleven ticks end at 10 and a full fraction must not give 11. With
    // one tick or none the position is 0.
    const Case cases[] = {{0.5f, 11, false, 5}, {1.0f, 11, false, 10}, {0.5f, 1, false, 0},
                          {0.5f, 0, false, 0},  {0.5f, 10, true, 5},   {0.99f, 10, true, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(SliderTickPosition(c.fraction, c.ticks, c.rule), c.position) << c.fraction << " " << c.ticks;
}

TEST_F(OptionWidgets, aStoredValueOutsideTheRangeOrNotANumberShowsClamped)
{
    float& stored = settings.AddFloat("Render.BloomIntensity", 3.0f, 0.0f, 2.0f);
    gmOptionSlider slider(&host);
    ASSERT_TRUE(slider.BindToPreference("Render.BloomIntensity"));
    // The range comes from the setting through the binding; the test never sets it on the slider.
    EXPECT_FLOAT_EQ(slider.GetMaximum(), 2.0f);
    slider.LoadFromOption();
    slider.UpdateDisplay();
    EXPECT_FLOAT_EQ(slider.GetCurrent(), 2.0f);
    EXPECT_FLOAT_EQ(slider.GetShownFraction(), 1.0f);
    // Comparisons with not-a-number are false, so a plain test against minimum and maximum would
    // let it through to the display.
    stored = NAN;
    slider.RefreshFromSetting();
    EXPECT_FLOAT_EQ(slider.GetCurrent(), 0.0f) << "not a number shows the minimum";

    gmOptionSlider empty(&host);
    // With equal ends the width is 0, and working out a fraction would divide by it.
    empty.SetRange(1.0f, 1.0f);
    empty.LoadFromOption();
    empty.UpdateDisplay();
    EXPECT_FLOAT_EQ(empty.GetShownFraction(), 0.0f) << "an empty range keeps the position";
}

TEST_F(OptionWidgets, anIntegerSliderOnAPlayerPropertyWritesWholeNumbers)
{
    services.player[0x100010AC] = FakeOptionsServices::Int(40);
    services.defaults[0x100010AC] = FakeOptionsServices::Int(50);
    gmOptionSlider slider(&host);
    slider.SetIntegerMode(true);
    slider.BindToPlayerProperty(0x100010AC);
    slider.SetRange(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(slider.GetDefault(), 50.0f);
    slider.LoadFromOption();
    slider.SetValue(73);
    EXPECT_EQ(services.player[0x100010AC].type, PropertyType::Int);
    EXPECT_EQ(services.player[0x100010AC].intValue, 73);
    StringInfo text;
    slider.GetValueText(text);
    // Integer mode affects what is written, not the text, which still has six decimals.
    EXPECT_EQ(text.GetText(false), RefWString(u"73.000000"));

    // A stored value no integer holds is written through the checked conversion.
    services.player[0x100010AC] = FakeOptionsServices::Float(0.0f);
    // The range is widened first because 1e20 is far outside 0 to 100. It is also far beyond the
    // largest 32-bit integer, where a plain C++ cast is undefined, so the result is compared with
    // TruncateToInt32.
    slider.SetRange(0.0f, 1e20f);
    slider.SetCurrent(1e20f);
    EXPECT_TRUE(slider.Commit(false));
    EXPECT_EQ(services.player[0x100010AC].intValue, TruncateToInt32(1e20));
}

TEST_F(OptionWidgets, theFrameRateSliderNamesItsMaximum)
{
    float& stored = settings.AddFloat("Troubleshooting.MaximumFrameRate", 200.0f, 20.0f, 200.0f);
    gmOptionFrameRateSlider slider(&host);
    slider.BindToPreference("Troubleshooting.MaximumFrameRate");
    slider.LoadFromOption();
    slider.UpdateDisplay();
    // At the top of its range the slider shows a fixed text instead of the number 200.
    EXPECT_EQ(slider.GetShownValueText().GetToken(), gmOptionFrameRateSlider::kNoLimitToken);
    stored = 60.0f;
    // Refreshing also updates the shown text, so no separate UpdateDisplay call is needed before
    // the check.
    slider.RefreshFromSetting();
    EXPECT_NE(slider.GetShownValueText().GetToken(), gmOptionFrameRateSlider::kNoLimitToken);
}
