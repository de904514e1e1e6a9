/*
 * Supplies the two sliders and three check boxes of the tab as a constant table, which the
 * gmOptionsTablePage base turns into widgets.
 */
#include "game/client/ui/options/pages/gmMouseCameraOptionsPage.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

constexpr OptionRowDesc kMouseCameraRows[] = {
    {.option = "Input.MouseLookSensitivity", .kind = OptionRowKind::Slider, .defaultValue = 0.10225f, .steps = 101, .precision = 2},
    {.option = "Input.MouseLookSmoothingAmount", .kind = OptionRowKind::Slider, .defaultValue = 0.0f, .steps = 101, .precision = 2},
    {.option = "Input.InvertMouseLookYAxis", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Camera.ResetYawWhenPlayerMoves", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Camera.AlignToSlope", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
};

} // namespace

// Has to be static: the base constructor calls it before this class's own part of the object is
// constructed.
std::span<const OptionRowDesc> gmMouseCameraOptionsPage::Rows()
{
    return kMouseCameraRows;
}
