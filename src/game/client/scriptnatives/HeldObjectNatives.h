// The engine object that a value of an interface-handle type holds, checked for its class.
#pragma once

#include "engine/shared/interp/natives/HeldObject.h"
