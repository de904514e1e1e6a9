/*
 * Registers the landscape's texture tables and distant chunks with the database.
 */
#include "engine/client/render/landscape/LandscapeTypes.h"

#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"

bool RegisterLandscapeTypes()
{
    // Both calls run before the results are combined, so a failure here does not skip the chunks.
    const bool tables = RegisterLandscapeTextureTable();
    const bool chunks = RegisterDistantLandscapeChunk();
    return tables && chunks;
}
