/*
 * Tests the life of the game UI flow, whose constructor already registers classes and screens,
 * applies the startup data and runs the shared set-up, and whose destructor runs the teardown. The
 * flow reaches the outside through replaceable hooks and services, which the fixture swaps for
 * recording fakes before a test creates a flow. The tests then send requests and notices, or
 * create the flow through the registry, and read the recorded calls and the pending screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/ui/GameUIFlow.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"
#include "game/client/ui/blocks/services/GameUIFlowServices.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

using namespace uitest;

namespace gameuiflow_test {

// The flow takes plain function pointers, which carry no state of their own. The fakes therefore
// use globals, and the fixture resets them for each test.
bool g_shotWorks = true;
std::vector<std::uint32_t> g_toldTokens;

bool FakeShot(RefString& name)
{
    if (!g_shotWorks) return false;
    name = RefString("ScreenShot00000.jpg");
    return true;
}

bool FakeTell(const StringInfo& text)
{
    g_toldTokens.push_back(text.GetToken());
    return true;
}

// Writes down every call in order.
class RecordingServices final : public GameUIFlowServices {
public:
    // The screen goes into both lists: calls shows its place among the other steps, and screens
    // gives the bare ids for comparing with the table.
    void RegisterScreen(GameUIScreenOwner owner, std::uint32_t screen) override
    {
        calls.push_back("screen " + std::to_string(static_cast<int>(owner)) + " " + std::to_string(screen));
        screens.push_back(screen);
    }
    void ApplyStartupUIData(UIElementManager&, DID data) override
    {
        calls.push_back("startup data " + std::to_string(data));
    }
    void TakeGameUIData(UIElementManager&, DBObject&) override { calls.push_back("game data"); }
    void SharedSetUp() override { calls.push_back("set-up"); }
    void SharedTeardown() override { calls.push_back("teardown"); }
    void StoreApplicationValue(std::uint32_t value) override { calls.push_back("value " + std::to_string(value)); }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> screens;
};

class FlowNoticeSource final : public GlobalNoticeSource {};

// The counting test needs a creator that is registered, not one that makes a screen.
UIMainFramework* MakeNoScreen()
{
    return nullptr;
}

class Flow : public ::testing::Test {
protected:
    // The flow calls the services from its constructor, so they have to be set before a test
    // creates one.
    Flow()
    {
        GameUIFlow::SetScreenshotTaker(&FakeShot);
        GameUIFlow::SetPlayerTextSink(&FakeTell);
        SetGameUIFlowServices(&services);
        g_toldTokens.clear();
        g_shotWorks = true;
    }
    // The hooks and services outlive a single test, while the services object is a member of this
    // fixture. This body runs before the members are destroyed, so no pointer to a dead object
    // stays behind.
    ~Flow() override
    {
        GameUIFlow::SetScreenshotTaker(nullptr);
        GameUIFlow::SetPlayerTextSink(nullptr);
        SetGameUIFlowServices(nullptr);
        ClearUIScreenFactories();
    }
    RecordingServices services;
    UIWorld world;
};

} // namespace gameuiflow_test

using namespace gameuiflow_test;

TEST_F(Flow, theFactoryRefusesAnOuterObjectAndAMissingOutPointer)
{
    // The address 0x1 is only a marker and is never followed. It shows that a refused call leaves
    // the caller's pointer as it was.
    GameUIFlow* flow = reinterpret_cast<GameUIFlow*>(0x1);
    int outer = 0;
    EXPECT_EQ(CreateGameUIFlow(&outer, &flow), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(flow, reinterpret_cast<GameUIFlow*>(0x1));
    EXPECT_EQ(CreateGameUIFlow(nullptr, nullptr), E_POINTER);
    ASSERT_EQ(CreateGameUIFlow(nullptr, &flow), S_OK);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetRegisteredClassCount(), 472u);
    EXPECT_EQ(flow->GetPendingKey(), 0x1000000Eu);
    EXPECT_NE(world.Manager().FindFactory(0x10000081), nullptr);
    delete flow;
}

TEST_F(Flow, action116SavesAScreenshotAndTellsThePlayerOtherActionsOnlyReachTheBase)
{
    GameUIFlow flow;
    // Action 115 lies just below the screenshot action 116, so an inexact comparison would add a
    // third text to the list checked at the end.
    flow.OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, 115);
    EXPECT_TRUE(g_toldTokens.empty());
    flow.OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, GameUIFlow::kScreenshotAction);
    // A failed screenshot is reported as well, with a token of its own. The expected list holds
    // one success and then one failure.
    g_shotWorks = false;
    flow.OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, GameUIFlow::kScreenshotAction);
    EXPECT_EQ(g_toldTokens, (std::vector<std::uint32_t>{GameUIFlow::kScreenshotSaved, GameUIFlow::kScreenshotFailed}));
}

TEST_F(Flow, sessionEndAndClientTextAskForTheLogonScreenOnlyOnce)
{
    GameUIFlow flow;
    StringInfo first(0x1111);
    // The first notice makes the request. The two after it, one of them without a text, must leave
    // the pending key alone.
    flow.RecvNotice_0000002A(&first);
    EXPECT_EQ(flow.GetPendingKey(), kScreenLogonFailure);
    flow.RecvNotice_00000031(static_cast<std::uint32_t>(-101));
    flow.RecvNotice_0000002A(nullptr);
    // Still the first request: a second screen change while it is pending changes nothing.
    EXPECT_EQ(flow.GetPendingKey(), kScreenLogonFailure);
}

TEST_F(Flow, startUpRegistersTheScreensInOrderThenAppliesTheStartupDataAndRunsTheSharedSetUpTeardownComesFirst)
{
    {
        // The inner block ends the life of the flow, so that the call made by its destructor can
        // be checked afterwards.
        GameUIFlow flow;
        ASSERT_EQ(services.screens.size(), kGameUIScreenCount);
        for (std::uint32_t i = 0; i < kGameUIScreenCount; ++i)
            EXPECT_EQ(services.screens[i], kGameUIScreens[i].screen) << i;
        // The text holds the ids in decimal, so the expected strings are built from the hex
        // values. The three picks show owners 0, 1 and 2 in that order.
        EXPECT_EQ(services.calls[5], "screen 0 " + std::to_string(0x1000000D));
        EXPECT_EQ(services.calls[10], "screen 1 " + std::to_string(0x10000010));
        EXPECT_EQ(services.calls[13], "screen 2 " + std::to_string(0x10000017));
        // No data archives: the key resolves to no data and the game UI data object is missing.
        ASSERT_EQ(services.calls.size(), kGameUIScreenCount + 2);
        // Places 0 to 13 hold the screens, so the startup data comes at 14 and the shared set-up
        // at 15.
        EXPECT_EQ(services.calls[14], "startup data 0");
        EXPECT_EQ(services.calls[15], "set-up");
        EXPECT_FALSE(flow.HasGameUIData());
        EXPECT_EQ(world.Manager().GetUpdateRequestCount(&flow, UIElementManager::kRequestPressUnclaimed), 1u);
        // Emptying the list here leaves only what the destructor adds.
        services.calls.clear();
    }
    EXPECT_EQ(services.calls, (std::vector<std::string>{"teardown"}));
}

TEST(FlowWithoutManager, theScreensAndTheSharedSetUpStillRunButNoClassOrDataIsTouched)
{
    // This test does without the fixture, so there is no UIWorld and no element manager. It must
    // set and clear the services itself.
    RecordingServices services;
    SetGameUIFlowServices(&services);
    {
        GameUIFlow flow;
        EXPECT_EQ(flow.GetRegisteredClassCount(), 0u);
        EXPECT_EQ(services.screens.size(), kGameUIScreenCount);
        EXPECT_EQ(services.calls.back(), "set-up");
        // Both data calls contain the word "data" in their recorded text, so one search rules out
        // the two of them.
        for (const std::string& call : services.calls)
            EXPECT_EQ(call.find("data"), std::string::npos) << call;
        EXPECT_EQ(flow.GetPendingKey(), UIScreenManager::kFirstScreen);
        EXPECT_FALSE(flow.IsApplicationListenerRegistered());
    }
    EXPECT_EQ(services.calls.back(), "teardown");
    // The services object is local to this test. It is withdrawn only after the flow is gone,
    // because the flow still uses it for the teardown.
    SetGameUIFlowServices(nullptr);
}

TEST_F(Flow, theScreenCreatorCountNamesOnlyTheFlowsScreensThatHaveACreator)
{
    GameUIFlow flow;
    EXPECT_EQ(flow.GetScreenCreatorCount(), 0u);
    RegisterUIScreenFactory(0x10000004, &MakeNoScreen);
    RegisterUIScreenFactory(0x10000017, &MakeNoScreen);
    // 0x10000003 is not one of the flow's screens, so three registered creators give a count of
    // two.
    RegisterUIScreenFactory(0x10000003, &MakeNoScreen);
    EXPECT_EQ(flow.GetScreenCreatorCount(), 2u);
}

TEST_F(Flow, thePropertyResetNoticeRemovesOnlyItsPropertyFromTheFlowsOwnProperties)
{
    GameUIFlow flow;
    PropertyCollection* properties = flow.GetProperties();
    ASSERT_NE(properties, nullptr);
    properties->Insert(GameUIFlow::kResetProperty, PropertyValue());
    // The second property stands by to show that the notice removes one entry and does not clear
    // the whole collection.
    properties->Insert(0x10000001, PropertyValue());
    flow.RecvNotice_00000022(nullptr);
    EXPECT_FALSE(properties->Contains(GameUIFlow::kResetProperty));
    EXPECT_TRUE(properties->Contains(0x10000001));
    flow.RecvNotice_00000022(nullptr); // already gone: nothing happens
    EXPECT_TRUE(properties->Contains(0x10000001));
}

TEST_F(Flow, withoutAnApplicationObjectTheListenerIsNotRegisteredAndItsValueIsNotKept)
{
    GameUIFlow flow;
    EXPECT_FALSE(flow.IsApplicationListenerRegistered());
    services.calls.clear();
    // The listener is called by hand here, with the code the flow knows. Without an application
    // object the value 7 must still not reach the services.
    flow.GetApplicationListener().Notify(GameUIFlow::kApplicationValueCode, 7);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(Flow, theRegistryMakesTheFlowByItsClassIdOnlyForTheBaseInterface)
{
    // The registry is shared by the whole program, so it is reset before and after to keep this
    // factory out of other tests.
    ServiceRegistry::ResetForTesting();
    RegisterGameUIFlowFactory();
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* raw = nullptr;
    ASSERT_EQ(registry->LookupInterface(CLSID_GameUIFlow, IID_ClassFactory, &raw), S_OK);
    auto* factory = static_cast<IClassFactory*>(raw);
    void* other = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_Base, &other), S_OK);
    // A successful QueryInterface hands out a counted reference, which the caller has to release.
    static_cast<IUnknown*>(other)->Release();
    constexpr IID unknownId = MakeGuid(0x12345678, 0, 0, 0, 0);
    EXPECT_EQ(factory->QueryInterface(unknownId, &other), E_NOINTERFACE);
    int outer = 0;
    // The address of a plain int is enough as the outer object, because the call is refused before
    // the object is used.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&outer), IID_Base, &other), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_Base, nullptr), E_POINTER);
    factory->Release();

    void* made = nullptr;
    EXPECT_EQ(registry->CreateInstance(CLSID_GameUIFlow, unknownId, nullptr, &made), E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(registry->CreateInstance(CLSID_GameUIFlow, IID_Base, nullptr, &made), S_OK);
    // A void pointer must go back to the type it was made from, here UIScreenManager. Only then
    // can dynamic_cast find the flow, since a direct cast to GameUIFlow would skip any address
    // adjustment.
    auto* screens = static_cast<UIScreenManager*>(made);
    auto* flow = dynamic_cast<GameUIFlow*>(screens);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetRegisteredClassCount(), 472u);
    EXPECT_EQ(GetUIScreenManager(), screens);
    delete screens;
    ServiceRegistry::ResetForTesting();
}

TEST_F(Flow, theStartupDataIdAndTheGameUIDataObjectComeFromTheirMapsAndTheObjectIsHandedOnAndReleased)
{
    constexpr DID kStartupData = 0x05000123, kGameData = 0x0E000001;
    // The flow resolves both keys in its constructor, so the cache has to be filled before the
    // flow is created.
    rendertest::ObjectTableCache cache;
    cache.mapped[{GameUIFlow::kStartupUIDataKey, GameUIFlow::kStartupUIDataMap}] = kStartupData;
    cache.mapped[{GameUIFlow::kGameUIDataKey, GameUIFlow::kGameUIDataMap}] = kGameData;
    auto* data = new DBProperties();
    cache.Put(kGameData, data);
    GameUIFlow flow;
    ASSERT_GE(services.calls.size(), 3u);
    const std::size_t n = services.calls.size();
    // The screen registrations come first and their number does not matter here, so the calls are
    // counted from the end. The game UI data is handed on only after the shared set-up.
    EXPECT_EQ(services.calls[n - 3], "startup data " + std::to_string(kStartupData));
    EXPECT_EQ(services.calls[n - 2], "set-up");
    EXPECT_EQ(services.calls[n - 1], "game data");
    EXPECT_TRUE(flow.HasGameUIData());
    EXPECT_EQ(cache.requests[kGameData], 1);
    EXPECT_EQ(data->GetRefCount(), 1) << "only the cache holds it again";
}

// A record counted right after the game UI starts, before any window has read the catalogue, is
// in the catalogue's totals; the catalogue goes with the game UI.
TEST_F(Flow, theRecordCatalogueCountsTheGamesRecordNoticesFromTheGameUIsStart)
{
    constexpr DID kBook = 0x78000001, kChapter = 0x78000003;
    constexpr std::int32_t kCategory = 5;
    FlowNoticeSource notices;
    // Removing any catalogue left by another test makes sure that the one found below was created
    // by the flow.
    RecordCatalogue::Destroy();
    // The catalogue is given only the address of this data, so the object is declared outside the
    // block and outlives both flow and catalogue.
    InMemoryRecordCatalogueData data;
    data.groups = {{kBook, kBook}, {kChapter, kBook}};
    data.kinds = {{kBook, 2}, {kChapter, 2}};
    {
        GameUIFlow flow;
        // Peek gives null when there is no catalogue, as the last check shows, so looking does not
        // create the thing being tested for.
        RecordCatalogue* catalogue = RecordCatalogue::Peek();
        ASSERT_NE(catalogue, nullptr) << "no catalogue while the game UI runs";
        catalogue->SetData(&data);
        ECM_Game28::SendNotice_100004BE(static_cast<std::int32_t>(kChapter), kCategory);
        EXPECT_EQ(catalogue->TotalOf(kCategory, false), 1u) << "the count sent before any reader came was lost";
        EXPECT_EQ(catalogue->CountOf(kChapter, kCategory), 1u);
    }
    EXPECT_EQ(RecordCatalogue::Peek(), nullptr) << "the catalogue outlived the game UI";
}
