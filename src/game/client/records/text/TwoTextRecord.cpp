/*
 * Creates the record without throwing; archiving skips the second text once the first has failed.
 */
#include "game/client/records/text/TwoTextRecord.h"

#include <new>

#include "core/serialize/Archive.h"

TwoTextRecord* CreateTwoTextRecord()
{
    return new (std::nothrow) TwoTextRecord();
}

void TwoTextRecord::Serialize(Archive& archive)
{
    first.Serialize(archive);
    if (!archive.IsInError()) second.Serialize(archive);
}
