// DescribeCallEntity: the one-line text that names the entity a script call runs on, for
// the diagnostics of failed and discarded calls. "<no entity>" when the call's self script
// object is not a native entity.
#pragma once

#include "core/string/RefString.h"

struct InterpCallContext;

RefString& DescribeCallEntity(RefString& out, const InterpCallContext* call);
