/*
 * Builds the display settings tab from one constant table: each descriptor becomes a row widget,
 * and the few rows that need more than the table can say are then wired by position. Construction
 * runs BuildPage, which fills the quality drop-down from an enumeration and ties the two
 * resolution rows to the screen mode row. The rule and the after-apply function are held as plain
 * function pointers, so they take their state from the widget passed in or from the window
 * handler's instance.
 */
#include "game/client/ui/options/pages/DisplayOptionsPage.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

namespace {

using K = OptionRowKind;
constexpr std::uint32_t kListRow = 0x100014B4, kValueRow = 0x100004F7;
// The width sits in the high 16 bits and the height in the low 16: 0x0400 is 1024 and 0x0300 is
// 768, together 67109632. A float holds that number exactly, because its set bits span only 19
// places.
constexpr float k1024x768 = static_cast<float>(0x4000300);

// The row constants below the table are hand-counted positions in it, so adding, removing or
// moving a row among the first nine means changing them too. A section name stands only on the
// first row of its group.
constexpr OptionRowDesc kDisplayRows[] = {
    {.section = "ID_Render_Quality_Header", .kind = K::AutoDetectButton, .labelToken = 0x3DA3E8C, .tooltipToken = 0x3240AB0},
    {.kind = K::QualityPresetDropDown, .defaultValue = 3, .labelToken = 0x75282CC, .tooltipToken = 0xBC04E30},
    {.option = "Render.GraphicsCore", .kind = K::GraphicsCoreDropDown},
    {.option = "Graphics.PVMPPerformanceOverride", .kind = K::CheckBox, .defaultValue = 1,
     .afterApply = &DisplayOptionsPage::ApplyPerformanceOverride},
    {.section = "ID_Render_Display_Header", .option = "Display.ScreenMode", .kind = K::DropDown, .defaultValue = 1,
     .confirm = true, .rowLayout = kListRow},
    {.option = "Display.Resolution", .kind = K::DropDown, .defaultValue = k1024x768, .confirm = true, .rowLayout = kValueRow,
     .customLabel = true},
    {.option = "Display.WindowedResolution", .kind = K::DropDown, .defaultValue = k1024x768, .rowLayout = kValueRow,
     .customLabel = true},
    {.option = "Render.AspectRatio", .kind = K::DropDown, .defaultValue = 0, .rowLayout = kValueRow},
    {.option = "Display.Antialiasing", .kind = K::AntialiasingDropDown, .defaultValue = 0},
    {.section = "ID_Render_Color_Header", .option = "Render.AmbientLightBoost", .kind = K::Slider, .defaultValue = 0.0f,
     .steps = 51, .precision = 2, .hasRange = true, .rangeMin = 0.0f, .rangeMax = 1.0f},
    {.option = "Render.Brightness", .kind = K::Slider, .defaultValue = 1.0f, .steps = 1001, .precision = 2},
    {.option = "Render.Contrast", .kind = K::Slider, .defaultValue = 1.0f, .steps = 1001, .precision = 2},
    {.option = "Render.Gamma", .kind = K::Slider, .defaultValue = 1.0f, .steps = 1001, .precision = 2},
};
// The screen mode row (5th) and its dependents, the two resolutions.
constexpr std::size_t kQualityRow = 2, kAntialiasingRow = 9, kScreenModeRow = 5, kResolutionRow = 6, kWindowedResolutionRow = 7;

} // namespace

std::span<const OptionRowDesc> DisplayOptionsPage::Rows()
{
    return kDisplayRows;
}

DisplayOptionsPage::DisplayOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                                       bool playerOptions)
    : gmOptionsPage(owner, host, pageId, playerOptions)
{
    // The call reaches this class's own BuildPage, and the base part is already constructed by
    // now, so the override can use it.
    BuildPage();
}

void DisplayOptionsPage::RuleScreenMode(gmOptionWidget& source)
{
    // A rule receives nothing but its source widget, so the option name is checked before the
    // value is read as a screen mode.
    if (!(source.GetOptionName() == RefString("Display.ScreenMode"))) return;
    // Mode 1, the table's default, enables the dependents; mode 2 disables them.
    source.SetDependentsEnabled(source.GetValue() != kWindowedFullScreen);
}

void DisplayOptionsPage::ApplyPerformanceOverride(gmOptionWidget& source)
{
    // The handler, its window and the element can each be absent; the chain then ends in null and
    // the new value is not passed on.
    gmOptionsWindowHandler* window = gmOptionsWindowHandler::Instance();
    UIElement* root = window != nullptr ? window->GetWindow() : nullptr;
    if (UIElement* element = root != nullptr ? root->FindDescendant(kPerformanceOverrideElement) : nullptr)
        element->SetFloatProperty(kPerformanceOverrideValue, source.GetValue() != 0 ? 1.0f : 0.0f);
}

// Appends to both vectors without clearing them, and always in pairs, so names[i] belongs to
// values[i]. An unnamed level is skipped but the others keep their numbers: with level 4 unnamed,
// the values are 1, 2, 3, 5, 6.
void DisplayOptionsPage::QualityNames(std::vector<StringInfo>& names, std::vector<std::int32_t>& values)
{
    for (std::int32_t level = 1; level <= 6; ++level) {
        StringInfo text;
        if (!EnumMapper::LookupStringInfo(kQualityEnumeration, static_cast<std::uint32_t>(level), text)) continue;
        names.push_back(text);
        values.push_back(level);
    }
}

void DisplayOptionsPage::BuildPage()
{
    // The result is indexed by table position, so it needs one slot per descriptor, null where no
    // widget was made. Row numbers count from 1, hence the subtraction: kQualityRow 2 reads
    // rows[1].
    const std::vector<gmOptionWidget*> rows = BuildOptionRows(*this, kDisplayRows, kSectionTable, 0);
    if (gmOptionDropDown* quality = rows[kQualityRow - 1] != nullptr ? rows[kQualityRow - 1]->AsDropDown() : nullptr) {
        std::vector<StringInfo> names;
        std::vector<std::int32_t> values;
        QualityNames(names, values);
        quality->AddItems(names, values);
    }
    gmOptionWidget* mode = rows[kScreenModeRow - 1];
    // Without the screen mode row there is nothing to tie the resolutions to, and the summary at
    // the end is skipped as well.
    if (mode == nullptr) return;
    for (std::size_t dependent : {kResolutionRow, kWindowedResolutionRow})
        if (rows[dependent - 1] != nullptr) mode->AddDependent(rows[dependent - 1]);
    // The rule works through the source's dependents, so they are joined first and are in place
    // whenever it runs.
    mode->AddRule(&RuleScreenMode);
    if (GetList() == nullptr) return;
    std::size_t named = 0, levels = 0;
    if (gmOptionDropDown* quality = rows[kQualityRow - 1] != nullptr ? rows[kQualityRow - 1]->AsDropDown() : nullptr)
        named = quality->GetItems().size();
    if (gmOptionDropDown* antialiasing = rows[kAntialiasingRow - 1] != nullptr ? rows[kAntialiasingRow - 1]->AsDropDown() : nullptr)
        levels = antialiasing->GetItems().size();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Display options page: %zu rows, %zu quality levels named, %zu antialiasing levels\n",
                     GetWidgets().size(), named, levels);
}
