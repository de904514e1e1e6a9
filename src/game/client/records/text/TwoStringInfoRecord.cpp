/*
 * Creates the record without throwing and archives its two members in order, stopping if the first
 * fails.
 */
#include "game/client/records/text/TwoStringInfoRecord.h"

#include <new>

#include "core/serialize/Archive.h"

TwoStringInfoRecord* CreateTwoStringInfoRecord()
{
    return new (std::nothrow) TwoStringInfoRecord();
}

void TwoStringInfoRecord::Serialize(Archive& archive)
{
    first.Serialize(archive);
    if (!archive.IsInError()) second.Serialize(archive);
}
