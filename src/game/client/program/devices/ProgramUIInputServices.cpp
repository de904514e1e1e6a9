/*
 * Answers the UI's questions about pointer, mouse-look and ownership by asking CInputManager on
 * each call, keeping no state of its own.
 */
#include "game/client/program/devices/ProgramUIInputServices.h"

#include "engine/client/cinputmap/CInputManager.h"

void ProgramUIInputServices::ForgetOwner(const void* owner)
{
    // A null owner is not passed on.
    if (owner != nullptr) CInputManager::Get().ForgetOwner(owner);
}

void ProgramUIInputServices::GetCursor(std::int32_t& x, std::int32_t& y) const
{
    const CInputManager& input = CInputManager::Get();
    x = input.GetCursorX();
    y = input.GetCursorY();
}

bool ProgramUIInputServices::IsMouseLook() const
{
    return CInputManager::Get().IsMouseLookMode();
}

UIInputServices& GetProgramUIInputServices()
{
    static ProgramUIInputServices services;
    return services;
}
