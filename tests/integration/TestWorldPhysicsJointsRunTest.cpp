// What the entity physics is joined to in the client the test world starts, as its log says at
// the end: the landblocks' built cells settle the entities standing in them, the physics
// components follow their models' scale, the simulation clock follows the world's move request
// settings that the server sends at entry, the placement system checks every placement, the
// monitors filed before a landblock's world existed send their shadows in when it comes, and a
// walk over the ground keeps the player's contacts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/XKeyPress.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPhysicsStepLimit = std::chrono::milliseconds(60s);
constexpr unsigned long kForwardKeySym = 0x0077;

struct PhysicsJoints {
    unsigned cellPasses = 0, refreshedEntities = 0, scaleListeners = 0, scaleChanges = 0, proxyRefilters = 0;
    char moveRequests[4] = {};
    int tries = 0;
    float value = 0.0f;
    unsigned followed = 0;
    unsigned checked = 0, placed = 0, moved = 0, pending = 0, refused = 0;
    unsigned contactsBegun = 0, contactsEnded = 0, loadedShadows = 0, touchedSets = 0, touchedNaming = 0;
};

// False without the line or when it does not read as the client writes it.
bool ReadPhysicsJoints(const std::string& log, PhysicsJoints& out)
{
    const std::size_t at = log.find("Physics joints: ");
    if (at == std::string::npos) return false;
    if (std::sscanf(log.c_str() + at,
                    "Physics joints: %u landblock cell sets re-normalised %u entity positions, %u scale listeners "
                    "(%u changes heard), %u proxy refilters; move requests %3[a-z], %d tries, %f (%u world "
                    "properties followed)",
                    &out.cellPasses, &out.refreshedEntities, &out.scaleListeners, &out.scaleChanges,
                    &out.proxyRefilters, out.moveRequests, &out.tries, &out.value, &out.followed) != 9)
        return false;
    const std::size_t placements = log.find("Physics placements: ");
    const std::size_t contacts = log.find("Physics contacts: ");
    return placements != std::string::npos && contacts != std::string::npos &&
           std::sscanf(log.c_str() + placements,
                       "Physics placements: %u checked by the placement system, %u placed (%u moved), %u held "
                       "pending, %u refused",
                       &out.checked, &out.placed, &out.moved, &out.pending, &out.refused) == 5 &&
           std::sscanf(log.c_str() + contacts,
                       "Physics contacts: %u begun, %u ended; %u monitor shadows sent into loaded worlds; %u "
                       "touched sets handed to the surface (%u naming an object)",
                       &out.contactsBegun, &out.contactsEnded, &out.loadedShadows, &out.touchedSets,
                       &out.touchedNaming) == 5;
}

} // namespace

class TestWorldPhysicsJoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    void Enter(const testsupport::ClientProcess::Options& options)
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        ASSERT_TRUE(
            m_client.Start(QORIN_CLIENT_BINARY,
                           {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                           Work(), OutputPath(), options));
        ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                             m_client, kPhysicsStepLimit))
            << Everything();
    }
    void Close()
    {
        m_client.Terminate();
        ASSERT_EQ(m_client.Wait(kPhysicsStepLimit), 0) << Everything();
    }

    // The client headless in the test world until its world has run a while, then closed.
    void PlayAWhile()
    {
        testsupport::ClientProcess::Options options;
        options.headless = true;
        ASSERT_NO_FATAL_FAILURE(Enter(options));
        std::this_thread::sleep_for(2s);
        ASSERT_NO_FATAL_FAILURE(Close());
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldPhysicsJoints, theWorldsPhysicsShouldFollowItsCellsModelsAndMoveSettings)
{
    ASSERT_NO_FATAL_FAILURE(PlayAWhile());
    const std::string log = testsupport::ReadWholeFile(LogPath());
    PhysicsJoints joints;
    ASSERT_TRUE(ReadPhysicsJoints(log, joints)) << log;
    const std::string line = log.substr(log.find("Physics joints: "), 240);
    // Every landblock loaded with its physics world had its entities settle into its cells.
    EXPECT_GE(joints.cellPasses, 1u) << line;
    EXPECT_GE(joints.refreshedEntities, 1u) << line;
    // The player and the objects have both a model and a physics component: each physics
    // component listens to its model, which tells it of its descriptions as they apply.
    EXPECT_GE(joints.scaleListeners, 2u) << line;
    EXPECT_GE(joints.scaleChanges, 1u) << line;
    // The player's movement proxy refilters its phantoms as its collision rules arrive.
    EXPECT_GE(joints.proxyRefilters, 1u) << line;
    // The clock subscribed to the three world properties and took the server's number of tries;
    // the two the server did not send keep their defaults.
    EXPECT_EQ(3u, joints.followed) << line;
    EXPECT_STREQ("on", joints.moveRequests) << line;
    EXPECT_EQ(testworld::kTestWorldMoveRequestCount, joints.tries) << line;
    EXPECT_FLOAT_EQ(2.0f, joints.value) << line;
    // Every entity stood on the test world's loaded flat ground where it was placed.
    const std::string placements = log.substr(log.find("Physics placements: "), 160);
    EXPECT_GE(joints.checked, 2u) << placements;
    EXPECT_EQ(joints.checked, joints.placed) << placements;
    // The trigger object's monitor was filed before its landblock's physics world existed: the
    // world's creation sends its shadow in.
    EXPECT_GE(joints.loadedShadows, 1u) << log.substr(log.find("Physics contacts: "), 120);
    // That shadow travels as a message to the landblock's address, which its world answers.
    unsigned added = 0, removed = 0, updated = 0, refiltered = 0;
    const std::size_t shadows = log.find("Physics shadow messages at landblocks: ");
    ASSERT_NE(shadows, std::string::npos) << Everything();
    ASSERT_EQ(std::sscanf(log.c_str() + shadows,
                          "Physics shadow messages at landblocks: %u add, %u remove, %u update, %u filter", &added,
                          &removed, &updated, &refiltered),
              4)
        << log.substr(shadows, 120);
    EXPECT_GE(added, 1u) << log.substr(shadows, 120);
    // In the world the shadow is one of the landblock's presences.
    unsigned present = 0, gone = 0, occupied = 0, vacated = 0;
    const std::size_t presences = log.find("Physics presences in landblock worlds: ");
    ASSERT_NE(presences, std::string::npos) << Everything();
    ASSERT_EQ(std::sscanf(log.c_str() + presences,
                          "Physics presences in landblock worlds: %u added, %u removed; %u worlds occupied, %u "
                          "vacated",
                          &present, &gone, &occupied, &vacated),
              4)
        << log.substr(presences, 120);
    EXPECT_GE(present, 1u) << log.substr(presences, 120);
}

// Holding W walks the player over the ground: its moves leave it touching the ground, which its
// contact list takes in and its surface provider is told.
TEST_F(TestWorldPhysicsJoints, walkingShouldKeepThePlayersContactWithTheGround)
{
    if (const char* off = std::getenv("QORIN_NO_XVFB"); off != nullptr && *off != '\0')
        GTEST_SKIP() << "QORIN_NO_XVFB is set";
    if (!testsupport::HaveXKeyPress()) GTEST_SKIP() << "built without the X libraries";
    std::string display;
    if (m_ownDisplay.Start(1024, 768, kPhysicsStepLimit)) {
        display = m_ownDisplay.Name();
    } else {
        const char* shared = std::getenv("DISPLAY");
        if (shared == nullptr || *shared == '\0') GTEST_SKIP() << "no Xvfb and no DISPLAY";
        display = shared;
    }
    testsupport::ClientProcess::Options options;
    options.headless = false;
    options.display = display;
    ASSERT_NO_FATAL_FAILURE(Enter(options));
    testsupport::XWindowInfo window;
    ASSERT_TRUE(testsupport::FindProcessWindow(display, m_client.GetPid(), kPhysicsStepLimit, window)) << Everything();
    ASSERT_TRUE(testsupport::HoldKeyInWindow(display, window.id, kForwardKeySym, 2s));
    // The walk's last moves made: the server has judged a report sent after the key was let go.
    const std::uint32_t verdictsWalked = m_server.GetMoveVerdicts();
    const auto judged = testsupport::Deadline(kPhysicsStepLimit);
    while (m_server.GetMoveVerdicts() <= verdictsWalked && std::chrono::steady_clock::now() < judged &&
           m_client.IsRunning())
        std::this_thread::sleep_for(20ms);
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string log = testsupport::ReadWholeFile(LogPath());
    PhysicsJoints joints;
    ASSERT_TRUE(ReadPhysicsJoints(log, joints)) << log;
    EXPECT_GE(joints.contactsBegun, 1u) << log.substr(log.find("Physics contacts: "), 120);
    // Each of those moves handed the player's touched set on to its surface provider, and the
    // ground it stands on is in it.
    EXPECT_GE(joints.touchedSets, 1u) << log.substr(log.find("Physics contacts: "), 160);
    EXPECT_GE(joints.touchedNaming, 1u) << log.substr(log.find("Physics contacts: "), 160);
    // The ground stays touched from one move to the next, so its contact is not begun anew by
    // every move that touches it.
    EXPECT_LT(joints.contactsBegun, joints.touchedNaming) << log.substr(log.find("Physics contacts: "), 160);
    // Those moves cast the player's phantom along the overlaps it caches, and met the ground.
    const std::size_t casts = log.find("Physics phantom casts: ");
    ASSERT_NE(casts, std::string::npos) << Everything();
    unsigned cast = 0, timed = 0, meeting = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + casts,
                          "Physics phantom casts: %u along cached overlaps (%u timed, %u meeting something)", &cast,
                          &timed, &meeting),
              3)
        << log.substr(casts, 120);
    EXPECT_GE(cast, 1u) << log.substr(casts, 120);
    EXPECT_GE(meeting, 1u) << log.substr(casts, 120);
}
