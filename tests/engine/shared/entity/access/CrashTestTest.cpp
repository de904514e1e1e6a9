/*
 * Exercises CrashTest and the function that names its dump files: the name format, the types that
 * only clear the result, type 10 creating an entity, type 1 writing a dump, and the types that end
 * the process. Tests in which CrashTest returns preset the result to a nonzero value, so the zero
 * it stores can be seen. Some tests change process-wide state, such as the entity runner and the
 * working directory, and put those two back before they finish.
 */
#include "engine/shared/entity/access/CrashTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/crash/MiniDump.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"

namespace {

// Month, day, hour and minute are all below ten, so the expected names also prove the zero
// padding: 3, 5, 7 and 9 become 03-05_07-09.
platform::UtcTime March5()
{
    platform::UtcTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 5;
    time.hour = 7;
    time.minute = 9;
    return time;
}

TEST(CrashTest, DumpNamesEncodeModuleTimeRoleAndProcess)
{
    const struct {
        const char* path;
        // Zero puts the word Client into the name; any other case here puts the number after
        // Server, as 3 gives Server_3.
        std::uint8_t server;
        const char* name;
    } cases[] = {
        {"C:\\Game\\client.exe", 0, "Generated_Crashdump_client_2024-03-05_07-09_Client_PID_4242.dmp"},
        {"C:\\Game\\client.exe", 3, "Generated_Crashdump_client_2024-03-05_07-09_Server_3_PID_4242.dmp"},
        {"/opt/qorin/bin/qorin", 0, "Generated_Crashdump_qorin_2024-03-05_07-09_Client_PID_4242.dmp"},
        // A '.' in a directory cuts there: the name comes from the directory part before it.
        {"/opt/game.d/bin/qorin", 0, "Generated_Crashdump_game_2024-03-05_07-09_Client_PID_4242.dmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeTestCrashDumpName(c.path, March5(), 4242, c.server), c.name) << c.path;
}

TEST(CrashTest, HarmlessTypesLeaveTheResultZero)
{
    for (const std::uint32_t type : {0u, 4u, 6u, 7u, 10u, 12u, 0xFFFFFFFFu}) {
        std::int32_t result = 55;
        // The call returns the same pointer it was given, so the result can be read through
        // either.
        EXPECT_EQ(CrashTest(&result, type, 3), &result);
        EXPECT_EQ(result, 0) << type;
    }
}

TEST(CrashTest, TypeTenMakesTheTestEntityTheDatabaseMaps)
{
    entitytest::ContainerWorld world;
    std::int32_t result = 5;
    const std::int32_t before = world.factory->GetEntityCount();
    CrashTest(&result, 10, 0);
    EXPECT_EQ(world.factory->GetEntityCount(), before) << "nothing mapped under key 478: no entity";

    // Map 15 keeps the master table and gains key 478, naming the container description.
    constexpr DID kMaster = 0x28000020;
    constexpr DID kMap = 0x28000021;
    dbtest::DIDMapContent master;
    // The lookup takes two steps: entry 15 of the master map names kMap, and key 478 in that map
    // names the description to create.
    master.dids1 = {{15, kMap}, {7, proptest::kMap7}};
    dbtest::DIDMapContent map;
    map.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}};
    map.dids2 = {{478, entitytest::ContainerWorld::kContainerDesc}};
    world.world.properties.store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
    world.world.properties.store.Put(kMap, dbtest::WriteDIDMap(kMap, map));
    GetDBCache()->SetMasterDIDMap(kMaster);
    CrashTest(&result, 10, 0);
    EXPECT_EQ(result, 0);
    // The count stays one higher after the call, so the new entity outlives it.
    EXPECT_EQ(world.factory->GetEntityCount(), before + 1);

    bool ran = false;
    // The lambda captures nothing and reaches the local flag through this static pointer, because
    // statics need no capture.
    static bool* s_ran = nullptr;
    s_ran = &ran;
    SetCrashTestEntityRunner([] { *s_ran = true; });
    CrashTest(&result, 10, 0);
    EXPECT_TRUE(ran);
    // Cleared because the runner writes through s_ran, which points at a local that is gone once
    // this test returns.
    SetCrashTestEntityRunner(nullptr);
}

TEST(CrashTest, TypeOneWritesADumpWithoutProcessMemoryIntoTheWorkingDirectory)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    // The dump lands in the current directory, so the test moves into a folder of its own; the
    // process id keeps test processes running at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("qorin-crashtest-" + std::to_string(platform::GetCurrentProcessId()));
    fs::create_directories(folder);
    fs::current_path(folder);
    std::int32_t result = 7;
    CrashTest(&result, 1, 0);
    // Restored before the first ASSERT, which would leave the function early and strand later
    // tests in the temporary folder.
    fs::current_path(previous);
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(folder)) dumps.push_back(entry.path());
    ASSERT_EQ(dumps.size(), 1u);
    const std::string name = dumps[0].filename().string();
    EXPECT_EQ(name.rfind("Generated_Crashdump_", 0), 0u) << name;
    EXPECT_NE(name.find("_Client_PID_" + std::to_string(platform::GetCurrentProcessId()) + ".dmp"), std::string::npos);
    std::ifstream file(dumps[0], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The minidump header is 32 bytes long, so this also covers the reads at offsets 8 and 12
    // below.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(std::string(bytes.data(), 4), "MDMP");
    // The header's stream directory: no Memory64 list (full memory) among the streams.
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Builds a little-endian word from its highest byte down: the bytes 01 02 00 00 give
        // 0x0201, which is 513.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::uint32_t streams = word(8);
    const std::uint32_t directory = word(12);
    // Directory entries are 12 bytes long and start with the stream type. The second condition
    // keeps the read inside the file: with the directory at 32, entry 2 is read from bytes 56 to
    // 59, so 60 bytes must exist.
    for (std::uint32_t i = 0; i < streams && directory + 12 * i + 4 <= bytes.size(); ++i)
        EXPECT_NE(word(directory + 12 * i), kMemory64ListStream);
    EXPECT_EQ(result, 0);
    fs::remove_all(folder);
}

TEST(CrashTestDeathTest, SimulatedFailuresEndTheProcessAndTypeElevenExitsWith1638)
{
    // In this style each death statement runs in a freshly started copy of the test program, so
    // threads already running here cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::int32_t result = 0;
    EXPECT_DEATH(CrashTest(&result, 2, 0), "");
    // The argument 1 ends the process through this entry, whereas CrashTest with type 1 returns to
    // its caller.
    EXPECT_DEATH(CrashTestFromScript(&result, 1), "");
    // POSIX keeps only the low eight bits of an exit status: 1638 is 0x666, so the parent sees
    // 0x66, which is 102.
    EXPECT_EXIT(CrashTest(&result, 11, 0), testing::ExitedWithCode(1638 & 0xFF), "");
}

} // namespace
