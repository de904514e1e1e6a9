// The string-table ids the options window compares against and substitutes with: each is the
// NameHash of its literal, fixed once for the whole program. The check-box state tokens exist
// once per check-box kind (plain and flag), with the same two values.
#pragma once

#include <cstdint>

#include "engine/shared/interp/SharedOptionNames.h"

namespace optiontext {

inline constexpr std::uint32_t kNotifyLockQuickslots = ConstNameHash("ID_Option_Notify_LockQuickslots");
inline constexpr std::uint32_t kValueVariable = ConstNameHash("VALUE");
inline constexpr std::uint32_t kKeyMapButtonLabel = ConstNameHash("ID_ActionKeyMap_ButtonLabel");
inline constexpr std::uint32_t kLabelVariable = ConstNameHash("LABEL");
inline constexpr std::uint32_t kOk = ConstNameHash("ID_Option_Ok");
inline constexpr std::uint32_t kCheckBoxOn = ConstNameHash("ID_Option_Checkbox_On");
inline constexpr std::uint32_t kCheckBoxOff = ConstNameHash("ID_Option_Checkbox_Off");
inline constexpr std::uint32_t kFlagCheckBoxOn = ConstNameHash("ID_Option_Checkbox_On");
inline constexpr std::uint32_t kFlagCheckBoxOff = ConstNameHash("ID_Option_Checkbox_Off");

} // namespace optiontext
