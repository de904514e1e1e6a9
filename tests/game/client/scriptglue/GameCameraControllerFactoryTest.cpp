// The game camera controller factory: which controller each type gets and where each type's
// camera state data is looked up.
#include "game/client/scriptglue/GameCameraControllerFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "engine/shared/database/DBCache.h"

namespace {

// A database cache that answers the DID map lookups only.
class MappedDIDCache final : public DBCacheInterface {
public:
    DBTypeCache* GetTypeCache(const DataID&) override { return nullptr; }
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return nullptr; }
    // A pair of key and selector without an entry gives InvalidDID, so a test controls each answer
    // by what it puts in the map.
    DID LookupMappedDID(std::uint32_t key, std::uint32_t selector) override
    {
        auto it = dids.find({key, selector});
        return it != dids.end() ? it->second : InvalidDID;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, DID> dids;
};

// The engine's own controllers, as the camera system would make them.
class EngineController final : public CameraController {
public:
    explicit EngineController(std::uint32_t type) : m_type(type) {}
    std::uint32_t GetControllerType() const override { return m_type; }

private:
    std::uint32_t m_type;
};

// Accepts every type number. Any type that gets no controller was therefore turned away by the
// factory, not by this function.
CameraController* MakeEngineController(std::uint32_t type)
{
    return new EngineController(type);
}

class GameCameraControllerFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { SetEngineCameraControllerMaker(&MakeEngineController); }
    // The maker is process-wide, so it is cleared to keep it from reaching later tests.
    void TearDown() override { SetEngineCameraControllerMaker(nullptr); }

    // The factory returns a raw pointer that the caller owns; wrapping it here frees it even when
    // an assertion ends the test early.
    std::unique_ptr<CameraController> Create(std::uint32_t type)
    {
        return std::unique_ptr<CameraController>(factory.Create(type));
    }

    GameCameraControllerFactory factory;
};

TEST_F(GameCameraControllerFactoryTest, typesOneAndTwoAreTheGamesOwnControllers)
{
    auto one = Create(1);
    auto two = Create(2);
    EXPECT_NE(nullptr, dynamic_cast<gmThirdPersonCameraController*>(one.get()));
    EXPECT_NE(nullptr, dynamic_cast<PlayerFirstPersonCameraController*>(two.get()));
}

TEST_F(GameCameraControllerFactoryTest, otherTypesGetTheEnginesControllersOrNothing)
{
    for (std::uint32_t type : {3u, 4u}) {
        auto controller = Create(type);
        ASSERT_NE(nullptr, dynamic_cast<EngineController*>(controller.get())) << type;
        EXPECT_EQ(type, controller->GetControllerType());
    }
    // Types 0 and 5 lie just outside the known range. The installed maker would have built them,
    // so the null shows that the factory never asked it.
    EXPECT_EQ(nullptr, Create(0));
    EXPECT_EQ(nullptr, Create(5));
}

TEST_F(GameCameraControllerFactoryTest, stateDataOfTypeOneComesFromTheGamesKey)
{
    // The cache is not handed to the factory; creating it is enough for the lookups to reach it.
    auto* cache = new MappedDIDCache();
    cache->dids[{0x10000041, 15}] = 0x71000001;
    // Key 10 is a decoy. Type 1 must be looked up under 0x10000041 and not give this value, while
    // types 2 and 4 use keys 46 and 141, all with selector 15.
    cache->dids[{10, 15}] = 0x71000010;
    cache->dids[{46, 15}] = 0x71000046;
    cache->dids[{141, 15}] = 0x71000141;
    EXPECT_EQ(0x71000001u, factory.GetStateDID(1));
    EXPECT_EQ(0x71000046u, factory.GetStateDID(2));
    EXPECT_EQ(InvalidDID, factory.GetStateDID(3));
    EXPECT_EQ(0x71000141u, factory.GetStateDID(4));
    // Type 1 was found a moment ago, so an invalid answer now shows that the factory looks up
    // afresh and remembers nothing.
    cache->dids.clear();
    EXPECT_EQ(InvalidDID, factory.GetStateDID(1));
    // The cache pointer must not be used past this point. The factory has to answer InvalidDID
    // when there is no cache to ask.
    cache->Release();
    EXPECT_EQ(InvalidDID, factory.GetStateDID(2));
}

TEST(GameCameraControllerFactoryInstall, makesTheProcessFactoryTheGames)
{
    // The process-wide factory is saved and put back, so that later tests see the one they expect.
    CameraControllerFactory* before = GetCameraControllerFactory();
    InstallGameCameraControllerFactory();
    EXPECT_NE(nullptr, dynamic_cast<GameCameraControllerFactory*>(GetCameraControllerFactory()));
    SetCameraControllerFactory(before);
}

} // namespace
