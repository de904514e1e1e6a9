/*
 * Gathers the test world's content into a client data layout and queues its objects for world
 * entry. The area functions turn objects into versioned files through the ContentFile helpers and
 * store them with PutFile. The queued objects take their heights from the same ground function
 * that shapes the blocks.
 */
#include "integration/support/content/TestWorldContent.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/ContentPlayer.h"

namespace testworld::content {

datfiletest::BuildFile ContentFile(DID did, std::vector<std::uint8_t> bytes, std::uint32_t dataVersion)
{
    datfiletest::BuildFile out;
    out.id = did;
    out.bytes = std::move(bytes);
    out.version = dataVersion;
    // A failed check only marks the test as failed; the empty file is still returned.
    EXPECT_FALSE(out.bytes.empty()) << std::hex << did;
    return out;
}

datfiletest::BuildFile ContentFile(DID did, std::vector<std::uint8_t> bytes)
{
    return ContentFile(did, std::move(bytes), kDataVersion);
}

// The id is read from the object, so it must be set before this call. The object is not released
// here; that stays with the caller.
datfiletest::BuildFile ContentObjectFile(DBObject& object)
{
    return ContentFile(object.GetDID(), dbtest::WriteObject(object, kDataVersion));
}

void PutFile(std::vector<datfiletest::BuildFile>& files, datfiletest::BuildFile file)
{
    // An id already held keeps its position in the list and gets the new contents, so the last
    // file put under an id wins.
    const auto same = std::find_if(files.begin(), files.end(),
                                   [&](const datfiletest::BuildFile& held) { return held.id == file.id; });
    if (same != files.end())
        *same = std::move(file);
    else
        files.push_back(std::move(file));
}

void AddTestWorldContent(clcachetest::ClientSetLayout& layout)
{
    AddContentTerrain(layout);
    AddContentObjects(layout);
    AddContentCampfire(layout);
    AddContentPlayer(layout);
    AddContentSky(layout);
    AddContentBuilding(layout);
    AddContentWater(layout);
}

void QueueTestWorldContent(testsupport::TestWorldServer& server)
{
    const CellLocation block = PlayerBlock();
    for (const auto& [object, description, place] :
         {std::tuple{kTree, kTreeObject.description, kTreePlace}, std::tuple{kRock, kRockObject.description, kRockPlace},
          std::tuple{kCampfire, kFirePitObject.description, kCampfirePlace}}) {
        // Creation is queued before the position for the same id. The tree at 84, 120 is clear of
        // the hill, rim and pond, so it stands at 10.
        server.SendOnEntry(MakeCreateObject(description), object, true);
        server.SendOnEntry(MakePositionEvent(block, place.x, place.y, GroundHeightIn(block, place.x, place.y)), object,
                           true);
    }
}

} // namespace testworld::content
