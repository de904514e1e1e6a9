// A theater scene's program services: the theater system's script describes the scene and its
// keyframes become the steps, the progress window joins the world manager's load sinks (one at a
// time) and starts over as it joins, a media step reads its path from the record's property collection, and without a sound
// manager no sound plays.
#include <gtest/gtest.h>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBCache.h"
#include "game/client/program/world/ProgramTheaterSceneServices.h"
#include "game/client/ui/roots/gameplay/theater/gmTheaterSceneHandler.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "support/script/ScriptStubProbe.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/progress/LoadProgressBar.h"
#include "support/gameui/GameUITestKit.h"

namespace theaterservices_test {

// Fixture for the services that work on windows, data objects and load sinks. It has a UI world to
// build elements in, an entity world that takes data objects, and a sink list of its own, so a
// count in one test does not include another test's windows.
class TheaterServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Elements are built by class number, so the text, control and game classes are registered
        // before a test builds its first window.
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        // The property table is reached through a global accessor and may already hold this
        // definition from an earlier test, so it is added only when absent.
        if (MasterProperty::Get()->FindDefinition(ProgramTheaterSceneServices::kMediaPathProperty) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(ProgramTheaterSceneServices::kMediaPathProperty, PropertyType::StringInfo));
        SetWorldLoadProgressSinks(&sinks);
    }
    // The sink list is a member of the fixture, so its global registration has to end before the
    // list is destroyed.
    void TearDown() override { ClearWorldLoadProgressSinks(&sinks); }
    UIElement* Bar(UIElementID id) { return world.Build(uitest::MakeDesc(id, LoadProgressBar::kClassId, 0, 0, 200, 20)); }

    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    WorldLoadProgressSinks sinks;
};

// Hands over one window, then another, then null. The count goes 1, 1, 0 because taking a window
// drops the one before it, and null drops the last without adding any.
TEST_F(TheaterServices, theProgressWindowIsTheOneLoadSinkOfTheScene)
{
    ProgramTheaterSceneServices services;
    UIElement* first = Bar(0x7E51);
    UIElement* second = Bar(0x7E52);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    services.SetLoadingProgress(first);
    EXPECT_EQ(sinks.GetCount(), 1u) << "the scene's progress window does not show the world's load";
    services.SetLoadingProgress(second);
    EXPECT_EQ(sinks.GetCount(), 1u) << "the earlier window stayed among the sinks";
    services.SetLoadingProgress(nullptr);
    EXPECT_EQ(sinks.GetCount(), 0u);
}

// A progress window that showed a finished load before starts over as the scene takes it: an
// empty bar and the load text, without a load reporting to it first.
TEST_F(TheaterServices, theProgressWindowStartsOverAsItJoinsTheSinks)
{
    for (const PropertyID id : {LoadProgressBar::kAnimate})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
    for (const PropertyID id : {LoadProgressBar::kAnimationTime, LoadProgressBar::kTarget, LoadProgressBar::kValue})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
    // The bar gets both of its children: kBar carries the value read back below, and kText
    // receives the load text.
    ElementDesc desc = uitest::MakeDesc(0x7E55, LoadProgressBar::kClassId, 0, 0, 200, 20);
    desc.AddChild(uitest::MakeDesc(LoadProgressBar::kBar, UIElement_Meter::kClassNumber, 0, 0, 200, 10));
    desc.AddChild(uitest::MakeDesc(LoadProgressBar::kText, UIElement_Text::kClassNumber, 0, 10, 200, 10));
    auto* bar = dynamic_cast<LoadProgressBar*>(world.Build(desc));
    ASSERT_NE(bar, nullptr);
    auto* text = dynamic_cast<UIElement_Text*>(bar->FindDescendant(LoadProgressBar::kText));
    ASSERT_NE(text, nullptr);
    // Takes the bar to the end of a load first. A newly built bar might show zeros anyway, and
    // then the checks below would pass without any reset.
    bar->AddDone(40);
    bar->Finish();
    ASSERT_TRUE(bar->IsComplete());
    ProgramTheaterSceneServices services;
    services.SetLoadingProgress(bar);
    EXPECT_TRUE(sinks.Contains(bar));
    EXPECT_FALSE(bar->IsComplete()) << "the window still shows the earlier load's end";
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.0f);
    EXPECT_EQ(bar->GetDone(), 0u);
    // Starts at a value the bar should not give, so the zero below has to come from the property.
    float value = -1.0f;
    ASSERT_TRUE(bar->FindDescendant(LoadProgressBar::kBar)->GetFloatProperty(LoadProgressBar::kValue, value));
    EXPECT_FLOAT_EQ(value, 0.0f) << "the bar is not emptied";
    EXPECT_EQ(text->GetLastInsertedText().GetToken(), LoadProgressBar::kTextToken) << "no load text";
    // A plain window is taken as it is.
    UIElement* plain = world.Build(uitest::MakeDesc(0x7E56, 14, 0, 0, 10, 10));
    // The plain window does not become a sink, yet taking it still removes the bar, so the count
    // falls from 1 to 0.
    services.SetLoadingProgress(plain);
    EXPECT_FALSE(sinks.Contains(bar));
    EXPECT_EQ(sinks.GetCount(), 0u);
    services.SetLoadingProgress(nullptr);
}

// Follows a media path from the data record to the element that plays it, then makes the sound
// calls with no manager present.
TEST_F(TheaterServices, aMediaStepsPathIsItsRecordsTextAndNoSoundPlaysWithoutAManager)
{
    ProgramTheaterSceneServices services;
    const DID record = DataTypeRegistry::GetBaseDID(69) + 0x7E53, bare = record + 1;
    PropertyCollection values;
    StringInfo path;
    path.SetLiteral(RefWString(u"movies/intro.bik"), false);
    values.SetStringInfo(ProgramTheaterSceneServices::kMediaPathProperty, path);
    // The collection is stored under the id MapToPropertyObjectDID makes from the record's id,
    // while ReadMediaPath below is given the record's own id.
    entities.PutDataObject(MapToPropertyObjectDID(record), values);
    entities.PutDataObject(MapToPropertyObjectDID(bare), PropertyCollection());
    std::string out;
    EXPECT_TRUE(services.ReadMediaPath(record, out));
    EXPECT_EQ(out, "movies/intro.bik");
    // The string still holds the first record's path here. It must be empty once the two refused
    // reads are over, so that a caller cannot take an old path for this record's.
    EXPECT_FALSE(services.ReadMediaPath(bare, out)) << "a record without a path";
    EXPECT_FALSE(services.ReadMediaPath(InvalidDID, out));
    EXPECT_TRUE(out.empty());
    // The path becomes the media element's movie, whose end is the step's end message.
    UIElement* media = world.Build(uitest::MakeDesc(0x7E54, 14, 0, 0, 10, 10));
    ASSERT_NE(media, nullptr);
    services.SetMediaSource(*media, "movies/intro.bik");
    EXPECT_EQ(media->GetActionRunner().Count(), 1u) << "the media element was given no movie";

    EXPECT_FALSE(services.HasSoundManager());
    // Zero is the answer for a sound that did not start, and the next call passes that same zero
    // to StopSound, which has to accept it.
    EXPECT_EQ(services.PlaySound(0x0A000001), 0u);
    services.StopSound(0, 2.0f);
}

// A keyframe's tracks become the step's picture, sound, media and caption with their bits; a
// keyframe without a track leaves the step's id invalid, and one whose picture is off animates.
TEST(TheaterSceneSteps, theKeyframesOfASceneAreItsStepsInOrder)
{
    // The first keyframe has picture, sound and text but no movie; the second has only a movie and
    // sets no duration. Between them each of the four flags is seen both set and clear.
    gmSceneInfo scene;
    gmKeyframe first;
    first.duration = 2.5f;
    first.SetVideoTrack(0x41000010);
    first.SetAudioTrack(0x0A000020);
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Long ago"), false);
    first.SetTextTrack(caption);
    gmKeyframe second;
    second.pictureOff = true;
    second.SetMovieTrack(0x78000030);
    ASSERT_TRUE(scene.AddKeyframe(first));
    ASSERT_TRUE(scene.AddKeyframe(second));
    const std::vector<TheaterStep> steps = ProgramTheaterSceneServices::StepsOf(scene);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FLOAT_EQ(steps[0].duration, 2.5f);
    EXPECT_EQ(steps[0].picture, 0x41000010u);
    EXPECT_EQ(steps[0].sound, 0x0A000020u);
    EXPECT_EQ(steps[0].mediaRecord, InvalidDID);
    // Compares the whole flag word, so a stray kHasMedia would fail as surely as a missing bit.
    EXPECT_EQ(steps[0].flags, TheaterStep::kHasPicture | TheaterStep::kHasSound | TheaterStep::kHasCaption);
    RefWString text;
    ASSERT_TRUE(steps[0].caption.GetText(text, false));
    EXPECT_EQ(std::u16string(text.CStr()), u"Long ago");
    EXPECT_FALSE(steps[0].hasAnimation);
    EXPECT_EQ(steps[1].flags, TheaterStep::kHasMedia);
    EXPECT_EQ(steps[1].mediaRecord, 0x78000030u);
    EXPECT_EQ(steps[1].picture, InvalidDID);
    // Comes from pictureOff on the second keyframe; the first left it alone and has no animation.
    EXPECT_TRUE(steps[1].hasAnimation);
    // A keyframe given no duration passes kNoDuration on to its step unchanged.
    EXPECT_FLOAT_EQ(steps[1].duration, gmKeyframe::kNoDuration);
}

// The scene's description is the theater system's script's; a scene it cannot describe, or no
// scene at all, has none (and asks nothing).
TEST(TheaterSceneSteps, theTheaterSystemsScriptDescribesTheScene)
{
    ScriptCallRecorder scripts;
    ProgramTheaterSceneServices services;
    TheaterSceneDesc desc;
    EXPECT_FALSE(services.LoadSceneDescription(InvalidDID, desc));
    // The invalid id is turned away before any script runs, so the recorder has counted nothing.
    EXPECT_EQ(scripts.calls, 0u);
    // The script's boolean answer decides the result: false makes the load fail, and true below
    // makes it succeed for the same scene id.
    scripts.results = {InterpValue::MakeBool(false)};
    EXPECT_FALSE(services.LoadSceneDescription(0x36000001, desc));
    EXPECT_EQ(scripts.calledId, 0x017D0001u);
    scripts.results = {InterpValue::MakeBool(true)};
    ASSERT_TRUE(services.LoadSceneDescription(0x36000001, desc));
    ASSERT_EQ(desc.sequences.size(), 1u) << "one scene, one sequence";
    // The recorder answers true but supplies no keyframes, so the scene still gets its one
    // sequence, with no steps in it.
    EXPECT_TRUE(desc.sequences[0].empty());
}

// The stage windows as the root's layouts give them, with the picture window's children.
class TheaterStageHost final : public UIMainFramework {
public:
    explicit TheaterStageHost(uitest::UIWorld& world) : m_world(world) {}
    // Ignores the layout number and builds a plain window under the id asked for. Only the picture
    // window gets children, the image, media and caption elements.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        UIElement* window = m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 100, 100));
        if (window != nullptr && id == gmTheaterSceneHandler::kPicture)
            for (UIElementID child :
                 {gmTheaterSceneHandler::kImage, gmTheaterSceneHandler::kMedia, gmTheaterSceneHandler::kCaption})
                m_world.Build(uitest::MakeDesc(child, 14, 0, 0, 10, 10), window);
        return window;
    }
    // Only clears the caller's pointer; the element is not destroyed here. A handler can therefore
    // let go of its windows without this host tracking them.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// A scene's pictures come from the data files: the scene waits while one is not loaded and starts
// when the cache's frame step ends the load group, whether the objects loaded or failed.
class TheaterPreloads : public TheaterServices {
protected:
    // The services are installed before a test body creates a handler, and are taken out again
    // before the member itself is destroyed.
    TheaterPreloads() { SetTheaterSceneServices(&services); }
    ~TheaterPreloads() override { SetTheaterSceneServices(nullptr); }

    // Makes a scene of one sequence with a one-second step for each picture. The flag is set by
    // hand because these steps are not made from keyframes by StepsOf.
    static TheaterSceneDesc SceneOf(std::initializer_list<DID> pictures)
    {
        TheaterSceneDesc desc;
        desc.sequences.emplace_back();
        for (DID picture : pictures) {
            TheaterStep step;
            step.duration = 1.0f;
            step.picture = picture;
            step.flags = TheaterStep::kHasPicture;
            desc.sequences.back().push_back(step);
        }
        return desc;
    }
    // Sends the handler the message that its stage is up. With pictures still loading this does
    // not start the scene; once they are loaded it does.
    static void StageUp(gmTheaterSceneHandler& handler)
    {
        UIMessage message;
        message.type = gmTheaterSceneHandler::kStageUpMessage;
        message.targetId = gmTheaterSceneHandler::kStage;
        handler.HandleMessage(message);
    }
    // Runs the cache's frame step by hand, so a test decides exactly when a pending load ends.
    static void FrameStep() { GetDBCache()->Update(nullptr, 0); }
    // Wraps one id as a set for AllResident, with the data type these tests use for their
    // pictures.
    static DataIDSet SetOf(DID did)
    {
        DataIDSet ids(32);
        ids.Add(DataID::Raw(did, DBProperties::kDataType));
        return ids;
    }

    // The pictures are ids in the property collection range, so a test can store an empty
    // PropertyCollection as a picture. The second id is never stored, which makes its load fail.
    const DID stored = DataTypeRegistry::GetBaseDID(DBProperties::kDataType) + 0x7E60;
    const DID missing = stored + 1;
    ProgramTheaterSceneServices services;
    TheaterStageHost host{world};
};

// Checks the order of a delayed start: the handler asks for the load, the stage comes up and the
// scene still waits, then one frame step ends the load and the scene runs.
TEST_F(TheaterPreloads, aSceneWaitsForItsPicturesUntilTheCachesFrameStepLoadsThem)
{
    ASSERT_NE(GetDBCache(), nullptr);
    entities.PutDataObject(stored, PropertyCollection());
    EXPECT_FALSE(services.AllResident(SetOf(stored))) << "an object only in the files counts as resident";
    gmTheaterSceneHandler handler(&host, SceneOf({stored}));
    StageUp(handler);
    EXPECT_TRUE(handler.IsLoadPending());
    EXPECT_FALSE(handler.IsRunning());
    EXPECT_EQ(services.PendingPreloads(), 1u);
    FrameStep();
    EXPECT_FALSE(handler.IsLoadPending()) << "the load group's end never reached the handler";
    EXPECT_TRUE(handler.IsRunning());
    // The first step has already been taken, so the next one is index 1, which is also the end of
    // this one-step scene.
    EXPECT_EQ(handler.GetNextStep(), 1u);
    EXPECT_EQ(services.PendingPreloads(), 0u) << "the started scene still holds its request";
}

TEST_F(TheaterPreloads, aSceneWhosePicturesAreLoadedStartsWithoutARequest)
{
    entities.PutDataObject(stored, PropertyCollection());
    // Storing the object does not make it resident, as the previous test shows; resolving it does.
    // The reference is held to the end of the test, so the object stays in use during the checks.
    const DBPropertiesRef held = ResolveDBProperties(DataID::Raw(stored, DBProperties::kDataType));
    ASSERT_TRUE(held);
    EXPECT_TRUE(services.AllResident(SetOf(stored)));
    gmTheaterSceneHandler handler(&host, SceneOf({stored}));
    EXPECT_FALSE(handler.IsLoadPending());
    EXPECT_EQ(services.PendingPreloads(), 0u);
    StageUp(handler);
    // Runs straight after the stage message, with no frame step in between.
    EXPECT_TRUE(handler.IsRunning());
}

// Nothing is stored under the missing id, so the load group can end only in failure. The scene
// must start all the same.
TEST_F(TheaterPreloads, aPictureTheFilesLackEndsTheWaitAsALoadDoes)
{
    gmTheaterSceneHandler handler(&host, SceneOf({missing}));
    StageUp(handler);
    EXPECT_TRUE(handler.IsLoadPending());
    FrameStep();
    EXPECT_TRUE(handler.IsRunning()) << "a failed load left the scene waiting for ever";
}

TEST_F(TheaterPreloads, aHandlerGoneBeforeTheLoadEndsIsNotCalledBack)
{
    entities.PutDataObject(stored, PropertyCollection());
    {
        gmTheaterSceneHandler handler(&host, SceneOf({stored}));
        // The request is made as the handler is constructed, before any stage message.
        EXPECT_EQ(services.PendingPreloads(), 1u);
    }
    // The handler's destruction withdraws its request, so the count is back to 0 before the cache
    // gets its frame step.
    EXPECT_EQ(services.PendingPreloads(), 0u);
    FrameStep(); // would call the destroyed handler
}

} // namespace theaterservices_test
