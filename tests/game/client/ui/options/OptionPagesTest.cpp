/*
 * Builds the option pages on a small element tree and compares the widgets they create with the
 * pages' own row tables. The fixture provides the window, panel and list box, along with fake
 * services and settings. A test first sets the core type, settings or player properties, then
 * builds a page and checks its rows, their enabled state or what a reset writes.
 * ExpectRowsMatchTable does the table comparison, with IsOfKind and DefaultOf hiding the
 * differences between widget kinds. Widget indices count from 0, while test names and failure
 * messages count rows from 1.
 */
#include <gtest/gtest.h>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/pages/gmGraphicsOptionsPage.h"
#include "game/client/ui/options/pages/gmMouseCameraOptionsPage.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageThree.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageTwo.h"
#include "game/client/ui/options/pages/gmSoundOptionsPage.h"
#include "game/client/ui/options/pages/gmTroubleshootingOptionsPage.h"
#include "game/client/ui/options/widgets/gmDirect3D11DropDown.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionSlider.h"
#include "game/client/ui/options/widgets/gmOptionToggleButton.h"
#include "OptionsTestServices.h"

using optionstest::FakeOptionsServices;
using optionstest::OptionsTestSettings;

namespace optionpages_test {

// The fixture gives this id to the panel and the tests pass the same id to the pages, so the two
// must stay equal.
constexpr UIElementID kPanel = 0x100004D1;

class OptionPages : public controltest::ControlTest {
protected:
    // Nests the elements as window, panel, list box. The list box carries the id that
    // gmOptionsPage declares for its list.
    OptionPages()
    {
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, kPanel, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }

    NoticeTestSources sources;
    FakeOptionsServices services;
    OptionsTestSettings settings;
    UIMainFramework owner;
    UIElement* window = nullptr;
};

// The row's default as a float, whatever its kind.
float DefaultOf(gmOptionWidget& widget)
{
    // A check box default becomes 1 or 0, so that one float column in the table can describe check
    // boxes, lists and sliders alike.
    if (auto* box = widget.AsCheckBox()) return box->GetDefault() ? 1.0f : 0.0f;
    if (auto* list = widget.AsDropDown()) return static_cast<float>(list->GetDefault());
    if (auto* slider = dynamic_cast<gmOptionSlider*>(&widget)) return slider->GetDefault();
    // Widgets of other kinds have no default to read. The -1 makes the comparison fail for a row
    // with an option name, unless its table holds -1 too.
    return -1.0f;
}

// Whether the row is of the kind its table names.
bool IsOfKind(gmOptionWidget& widget, OptionRowKind kind)
{
    // The plain check box and drop-down kinds only ask the widget's own As... method, so a
    // specialised widget that answers it passes as well. The specialised kinds need a successful
    // cast to their class. A kind without a case falls through to false.
    switch (kind) {
    case OptionRowKind::CheckBox: return widget.AsCheckBox() != nullptr;
    case OptionRowKind::D3D10CheckBox: return dynamic_cast<gmOptionD3D10CheckBox*>(&widget) != nullptr;
    case OptionRowKind::D3D11CheckBox: return dynamic_cast<gmOptionD3D11CheckBox*>(&widget) != nullptr;
    case OptionRowKind::DropDown: return widget.AsDropDown() != nullptr;
    case OptionRowKind::D3D10DropDown: return dynamic_cast<gmOptionD3D10DropDown*>(&widget) != nullptr;
    case OptionRowKind::D3D11DropDown: return dynamic_cast<gmDirect3D11DropDown*>(&widget) != nullptr;
    case OptionRowKind::TextureDetailDropDown:
        return dynamic_cast<gmOptionTextureDetailDropDown*>(&widget) != nullptr;
    case OptionRowKind::ConnectionSpeedDropDown:
        return dynamic_cast<gmOptionConnectionSpeedDropDown*>(&widget) != nullptr;
    case OptionRowKind::Slider: return dynamic_cast<gmOptionSlider*>(&widget) != nullptr;
    case OptionRowKind::FrameRateSlider: return dynamic_cast<gmOptionFrameRateSlider*>(&widget) != nullptr;
    case OptionRowKind::FlagCheckBox: return dynamic_cast<gmOptionFlagCheckBox*>(&widget) != nullptr;
    case OptionRowKind::QualityPresetDropDown:
        return dynamic_cast<gmOptionQualityPresetDropDown*>(&widget) != nullptr;
    case OptionRowKind::GraphicsCoreDropDown: return dynamic_cast<gmOptionGraphicsCoreDropDown*>(&widget) != nullptr;
    case OptionRowKind::AutoDetectButton: return dynamic_cast<gmOptionAutoDetectButton*>(&widget) != nullptr;
    case OptionRowKind::InfoRow: return dynamic_cast<gmOptionToggleButton*>(&widget) != nullptr;
    case OptionRowKind::NameListDropDown: return widget.AsTextDropDown() != nullptr;
    case OptionRowKind::AntialiasingDropDown:
        return dynamic_cast<gmOptionAntialiasingDropDown*>(&widget) != nullptr;
    }
    return false;
}

// Every row of the page against its table: kind, binding and default.
template <class Page> void ExpectRowsMatchTable(Page& page)
{
    const auto rows = Page::Rows();
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(page.GetWidgets().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        gmOptionWidget& widget = *page.GetWidgets()[i];
        const OptionRowDesc& row = rows[i];
        EXPECT_TRUE(IsOfKind(widget, row.kind)) << "row " << i + 1;
        // Rows with an option name are checked for name and default. The others are checked only
        // for their bound property, so a wrong default there goes unnoticed by this helper.
        if (row.option != nullptr) {
            EXPECT_STREQ(widget.GetOptionName().CStr(), row.option) << "row " << i + 1;
            EXPECT_FLOAT_EQ(DefaultOf(widget), row.defaultValue) << row.option;
        } else {
            EXPECT_EQ(widget.GetBoundProperty(), row.property) << "row " << i + 1;
        }
    }
}

} // namespace optionpages_test

using namespace optionpages_test;

TEST_F(OptionPages, theGraphicsRowsFollowTheirTableAndTheCoreGatesRowsEightSixteenTwentyOneTwentyTwoAndTwentyFour)
{
    struct Case {
        int core;
        bool core11, core10or11;
    };
    // The three core types cover the three outcomes: type 1 enables neither group of rows, type 2
    // only the "10 or 11" group, and type 5 both.
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{5, true, true}}) {
        services.coreType = c.core;
        gmGraphicsOptionsPage page(&owner, window, kPanel, true);
        ExpectRowsMatchTable(page);
        const auto& widgets = page.GetWidgets();
        EXPECT_EQ(widgets[7]->IsShownEnabled(), c.core11) << c.core;
        EXPECT_EQ(widgets[21]->IsShownEnabled(), c.core11) << c.core;
        // These are row numbers counted from 1, hence the subtraction: row 16 is widget 15. The
        // two checks above use indices directly, 7 for row 8 and 21 for row 22.
        for (std::size_t row : {16u, 21u, 24u})
            EXPECT_EQ(widgets[row - 1]->IsShownEnabled(), c.core10or11) << c.core << " row " << row;
        EXPECT_TRUE(widgets[0]->IsShownEnabled());
    }
}

TEST_F(OptionPages, graphicsDependentsFollowTheirParents)
{
    std::uint32_t& filtering = settings.AddEnum("Render.TextureFiltering", 0, {}, {1, 2, 3, 4, 5});
    bool& post = settings.AddBool("Render.VideoPostEffects", true);
    settings.AddEnum("Render.StencilShadows", 0, {}, {1, 2, 3, 4, 5, 6});
    gmGraphicsOptionsPage page(&owner, window, kPanel, true);
    page.LoadAll();
    const auto& widgets = page.GetWidgets();
    // Widget 9 is row 10. Value 4 enables the row after it and value 1 disables it again.
    widgets[9]->SetValue(4);
    EXPECT_EQ(filtering, 4u);
    EXPECT_TRUE(widgets[10]->IsShownEnabled()) << "anisotropic";
    widgets[9]->SetValue(1);
    EXPECT_FALSE(widgets[10]->IsShownEnabled());
    widgets[22]->SetValue(0);
    EXPECT_FALSE(post);
    for (std::size_t row : {14u, 28u, 25u, 26u, 27u})
        EXPECT_FALSE(widgets[row - 1]->IsShownEnabled()) << row;
    ASSERT_EQ(widgets[22]->GetDependents().size(), 5u);
    // The order of the dependents is checked as well as their number: index 13 is row 14, the
    // first in the list above.
    EXPECT_EQ(widgets[22]->GetDependents()[0], widgets[13].get()) << "surface reflections first";
    widgets[18]->SetValue(2);
    EXPECT_TRUE(widgets[19]->IsShownEnabled()) << "environment stencil shadows";
}

TEST_F(OptionPages, restoringTheGraphicsDefaultsWritesTheTableDefaults)
{
    // The four starting values differ from the defaults expected below (4 against 1, 0 against 2,
    // 0.2 against 1.0, 0.9 against 0.3), so a reset that skipped one of them would show.
    std::uint32_t& distance = settings.AddEnum("Render.ObjectDrawDistance", 4, {}, {1, 2, 3, 4, 5});
    std::uint32_t& landscape = settings.AddEnum("Render.LandscapeDrawDistance", 0, {}, {1, 2, 3, 4, 5});
    float& bloom = settings.AddFloat("Render.BloomIntensity", 0.2f, 0.0f, 2.0f);
    float& memory = settings.AddFloat("Render.MemoryUsage", 0.9f);
    gmGraphicsOptionsPage page(&owner, window, kPanel, true);
    page.LoadAll();
    EXPECT_TRUE(page.ResetAllToDefaults());
    EXPECT_EQ(distance, 1u);
    EXPECT_EQ(landscape, 2u);
    EXPECT_FLOAT_EQ(bloom, 1.0f);
    EXPECT_FLOAT_EQ(memory, 0.3f);
}

TEST_F(OptionPages, mouseCameraAndTroubleshootingRowsKeepTheirDefaultsAndStayEnabled)
{
    gmMouseCameraOptionsPage mouse(&owner, window, kPanel, true);
    ExpectRowsMatchTable(mouse);
    // The table check only proves that widget and table agree. This literal also catches a change
    // made to the table itself.
    EXPECT_FLOAT_EQ(DefaultOf(*mouse.GetWidgets()[0]), 0.10225f);
    settings.AddFloat("Net.ConnectionSpeed", 0.0f, 0.0f, 1000.0f);
    gmTroubleshootingOptionsPage trouble(&owner, window, kPanel, true);
    ExpectRowsMatchTable(trouble);
    for (const auto& widget : trouble.GetWidgets())
        EXPECT_TRUE(widget->IsShownEnabled());
    EXPECT_EQ(dynamic_cast<gmOptionSlider&>(*trouble.GetWidgets()[0]).GetStepCount(), 107u);
}

TEST_F(OptionPages, soundPlayerRowsExistOnlyWhenThePageMayShowPlayerOptions)
{
    gmSoundOptionsPage outside(&owner, window, kPanel, false);
    // Without player options the page has 12 rows. Built with them, it has to match the whole
    // table.
    EXPECT_EQ(outside.GetWidgets().size(), 12u);
    gmSoundOptionsPage inside(&owner, window, kPanel, true);
    ExpectRowsMatchTable(inside);
    EXPECT_FLOAT_EQ(DefaultOf(*inside.GetWidgets()[2]), 0.7f) << "music volume";
}

TEST_F(OptionPages, pageThreeShowsItsSixthRowOnlyForThePlayerItConcerns)
{
    gmPlayerOptionsPageThree others(&owner, window, kPanel, true);
    EXPECT_EQ(others.GetWidgets().size(), 17u);
    // The first page was built without this property and has 17 rows. The second is built after
    // the property is set, and only then do the rows match the full table.
    services.player[0x10001089] = FakeOptionsServices::Enum(0xD6);
    gmPlayerOptionsPageThree concerned(&owner, window, kPanel, true);
    ExpectRowsMatchTable(concerned);
}

TEST_F(OptionPages, pageTwoListsItsThreeChoicesAndRefreshesTextsUnlessTheAlignmentIsOne)
{
    services.player[0x1000069B] = FakeOptionsServices::Int(1);
    gmPlayerOptionsPageTwo first(&owner, window, kPanel, true);
    ExpectRowsMatchTable(first);
    gmOptionDropDown* list = first.GetWidgets()[7]->AsDropDown();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItems().size(), 3u);
    EXPECT_EQ(list->GetItems()[2].value, 3);
    EXPECT_EQ(list->GetDefault(), 1);

    services.hasPlayer = false;
    // This page is built while there is no player. The player and a property value other than 1
    // are put in place before the login notice, because that notice is what makes the page refresh
    // its texts.
    gmPlayerOptionsPageTwo waiting(&owner, window, kPanel, true);
    services.hasPlayer = true;
    services.player[0x1000069B] = FakeOptionsServices::Int(2);
    ECM_Session::SendNotice_LoginFinished();
    StringInfo label;
    waiting.GetWidgets()[0]->GetLabel(label);
    // The expected token is the number with the bits of kCheckLabelText flipped by exclusive or,
    // not the plain number.
    EXPECT_EQ(label.GetToken(), 0x1000011Eu ^ gmOptionWidget::kCheckLabelText) << "the check box texts";
}
