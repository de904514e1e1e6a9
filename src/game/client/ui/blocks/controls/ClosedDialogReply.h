// What a closed dialog answered: the properties it closed with, the typed text among them, and
// the answer word of the dialog-closed notice as bool 1445 when the properties do not carry one.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyCollection.h"

PropertyCollection TakeClosedDialogReply(std::uint32_t request, std::uint32_t answer);
