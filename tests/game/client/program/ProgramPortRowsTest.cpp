// The registry's rows for the ports whose built-in default is their owner and for the start-up's
// hook tables: each probe reads what is installed, so a stand-in put in the owner's place, or a
// hook left unset, shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/Diagnostic.h"
#include "core/ports/PortRegistry.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlot.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/hud/controllers/RecordSummaryPanel.h"
#include "shell/device/Device_WIN32.h"
#include "game/client/program/ProgramPorts.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"
#include "game/client/ui/controlled/panels/gmEntityItemPicker.h"
#include "game/client/ui/controlled/panels/gmEntityRequestPanel.h"
#include "game/client/ui/dialogs/script/gmItemOfferHandler.h"
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"
#include "game/client/ui/items/auction/AuctionHousePanel.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "game/client/ui/items/storage/CollectionPanels.h"
#include "game/client/ui/items/storage/EntryViews.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/mail/MailScripts.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"
#include "game/client/ui/records/details/RecordViewServices.h"
#include "game/client/ui/records/rewards/RewardListServices.h"
#include "game/client/ui/records/tracker/RecordTrackerServices.h"
#include "game/client/program/ProgramClientServices.h"
#include "shell/client/ClientServicesMethods.h"
#include "shell/device/DeviceNeighbours.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "game/client/ui/blocks/views/StoreWebViewElement.h"
#include "game/client/ui/items/containers/ItemContainerView.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "game/client/ui/items/storage/LocatedEntryListPanel.h"
#include "game/client/ui/shortcuts/ItemShortcutView.h"
#include "game/client/ui/shortcuts/ShortcutView.h"
#include "game/client/ui/social/fellowship/FellowshipMemberList.h"

namespace {

// Looks the row up by its exact name in a fresh listing. An unknown name records a failure of its
// own, so the StandIn returned after it cannot let a check that expects StandIn pass unnoticed.
PortState RowState(const std::string& name)
{
    for (const PortStatus& port : ListPorts())
        if (port.name == name) return port.state;
    ADD_FAILURE() << name << " is not registered";
    return PortState::StandIn;
}

// Names have the form "Port.method". A name that is not in the list answers false, whether the
// method is joined or the name is not registered at all.
bool MethodAtStandIn(const std::string& name)
{
    const std::vector<std::string> methods = ListMethodsAtStandIn();
    return std::find(methods.begin(), methods.end(), name) != methods.end();
}

// Gives each test a newly filled registry. It does not touch the ports themselves: those are
// process-wide, so a test that installs a local object has to take it out again before the object
// goes out of scope.
class ProgramPortRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first so that rows registered earlier in the process are not left beside the
        // ones added here.
        ClearPortRegistry();
        RegisterProgramPorts();
    }
    void TearDown() override { ClearPortRegistry(); }
};

TEST_F(ProgramPortRows, aStandInInTheBuiltInOwnersPlaceShowsAndTheOwnerComesBack)
{
    const std::vector<std::string> rows = {"ScoreboardPanel::Scripts", "gmItemOfferHandler::Scripts",
                                           "gmEntityRequestPanel::Scripts"};
    for (const std::string& row : rows)
        EXPECT_EQ(RowState(row), PortState::Real) << row;
    // Plain objects of the Scripts classes themselves, with nothing overridden, are enough to turn
    // the rows to StandIn.
    const ScoreboardPanel::Scripts scoreboard;
    gmItemOfferHandler::Scripts offers;
    gmEntityRequestPanel::Scripts requests;
    ScoreboardPanel::SetScripts(&scoreboard);
    gmItemOfferHandler::SetScripts(&offers);
    gmEntityRequestPanel::SetScripts(&requests);
    for (const std::string& row : rows)
        EXPECT_EQ(RowState(row), PortState::StandIn) << row;
    // Null means "back to the built-in default" for these setters, not "no scripts", which is why
    // the rows return to Real. It also drops the pointers to the three locals before they are
    // destroyed.
    ScoreboardPanel::SetScripts(nullptr);
    gmItemOfferHandler::SetScripts(nullptr);
    gmEntityRequestPanel::SetScripts(nullptr);
    for (const std::string& row : rows)
        EXPECT_EQ(RowState(row), PortState::Real) << row;
}

// Ports with a setter of their own whose built-in default is the owner: an object of any other
// class put in its place reads as a stand-in, and taking it out gives the owner back.
TEST_F(ProgramPortRows, anyOtherObjectInAnOwnDefaultsPlaceReadsAsAStandIn)
{
    // The empty structs can be instantiated because their interfaces have a body for every method.
    // They add no behaviour, so what changes a row is the object's presence in the port and not
    // what it answers.
    struct Watch : InventoryWatchServices {};
    struct Picker : gmEntityItemPicker::Scripts {};
    struct Collections : CollectionServices {};
    struct Entries : EntryViewServices {};
    struct Fellows : FellowshipServices {};
    struct ItemShortcuts : ItemShortcutServices {};
    struct Shortcuts : ShortcutViewServices {};
    struct Containers : ItemContainerServices {};
    struct Located : LocatedEntryServices {};
    struct Places : MapLocationLookup {};
    struct Catalogue : RecordCatalogueViewServices {};
    // This interface gets inert answers for its methods; the values do not matter to the checks,
    // which ask the registry and do not call the object.
    struct Queue final : QueuedEntryServices {
        bool QueueApplies(WorldEntity*) override { return false; }
        bool Summarize(const std::vector<DID>&, std::uint32_t, StringInfo&, DID&) override { return false; }
        bool DetailLabel(DID, StringInfo&) override { return false; }
        bool DetailIds(DID, std::vector<DID>&) override { return false; }
        double GameSeconds() override { return 0.0; }
    };
    struct Answers final : OwnedObjectAnswerNotice {
        void Send(InstanceID, std::int32_t, std::int32_t) override {}
    };
    Watch watch;
    Picker picker;
    Collections collections;
    Entries entries;
    Fellows fellows;
    ItemShortcuts itemShortcuts;
    Shortcuts shortcuts;
    Containers containers;
    Located located;
    Places places;
    Catalogue catalogue;
    Queue queue;
    Answers answers;
    // The void pointers let one table hold ports of unrelated types. Each install function casts
    // back to its own interface, so the object in a row must be the one made for that interface.
    // The function is called twice per row, with the object and then with null.
    struct Case {
        const char* row;
        const char* method;
        void (*install)(void* object);
        void* object;
    };
    const Case cases[] = {
        {"InventoryWatchServices", "InventoryWatchServices.ItemEntered",
         [](void* o) { SetInventoryWatchServices(static_cast<InventoryWatchServices*>(o)); }, &watch},
        {"gmEntityItemPicker::Scripts", "gmEntityItemPicker::Scripts.HandOver",
         [](void* o) { gmEntityItemPicker::SetScripts(static_cast<gmEntityItemPicker::Scripts*>(o)); }, &picker},
        {"CollectionServices", "CollectionServices.ReadEntryList",
         [](void* o) { SetCollectionServices(static_cast<CollectionServices*>(o)); }, &collections},
        {"EntryViewServices", "EntryViewServices.BuildReward",
         [](void* o) { SetEntryViewServices(static_cast<EntryViewServices*>(o)); }, &entries},
        {"FellowshipServices", "FellowshipServices.SelectMember",
         [](void* o) { SetFellowshipServices(static_cast<FellowshipServices*>(o)); }, &fellows},
        {"ItemShortcutServices", "ItemShortcutServices.StoreShortcut",
         [](void* o) { SetItemShortcutServices(static_cast<ItemShortcutServices*>(o)); }, &itemShortcuts},
        {"ShortcutViewServices", "ShortcutViewServices.ShortcutName",
         [](void* o) { SetShortcutViewServices(static_cast<ShortcutViewServices*>(o)); }, &shortcuts},
        {"ItemContainerServices", "ItemContainerServices.RequestMove",
         [](void* o) { SetItemContainerServices(static_cast<ItemContainerServices*>(o)); }, &containers},
        {"LocatedEntryServices", "LocatedEntryServices.ShowOnMap",
         [](void* o) { SetLocatedEntryServices(static_cast<LocatedEntryServices*>(o)); }, &located},
        {"MapLocationLookup", "MapLocationLookup.MapValueOf",
         [](void* o) { SetMapLocationLookup(static_cast<MapLocationLookup*>(o)); }, &places},
        {"RecordCatalogueViewServices", "RecordCatalogueViewServices.RecordState",
         [](void* o) { SetRecordCatalogueViewServices(static_cast<RecordCatalogueViewServices*>(o)); }, &catalogue},
        {"QueuedEntryServices", "QueuedEntryServices.DetailLabel",
         [](void* o) { SetQueuedEntryServices(static_cast<QueuedEntryServices*>(o)); }, &queue},
        {"OwnedObjectAnswerNotice", "OwnedObjectAnswerNotice.Send",
         [](void* o) { SetOwnedObjectAnswerNotice(static_cast<OwnedObjectAnswerNotice*>(o)); }, &answers},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowState(c.row), PortState::Real) << c.row;
        EXPECT_FALSE(MethodAtStandIn(c.method)) << c.method;
        c.install(c.object);
        EXPECT_EQ(RowState(c.row), PortState::StandIn) << c.row;
        EXPECT_TRUE(MethodAtStandIn(c.method)) << c.method;
        // Taken out within the same pass, so no port is left pointing at a local and the next row
        // starts from the defaults.
        c.install(nullptr);
        EXPECT_EQ(RowState(c.row), PortState::Real) << c.row;
        EXPECT_FALSE(MethodAtStandIn(c.method)) << c.method;
    }
}

TEST_F(ProgramPortRows, aHookTableIsJoinedHookByHook)
{
    // The table is a value holding two checked hooks, so a copy is enough to put back whatever was
    // installed before the test.
    const SmoothedMovementCamera saved = GetSmoothedMovementCamera();
    SetSmoothedMovementCamera(SmoothedMovementCamera{});
    EXPECT_EQ(RowState("SmoothedMovementCamera"), PortState::StandIn);
    EXPECT_TRUE(MethodAtStandIn("SmoothedMovementCamera.follows"));
    SmoothedMovementCamera half;
    half.follows = [](WorldEntity*) { return true; };
    SetSmoothedMovementCamera(half);
    EXPECT_EQ(RowState("SmoothedMovementCamera"), PortState::Partly);
    EXPECT_FALSE(MethodAtStandIn("SmoothedMovementCamera.follows"));
    EXPECT_TRUE(MethodAtStandIn("SmoothedMovementCamera.heading"));
    // The same table is filled further, so follows is still set when it is installed again; with
    // both hooks present the row becomes Real.
    half.heading = [] { return 0.0f; };
    SetSmoothedMovementCamera(half);
    EXPECT_EQ(RowState("SmoothedMovementCamera"), PortState::Real);
    EXPECT_FALSE(MethodAtStandIn("SmoothedMovementCamera.heading"));
    SetSmoothedMovementCamera(saved);
}

// The one-pointer hooks of the start-up: each row follows its slot, so a hook that is emptied
// again (or put back to its built-in body) shows at once, and one installed joins.
TEST_F(ProgramPortRows, eachStartUpHookRowFollowsItsSlot)
{
    struct Resolver final : DataObjectResolver {
        std::uint32_t Ask(Question, const ScriptObject&) override { return 0; }
    };
    // Static, so the lambdas below can use it without a capture. A lambda with a capture would not
    // convert to the plain function pointers the table holds.
    static Resolver resolver;
    // The camera's manager is read through a getter, while the two setters after it return the
    // previous hook and leave the slot empty in the same call. These three values are put back at
    // the end of the test.
    CInputManager* const savedInput = GetCameraInputManager();
    const ItemWatchedPropertySource savedWatched = SetItemWatchedPropertySource(nullptr);
    const ShortcutSlotFactory savedSlots = SetShortcutSlotFactory(nullptr);
    // Unlike the object tables in this file, a row here needs no argument: its two functions
    // already know what to install and how to empty the slot.
    struct Case {
        const char* method;
        void (*install)();
        void (*empty)();
    };
    const Case cases[] = {
        {"RenderSceneHooks.VisibilityCellFactory",
         [] { SetVisibilityCellFactory([]() -> VisibilityCellPort* { return nullptr; }); },
         [] { SetVisibilityCellFactory(nullptr); }},
        {"RenderCoreHooks.ParticleSceneLiveness",
         [] { GetParticleFactory().SetSceneLiveness([](const Scene*) { return true; }); },
         [] { GetParticleFactory().SetSceneLiveness(nullptr); }},
        {"GameScriptNativeHooks.GameSettingIntReader",
         [] { game_record_natives::SetGameSettingIntReader([](std::uint32_t) { return 1; }); },
         [] { game_record_natives::SetGameSettingIntReader(nullptr); }},
        {"CameraControllerHooks.CameraInputManager",
         [] { SetCameraInputManager(&CInputManager::Get()); },
         [] { SetCameraInputManager(nullptr); }},
        {"ScriptNativeHooks.DataObjectResolver", [] { InstallDataObjectResolver(&resolver); },
         [] { ResetDataObjectResolverForTesting(); }},
        {"WindowDeviceHooks.PumpFrameCallback", [] { Device_WIN32::SetPumpFrameCallback([] { return 0; }); },
         [] { Device_WIN32::SetPumpFrameCallback(nullptr); }},
        {"ItemWatchedPropertySource.list",
         [] { SetItemWatchedPropertySource([](InstanceID, DID, std::vector<PropertyID>&) {}); },
         [] { SetItemWatchedPropertySource(nullptr); }},
        {"RecordSummaryReader.read",
         [] { RecordSummaryPanel::SetSummaryReader([](NoticeObject*, RecordSummary&) { return true; }); },
         [] { RecordSummaryPanel::SetSummaryReader(nullptr); }},
        {"ScriptContextHook.context", [] { SetScriptContextHook([]() -> std::uint32_t { return 7; }); },
         [] { SetScriptContextHook(nullptr); }},
        {"ScriptRuntimeHooks.ResumedCallCloser",
         [] { InterpSetResumedCallCloser([](RunStatus, InterpCallContext*) {}); },
         [] { InterpSetResumedCallCloser(nullptr); }},
        {"ScriptRuntimeHooks.DataObjectBinding",
         [] { InterpSetDataObjectBinding([](std::uint32_t) -> void* { return nullptr; }, [](void*) {}); },
         [] { InterpSetDataObjectBinding(nullptr, nullptr); }},
        {"GameUIBlockHooks.ShortcutSlotFactory",
         [] { SetShortcutSlotFactory([](const Shortcut& shortcut, std::int32_t setIndex) {
                  return std::make_unique<ShortcutSlot>(shortcut, setIndex);
              }); },
         [] { SetShortcutSlotFactory(nullptr); }},
    };
    for (const Case& c : cases) {
        c.empty();
        EXPECT_TRUE(MethodAtStandIn(c.method)) << c.method;
        c.install();
        EXPECT_FALSE(MethodAtStandIn(c.method)) << c.method;
        c.empty();
        EXPECT_TRUE(MethodAtStandIn(c.method)) << c.method;
    }
    // The loop ends with these slots empty, so the saved hooks have to be installed again here.
    SetCameraInputManager(savedInput);
    SetItemWatchedPropertySource(savedWatched);
    SetShortcutSlotFactory(savedSlots);
}

// A port whose built-in default answers every method through the game: any other object in its
// place answers each of them from its own body, and the default coming back joins them again.
TEST_F(ProgramPortRows, anotherObjectInABuiltInOwnersPlaceAnswersEveryMethodFromItsOwn)
{
    // The first three add nothing to their interfaces, while the sound sink gets two inert bodies.
    // All four count as foreign objects, even though the sink declares both of its checked methods
    // itself.
    struct Auction : AuctionScripts {};
    struct Mail : MailScripts {};
    struct Links : TextLinkNames {};
    struct Sounds final : UISoundSink {
        bool IsAvailable() const override { return false; }
        std::uint32_t Play(const UISoundRequest&) override { return 0; }
    };
    Auction auction;
    Mail mail;
    Links links;
    Sounds sounds;
    // Two method names stand for a port's whole group: if the probe covered just one method, the
    // other name would not change with the installed object.
    struct Case {
        const char* first;
        const char* last;
        void (*install)(void* object);
        void* object;
    };
    const Case cases[] = {
        {"AuctionScripts.FeatureOn", "AuctionScripts.PipProperties",
         [](void* o) { AuctionScripts::Set(static_cast<AuctionScripts*>(o)); }, &auction},
        {"MailScripts.MakeElement", "MailScripts.DialogAnswer",
         [](void* o) { MailScripts::Set(static_cast<MailScripts*>(o)); }, &mail},
        {"TextLinkNames.ValueOfName", "TextLinkNames.NameOfValue",
         [](void* o) { SetTextLinkNames(static_cast<TextLinkNames*>(o)); }, &links},
        {"UISoundSink.IsAvailable", "UISoundSink.Play", [](void* o) { SetUISoundSink(static_cast<UISoundSink*>(o)); },
         &sounds},
    };
    // The state before the install is checked on the first name alone; both names are checked
    // while the object is in and after it is out.
    for (const Case& c : cases) {
        EXPECT_FALSE(MethodAtStandIn(c.first)) << c.first;
        c.install(c.object);
        EXPECT_TRUE(MethodAtStandIn(c.first)) << c.first;
        EXPECT_TRUE(MethodAtStandIn(c.last)) << c.last;
        c.install(nullptr);
        EXPECT_FALSE(MethodAtStandIn(c.first)) << c.first;
        EXPECT_FALSE(MethodAtStandIn(c.last)) << c.last;
    }
}

// Ports their owner installs whole: with none installed, every method the owner answers falls to
// nothing (or to the interface's own body), while the interface's own answers that reach the game
// stay joined.
TEST_F(ProgramPortRows, aPortInstalledWholeShowsTheOwnersMethodsWhileItIsMissing)
{
    // An assertion and not an expectation, because the two checks after it mean nothing if a
    // router is already installed.
    ASSERT_EQ(chatui::ChatLineRouter::Get(), nullptr);
    EXPECT_TRUE(MethodAtStandIn("ChatLineRouter.SendChatLine"));
    EXPECT_TRUE(MethodAtStandIn("ChatLineRouter.GetNextSentLine"));

    // Emptied explicitly, so the next four checks do not depend on earlier tests. They split in
    // two: the first pair needs an installed object, the second pair is joined even without one.
    SetFrontEndData(nullptr);
    EXPECT_TRUE(MethodAtStandIn("FrontEndData.GetCharacterList"));
    EXPECT_TRUE(MethodAtStandIn("FrontEndData.GetPort"));
    EXPECT_FALSE(MethodAtStandIn("FrontEndData.GetPendingWorldInstance"));
    EXPECT_FALSE(MethodAtStandIn("FrontEndData.RequestScreen"));
    struct Data : FrontEndData {};
    Data data;
    SetFrontEndData(&data);
    EXPECT_FALSE(MethodAtStandIn("FrontEndData.GetCharacterList"));
    // Removed before the local object ends, which also returns the port to the state this test
    // gave it at the start.
    SetFrontEndData(nullptr);

    // Nothing is installed for these three ports here. For the first two, one method that needs an
    // owner is set against one the interface answers itself, so the probe has to tell methods
    // apart within a single port.
    EXPECT_TRUE(MethodAtStandIn("TheaterSceneServices.PlaySound"));
    EXPECT_FALSE(MethodAtStandIn("TheaterSceneServices.Now"));
    EXPECT_TRUE(MethodAtStandIn("CameraModeControls.SetSteeringMode"));
    EXPECT_FALSE(MethodAtStandIn("CameraModeControls.HasUIManager"));
    EXPECT_TRUE(MethodAtStandIn("WorldObjectTooltips.ShowHoverTooltip"));
}

// The engine's and shell's neighbours: without the program's services no reporter is made, so
// its neighbours answer nothing; the frame-rate meter's hold counts only while it is installed;
// no physics clock means no cell locator.
TEST_F(ProgramPortRows, theNeighboursReadWhatIsInstalledMethodByMethod)
{
    // These rest on the state the test starts in: it creates neither the program's services nor a
    // physics clock.
    EXPECT_TRUE(MethodAtStandIn("PerformanceReporterNeighbours.GetWorldFloat"));
    EXPECT_TRUE(MethodAtStandIn("PerformanceReporterNeighbours.Subscribe"));
    EXPECT_TRUE(MethodAtStandIn("CellLocator.FindCell"));

    struct Hold final : FrameRateMeterPort {
        void RaisePause() override {}
        void LowerPause() override {}
    } hold;
    // GetDeviceNeighbours returns the shared structure itself, so the assignments below change
    // what the whole process sees. The old pointer is kept to be written back.
    FrameRateMeterPort* const saved = GetDeviceNeighbours().frameRateMeter;
    GetDeviceNeighbours().frameRateMeter = nullptr;
    EXPECT_TRUE(MethodAtStandIn("FrameRateMeterPort.RaisePause"));
    EXPECT_TRUE(MethodAtStandIn("FrameRateMeterPort.LowerPause"));
    GetDeviceNeighbours().frameRateMeter = &hold;
    EXPECT_FALSE(MethodAtStandIn("FrameRateMeterPort.RaisePause"));
    EXPECT_FALSE(MethodAtStandIn("FrameRateMeterPort.LowerPause"));
    // Put back before hold goes out of scope; the shared structure would otherwise keep a pointer
    // to a dead local.
    GetDeviceNeighbours().frameRateMeter = saved;

    // Its one method returns false, and the row still counts it as joined: the probe looks at
    // whether a port is installed, not at the answer it gives.
    struct Language final : LanguagePort {
        bool GetLanguageCode(RefString&) override { return false; }
    } language;
    LanguagePort* const savedLanguage = GetDeviceNeighbours().language;
    GetDeviceNeighbours().language = nullptr;
    EXPECT_TRUE(MethodAtStandIn("LanguagePort.GetLanguageCode"));
    GetDeviceNeighbours().language = &language;
    EXPECT_FALSE(MethodAtStandIn("LanguagePort.GetLanguageCode"));
    GetDeviceNeighbours().language = savedLanguage;
}

// The client services' row reads which methods the installed class declares again: an override
// made in a base between it and the shell's class counts, the shell's bodies that do the work
// never show, and the shell's own services leave every other method at its stand-in.
TEST_F(ProgramPortRows, theClientServicesRowReadsWhatTheInstalledClassOverrides)
{
    // Declares a single method again, so whatever else is absent from its list is absent because
    // of the shell's own bodies.
    struct OneOverride : ClientServices {
        void RefreshSound() override {}
    };
    // The list holds C strings. Comparing them with a string_view compares the text, where two
    // plain pointers would be compared by address.
    const auto has = [](const std::vector<const char*>& names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Worked out from the type given as template argument, so no object of the class is made or
    // installed for it.
    const std::vector<const char*> leftByOne = ClientServicesMethodsLeftBy<OneOverride>();
    EXPECT_FALSE(has(leftByOne, "RefreshSound"));
    EXPECT_TRUE(has(leftByOne, "FlushDatabase"));
    // OneOverride does not declare this method, yet it is not listed as left, because the shell's
    // body for it already does the work.
    EXPECT_FALSE(has(leftByOne, "SetGameTimeReference"));
    // Five of the counted methods are missing from the list, RefreshSound and SetGameTimeReference
    // among them. If the table held 40 methods, 35 would be listed. The 5 has to change when
    // another shell body starts or stops counting as one that does the work.
    EXPECT_EQ(leftByOne.size() + 5, ClientServicesMethodCount());

    // Declared by the network layer's services (a base of the program's) and by the program's.
    const std::vector<const char*> leftByProgram = ClientServicesMethodsLeftBy<ProgramClientServices>();
    // These names must be found wherever they are declared between the shell's class and the
    // program's; a probe that looked at the most derived class alone would list the inherited ones
    // as left.
    for (const char* joined : {"GetNetworkObject", "PumpNetwork", "CreateWorldPropertySource", "ReleaseClientCells"})
        EXPECT_FALSE(has(leftByProgram, joined)) << joined;
    EXPECT_TRUE(has(leftByProgram, "SendSystemProfile"));

    InstallDefaultClientServices(nullptr);
    EXPECT_TRUE(MethodAtStandIn("ClientServices.FlushDatabase"));
    EXPECT_TRUE(MethodAtStandIn("ClientServices.GetClientNeighbours"));
    EXPECT_FALSE(MethodAtStandIn("ClientServices.RenderFrame"));
    OneOverride test;
    InstallDefaultClientServices(&test);
    // FlushDatabase is in the list worked out for OneOverride above, yet the registry does not
    // report it once an object of that class is installed. The per-class list and the registry's
    // answer for an installed object are therefore two separate things.
    EXPECT_FALSE(MethodAtStandIn("ClientServices.FlushDatabase"));
    // The default must not keep pointing at the local object after the test returns.
    InstallDefaultClientServices(nullptr);
}

// The record views, reward lists and tracker lists that were given no services of their own use
// the process-wide ones: any other object installed there reads as a stand-in, and the tracker's
// own services, with their unjoined notices, read as partly joined.
TEST_F(ProgramPortRows, theRecordListsAndViewsReadTheServicesTheyUse)
{
    // Stands in for the process-wide record views. Its answers are empty or false throughout,
    // since the checks look at which object is installed and not at what it says.
    struct Views final : RecordViewServices {
        bool HasLocalPlayer() override { return false; }
        std::uint32_t AlignmentCode() override { return 0; }
        bool Facts(DID, RecordViewFacts&) override { return false; }
        std::uint32_t RecordKind(DID) override { return 0; }
        bool Subtitle(DID, StringInfo&) override { return false; }
        bool CategoryName(std::uint32_t, StringInfo&) override { return false; }
        bool ShowsBadge() override { return false; }
        bool ScriptText(DID, StringInfo&) override { return false; }
        bool SecondText(DID, StringInfo&) override { return false; }
        std::uint32_t EntryCount(DID, bool) override { return 0; }
        bool EntryText(DID, std::uint32_t, StringInfo&) override { return false; }
        UIElement* CreateSection(std::uint32_t, std::uint32_t) override { return nullptr; }
        std::uint32_t TitleState(std::int32_t) override { return 0; }
        bool ShowsCountIcon(DID) override { return false; }
        std::optional<std::vector<std::uint32_t>> RewardStates(DID) override { return std::nullopt; }
        float RemainingTime(DID) override { return 0.0f; }
        bool StateIconVisible(DID) override { return false; }
    };
    struct Lists final : RewardListServices {
        bool FillRewards(DID, NamedWordsRecord&) override { return false; }
        UIElement* CreateSection(std::uint32_t, std::uint32_t) override { return nullptr; }
        void FillChoiceSection(UIElement*, std::uint32_t, const StringInfo&, bool) override {}
        void SetSectionObject(UIElement*, std::uint32_t) override {}
        bool AmountUsesAlternateTexts() override { return false; }
        bool ValueDApplies(DID) override { return false; }
        bool ItemHasEntries(DID) override { return false; }
        bool ItemHasGrants(DID) override { return false; }
        bool DataUInt(DID, PropertyID, std::uint32_t&) override { return false; }
        bool OwnText(DID, std::uint64_t, StringInfo&) override { return false; }
        bool Description(DID, StringInfo&) override { return false; }
        bool ItemLines(DID, WordMap&) override { return false; }
    };
    // It declares ListedRecords and the notices alike, but it is not the tracker's own services,
    // so the row drops from Partly to StandIn when it goes in.
    struct Tracker final : RecordTrackerServices {
        bool HasLocalPlayer() override { return false; }
        DID FocusedRecord() override { return InvalidDID; }
        void ListedRecords(PropertyID, std::vector<DID>&) override {}
        std::uint32_t RecordKind(DID) override { return 0; }
        bool IsSpecialRecord(DID) override { return false; }
        bool IsFlaggedRecord(DID) override { return false; }
        DID BlockedRecord() override { return InvalidDID; }
        float RemainingTime(DID) override { return 0.0f; }
        bool StateIconVisible(DID) override { return false; }
        bool ActionVisible(DID) override { return false; }
        bool ObjectivesAllowed() override { return false; }
        bool Progress(DID, float&, std::int32_t&, float&, float&) override { return false; }
        bool MarkingMode() override { return false; }
        void RunRecordScript(std::uint32_t, DID) override {}
        void SendHighlight(DID) override {}
        void SendRecordRemoved(DID) override {}
        void SendMenuNotice(std::uint32_t, DID) override {}
        UIElement* CreateRow(UIElement*, std::uint32_t) override { return nullptr; }
    };
    EXPECT_EQ(RowState("RecordViewServices"), PortState::Real);
    EXPECT_EQ(RowState("RewardListServices"), PortState::Real);
    EXPECT_EQ(RowState("RecordTrackerServices"), PortState::Partly);
    EXPECT_TRUE(MethodAtStandIn("RecordTrackerServices.SelectRecord"));
    EXPECT_FALSE(MethodAtStandIn("RecordTrackerServices.ListedRecords"));
    Views views;
    Lists lists;
    Tracker tracker;
    SetRecordViewServices(&views);
    SetRewardListServices(&lists);
    SetRecordTrackerServices(&tracker);
    // Compares addresses, which proves that the getter hands out the very object installed, the
    // one the lists and views without services of their own will use.
    EXPECT_EQ(&GetRecordViewServices(), &views);
    EXPECT_EQ(RowState("RecordViewServices"), PortState::StandIn);
    EXPECT_EQ(RowState("RewardListServices"), PortState::StandIn);
    EXPECT_EQ(RowState("RecordTrackerServices"), PortState::StandIn);
    EXPECT_TRUE(MethodAtStandIn("RecordViewServices.Facts"));
    EXPECT_TRUE(MethodAtStandIn("RewardListServices.ItemLines"));
    // Null restores the process-wide defaults, so two rows go back to Real and the tracker's to
    // Partly. The three locals must be out before the test ends.
    SetRecordViewServices(nullptr);
    SetRewardListServices(nullptr);
    SetRecordTrackerServices(nullptr);
    EXPECT_EQ(RowState("RecordViewServices"), PortState::Real);
    EXPECT_EQ(RowState("RewardListServices"), PortState::Real);
    EXPECT_EQ(RowState("RecordTrackerServices"), PortState::Partly);
    EXPECT_FALSE(MethodAtStandIn("RecordViewServices.Facts"));
    EXPECT_FALSE(MethodAtStandIn("RewardListServices.ItemLines"));
    // The reward entries are a separate port that this test does not replace, and their method is
    // joined with the defaults in place.
    EXPECT_FALSE(MethodAtStandIn("RewardEntryServices.ReadList"));
}

// The store view's own services answer all but the shared web text, which nothing in the client
// writes: the port reads partly joined with them, and wholly a stand-in with anything else.
TEST_F(ProgramPortRows, theStoreViewsSharedWebTextStaysAtItsStandInWithTheOwner)
{
    EXPECT_EQ(RowState("StoreWebViewServices"), PortState::Partly);
    EXPECT_TRUE(MethodAtStandIn("StoreWebViewServices.SharedWebText"));
    EXPECT_FALSE(MethodAtStandIn("StoreWebViewServices.KeepAliveWanted"));
    // An empty subclass, so it inherits the interface's bodies for both methods checked here.
    struct Other : StoreWebViewServices {};
    Other other;
    StoreWebViewServices::Set(&other);
    EXPECT_EQ(RowState("StoreWebViewServices"), PortState::StandIn);
    // This is the method that tells the two states apart: it is joined with the owner and falls
    // back with any other object, while SharedWebText is already on the list before the exchange.
    EXPECT_TRUE(MethodAtStandIn("StoreWebViewServices.KeepAliveWanted"));
    // Null brings the owner back, and the row returns to Partly, not to Real.
    StoreWebViewServices::Set(nullptr);
    EXPECT_EQ(RowState("StoreWebViewServices"), PortState::Partly);
}

// The item views' quantity prompts: nothing opens until the gameplay root's handler installs
// itself (the in-world list says so); any dialogs installed answer both prompts.
TEST_F(ProgramPortRows, theQuantityPromptsShowUntilTheirHandlerIsIn)
{
    // Does for the in-world list what MethodAtStandIn does for the general one. The listing is
    // taken again on each call, so the same lambda serves before and after the install.
    const auto inWorld = [](const std::string& name) {
        const std::vector<std::string> methods = ListInWorldMethodsAtStandIn();
        return std::find(methods.begin(), methods.end(), name) != methods.end();
    };
    ASSERT_EQ(GetQuantityDialogs(), nullptr);
    const std::vector<std::string> ports = ListInWorldPortsAtStandIn();
    EXPECT_NE(std::find(ports.begin(), ports.end(), "QuantityDialogs"), ports.end());
    EXPECT_TRUE(inWorld("QuantityDialogs.PromptStackSplit"));
    EXPECT_TRUE(inWorld("QuantityDialogs.PromptBankItemSplit"));
    // Overrides one of the two prompts and inherits the other from the interface. That gap is
    // deliberate material for the check on PromptBankItemSplit below.
    struct SplitOnly final : QuantityDialogs {
        bool PromptStackSplit(InstanceID, std::uint32_t&) override { return false; }
    };
    SplitOnly dialogs;
    SetQuantityDialogs(&dialogs);
    // A new listing is needed because the earlier one is a copy made before the install and would
    // still contain the port.
    const std::vector<std::string> joined = ListInWorldPortsAtStandIn();
    EXPECT_EQ(std::find(joined.begin(), joined.end(), "QuantityDialogs"), joined.end());
    // Another class than the handler is taken as answering every method itself.
    EXPECT_FALSE(inWorld("QuantityDialogs.PromptStackSplit"));
    // SplitOnly does not declare this prompt, and it still counts as joined: the probe does not
    // look into a foreign class method by method.
    EXPECT_FALSE(inWorld("QuantityDialogs.PromptBankItemSplit"));
    // Leaves the port empty, as the assertion at the start of the test requires, and lets go of
    // the local object.
    SetQuantityDialogs(nullptr);
}

} // namespace
