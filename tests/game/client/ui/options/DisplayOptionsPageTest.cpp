// The display tab against a list written out by hand from its description: the order of the
// headers and rows in the list box, each row's kind, binding, default and texts, and the screen
// mode's hold on the two resolution rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/options/pages/DisplayOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionSlider.h"
#include "game/client/ui/options/widgets/gmOptionToggleButton.h"
#include "OptionsTestServices.h"
#include "core/console/Console.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace displayoptions_test {

constexpr UIElementID kPanel = 0x100004CF;

// Gives each test a window with the panel and an empty list box under the ids the page looks for.
class DisplayPage : public controltest::ControlTest {
protected:
    DisplayPage()
    {
        window = Plain(600, 600, 0x100004CB);
        panel = Plain(300, 300, kPanel, window);
        list = Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }

    NoticeTestSources sources;
    optionstest::FakeOptionsServices services;
    optionstest::OptionsTestSettings settings;
    UIMainFramework owner;
    UIElement* window = nullptr;
    UIElement* panel = nullptr;
    UIElement_ListBox* list = nullptr;
};

// Box and List stand for any check box or drop-down, while Quality, Core and Antialiasing name one
// particular widget class.
enum class Kind { Header, Button, Quality, Core, Box, List, Antialiasing, Slider };

// One entry of the hand-written list. A null name means that the row's setting name is not
// compared.
struct Expected {
    Kind kind;
    const char* name; // the header's token name or the row's setting
    // One float serves the defaults of all kinds: 0 or 1 for a check box, the integer value for a
    // drop-down. The largest, 1024 * 65536 + 768 = 67109632, is a multiple of 8, the step between
    // floats from 2^26 on, so it converts without loss.
    float defaultValue;
    std::uint32_t label; // the row's own label token, 0 for the setting's
};

// Sixteen entries: three headers and thirteen rows, in this order.
const std::vector<Expected> kExpected = {
    {Kind::Header, "ID_Render_Quality_Header", 0, 0},
    {Kind::Button, nullptr, 0, 0x3DA3E8C},
    {Kind::Quality, nullptr, 3, 0x75282CC},
    {Kind::Core, "Render.GraphicsCore", 0, 0},
    {Kind::Box, "Graphics.PVMPPerformanceOverride", 1, 0},
    {Kind::Header, "ID_Render_Display_Header", 0, 0},
    {Kind::List, "Display.ScreenMode", 1, 0},
    {Kind::List, "Display.Resolution", 1024 * 65536 + 768, 0},
    {Kind::List, "Display.WindowedResolution", 1024 * 65536 + 768, 0},
    {Kind::List, "Render.AspectRatio", 0, 0},
    {Kind::Antialiasing, "Display.Antialiasing", 0, 0},
    {Kind::Header, "ID_Render_Color_Header", 0, 0},
    {Kind::Slider, "Render.AmbientLightBoost", 0.0f, 0},
    {Kind::Slider, "Render.Brightness", 1.0f, 0},
    {Kind::Slider, "Render.Contrast", 1.0f, 0},
    {Kind::Slider, "Render.Gamma", 1.0f, 0},
};

// A List entry is satisfied by whatever answers AsDropDown, and the antialiasing row does so too.
// That is why the special drop-downs have kinds of their own with a cast to the exact class.
bool IsKind(gmOptionWidget& widget, Kind kind)
{
    switch (kind) {
    case Kind::Button: return dynamic_cast<gmOptionAutoDetectButton*>(&widget) != nullptr;
    case Kind::Quality: return dynamic_cast<gmOptionQualityPresetDropDown*>(&widget) != nullptr;
    case Kind::Core: return dynamic_cast<gmOptionGraphicsCoreDropDown*>(&widget) != nullptr;
    case Kind::Box: return widget.AsCheckBox() != nullptr;
    case Kind::List: return widget.AsDropDown() != nullptr;
    case Kind::Antialiasing: return dynamic_cast<gmOptionAntialiasingDropDown*>(&widget) != nullptr;
    case Kind::Slider: return dynamic_cast<gmOptionSlider*>(&widget) != nullptr;
    // Headers are not widgets of the page, so no widget can match one; the order test handles them
    // before it gets here.
    case Kind::Header: return false;
    }
    return false;
}

// Brings the default of a check box, drop-down or slider to one type for the comparison. Other
// widgets give 0, which the test does not compare for the button.
float DefaultOf(gmOptionWidget& widget)
{
    if (auto* box = widget.AsCheckBox()) return box->GetDefault() ? 1.0f : 0.0f;
    if (auto* list = widget.AsDropDown()) return static_cast<float>(list->GetDefault());
    if (auto* slider = dynamic_cast<gmOptionSlider*>(&widget)) return slider->GetDefault();
    return 0.0f;
}

TEST_F(DisplayPage, theHeadersAndRowsComeInTheirOrderWithTheirKindsBindingsAndDefaults)
{
    DisplayOptionsPage page(&owner, window, kPanel, true);
    // The headers open their sections where the hand-written list has them.
    std::vector<std::string> sections, expectedSections;
    // A row with a section name opens that section, so collecting these names in row order gives
    // the order of the headers.
    for (const OptionRowDesc& row : DisplayOptionsPage::Rows())
        if (row.section != nullptr) sections.emplace_back(row.section);
    // Two positions run side by side: i counts headers and rows, widget counts rows alone. For
    // "Display.ScreenMode" i is 6, but two headers came before it, so widget is 4.
    std::size_t widget = 0, headers = 0;
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        const Expected& e = kExpected[i];
        if (e.kind == Kind::Header) {
            expectedSections.emplace_back(e.name);
            // A header stands right before the row that opens its section.
            ASSERT_LT(widget, DisplayOptionsPage::Rows().size());
            // The widget index has not moved for the header, so it still points at the row that
            // comes next, the one that must open the section.
            EXPECT_STREQ(DisplayOptionsPage::Rows()[widget].section, e.name);
            ++headers;
            continue;
        }
        ASSERT_LT(widget, page.GetWidgets().size());
        gmOptionWidget& row = *page.GetWidgets()[widget++];
        EXPECT_TRUE(IsKind(row, e.kind)) << "entry " << i + 1;
        if (e.name != nullptr) {
            EXPECT_STREQ(row.GetOptionName().CStr(), e.name) << "entry " << i + 1;
        }
        // For the button and the graphics core row the 0 in the list is no expectation, so their
        // defaults are left out.
        if (e.kind != Kind::Button && e.kind != Kind::Core) {
            EXPECT_FLOAT_EQ(DefaultOf(row), e.defaultValue) << "entry " << i + 1;
        }
        // A label of 0 marks a row that takes its text from its setting, and there is no token to
        // compare.
        if (e.label != 0) {
            StringInfo label;
            row.GetLabel(label);
            EXPECT_EQ(label.GetToken(), e.label) << "entry " << i + 1;
        }
    }
    EXPECT_EQ(sections, expectedSections);
    EXPECT_EQ(headers, 3u);
    // Every widget has been used up by the list, so the page holds no extra row at its end.
    EXPECT_EQ(widget, page.GetWidgets().size());
    EXPECT_EQ(page.GetWidgets().size(), 13u);
    // The two resolution rows show a value they do not offer as the custom label.
    const auto& rows = page.GetWidgets();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Indices 5 and 6 are the two resolution rows. The comparison also demands false for the
        // other eleven.
        const bool custom = i == 5 || i == 6;
        EXPECT_EQ(DisplayOptionsPage::Rows()[i].customLabel, custom) << "row " << i + 1;
    }
    // The screen mode holds exactly the two resolution rows.
    ASSERT_EQ(rows[4]->GetDependents().size(), 2u);
    // The order of the dependents counts as well: "Display.Resolution" first, then
    // "Display.WindowedResolution".
    EXPECT_EQ(rows[4]->GetDependents()[0], rows[5].get());
    EXPECT_EQ(rows[4]->GetDependents()[1], rows[6].get());
}

TEST_F(DisplayPage, theResolutionRowsAreDisabledExactlyWhileTheScreenModeIsTwo)
{
    // Registered before the page is built, with the three values that the loop below sets.
    settings.AddEnum("Display.ScreenMode", 0, {}, {0, 1, 2});
    DisplayOptionsPage page(&owner, window, kPanel, true);
    page.LoadAll();
    const auto& rows = page.GetWidgets();
    // Starting at 2 and coming back to it tests both directions: the rows have to be released when
    // the mode leaves 2 and held again when it returns.
    for (std::int32_t mode : {2, 0, 1, 2}) {
        rows[4]->SetValue(mode);
        page.RunAllRules();
        EXPECT_EQ(rows[5]->IsShownEnabled(), mode != 2) << mode;
        EXPECT_EQ(rows[6]->IsShownEnabled(), mode != 2) << mode;
    }
}

TEST_F(DisplayPage, aPageWithoutAListKeepsNoRows)
{
    // This panel has the id the page expects but no list box below it. The page gets this panel's
    // own window, so it cannot find the list of the fixture.
    UIElement* bare = Plain(300, 300, 0x100004CF, Plain(600, 600, 0x100004CB));
    DisplayOptionsPage page(&owner, bare->GetParent(), kPanel, true);
    EXPECT_TRUE(page.GetWidgets().empty());
}

// Keeps the order in which the row offers its items, which the comparisons depend on.
std::vector<std::int32_t> ValuesOf(const gmOptionDropDown& list)
{
    std::vector<std::int32_t> values;
    for (const auto& item : list.GetItems())
        values.push_back(item.value);
    return values;
}

TEST_F(DisplayPage, theAntialiasingRowOffersTheLevelsTheDisplayRegistersAndTakesThemAgainWhenTheyChange)
{
    // Texts are given without values, so the row's values are the positions: "Off" is 0, "2x" is 1
    // and "4x" is 2.
    settings.AddEnum("Display.Antialiasing", 0, {RefString("Off"), RefString("2x"), RefString("4x")});
    DisplayOptionsPage page(&owner, window, kPanel, true);
    // Index 8 is the eleventh entry of the hand-written list, less the two headers before it.
    gmOptionDropDown* row = page.GetWidgets()[8]->AsDropDown();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ValuesOf(*row), (std::vector<std::int32_t>{0, 1, 2}));
    ASSERT_EQ(row->GetItems().size(), 3u);
    EXPECT_EQ(row->GetItems()[2].text.GetText(false).GetView(), u"4x");
    // The display registers the variable anew with fewer levels (a smaller screen, say).
    Console::UnregisterVariable(RefString("Display.Antialiasing"));
    settings.AddEnum("Display.Antialiasing", 0, {RefString("Off"), RefString("2x")});
    // The row is told of the change by hand. It has to drop its old items and read the new levels,
    // going from 0, 1, 2 to 0, 1, while the page and the row object stay the same.
    row->OnRenderOptionChanged(RefString("Display.Antialiasing"));
    EXPECT_EQ(ValuesOf(*row), (std::vector<std::int32_t>{0, 1}));
}

// A UI root whose options layout is the test's window.
class DisplayWindowHost : public UIMainFramework {
public:
    // Answers for the options window alone; a request with another layout key or id gets null.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        return layoutKey == gmOptionsWindowHandler::kLayoutKey && id == gmOptionsWindowHandler::kWindowId ? window
                                                                                                           : nullptr;
    }
    // The window belongs to the fixture's layout and is still needed there, so the caller's
    // pointer is cleared and the element itself is left alone.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    UIElement* window = nullptr;
};

TEST_F(DisplayPage, applyingThePerformanceOverrideSetsTheWindowsOverrideElement)
{
    DisplayWindowHost host;
    host.window = window;
    // The target sits in the window before the handler is made, so the page can reach it when the
    // row's rule runs.
    UIElement* target = Plain(10, 10, DisplayOptionsPage::kPerformanceOverrideElement, window);
    services.flowPanel = 0x1000000D;
    gmOptionsWindowHandler handler(&host);
    // The handler finds its page by 0x100004CE, which differs from the panel id 0x100004CF used to
    // build a page directly.
    auto* page = dynamic_cast<DisplayOptionsPage*>(handler.FindPage(0x100004CE));
    ASSERT_NE(page, nullptr);
    gmOptionWidget* row = nullptr;
    // The row is found by its setting, so the test does not depend on its place in the list.
    for (const auto& widget : page->GetWidgets())
        if (widget->GetOptionName() == RefString("Graphics.PVMPPerformanceOverride")) row = widget.get();
    ASSERT_NE(row, nullptr);
    for (std::int32_t on : {1, 0}) {
        row->SetValue(on);
        row->RunRules();
        // Starts at a value that neither pass expects, so a property that was not written cannot
        // look right.
        float value = -1.0f;
        ASSERT_TRUE(target->GetFloatProperty(DisplayOptionsPage::kPerformanceOverrideValue, value)) << on;
        EXPECT_FLOAT_EQ(value, on != 0 ? 1.0f : 0.0f);
    }
}

// The quality enumeration's texts come from the data's enumeration mapper (key 0xC0).
class DisplayQualityNames : public ::testing::Test {
protected:
    // Three records form a chain: the master map leads to the map of mappers, and that one to the
    // quality enumeration.
    static constexpr DID kMaster = 0x28000000, kMappers = 0x28000007, kQuality = 0x230000C0;
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        // The cache needs a type cache for both kinds of record in the chain, the enumeration
        // mapper and the id map, before the first lookup.
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, EnumMapper::kDataType));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        cache->SetMasterDIDMap(kMaster);
        dbtest::DIDMapContent master;
        // The lookup goes from kMapSelector to kMappers and from kQualityEnumeration to kQuality.
        // The last record is left to the test, which decides what levels exist.
        master.dids1 = {{EnumMapper::kMapSelector, kMappers}};
        store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
        dbtest::DIDMapContent mappers;
        mappers.dids1 = {{DisplayOptionsPage::kQualityEnumeration, kQuality}};
        store.Put(kMappers, dbtest::WriteDIDMap(kMappers, mappers));
    }
    void TearDown() override
    {
        // Records go first, then the type caches, then the cache itself. The store is a member of
        // the fixture, so it is still there while the cache is being released.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(DisplayQualityNames, onlyTheLevelsOneToSixThatHaveADisplayTextAreOfferedInAscendingOrder)
{
    // The texts come in the order 0, 6, 2, 7, so the ascending result has to be made by the code.
    // Levels 0 and 7 have texts but lie outside one to six, and 1, 3, 4 and 5 have none, which
    // leaves 2 and 6.
    store.Put(kQuality, dbtest::WriteEnumMapper(kQuality, {InvalidDID,
                                                           {{0, "none"}, {2, "low"}, {6, "ultra"}, {7, "beyond"}},
                                                           {{0, u"None"}, {6, u"Ultra"}, {2, u"Low"}, {7, u"Beyond"}}}));
    std::vector<StringInfo> names;
    std::vector<std::int32_t> values;
    DisplayOptionsPage::QualityNames(names, values);
    EXPECT_EQ(values, (std::vector<std::int32_t>{2, 6}));
    ASSERT_EQ(names.size(), 2u);
    // Names and values are parallel lists: the name at an index belongs to the value at the same
    // index.
    EXPECT_EQ(names[0].GetText(false).GetView(), u"Low");
    EXPECT_EQ(names[1].GetText(false).GetView(), u"Ultra");
}

} // namespace displayoptions_test
