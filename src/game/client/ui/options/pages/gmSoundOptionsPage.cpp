#include "game/client/ui/options/pages/gmSoundOptionsPage.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

constexpr OptionRowDesc kSoundRows[] = {
    {.section = "ID_Sound_Volume_Header", .option = "Sound.MasterVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f,
     .steps = 101, .precision = 2},
    {.option = "Sound.SFXVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Sound.MusicVolume", .kind = OptionRowKind::Slider, .defaultValue = 0.7f, .steps = 101, .precision = 2},
    {.option = "Sound.AmbientVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Sound.CombatVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Sound.UIVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Sound.VOVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Sound.PlayerMusicVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.section = "ID_Sound_SoundFeatures_Header", .option = "Sound.SoundFeatures", .kind = OptionRowKind::DropDown,
     .defaultValue = 0, .rowLayout = 0x100014B4},
    {.option = "Sound.FocusBehavior", .kind = OptionRowKind::DropDown, .defaultValue = 2},
    {.option = "Sound.EAXEnabled", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Sound.SoundDisabled", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.property = 0x10006380, .kind = OptionRowKind::CheckBox, .playerOnly = true},
    {.property = 0x10004E93, .kind = OptionRowKind::CheckBox, .playerOnly = true},
    {.section = "ID_Sound_PlayerMusic_Header", .property = 0x10001616, .kind = OptionRowKind::CheckBox, .playerOnly = true},
    {.property = 0x10001612, .kind = OptionRowKind::CheckBox, .playerOnly = true},
};

} // namespace

std::span<const OptionRowDesc> gmSoundOptionsPage::Rows()
{
    return kSoundRows;
}
