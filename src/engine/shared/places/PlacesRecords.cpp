/*
 * Both records move their position first and touch the trailing number only while the archive is
 * healthy, so a short read keeps its old value.
 */
#include "engine/shared/places/PlacesRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void PlacesPoint::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    if (!archive.IsInError()) archive.SerializeUInt32(word);
}

void PlacesMarker::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    if (!archive.IsInError()) SerializeUInt64Field(archive, value);
}
