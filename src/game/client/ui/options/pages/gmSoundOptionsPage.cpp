/*
 * Builds the sound tab from three constant tables, with hand-made widgets placed between and after
 * the voice ones. The general sound rows are always requested; the voice part follows only if
 * voice chat is enabled and player options are available. Since widgets are added one after
 * another, the order of calls in BuildPage is the order in which the rows are added.
 */
#include "game/client/ui/options/pages/gmSoundOptionsPage.h"

#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/gmOptionMicrophoneTest.h"
#include "game/client/ui/options/widgets/gmVoiceDeviceDropDown.h"

namespace {

// Options are addressed by name and the player's settings by property id; the four property rows
// here are all marked playerOnly. The volume defaults are 1.0 except for music, which starts at
// 0.7.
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

// A table of its own for a single row, because the microphone test has to come after this header
// and check box but before the rows of kVoiceRows.
constexpr OptionRowDesc kVoiceHeadRows[] = {
    {.section = "ID_Sound_Voice_Header", .property = 0x54A, .kind = OptionRowKind::CheckBox},
};

// The latency row differs from the sliders above it: its default is the integer 250, it has 401
// steps and it sets integerRange where the others give a precision.
constexpr OptionRowDesc kVoiceRows[] = {
    {.option = "Voice.HandsFree", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Voice.VoiceVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Voice.MicVolume", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.option = "Voice.MicCaptureThreshold", .kind = OptionRowKind::Slider, .defaultValue = 0.3f, .steps = 101,
     .precision = 2},
    {.option = "Voice.NetworkLatencyThresh", .kind = OptionRowKind::Slider, .defaultValue = 250, .steps = 401,
     .integerRange = true},
};

} // namespace

std::span<const OptionRowDesc> gmSoundOptionsPage::Rows()
{
    return kSoundRows;
}

std::span<const OptionRowDesc> gmSoundOptionsPage::VoiceHeadRows()
{
    return kVoiceHeadRows;
}

std::span<const OptionRowDesc> gmSoundOptionsPage::VoiceRows()
{
    return kVoiceRows;
}

gmSoundOptionsPage::gmSoundOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                                       bool playerOptions)
    : gmOptionsPage(owner, host, pageId, playerOptions)
{
    // Runs this class's BuildPage, as virtual calls made during construction do not reach a
    // derived override.
    BuildPage();
}

void gmSoundOptionsPage::BuildPage()
{
    OptionsServices& services = OptionsServices::Get();
    // Read once and passed to all three table builds, so they are gated by the same graphics core
    // type.
    const int core = services.GetGraphicsCoreType();
    BuildOptionRows(*this, kSoundRows, kOptionsTable, core);
    // Either condition failing leaves out the whole voice part, including its header, the
    // microphone test and the device lists.
    if (!services.IsVoiceChatEnabled() || !ArePlayerOptionsAvailable()) return;
    BuildOptionRows(*this, kVoiceHeadRows, kOptionsTable, core);
    // AddWidget returning false means the page has not taken the widget, so it is deleted here;
    // otherwise it would leak.
    if (auto* test = new gmOptionMicrophoneTest(this); !AddWidget(test)) delete test;
    BuildOptionRows(*this, kVoiceRows, kOptionsTable, core);
    // Makes one device list for kind 0 and then one for kind 1. If the first is refused it is
    // deleted and the second is still tried.
    for (std::uint32_t kind : {0u, 1u})
        if (auto* list = new gmVoiceDeviceDropDown(this, kind); !AddWidget(list)) delete list;
}
