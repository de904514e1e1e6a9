/*
 * Allocates with nothrow new; the caller owns the record.
 */
#include "game/client/records/TwoStringInfoRecord.h"

#include <new>

TwoStringInfoRecord* CreateTwoStringInfoRecord()
{
    return new (std::nothrow) TwoStringInfoRecord();
}
