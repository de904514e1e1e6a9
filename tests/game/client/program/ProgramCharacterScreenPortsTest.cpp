// The character screens over the program's ports: the selection panel made by its registered
// creator lists the account's characters from the front-end data by slot, the character screen's
// overlay makes its side panels through the program, and the file entry list asks the entry
// scripts.
#include "game/client/program/frontend/ProgramCharacterScreenPorts.h"
#include "game/client/program/frontend/ProgramCharacterSelectPorts.h"
#include "game/client/program/frontend/ProgramExternalLinkPorts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "shell/client/Client.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/script/ScriptStubProbe.h"

namespace programcharacterscreens_test {

class ListedAccount final : public FrontEndData {
public:
    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    std::vector<FrontEndCharacter> characters;
};

FrontEndCharacter Listed(InstanceID id, const char16_t* name, std::uint32_t race, std::uint32_t variant,
                         bool deleted = false)
{
    FrontEndCharacter character;
    character.id = id;
    character.name = name;
    character.selectors[0] = race;
    character.selectors[1] = variant;
    character.level = 3;
    character.deleted = deleted;
    return character;
}

class ProgramLinks final : public ExternalLinkPorts {
public:
    bool IsWebLinkAvailable() override { return false; }
    bool ShowsInformationInstead() override { return false; }
    std::uint32_t ShowDialog(std::uint32_t, PropertyID, std::uint32_t) override { return 0; }
    RefString GetLinkBase() override { return RefString(); }
    void CallWindowScript(bool) override {}
    bool IsFullScreen() override { return false; }
    void MinimizeWindow() override {}
};

// The front-end data and the ports installed as the program installs them, and put back.
class ProgramCharacterScreens : public ::testing::Test {
protected:
    void SetUp() override { SetFrontEndData(&account); }
    void TearDown() override
    {
        CharacterSelectPanel::SetProgramPorts(nullptr);
        SetCharacterScreenPorts(nullptr);
        SetFrontEndData(nullptr);
    }
    ListedAccount account;
    ProgramLinks links;
};

// Characters of one race and variant are one slot's variants; a deleted one is not listed.
TEST_F(ProgramCharacterScreens, theSelectionPanelsCreatorShouldListTheAccountsCharactersBySlot)
{
    account.characters = {Listed(0x51, u"Anna", 1, 2), Listed(0x52, u"Berit", 3, 1), Listed(0x53, u"Carl", 1, 2),
                          Listed(0x54, u"Dora", 3, 1, true)};
    ProgramCharacterSelectPorts ports;
    const std::vector<SessionCharacter> session = ports.GetSessionCharacters();
    ASSERT_EQ(session.size(), 3u);
    EXPECT_EQ(session[0].key, ProgramCharacterSelectPorts::SlotKey(1, 2));
    EXPECT_EQ(session[2].key, session[0].key);
    EXPECT_NE(session[1].key, session[0].key);
    EXPECT_EQ(session[1].level, 3);

    // Without the program's ports the creator makes no panel.
    EXPECT_EQ(std::unique_ptr<UIMainFramework>(CharacterSelectPanel::Create()), nullptr);

    CharacterSelectPanel::SetProgramPorts(&ports);
    std::unique_ptr<UIMainFramework> made(CharacterSelectPanel::Create());
    ASSERT_NE(made, nullptr);
    auto& panel = static_cast<CharacterSelectPanel&>(*made);
    ASSERT_EQ(panel.GetItems().size(), 2u);
    const CharacterListItem& first = panel.GetItems()[0];
    EXPECT_TRUE(first.variantItem);
    EXPECT_EQ(first.character, 0x51u);
    EXPECT_EQ(first.shownName, u"Anna");
    EXPECT_TRUE(first.nextArrow);
    EXPECT_FALSE(first.previousArrow);
    EXPECT_EQ(panel.GetItems()[1].character, 0x52u);
    EXPECT_FALSE(panel.GetItems()[1].nextArrow);
    EXPECT_EQ(panel.GetSelected(), 0);
    // The slot's next variant is the account's second character of that race and variant.
    panel.CycleVariant(0, true);
    EXPECT_EQ(panel.GetItems()[0].character, 0x53u);
    EXPECT_EQ(ports.GetRoot(), nullptr); // the data hold no layout of the panel
    made.reset();
}

// A deletion asked for is sent only once the typed name matches; the request goes to the server
// as the panel's delete message (none is connected here, so the count of sent ones stays).
TEST_F(ProgramCharacterScreens, theSelectionPanelShouldAskForTheTypedNameBeforeItDeletes)
{
    account.characters = {Listed(0x61, u"Anna", 1, 2)};
    ProgramCharacterSelectPorts ports;
    CharacterSelectPanel::SetProgramPorts(&ports);
    std::unique_ptr<UIMainFramework> made(CharacterSelectPanel::Create());
    auto& panel = static_cast<CharacterSelectPanel&>(*made);
    ASSERT_TRUE(panel.ConfirmDelete());
    EXPECT_EQ(panel.GetPendingDelete(), 0x61u);
    panel.OnDeleteDialogResult(u"Ann");
    EXPECT_EQ(panel.GetPendingDelete(), 0x61u);
    panel.OnDeleteDialogResult(u"aNNA");
    EXPECT_EQ(panel.GetPendingDelete(), kInvalidEntityInstanceID);
    EXPECT_EQ(ports.GetDeleteRequests(), 0u);
}

TEST_F(ProgramCharacterScreens, theNameFiltersShouldRefuseAnEmptyNameOnly)
{
    ProgramCharacterSelectPorts ports;
    // Without a filter table every non-empty name passes; the rename window's check agrees.
    ProgramCharacterRenamePorts rename;
    EXPECT_EQ(rename.CheckName(u"Anna"), 0u);
    EXPECT_TRUE(ports.PassesNameFilters(u"Anna"));
}

// The template screen's two lists are the templates the scripts name for their kind (1 and 3):
// the program's ports ask script 0x0DD00007 with the kind, and without the scripts list none.
TEST_F(ProgramCharacterScreens, theTemplateListsAreTheScriptsTemplatesOfTheirKind)
{
    ProgramCharacterScreenPorts ports(links);
    for (std::uint32_t kind : {1u, 3u}) {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        EXPECT_TRUE(ports.GetTemplates(kind).empty()) << "the scripts name none";
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0DD0_0007);
        ASSERT_FALSE(scripts.pushed.empty());
        EXPECT_EQ(scripts.pushed[0].AsInt(), static_cast<std::int32_t>(kind));
    }
    EXPECT_TRUE(ports.GetTemplates(1).empty()) << "no scripts";
}

// The screen's overlay makes the options window, the plug-in manager's window and the file entry
// list through the installed ports; with the defaults it makes none.
TEST_F(ProgramCharacterScreens, theCharacterScreensOverlayShouldMakeItsThreeSidePanelsThroughTheProgram)
{
    account.characters = {Listed(0x71, u"Anna", 1, 2)};
    ProgramCharacterScreenPorts ports(links);
    EXPECT_EQ(GetCharacterScreenPorts().OverlayPorts(), nullptr);
    SetCharacterScreenPorts(&ports);
    EXPECT_EQ(GetCharacterScreenPorts().OverlayPorts(), &ports.GetOverlayPorts());
    EXPECT_EQ(&GetCharacterScreenPorts().RenamePorts(), static_cast<CharacterRenamePorts*>(&ports.GetRenamePorts()));
    std::unique_ptr<UIMainFramework> screen(CharacterScreen::Create());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ports.GetOverlayPorts().GetPanelsMade(), 3u);
    // The screen's game tooltips are the program's while it shows.
    EXPECT_NE(GameTooltipManager::Instance(), nullptr);
    // Without the client object the file entry list asks the entry scripts nothing.
    EXPECT_EQ(ports.GetOverlayPorts().GetFileEntryPorts().GetEntryQueries(), 0u);
    screen.reset();
    EXPECT_EQ(GameTooltipManager::Instance(), nullptr);
}

TEST_F(ProgramCharacterScreens, theOverlaysPanelsShouldBeTheThreeKnownOnesAndTheMusicNoneWithoutItsList)
{
    ProgramPregameOverlayPorts ports(links);
    UIMainFramework host;
    for (int which : {1, 2, 3})
        EXPECT_NE(ports.CreatePanel(which, &host), nullptr) << which;
    EXPECT_EQ(ports.CreatePanel(4, &host), nullptr);
    EXPECT_EQ(ports.CreatePanel(0, &host), nullptr);
    EXPECT_EQ(ports.GetPanelsMade(), 3u);
    EXPECT_EQ(ProgramPregameOverlayPorts::MusicFor(87), InvalidDID);
    EXPECT_EQ(ports.PlayMusic(87), 0u);
    EXPECT_EQ(&ports.LinkPorts(), static_cast<ExternalLinkPorts*>(&links));
}

// The available entries and the others come from the two entry scripts, in their order.
TEST_F(ProgramCharacterScreens, theFileEntriesShouldComeFromTheEntryScripts)
{
    ProgramFileEntryPorts ports;
    struct Case {
        bool available;
        std::uint32_t script;
    } const cases[] = {{true, game_script_calls::kInvokeScript_07C1_0002},
                       {false, game_script_calls::kInvokeScript_07C1_0003}};
    for (const Case& c : cases) {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        EXPECT_TRUE(ports.GetEntries(c.available).empty());
        EXPECT_EQ(scripts.calledId, c.script) << c.available;
    }
    EXPECT_EQ(ports.GetEntryQueries(), 2u);
    EXPECT_TRUE(ports.HasClient() == (Client::Get() != nullptr));
    FileEntryData data;
    EXPECT_FALSE(ports.LoadEntry(InvalidDID, data));
}

// A listed character has a location name only where it was saved and the block's data is in the
// archives; otherwise the places scripts are not asked and the row is not playable.
TEST_F(ProgramCharacterScreens, aCharacterSavedWhereNoDataIsLocalShouldHaveNoLocationName)
{
    ProgramCharacterScreenPorts ports(links);
    constexpr PropertyID kSavedPosition = 1443;
    MasterProperty* table = new MasterProperty();
    table->AddDefinition(proptest::MakeDefinition(kSavedPosition, PropertyType::Position));
    MasterProperty* before = MasterProperty::Get();
    if (before != nullptr) before->AddRef();
    MasterProperty::Install(table);
    Position elsewhere;
    elsewhere.region = 1;
    elsewhere.blockX = 200;
    elsewhere.blockY = 201;
    elsewhere.cell = CellOutside;
    struct Case {
        const char* name;
        bool saved;
    } const cases[] = {{"never saved", false}, {"saved in a block without local data", true}};
    for (const Case& c : cases) {
        FrontEndCharacter entry;
        if (c.saved) {
            ASSERT_TRUE(entry.properties.SetPosition(kSavedPosition, elsewhere)) << c.name;
        }
        ScriptCallRecorder scripts;
        StringInfo name;
        name.SetLiteral(RefWString::FromCString(u"stale"), false);
        EXPECT_FALSE(ports.GetLocationName(entry, name)) << c.name;
        EXPECT_TRUE(name.IsEmpty()) << c.name;
        EXPECT_EQ(scripts.calledId, 0u) << c.name;
    }
    MasterProperty::Install(before);
    if (before != nullptr) before->Release();
    table->Release();
}

// The zoom buttons' flight: the camera eases from its frame to the other in half a second and
// stops there; a detached mover flies nothing.
class RecordingPreview final : public PreviewView {
public:
    bool SetCameraFrame(const Frame& frame) override
    {
        frames.push_back(frame);
        return true;
    }
    bool GetCameraFrame(Frame&) override { return false; }
    bool GetSceneEntryFrame(std::uint32_t, Frame&) override { return false; }
    DID GetSceneDID() override { return InvalidDID; }
    void SetSceneDID(DID) override {}
    void SetVisible(bool) override {}
    void SetCameraEntry(std::uint32_t) override {}
    bool HasShownEntity() override { return false; }
    bool GetShownEntityPosition(Position&) override { return false; }
    bool PlaceShownEntity(const Position&) override { return false; }
    void ClearShownEntity() override {}
    void SetButtonDisabled(std::uint32_t, bool) override {}
    std::vector<Frame> frames;
};

TEST(ProgramStageCameraMover, aFlightShouldEaseToItsEndAndStopThere)
{
    RecordingPreview view;
    double now = 10.0;
    StageCameraMover mover(view, [&now] { return now; });
    Frame from, to;
    to.origin = Vec3(4.0f, 0.0f, 2.0f);
    mover.MoveTo(from, to);
    EXPECT_FALSE(mover.IsMoving()) << "a mover without its camera flew";
    mover.SetCamera(true);
    mover.MoveTo(from, to);
    ASSERT_TRUE(mover.IsMoving());
    now += StageCameraMover::kFlightSeconds / 2;
    mover.Update();
    ASSERT_EQ(view.frames.size(), 1u);
    EXPECT_NEAR(view.frames[0].origin.x, 2.0f, 1e-4f); // halfway in time is halfway on the way
    now += StageCameraMover::kFlightSeconds;
    mover.Update();
    EXPECT_FALSE(mover.IsMoving());
    EXPECT_EQ(view.frames.back().origin.x, 4.0f);
    mover.Update();
    EXPECT_EQ(view.frames.size(), 2u);
    mover.MoveTo(from, to);
    mover.SetCamera(false);
    EXPECT_FALSE(mover.IsMoving());
}

// {6A1D2E0B-58C4-4D6F-8F26-3C8B5D1E1F19}: a model component standing in for the client's.
class StageModel final : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    static constexpr GUID kClassId = MakeGuid(0x6A1D2E0B, 0x58C4, 0x4D6F, 0x8F26, 0x3C8B5D1E1F19ull);
};

// The stage model's merged look reaches the entity's model; an entity without one keeps nothing.
TEST(ProgramStageModel, theMergedVisualShouldReachTheEntitysModel)
{
    physicstest::PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x0200000000000031ull);
    ASSERT_NE(entity, nullptr);
    CharacterModelService& service = GetCharacterModelService();
    VisualDesc merged;
    merged.scale = Vec3{2.0f, 2.0f, 2.0f};
    VisualDesc read;
    EXPECT_FALSE(service.ApplyVisual(*entity, merged));
    EXPECT_FALSE(service.GetVisual(*entity, read));
    auto* model = new StageModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    EXPECT_TRUE(service.ApplyVisual(*entity, merged));
    ASSERT_TRUE(service.GetVisual(*entity, read));
    EXPECT_EQ(read.scale.x, 2.0f);
}

// The marker a listed character stands at on the selection page's stage.
constexpr std::uint32_t kStandRole = 0x10000042;

// The UI scenes' world of the stage tests: its entities are live world entities of a physics
// test world, so the model service finds the entity it made; "Camera" and "Stand" are the stage's
// camera and marker roles.
class StageWorld final : public UISceneWorld {
public:
    class Port final : public UIEntityPort {
    public:
        Port(StageWorld& world, InstanceID id) : m_world(world), m_id(id) {}
        ~Port() override { ++m_world.returned; }
        InstanceID GetInstanceID() const override { return m_id; }
        void PlaceAt(const Frame& frame) override { placed = frame; }
        void SetFlag(std::uint32_t) override {}
        bool SetProperty(const PropertyValue&) override { return true; }
        void* GetRenderObject() override { return this; }
        Frame placed;

    private:
        StageWorld& m_world;
        InstanceID m_id;
    };
    class RenderScene final : public UIRenderScenePort {
    public:
        void AddObject(void*, std::uint32_t, std::uint32_t) override {}
        void RemoveObject(void*) override {}
        void Gather(const std::array<std::uint32_t, 4>&, std::uint8_t,
                    std::vector<std::pair<std::uint32_t, InstanceID>>&) override
        {
        }
    };
    class Camera final : public UICameraPort {
    public:
        void ApplyProperties(const PropertyCollection&) override {}
        void SetTransform(const Frame&) override {}
        bool SetProperty(const PropertyValue&) override { return true; }
    };

    StageWorld() { SetUISceneWorld(this); }
    ~StageWorld() override
    {
        ReleaseAllUIScenes();
        SetUISceneWorld(nullptr);
    }
    UIEntityPort* CreateEntity(DID description, const PropertyCollection&, InstanceID id) override
    {
        descriptions.push_back(description);
        return entities != nullptr && entities->Make(id) != nullptr ? new Port(*this, id) : nullptr;
    }
    UICameraPort* CreateCamera() override { return new Camera(); }
    UIRenderScenePort* CreateRenderScene() override { return new RenderScene(); }
    std::int32_t RoleOfName(const RefString& name) override
    {
        if (name == RefString("Camera")) return 0x10000008;
        if (name == RefString("Stand")) return static_cast<std::int32_t>(kStandRole);
        return 0;
    }

    physicstest::PhysicsTestWorld* entities = nullptr;
    std::vector<DID> descriptions;
    int returned = 0;
};

// Puts the model on the stage at the marker, as a section does, or leaves it off.
class StageOwner final : public CharacterModelOwner {
public:
    explicit StageOwner(CharacterStageView& stage) : m_stage(stage) {}
    void OnModelCreated(WorldEntity* entity) override
    {
        model = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
        Frame marker;
        if (entity != nullptr && place && m_stage.GetMarkerFrame(kStandRole, marker))
            placed = m_stage.AddEntity(entity->instanceID, marker);
    }
    bool place = true;
    bool placed = false;
    InstanceID model = kInvalidEntityInstanceID;

private:
    CharacterStageView& m_stage;
};

// The program's model service makes the stage model in the UI scenes' world: the stage's scene
// takes it at the marker and holds it until it is removed; a model the owner leaves off the stage
// goes back to the world at once, and another entity's bare id places nothing.
TEST(ProgramStageModel, theMadeModelShouldStandInTheStagesSceneAtItsMarker)
{
    constexpr DID kStage = 0x21000070, kDescription = 0x47000003;
    StageWorld world;
    // The scene keeps its description once loaded; the physics test world brings a data cache of
    // its own, so it comes after the scene's.
    {
        rendertest::ObjectTableCache cache;
        auto* desc = new UISceneDesc();
        EntityDesc camera(UISceneObject::kKindCamera, InvalidDID), stand(UISceneObject::kKindCamera, InvalidDID);
        camera.label = RefString("Camera");
        stand.label = RefString("Stand");
        stand.frame.origin = Vec3(1.0f, 2.0f, 0.0f);
        desc->entries = {camera, stand};
        cache.Put(kStage, desc);
        ASSERT_NE(GetOrCreateUIScene(kStage), nullptr);
    }
    physicstest::PhysicsTestWorld entities;
    world.entities = &entities;
    CharacterScreenPorts ports;
    CharacterStageView& stage = ports.Stage();
    stage.SetScene(kStage);
    ASSERT_TRUE(stage.HasCamera());

    StageOwner owner(stage);
    auto* holder = new CharacterModelHolder(owner);
    auto* info = new EntityCreationInfo();
    info->dataID = kDescription;
    holder->Request(info);
    ASSERT_NE(owner.model, kInvalidEntityInstanceID) << "no model was made";
    EXPECT_EQ(world.descriptions, std::vector<DID>{kDescription});
    EXPECT_TRUE(owner.placed);
    EXPECT_FALSE(holder->IsActive());
    ASSERT_TRUE(stage.HasEntity(owner.model));
    UISceneObject* object = FindUIScene(kStage)->FindObjectByInstanceID(owner.model);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetFrame().origin.x, 1.0f);
    auto* port = static_cast<StageWorld::Port*>(object->AsEntity()->GetEntity());
    EXPECT_EQ(port->placed.origin.y, 2.0f) << "the model does not stand at the marker";
    EXPECT_EQ(world.returned, 0);
    EXPECT_TRUE(stage.RemoveEntity(owner.model));
    EXPECT_EQ(world.returned, 1);

    owner.place = false;
    holder->Request(info);
    EXPECT_NE(owner.model, kInvalidEntityInstanceID);
    EXPECT_EQ(world.returned, 2) << "a model no scene took was kept";
    EXPECT_FALSE(stage.AddEntity(owner.model, Frame())) << "a returned model was placed";
    EXPECT_FALSE(stage.AddEntity(0x0200000000000077ull, Frame()));
    info->Release();
    holder->Release();
}

// The overlay's link window offers links through the store script's gate, takes its base address
// from the scripts, asks them whether to inform instead of linking, and opens and reloads its
// page through the page script.
TEST(ProgramExternalLinks, theInformationChoiceAndThePageShouldGoToTheScripts)
{
    ProgramExternalLinkPorts links;
    {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        scripts.results = {InterpValue::MakeBool(true)};
        EXPECT_TRUE(links.ShowsInformationInstead());
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_09E8_0019);
    }
    for (bool reload : {false, true}) {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        links.CallWindowScript(reload);
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_09E8_0007) << reload;
        EXPECT_EQ(scripts.calls, 1u);
    }
    EXPECT_EQ(links.GetWindowScriptCalls(), 2u);
    {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        scripts.results = {InterpValue::MakeBool(true)};
        EXPECT_TRUE(links.IsWebLinkAvailable()) << "the store script opens the gate of a run without a player";
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_09E7_000C);
    }
    {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        links.GetLinkBase();
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_09E7_0001);
    }
    // Without the scripts nothing informs and no link is offered.
    EXPECT_FALSE(links.ShowsInformationInstead());
    EXPECT_FALSE(links.IsWebLinkAvailable());
    EXPECT_TRUE(links.GetLinkBase().IsEmpty());
}

} // namespace programcharacterscreens_test
