#include "engine/shared/interp/ReferenceTable.h"

ReferenceTable ReferenceTable::s_instance;
