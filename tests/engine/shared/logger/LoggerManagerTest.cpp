/*
 * Checks how the logger manager ties named categories to log channels and outputs. A category is
 * addressed by the hash of its name, and that hash is also the channel number in the log system.
 * The tests change outputs through the manager and read the effect back from the log system as a
 * sink count and a disabled flag. The last test reaches the manager through the service registry
 * instead of creating it directly.
 */
#include "engine/shared/logger/LoggerManager.h"

#include <gtest/gtest.h>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/string/NameHash.h"

using testsupport::CapturingLogSink;
using testsupport::SinkRef;

class LoggerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        manager = new LoggerManager();
    }
    // The manager is released before the log system that holds its channels is destroyed.
    void TearDown() override
    {
        manager->Release();
        LogSystem::Destroy();
    }
    std::int32_t Sinks(std::uint32_t channel) const { return LogSystem::Get()->GetSinkCount(channel); }
    bool Disabled(std::uint32_t channel) const { return LogSystem::Get()->IsChannelDisabled(channel); }

    LoggerManager* manager = nullptr;
};

TEST_F(LoggerManagerTest, shouldEnableTheChannelWhileAnOutputIsAttached)
{
    const std::uint32_t hash = manager->AddCategory(RefString("Story"));
    EXPECT_EQ(hash, NameHash("Story"));
    EXPECT_TRUE(Disabled(hash));
    manager->SetPrinting(hash, true);
    // Repeating a switch must change nothing: the sink count stays 1 here, and the second
    // switch-off below must not take the file output with it.
    manager->SetPrinting(hash, true);
    EXPECT_FALSE(Disabled(hash));
    EXPECT_EQ(Sinks(hash), 1);
    manager->SetFileLogging(hash, true);
    EXPECT_EQ(Sinks(hash), 2);
    manager->SetPrinting(hash, false);
    manager->SetPrinting(hash, false);
    // The file sink is still attached, so the channel stays open until that one goes too.
    EXPECT_FALSE(Disabled(hash));
    manager->SetFileLogging(hash, false);
    EXPECT_TRUE(Disabled(hash));
}

TEST_F(LoggerManagerTest, shouldAttachRegisteredOutputsById)
{
    SinkRef<CapturingLogSink> sink(new CapturingLogSink());
    // The id is what SetOutput uses to find the sink. Id 6 below has none, so asking for it leaves
    // the channel disabled.
    manager->RegisterOutput(5, sink.get());
    const std::uint32_t hash = manager->AddCategory(RefString("Net"));
    manager->SetOutput(hash, 6, true); // not registered
    EXPECT_TRUE(Disabled(hash));
    manager->SetOutput(hash, 5, true);
    manager->SetOutput(hash, 5, true);
    EXPECT_EQ(Sinks(hash), 1);
    LogPrintfChannel(kLogLevelInfo, hash, "hello");
    // One message arrives once although the output was switched on twice, so the sink was attached
    // a single time.
    EXPECT_EQ(sink->Count(), 1u);
    manager->SetOutput(hash, 5, false);
    EXPECT_TRUE(Disabled(hash));
    LogPrintfChannel(kLogLevelInfo, hash, "dropped");
    EXPECT_EQ(sink->Count(), 1u);
}

TEST_F(LoggerManagerTest, addingTwiceShouldKeepTheFirstCategoryAndItsOutputs)
{
    const std::uint32_t hash = manager->AddCategory(RefString("Twice"));
    manager->SetPrinting(hash, true);
    // The second add returns the same hash and leaves the attached printer alone, rather than
    // starting over with an empty category.
    EXPECT_EQ(manager->AddCategory(RefString("Twice")), hash);
    EXPECT_FALSE(Disabled(hash));
    EXPECT_EQ(Sinks(hash), 1);
    manager->RemoveCategory(hash);
    EXPECT_FALSE(manager->HasCategory(hash));
    EXPECT_EQ(Sinks(hash), 0);
    // Removing a category that is already gone is harmless, and updating its channel reports
    // false.
    manager->RemoveCategory(hash);
    EXPECT_FALSE(manager->UpdateChannel(hash));
}

TEST_F(LoggerManagerTest, startAndStopShouldManageTheDefaultCategories)
{
    manager->Start();
    // Categories are looked up by hash, so a literal number works as well as NameHash of a name.
    EXPECT_TRUE(manager->HasCategory(159006013u));
    EXPECT_TRUE(manager->HasCategory(NameHash("StorySystem")));
    EXPECT_FALSE(Disabled(NameHash("MessageSystem")));
    EXPECT_FALSE(Disabled(NameHash("ScriptLog")));
    EXPECT_TRUE(Disabled(61358765u));
    EXPECT_TRUE(Disabled(45326068u));
    EXPECT_EQ(NameHash("ScriptLog"), 151514359u);
    manager->Stop();
    for (const char* name : {"MessageSystem", "AnimationSystem", "AnimationSystemLoud", "ScriptLog", "StorySystem"})
        EXPECT_FALSE(manager->HasCategory(NameHash(name))) << name;
}

TEST_F(LoggerManagerTest, shouldRegisterAsAService)
{
    ServiceRegistry::ResetForTesting();
    ASSERT_TRUE(RegisterLoggerManagerService());
    LoggerManager* service = nullptr;
    // A successful lookup hands out a reference, which the Release below gives back after Stop.
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_LoggerManager, IID_LoggerManager,
                                                      reinterpret_cast<void**>(&service)),
              S_OK);
    service->Start();
    EXPECT_TRUE(service->HasCategory(NameHash("ScriptLog")));
    service->Stop();
    service->Release();
    ServiceRegistry::ResetForTesting();
}
