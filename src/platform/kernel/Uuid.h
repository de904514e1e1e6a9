// New GUIDs in place of UuidCreate/CoCreateGuid: random version-4 identifiers from the
// kernel's generator. Tests install a deterministic generator.
#pragma once

#include <functional>

#include "platform/base/Guid.h"
#include "platform/base/Result.h"

namespace platform {

// S_OK and a fresh GUID; E_FAIL when no random bytes could be had.
HRESULT CreateUuid(GUID* out);

// Replaces the generator (an empty function restores the system one). Not thread-safe
// against concurrent CreateUuid calls: install before threads start.
void SetUuidGenerator(std::function<GUID()> generator);

} // namespace platform
