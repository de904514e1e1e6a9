/*
 * Supplies the tab's rows as a constant table handed out through a span; the table has static
 * storage, so the span stays valid for as long as a caller keeps it.
 */
#include "game/client/ui/options/pages/gmTroubleshootingOptionsPage.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

constexpr OptionRowDesc kTroubleshootingRows[] = {
    {.option = "Troubleshooting.MaximumFrameRate", .kind = OptionRowKind::FrameRateSlider, .defaultValue = 121, .steps = 107,
     .integerRange = true},
    {.option = "Troubleshooting.EngineSpeed", .kind = OptionRowKind::DropDown, .defaultValue = 4},
    {.option = "Net.ConnectionSpeed", .kind = OptionRowKind::ConnectionSpeedDropDown, .defaultValue = 0},
};

} // namespace

std::span<const OptionRowDesc> gmTroubleshootingOptionsPage::Rows()
{
    return kTroubleshootingRows;
}
