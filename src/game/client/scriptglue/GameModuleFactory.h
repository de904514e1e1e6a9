// The class factories of the two game registrars, and their start-up registration.
//
// Each factory creates its registrar with one reference, hands the caller the interface it
// asks for, and keeps nothing alive when that fails. Aggregation is refused. The Register...
// functions belong in the ordered start-up list; an allocation failure skips the registration.
#pragma once

#include "platform/base/Result.h"

void RegisterGameNativeRegistryFactory();
void RegisterGameValueTypeProviderFactory();
