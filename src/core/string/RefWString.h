// RefWString, the UTF-16 twin of RefString, is declared with it in RefString.h; this header
// exists so that users of the wide type can include it by its own name.
#pragma once

#include "core/string/RefString.h"
