#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/objmaint/StaticObjectStreamer.h"
#include "game/client/program/world/ObjectStreamingServices.h"

namespace {

TEST(ObjectStreamingServices, theStreamerIsTheRegisteredServiceFromStartToStop)
{
    ServiceRegistry::ResetForTesting();
    ObjectStreamingServices streaming;
    EXPECT_EQ(GetStaticObjectStreamer(), nullptr);
    Position somewhere;
    somewhere.SetOutside(1, 3, 4, 0);
    EXPECT_FALSE(streaming.IsAreaReady(somewhere));

    streaming.Start();
    EXPECT_EQ(GetStaticObjectStreamer(), &streaming.GetStreamer());
    // Nothing around has been read yet, so the area is not ready.
    streaming.Update(Position());
    EXPECT_FALSE(streaming.IsAreaReady(somewhere));

    // Another streamer's removal leaves this one registered.
    ObjectStreamingServices other;
    UnregisterStaticObjectStreamer(&other.GetStreamer());
    EXPECT_EQ(GetStaticObjectStreamer(), &streaming.GetStreamer());

    streaming.Stop();
    EXPECT_EQ(GetStaticObjectStreamer(), nullptr);
    EXPECT_FALSE(streaming.IsStarted());
    ServiceRegistry::ResetForTesting();
}

// Without a data cache every landblock completes empty at the next update: the streamer then
// counts the area around the position as ready, and nothing was logged as loaded.
TEST(ObjectStreamingServices, withoutADataCacheTheAreaBecomesReadyEmpty)
{
    ServiceRegistry::ResetForTesting();
    ObjectStreamingServices streaming;
    streaming.Start();
    Position where;
    where.SetOutside(1, 3, 4, 0);
    streaming.Update(where);
    streaming.Update(where);
    EXPECT_TRUE(streaming.IsAreaReady(where));
    EXPECT_EQ(streaming.GetLoadedLandblockCount(), 0u);
    EXPECT_EQ(streaming.GetLoadPosition().blockX, 3);
    streaming.Stop();
    ServiceRegistry::ResetForTesting();
}

} // namespace
