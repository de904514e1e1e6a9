/*
 * Answers the credits screen from services looked up afresh on each call, so the class adds no
 * fields of its own. A missing clock, element manager or sound manager gives 0 or false instead of
 * an error. PlayTrack's handle is what IsPlaying and StopTrack take, with 0 meaning that nothing
 * started.
 */
#include "game/client/program/frontend/ProgramCreditsPorts.h"

#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

bool ProgramCreditsPorts::AlternativeVariant()
{
    const CInputManager& input = CInputManager::Get();
    // Only the left-hand keys count, and holding left Shift as well turns the variant off.
    return input.IsLeftControlDown() && input.IsLeftAltDown() && !input.IsLeftShiftDown();
}

double ProgramCreditsPorts::Now()
{
    Clock* clock = Clock::Get();
    return clock != nullptr ? clock->GetTimerTime() : 0.0;
}

bool ProgramCreditsPorts::GetScreenSize(std::int32_t& width, std::int32_t& height)
{
    UIElementManager* manager = GetUIElementManager();
    // A zero in either dimension counts as no size yet: 1024 by 0 returns false and leaves both
    // outputs untouched.
    if (manager == nullptr || manager->GetScreenWidth() == 0 || manager->GetScreenHeight() == 0) return false;
    width = static_cast<std::int32_t>(manager->GetScreenWidth());
    height = static_cast<std::int32_t>(manager->GetScreenHeight());
    return true;
}

bool ProgramCreditsPorts::ShowPicture(UIElement& element, DID picture, std::int32_t& width, std::int32_t& height)
{
    // The source is set before the size is read, so a false return still leaves the element with
    // its new source.
    element.SetImageSource(picture, kPictureDrawMode);
    std::uint32_t w = 0, h = 0;
    if (!element.GetImageSize(w, h)) return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

bool ProgramCreditsPorts::HasSound()
{
    return sound::SoundManager::Get() != nullptr;
}

bool ProgramCreditsPorts::IsPlaying(std::uint32_t handle)
{
    // Without a manager the handle is never looked up and counts as not playing.
    return HasSound() && !sound::IsSoundDone(handle);
}

std::uint32_t ProgramCreditsPorts::PlayTrack(DID track)
{
    sound::SoundManager* manager = sound::SoundManager::Get();
    if (manager == nullptr) return 0;
    sound::SoundPlayRequest request;
    request.description = track;
    std::uint32_t handle = 0;
    // The handle counts only when PlaySound reports success; a refusal and a missing manager both
    // give 0.
    return manager->PlaySound(request, handle) ? handle : 0;
}

void ProgramCreditsPorts::StopTrack(std::uint32_t handle, float fade)
{
    sound::StopSound(handle, fade);
}

std::uint32_t ProgramCreditsPorts::ShowEndDialog()
{
    StringInfo text(kEndDialogToken);
    text.SetTable(kEndDialogTable);
    return ShowUIDialogWithText(kEndDialogKind, kEndDialogText, text);
}

void ProgramCreditsPorts::CloseDialog(std::uint32_t request)
{
    CloseUIDialog(request);
}
