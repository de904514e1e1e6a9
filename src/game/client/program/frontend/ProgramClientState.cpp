/*
 * Reads the account's flags and the game UI's state from their owners on each call and keeps no
 * copy, so the answers are 0, false or null while an owner is absent.
 */
#include "game/client/program/frontend/ProgramClientState.h"

#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr PropertyID kAccountFlags = 469;
constexpr std::uint32_t kAnyPropertyType = 255;

} // namespace

std::uint32_t ProgramClientState::GetAccountFlags469() const
{
    InterfaceHolder<CAccountPropertyProvider> accounts = GetAccountPropertyProvider();
    PropertyValue value;
    std::uint32_t flags = 0;
    if (!accounts || !accounts->Inq(RefString(), kAccountFlags, value, kAnyPropertyType)) return 0;
    // A value that can't be read as a 32-bit bitfield also gives 0, the same answer as a missing
    // property.
    return value.GetBitfield32(flags) ? flags : 0;
}

bool ProgramClientState::HasClientState() const
{
    return GetUIScreenManager() != nullptr;
}

PropertyCollection* ProgramClientState::GetClientStateProperties() const
{
    UIScreenManager* screens = GetUIScreenManager();
    return screens != nullptr ? screens->GetProperties() : nullptr;
}
