// The culled selection that visits only what changed against the full walk it stands for: the
// same random run of world frames, once with each, must leave the same candidates, visible
// list and culling state after every frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/time/Clock.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTestObject.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "platform/viskit/VisKit.h"

namespace {

constexpr std::uint16_t kInteriorCell = 0x0105;

// A unit box at the place given, with its culling proxy, as the world's entities and cells have
// one; the object keeps its route answers.
void PlaceUnitBox(SceneTestObject& object, const Vec3& at)
{
    object.KeepRouteAnswers();
    object.box = BoundingBox(Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f});
    object.position.frame.origin = at;
    const float bounds[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    CullProxy* proxy = nullptr;
    if (CullProxy::CreateBox(bounds, &object, proxy) == S_OK) object.firstProxy = proxy;
}

// A boxed object with a culling proxy, as the world's entities and cells have one.
class BoxedObject final : public SceneTestObject {
public:
    BoxedObject(int objectIndex, std::uint32_t objectKind, const Vec3& at)
        : SceneTestObject(objectKind), index(objectIndex)
    {
        PlaceUnitBox(*this, at);
    }
    void PrepareToDraw(bool) override
    {
        ++preparations;
        SetWillDraw(!declines);
        // A kind whose preparation asks another preparation of an object, behind or ahead of
        // it in the walk, or of itself.
        if (relists != nullptr) relists->ListPrepared();
        // A kind that reads the distance as a value keeps what its preparation made of it.
        if (reading == DistanceReading::Value) prepared = ViewDistance(0);
    }
    // As the world's kinds fade: by a fade distance (lights, decals, shadows), or following
    // the distance itself (cells, entities); the plain kind reads none.
    void UpdateFade() override
    {
        if (reading == DistanceReading::None) return;
        if (reading == DistanceReading::Value) detail = ViewDistance(0) * 0.01f;
        UpdateViewFade(fadeDistance);
    }
    DistanceReading ReadsViewDistance() const override { return reading; }
    SceneLightDescription* GetLightDescription() const override { return light; }
    int index;
    SceneLightDescription* light = nullptr;
    BoxedObject* relists = nullptr;
    bool declines = false;
    int preparations = 0;
    DistanceReading reading = DistanceReading::None;
    float fadeDistance = 1.0e30f;
    float detail = 0.0f;
    float prepared = 0.0f;
};

// What one frame left: the candidates, the visible list and the list deferred to the world
// manager by object index, and each object's culling state.
struct FrameRecord {
    std::vector<int> candidates;
    std::vector<int> visible;
    std::vector<int> deferred;
    std::vector<std::string> states;
    bool operator==(const FrameRecord&) const = default;
};

std::vector<int> Indices(const Buffer<SceneObject*>& list)
{
    std::vector<int> out;
    for (SceneObject* object : list)
        out.push_back(object != nullptr ? static_cast<BoxedObject*>(object)->index : -1);
    return out;
}

std::string StateOf(const BoxedObject& object, bool preparations = true)
{
    std::string s = std::to_string(object.index);
    const auto* proxy = static_cast<const CullProxy*>(object.firstProxy);
    if (proxy != nullptr) {
        s += proxy->enabled ? " on" : " off";
        s += proxy->property8 ? " p8" : " -";
        s += " cells " + std::to_string(proxy->GetVisibilityObjects().Count());
    }
    s += object.proxyMatrixDirty ? " matrix-dirty" : "";
    s += object.touchesCell ? " links-changed" : "";
    s += object.views[0].visible ? " visible" : " unseen";
    if (preparations) s += " prepared " + std::to_string(object.preparations);
    // What the fade and the preparation made of the distances.
    const SceneObjectView& view = object.views[0];
    s += " fade " + std::to_string(view.fadeState) + " " + std::to_string(view.fade) + " detail " +
         std::to_string(object.detail) + " from " + std::to_string(object.prepared);
    // This frame's marks: reported visible, kept and handled in the view.
    const SceneCullStamps& stamps = GetSceneCullStamps();
    if (proxy != nullptr && proxy->lastVisibleStamp == stamps.drawFrame) s += " reported";
    if (object.viewStamp[0] == stamps.drawFrame) s += " kept";
    if (object.views[0].lastHandledStamp == stamps.visibility) s += " handled";
    return s;
}

// The lists as the culling left them.
class CullingObserver final : public SceneFrameObserver {
public:
    void AfterCulling(const Buffer<SceneObject*>&, const Buffer<SceneObject*>& deferredList) override
    {
        deferred = Indices(deferredList);
    }
    std::vector<int> deferred;
};

// A world of boxes round the camera, some in an interior cell, run through a random sequence
// of frames: moves, camera turns, objects entering and leaving the cell, hidden, declining,
// flagged, parented, added and removed. The seed fixes the sequence.
class CulledWorld {
public:
    // wider: the changes also fade objects, switch how children take their parents'
    // visibility and move a light among them.
    // walking: the camera also walks back and forth through the objects, a third of which
    // fade by a distance it crosses and a third follow the distance itself, and the game time
    // runs, so that the fades it starts settle.
    CulledWorld(bool steady, std::uint32_t seed, bool twoViews, bool wider = false, bool walking = false)
        : m_random(seed), m_twoViews(twoViews), m_wider(wider), m_walking(walking)
    {
        m_startTime = FrameTimeSeconds.load();
        m_params.observer = &m_observer;
        m_lightDescription.type = SceneLightDescription::Point;
        m_lightDescription.range = 40.0f;
        Scene::Create(m_scene);
        m_scene->steadyCulledSelection = steady;
        // The cells' resolutions keep their answers, or test every object, the same way.
        platform::viskit::Library::setSteadyResolve(steady);
        m_camera.fieldOfView = 70.0f;
        m_camera.farDistance = 1000.0f;
        for (int i = 0; i < 160; ++i)
            Add(i % 9 == 0 ? SceneObject::KindCell : SceneObject::KindEntity);
        if (m_wider) {
            Add(SceneObject::KindLight);
            m_lamp = m_objects.back();
            m_lamp->light = &m_lightDescription;
        }
    }
    ~CulledWorld()
    {
        FrameTimeSeconds.store(m_startTime);
        m_scene->Release();
        platform::viskit::Library::setSteadyResolve(true);
    }
    CulledWorld(const CulledWorld&) = delete;
    CulledWorld& operator=(const CulledWorld&) = delete;

    FrameRecord Frame(int frame)
    {
        Change(frame);
        // A second view drawn between some frames of the first, turned the other way.
        if (m_twoViews && frame % 3 == 1) {
            m_yaw += 3.1f;
            PlaceCamera();
            SceneRender::Render(*m_scene, 0, 1, m_camera, m_camera, m_params, nullptr);
            m_yaw -= 3.1f;
        }
        PlaceCamera();
        if (m_walking) FrameTimeSeconds.store(m_startTime + 0.1 * frame);
        SceneRender::Render(*m_scene, 0, 0, m_camera, m_camera, m_params, nullptr);
        visits += m_scene->culledVisits;
        FrameRecord record{Indices(ReadRenderList(CandidateList)), Indices(ReadRenderList(VisibleList)),
                           m_observer.deferred, {}};
        // The walking world's kinds that read no distance are prepared fewer times when its
        // fades are not woken by every distance: what the preparations made is compared.
        for (const BoxedObject* object : m_objects)
            if (object != nullptr) record.states.push_back(StateOf(*object, !m_walking));
        return record;
    }

    // The scene's prepared list by object index, in index order, and what of it does not hold:
    // an entry not at its object's place or not pending, an object off the list with a place.
    std::vector<int> PreparedList() const
    {
        std::vector<int> listed;
        const Buffer<SceneObject*>& list = m_scene->preparedObjects;
        for (std::uint32_t i = 0; i < list.Count(); ++i) {
            const auto* object = static_cast<const BoxedObject*>(list[i]);
            listed.push_back(object->index);
            if (object->preparedSlot != i) listed.push_back(-1);
            if (!object->preparePending) listed.push_back(-2);
        }
        for (const BoxedObject* object : m_objects)
            if (object != nullptr && !list.Contains(const_cast<BoxedObject*>(object)) &&
                object->preparedSlot != SceneObject::kNotListed)
                listed.push_back(-3);
        std::sort(listed.begin(), listed.end());
        return listed;
    }
    void DropPreparedInOnePass(bool on) { m_scene->preparedDropsInOnePass = on; }
    // Each object's preparations so far, by index (-1 once removed).
    std::vector<int> Preparations() const
    {
        std::vector<int> counts;
        for (const BoxedObject* object : m_objects)
            counts.push_back(object != nullptr ? object->preparations : -1);
        return counts;
    }
    // The changes also make some preparations list an object again.
    bool relisting = false;
    std::uint64_t visits = 0;

private:
    int Pick() { return static_cast<int>(m_random() % m_objects.size()); }
    BoxedObject* Live()
    {
        for (int tries = 0; tries < 8; ++tries)
            if (BoxedObject* object = m_objects[static_cast<std::size_t>(Pick())]) return object;
        return nullptr;
    }
    Vec3 Somewhere()
    {
        const float angle = static_cast<float>(m_random() % 360) * 0.017453292f;
        const float reach = 4.0f + static_cast<float>(m_random() % 60);
        return Vec3{96.0f + reach * std::cos(angle), 96.0f + reach * std::sin(angle), 0.5f};
    }
    void Add(std::uint32_t kind)
    {
        auto* object = new BoxedObject(static_cast<int>(m_objects.size()), kind, Somewhere());
        if (m_walking && kind != SceneObject::KindLight) {
            // Fade distances within the reach of the camera's walk.
            const std::size_t third = m_objects.size() % 3;
            object->reading = third == 0 ? SceneObject::DistanceReading::Threshold
                                         : (third == 1 ? SceneObject::DistanceReading::Value
                                                       : SceneObject::DistanceReading::None);
            object->fadeDistance = 10.0f + static_cast<float>(m_random() % 50);
        }
        // Every third cell stands for the interior cell, and so do the entities it holds.
        if (kind == SceneObject::KindCell && m_objects.size() % 27 == 0) object->position.cell = kInteriorCell;
        m_scene->AddObject(object, false);
        m_objects.push_back(object);
    }
    void PlaceCamera()
    {
        Position where = SceneTestPlace();
        where.frame.origin = Vec3{96.0f + m_walk, 96.0f, 3.0f};
        const float c = std::cos(m_yaw), s = std::sin(m_yaw);
        Matrix4 transform;
        transform.SetRow(0, {c, s, 0.0f}, 0.0f);
        transform.SetRow(1, {-s, c, 0.0f}, 0.0f);
        transform.SetRow(3, where.frame.origin, 1.0f);
        m_camera.worldPosition = where;
        m_camera.SetTransform(where, transform);
    }
    void Change(int frame)
    {
        // Most frames turn the camera a little; some turn it far, some keep it still.
        const std::uint32_t turn = m_random() % 10;
        m_yaw += turn < 6 ? 0.05f : (turn < 8 ? 1.3f : 0.0f);
        // Walking, most frames step the camera (by less than a jump, which snaps every fade),
        // some by a hair: the distances move a little or past a fade distance.
        if (m_walking) {
            const std::uint32_t step = m_random() % 8;
            m_walk += step < 5 ? 2.0f * std::sin(0.05f * static_cast<float>(frame)) : (step < 7 ? 0.001f : 0.0f);
        }
        const int changes = static_cast<int>(m_random() % 6);
        for (int c = 0; c < changes; ++c) {
            BoxedObject* object = Live();
            if (object == nullptr) continue;
            switch (m_random() % (m_wider ? 16 : 12)) {
            case 0:
            case 1: // moves, within or across the objects round it
                object->position.frame.origin = Somewhere();
                object->MarkMoved();
                break;
            case 2: // enters or leaves the interior cell
                object->position.cell = object->position.cell == kInteriorCell ? CellOutside : kInteriorCell;
                object->MarkMoved();
                object->MarkCellLinksChanged();
                break;
            case 3:
                object->SetHidden(!object->hidden);
                break;
            case 4:
                object->declines = !object->declines;
                object->ListPrepared();
                break;
            case 5:
                object->SetViewVisible(0, !object->views[0].visible);
                // The fade reads the visibility: who changes it wakes the fade, as the culled
                // selection does.
                if (m_walking) object->WakeFade(1u);
                break;
            case 6:
                object->SetFlags(SceneObject::FlagCullExempt, (m_random() & 1) != 0);
                break;
            case 7:
                object->SetFlags(SceneObject::FlagNeverDrawn | SceneObject::FlagSortGroup, (m_random() & 1) != 0);
                break;
            case 8: // a parent, whose state its children's answers read
                if (BoxedObject* other = Live(); other != nullptr && other != object && other->parent == nullptr &&
                                                 object->children.IsEmpty())
                    object->SetParent(object->parent == nullptr ? other : nullptr);
                break;
            case 9:
                if (frame % 7 == 0) {
                    // Removal gives the object back, so its slot is read first.
                    const auto slot = static_cast<std::size_t>(object->index);
                    if (object == m_lamp) m_lamp = nullptr;
                    for (BoxedObject* each : m_objects)
                        if (each != nullptr && each->relists == object) each->relists = nullptr;
                    m_scene->RemoveObject(object);
                    m_objects[slot] = nullptr;
                    object = nullptr;
                }
                break;
            case 10:
                if (frame % 5 == 0) Add(m_random() % 4 == 0 ? SceneObject::KindCell : SceneObject::KindEntity);
                break;
            case 12: // fades in or out a step
                object->SetAlpha(static_cast<float>(m_random() % 5) * 0.25f);
                object->WakeFade();
                break;
            case 13: // a child takes its parent's visibility, or gives its own to the parent
                if (object->parent != nullptr) {
                    object->parentDecidesVisibility = (m_random() & 1) != 0;
                    object->propagatesVisibility = (m_random() & 1) != 0;
                }
                break;
            case 14: // the light moves, away or beside another object, whose box it then meets
                if (m_lamp != nullptr && m_lamp != object) {
                    m_lamp->position.frame.origin =
                        (m_random() & 1) != 0 ? Somewhere() : object->position.frame.origin + Vec3{0.5f, 0.0f, 0.0f};
                    m_lamp->MarkMoved();
                }
                break;
            case 15: // the light goes dark, or comes back
                if (m_lamp != nullptr) m_lamp->SetHidden(!m_lamp->hidden);
                break;
            default: // the cell itself comes and goes
                if (frame % 11 == 0) {
                    if (m_scene->FindCell(m_cellKey) != nullptr) {
                        m_scene->RemoveCell(m_cellKey);
                    } else {
                        VisibilityCellPort* cell = nullptr;
                        m_scene->AddCell(m_cellKey, Buffer<std::uint64_t>(), cell);
                    }
                    for (BoxedObject* each : m_objects)
                        if (each != nullptr && each->position.cell == kInteriorCell) each->MarkCellLinksChanged();
                }
                break;
            }
            if (relisting && object != nullptr && m_random() % 3 == 0)
                object->relists = m_random() % 4 == 0 ? nullptr : Live();
        }
    }

    std::mt19937 m_random;
    bool m_twoViews;
    bool m_wider;
    bool m_walking;
    float m_walk = 0.0f;
    double m_startTime = 0.0;
    CullingObserver m_observer;
    SceneLightDescription m_lightDescription;
    BoxedObject* m_lamp = nullptr;
    Scene* m_scene = nullptr;
    std::vector<BoxedObject*> m_objects; // by index; null once removed
    SceneCamera m_camera;
    SceneRenderParams m_params; // culling on
    float m_yaw = 0.0f;
    std::uint64_t m_cellKey = [] {
        Position place = SceneTestPlace();
        place.cell = kInteriorCell;
        return MakeCellKey(place);
    }();
};

class SceneCulledSelection : public rendertest::RenderFixture {
protected:
    void TearDown() override
    {
        ShutdownSceneRender();
        StopSceneCulling();
        Console::ResetForTesting();
    }
};

TEST_F(SceneCulledSelection, theStepsOfWhatChangedLeaveWhatTheFullWalkLeavesFrameByFrame)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        // The last run draws a second view now and then: each view's selection must take its
        // own last answers, not those the other view's walk made.
        const bool twoViews = seed == 4u;
        SCOPED_TRACE("seed " + std::to_string(seed));
        constexpr int kFrames = 120;
        std::vector<FrameRecord> full, steady;
        std::uint64_t fullVisits = 0, steadyVisits = 0;
        std::uint64_t fullTests = platform::viskit::Library::getObjectTestCount();
        {
            CulledWorld world(false, seed, twoViews);
            for (int f = 0; f < kFrames; ++f)
                full.push_back(world.Frame(f));
            fullVisits = world.visits;
        }
        std::uint64_t steadyTests = platform::viskit::Library::getObjectTestCount();
        fullTests = steadyTests - fullTests;
        {
            CulledWorld world(true, seed, twoViews);
            for (int f = 0; f < kFrames; ++f)
                steady.push_back(world.Frame(f));
            steadyVisits = world.visits;
        }
        steadyTests = platform::viskit::Library::getObjectTestCount() - steadyTests;
        for (int f = 0; f < kFrames; ++f) {
            const FrameRecord& a = full[static_cast<std::size_t>(f)];
            const FrameRecord& b = steady[static_cast<std::size_t>(f)];
            EXPECT_EQ(a.candidates, b.candidates) << "frame " << f;
            EXPECT_EQ(a.visible, b.visible) << "frame " << f;
            EXPECT_EQ(a.deferred, b.deferred) << "frame " << f;
            EXPECT_EQ(a.states, b.states) << "frame " << f;
            if (!(a == b)) break;
        }
        // The camera's turns cull some candidates and keep others, in changing shares.
        std::size_t least = ~std::size_t{0}, most = 0;
        for (const FrameRecord& record : full) {
            EXPECT_LT(record.visible.size(), record.candidates.size());
            least = std::min(least, record.visible.size());
            most = std::max(most, record.visible.size());
        }
        EXPECT_LT(least, most);
        EXPECT_GT(most, 0u);
        // And the steady walk visited a fraction of what the full one did, each view keeping
        // its own answers.
        EXPECT_LT(steadyVisits * 3, fullVisits);
        // The cells' resolutions tested again only what changed on the frames the camera kept
        // still (a fifth of them).
        EXPECT_GT(fullTests, 0u);
        EXPECT_LT(steadyTests, fullTests);
    }
}

// The culled filter that visits only the candidates the culling reported visible (and those
// the report does not decide) against the filter that asks every candidate: the same random
// run, once with each, leaves the same lists and marks after every frame.
TEST_F(SceneCulledSelection, theFilterOfTheReportedCandidatesKeepsWhatTheFullFilterKeeps)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    for (const std::uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        const bool twoViews = seed % 3 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed));
        constexpr int kFrames = 150;
        std::vector<FrameRecord> full, reported;
        std::uint64_t fullWalks = 0, reportedWalks = 0;
        for (const bool follow : {false, true}) {
            SetCulledFilterFollowsReports(follow);
            const std::uint64_t before = CulledFilterWalksOfReports();
            {
                CulledWorld world(true, seed, twoViews, true);
                for (int f = 0; f < kFrames; ++f)
                    (follow ? reported : full).push_back(world.Frame(f));
            }
            const std::uint64_t walks = CulledFilterWalksOfReports() - before;
            if (follow)
                reportedWalks = walks;
            else
                fullWalks = walks;
        }
        SetCulledFilterFollowsReports(true);
        bool someDeferred = false, someReported = false;
        for (int f = 0; f < kFrames; ++f) {
            const FrameRecord& a = full[static_cast<std::size_t>(f)];
            const FrameRecord& b = reported[static_cast<std::size_t>(f)];
            EXPECT_EQ(a.candidates, b.candidates) << "frame " << f;
            EXPECT_EQ(a.visible, b.visible) << "frame " << f;
            EXPECT_EQ(a.deferred, b.deferred) << "frame " << f;
            EXPECT_EQ(a.states, b.states) << "frame " << f;
            if (!(a == b)) break;
            someDeferred = someDeferred || !a.deferred.empty();
            for (const std::string& state : a.states)
                someReported = someReported || state.find(" reported") != std::string::npos;
        }
        EXPECT_TRUE(someReported);
        (void)someDeferred;
        // The run took the reported walk on most frames, and the switch turned it off.
        EXPECT_EQ(fullWalks, 0u);
        EXPECT_GT(reportedWalks, static_cast<std::uint64_t>(kFrames) / 2);
    }
}

// The fades a moving camera wakes against those every distance change woke: the same random
// walk of the camera among objects that fade by a distance, follow it, or read none, with
// moves, fades, a light going dark and coming back and objects entering and leaving the
// cell, leaves the same lists, fades and preparations after every frame, while the kinds
// that read no distance (or stay on their side of their fade distance) are stepped less.
TEST_F(SceneCulledSelection, theFadesADistanceWakesLeaveWhatWakingThemAllLeavesFrameByFrame)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    for (const std::uint32_t seed : {21u, 22u, 23u, 24u}) {
        const bool twoViews = seed == 24u;
        SCOPED_TRACE("seed " + std::to_string(seed));
        constexpr int kFrames = 160;
        std::vector<FrameRecord> all, crossing;
        std::uint64_t allVisits = 0, crossingVisits = 0;
        for (const bool everyChange : {true, false}) {
            SceneObject::wakeOnEveryDistanceChange = everyChange;
            CulledWorld world(true, seed, twoViews, true, true);
            for (int f = 0; f < kFrames; ++f)
                (everyChange ? all : crossing).push_back(world.Frame(f));
            (everyChange ? allVisits : crossingVisits) = world.visits;
        }
        SceneObject::wakeOnEveryDistanceChange = false;
        bool someFaded = false;
        for (int f = 0; f < kFrames; ++f) {
            const FrameRecord& a = all[static_cast<std::size_t>(f)];
            const FrameRecord& b = crossing[static_cast<std::size_t>(f)];
            EXPECT_EQ(a.candidates, b.candidates) << "frame " << f;
            EXPECT_EQ(a.visible, b.visible) << "frame " << f;
            EXPECT_EQ(a.deferred, b.deferred) << "frame " << f;
            EXPECT_EQ(a.states, b.states) << "frame " << f;
            if (!(a == b)) break;
            for (const std::string& state : a.states)
                someFaded = someFaded || state.find(" fade 2 ") != std::string::npos;
        }
        // The walk crossed fade distances, and the selection visited fewer objects.
        EXPECT_TRUE(someFaded);
        EXPECT_LT(crossingVisits, allVisits);
    }
}

// The preparations a selection made dropped from the prepared list in one pass as it ends,
// against each dropped at once: the same random run, with preparations that list an object
// again (ahead of the walk, behind it, or the one prepared), objects added and removed, a
// walking camera whose fades list many objects each frame, the full walk and the steady one,
// leaves the same lists, preparations and prepared list after every frame, each entry at its
// object's place.
TEST_F(SceneCulledSelection, preparationsDroppedInOnePassLeaveWhatDroppingEachAtOnceLeaves)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    for (const std::uint32_t seed : {41u, 42u, 43u, 44u}) {
        const bool twoViews = seed == 44u;
        const bool steady = seed != 42u;
        const bool walking = seed % 2 == 1;
        SCOPED_TRACE("seed " + std::to_string(seed));
        constexpr int kFrames = 160;
        std::vector<FrameRecord> records[2];
        std::vector<std::vector<int>> prepared[2];
        std::vector<std::vector<int>> preparations[2];
        for (const bool onePass : {false, true}) {
            CulledWorld world(steady, seed, twoViews, true, walking);
            world.relisting = true;
            world.DropPreparedInOnePass(onePass);
            for (int f = 0; f < kFrames; ++f) {
                records[onePass].push_back(world.Frame(f));
                prepared[onePass].push_back(world.PreparedList());
                preparations[onePass].push_back(world.Preparations());
            }
        }
        int listedFrames = 0;
        for (int f = 0; f < kFrames; ++f) {
            const auto at = static_cast<std::size_t>(f);
            EXPECT_EQ(records[0][at], records[1][at]) << "frame " << f;
            EXPECT_EQ(prepared[0][at], prepared[1][at]) << "frame " << f;
            EXPECT_EQ(preparations[0][at], preparations[1][at]) << "frame " << f;
            if (!(records[0][at] == records[1][at]) || prepared[0][at] != prepared[1][at] ||
                preparations[0][at] != preparations[1][at])
                break;
            for (const int index : prepared[0][at])
                EXPECT_GE(index, 0) << "frame " << f << ": the prepared list does not hold";
            listedFrames += prepared[0][at].empty() ? 0 : 1;
        }
        // Preparations listed objects again, which the next frame prepared.
        EXPECT_GT(listedFrames, kFrames / 4);
    }
}

// The object order carried from the last frame (less what left, merged with what entered)
// against the order sorted anew: the same random walk of a turning camera, with moves, fades,
// a light going dark and back, objects added, removed, parented and entering and leaving the
// cell, and a second view, leaves the same lists in the same order after every frame; the
// frames that turn a little (not those that turn far, or change much) took the carried order.
TEST_F(SceneCulledSelection, theObjectOrderCarriedFromTheLastFrameIsTheOrderSortedAnewFrameByFrame)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    for (const std::uint32_t seed : {31u, 32u, 33u, 34u}) {
        const bool twoViews = seed == 34u;
        SCOPED_TRACE("seed " + std::to_string(seed));
        constexpr int kFrames = 160;
        std::vector<FrameRecord> sorted, carried;
        std::uint64_t followed = 0;
        for (const bool follow : {false, true}) {
            SetObjectOrderFollowsLast(follow);
            const std::uint64_t before = ObjectOrdersFollowed();
            CulledWorld world(true, seed, twoViews, true, seed % 2 == 0);
            for (int f = 0; f < kFrames; ++f)
                (follow ? carried : sorted).push_back(world.Frame(f));
            if (follow)
                followed = ObjectOrdersFollowed() - before;
            else
                EXPECT_EQ(ObjectOrdersFollowed(), before);
        }
        SetObjectOrderFollowsLast(true);
        for (int f = 0; f < kFrames; ++f) {
            const FrameRecord& a = sorted[static_cast<std::size_t>(f)];
            const FrameRecord& b = carried[static_cast<std::size_t>(f)];
            EXPECT_EQ(a.candidates, b.candidates) << "frame " << f;
            EXPECT_EQ(a.visible, b.visible) << "frame " << f;
            EXPECT_EQ(a.deferred, b.deferred) << "frame " << f;
            EXPECT_EQ(a.states, b.states) << "frame " << f;
            if (!(a == b)) break;
        }
        EXPECT_GT(followed, static_cast<std::uint64_t>(kFrames) / 10);
    }
}

// An object of a lit world that says who it is when drawn: its draw sets its stencil
// reference to its index, after the lights chosen for it are bound.
class DrawnObject final : public SceneTestObject {
public:
    DrawnObject(int objectIndex, std::uint32_t objectKind, std::uint32_t objectFlags, const Vec3& at)
        : SceneTestObject(objectKind), index(objectIndex), home(at)
    {
        SetFlags(objectFlags);
        PlaceUnitBox(*this, at);
    }
    SceneLightDescription* GetLightDescription() const override { return light; }
    void Draw(std::uint32_t, std::uint32_t) override { GetSceneRenderDevice().SetStencilRef(kDrawnBase + index); }
    DistanceReading ReadsViewDistance() const override { return reading; }
    // The kind comes to read the distances another way, and tells its scene.
    void SetReading(DistanceReading value)
    {
        reading = value;
        DistanceReadingChanged();
    }

    static constexpr std::uint32_t kDrawnBase = 0x10000;
    int index;
    Vec3 home;
    SceneLightDescription* light = nullptr;
    DistanceReading reading = DistanceReading::None;
};

// One draw: the object's index and the lights bound to it (position and intensity each).
struct DrawnCall {
    std::uint32_t object = 0;
    std::vector<std::array<float, 4>> lights;
    bool operator==(const DrawnCall&) const = default;
};

// The frame's draws in their order, with the light binding each one found.
class DrawRecorder final : public SceneRenderDevice {
public:
    void ResetLightBinding() override
    {
        m_bound.clear();
        SceneRenderDevice::ResetLightBinding();
    }
    void AddLight(const SceneLight& light, float intensity, bool plain) override
    {
        m_bound.push_back({light.position[0], light.position[1], light.position[2], intensity});
        SceneRenderDevice::AddLight(light, intensity, plain);
    }
    void SetStencilRef(std::uint32_t reference) override
    {
        if (reference >= DrawnObject::kDrawnBase) draws.push_back({reference - DrawnObject::kDrawnBase, m_bound});
        SceneRenderDevice::SetStencilRef(reference);
    }
    std::vector<DrawnCall> draws;

private:
    std::vector<std::array<float, 4>> m_bound;
};

// How a lit world's frames change besides the moving share and the sway: the camera turning
// from side to side, now and then far; the lamps moving every frame and the far one's reach
// changing; objects going into the interior cell (where the outdoor camera sees nothing) and
// back out.
struct DrawnChanges {
    bool turns = false;
    bool lightsMove = false;
    bool cellChanges = false;
    // A third of the objects read their distances, as a value or by a fade distance, and
    // every other frame one of them stops or another starts.
    bool readingsChange = false;
    // Ten more lamps among the entities, so that most take more lights than a draw binds:
    // each stands for three frames in four and moves on the fourth, now and then one is
    // hidden or shown, links its neighbours again in another order or changes its reach, and
    // an entity now and then stops or starts taking lights.
    bool manyLamps = false;
};

// One shape of the drawn world a frame-by-frame comparison runs over, and its trace.
struct DrawnShape {
    int movingShare;
    bool sways;
    DrawnChanges changes;

    std::string Label() const
    {
        return "one in " + std::to_string(movingShare) + (sways ? " moving, swaying" : " moving, still") +
               (changes.turns ? ", turning" : "") + (changes.lightsMove ? ", lamps moving" : "") +
               (changes.cellChanges ? ", changing cell" : "") +
               (changes.readingsChange ? ", kinds changing what they read" : "") +
               (changes.manyLamps ? ", many lamps" : "");
    }
};

// A lit grid of objects ahead of a camera, as the world draws them: every third a cell, every
// seventh translucent, two lamps whose neighbours are the entities, a share of the objects
// moving each frame (far enough to cross a lamp's reach and the view's edges), some fading
// or hidden for a while, and the camera swaying or still. Object 0 moves every frame across
// the view's left edge; object `kStill` never changes.
class DrawnWorld {
public:
    static constexpr int kCount = 240;
    static constexpr int kStill = 124;
    // Changing cell, the objects from this one on go into the interior cell, one every third
    // frame, and stay there for 120 frames.
    static constexpr int kFirstCellChanger = 50;

    DrawnWorld(bool followChanges, int movingShare, bool sways, DrawnChanges changes = {})
        : m_movingShare(movingShare), m_sways(sways), m_changes(changes)
    {
        m_startTime = FrameTimeSeconds.load();
        Scene::Create(m_scene);
        // What follows the changes, or recomputes every frame: the culled selection, the
        // cells' kept answers, the filter of the reported candidates and the carried order.
        m_scene->steadyCulledSelection = followChanges;
        platform::viskit::Library::setSteadyResolve(followChanges);
        SetCulledFilterFollowsReports(followChanges);
        SetObjectOrderFollowsLast(followChanges);
        for (int l = 0; l < 2; ++l) {
            m_lights[l].type = SceneLightDescription::Point;
            m_lights[l].range = l == 0 ? 30.0f : 400.0f;
            m_lights[l].light.position = {l == 0 ? 20.0f : 60.0f, 30.0f, 4.0f};
            m_lights[l].light.diffuse = {1.0f, 0.5f * static_cast<float>(l), 0.0f, 1.0f};
            m_lamps[l] = new DrawnObject(-1 - l, SceneObject::KindLight, 0, Vec3{l == 0 ? 20.0f : 60.0f, 30.0f, 4.0f});
            m_lamps[l]->light = &m_lights[l];
            m_scene->AddObject(m_lamps[l], false);
        }
        // Before the entities, whose removal they must outlast: they link them one way.
        if (m_changes.manyLamps) {
            for (int k = 0; k < kExtraLamps; ++k) {
                const Vec3 at{8.0f + 7.0f * static_cast<float>(k), 20.0f + 4.0f * static_cast<float>(k % 3), 3.0f};
                SceneLightDescription& light = m_extraLights[static_cast<std::size_t>(k)];
                light.type = SceneLightDescription::Point;
                light.range = 30.0f;
                light.light.position = {at.x, at.y, at.z};
                light.light.diffuse = {0.1f * static_cast<float>(k), 1.0f, 0.0f, 1.0f};
                auto* lamp = new DrawnObject(-3 - k, SceneObject::KindLight, 0, at);
                lamp->light = &light;
                m_scene->AddObject(lamp, false);
                m_extraLamps[static_cast<std::size_t>(k)] = lamp;
            }
        }
        constexpr int side = 16;
        for (int i = 0; i < kCount; ++i) {
            const Vec3 at{4.0f + 5.0f * static_cast<float>(i % side), 4.0f + 5.0f * static_cast<float>(i / side), 0.5f};
            auto* object = new DrawnObject(i, i % 3 == 0 ? SceneObject::KindCell : SceneObject::KindEntity,
                                           i % 7 == 0 ? 0x800u : 0u, at);
            if (object->kind == SceneObject::KindEntity)
                for (DrawnObject* lamp : m_lamps)
                    lamp->AddNeighbour(object);
            if (m_changes.readingsChange) object->reading = ReadingOf(i);
            m_scene->AddObject(object, false);
            m_objects.push_back(object);
        }
        if (m_changes.manyLamps)
            for (DrawnObject* lamp : m_extraLamps)
                LinkEntities(*lamp, false);
        m_camera.fieldOfView = 60.0f;
        m_camera.farDistance = 1000.0f;
        if (m_changes.cellChanges) {
            VisibilityCellPort* cell = nullptr;
            m_scene->AddCell(m_cellKey, Buffer<std::uint64_t>(), cell);
        }
        SetSceneRenderDevice(&m_recorder);
    }
    ~DrawnWorld()
    {
        SetSceneRenderDevice(nullptr);
        FrameTimeSeconds.store(m_startTime);
        m_scene->Release();
        platform::viskit::Library::setSteadyResolve(true);
        SetCulledFilterFollowsReports(true);
        SetObjectOrderFollowsLast(true);
    }
    DrawnWorld(const DrawnWorld&) = delete;
    DrawnWorld& operator=(const DrawnWorld&) = delete;

    std::vector<DrawnCall> Frame(int frame)
    {
        Change(frame);
        const float sway = m_sways ? 14.0f * std::sin(0.21f * static_cast<float>(frame)) : 0.0f;
        Position where = SceneTestPlace();
        where.frame.origin = Vec3{40.0f + sway, -30.0f, 6.0f};
        Matrix4 transform;
        if (m_changes.turns) {
            // Side to side by up to a fifth of a turn, and every thirteenth frame far round.
            const float yaw = 0.2f * std::sin(0.17f * static_cast<float>(frame)) + (frame % 13 == 6 ? 1.2f : 0.0f);
            const float c = std::cos(yaw), s = std::sin(yaw);
            transform.SetRow(0, {c, s, 0.0f}, 0.0f);
            transform.SetRow(1, {-s, c, 0.0f}, 0.0f);
        }
        transform.SetRow(3, where.frame.origin, 1.0f);
        m_camera.worldPosition = where;
        m_camera.SetTransform(where, transform);
        FrameTimeSeconds.store(m_startTime + 0.05 * frame);
        m_recorder.draws.clear();
        SceneRender::Render(*m_scene, 0, 0, m_camera, m_camera, m_params, nullptr);
        return m_recorder.draws;
    }

    static constexpr int kExtraLamps = 10;

    // Each object's lights as the last frame left them, by the lamps' indices, in their order.
    std::vector<std::vector<int>> Lights() const
    {
        std::vector<std::vector<int>> lights;
        for (const DrawnObject* object : m_objects) {
            std::vector<int>& own = lights.emplace_back();
            for (const SceneObject* light : object->lights)
                own.push_back(static_cast<const DrawnObject*>(light)->index);
        }
        return lights;
    }

private:
    // The lamp's neighbours: the entities, in their order or the other way round.
    void LinkEntities(DrawnObject& lamp, bool reversed)
    {
        for (int n = 0; n < kCount; ++n) {
            DrawnObject* object = m_objects[static_cast<std::size_t>(reversed ? kCount - 1 - n : n)];
            if (object->kind == SceneObject::KindEntity) lamp.AddNeighbour(object);
        }
    }
    void ChangeLamps(int frame)
    {
        for (int k = 0; k < kExtraLamps; ++k) {
            if ((frame + k) % 4 != 0) continue;
            DrawnObject& lamp = *m_extraLamps[static_cast<std::size_t>(k)];
            const float t = 0.7f * static_cast<float>(frame) + static_cast<float>(k);
            lamp.position.frame.origin = lamp.home + Vec3{6.0f * std::cos(t), 5.0f * std::sin(t), 0.0f};
            const Vec3& at = lamp.position.frame.origin;
            m_extraLights[static_cast<std::size_t>(k)].light.position = {at.x, at.y, at.z};
            lamp.MarkMoved();
        }
        // Each lamp in turn hidden for two frames.
        DrawnObject& shown = *m_extraLamps[static_cast<std::size_t>((frame / 5) % kExtraLamps)];
        shown.SetHidden(frame % 5 == 1 || frame % 5 == 2);
        if (frame % 11 == 7) {
            const auto k = static_cast<std::size_t>((frame / 11) % kExtraLamps);
            m_reversed[k] = !m_reversed[k];
            m_extraLamps[k]->RemoveAllNeighbours();
            LinkEntities(*m_extraLamps[k], m_reversed[k]);
        }
        if (frame % 6 == 1) {
            SceneLightDescription& light = m_extraLights[static_cast<std::size_t>((frame / 6) % kExtraLamps)];
            light.range = light.range > 20.0f ? 14.0f : 30.0f;
        }
        if (frame % 4 == 3) {
            DrawnObject& entity = *m_objects[static_cast<std::size_t>(1 + 3 * ((frame / 4) % 60))];
            entity.SetFlags(0x2u, (entity.flags & 0x2u) == 0);
        }
    }
    static SceneObject::DistanceReading ReadingOf(int index)
    {
        switch (index % 6) {
        case 0: return SceneObject::DistanceReading::Value;
        case 3: return SceneObject::DistanceReading::Threshold;
        default: return SceneObject::DistanceReading::None;
        }
    }
    void Change(int frame)
    {
        // Object 0 walks in and out across the left edge of the view; the share steps round
        // circles wide enough to leave the near lamp's reach and come back.
        DrawnObject& walker = *m_objects[0];
        walker.position.frame.origin = walker.home + Vec3{-40.0f + 3.0f * static_cast<float>(frame % 24), 0.0f, 0.0f};
        walker.MarkMoved();
        const float angle = 0.4f * static_cast<float>(frame);
        const Vec3 offset{6.0f * std::cos(angle) - 6.0f, 6.0f * std::sin(angle), 0.0f};
        for (int i = 1 + frame % m_movingShare; i < kCount; i += m_movingShare) {
            if (i == kStill) continue;
            DrawnObject& object = *m_objects[static_cast<std::size_t>(i)];
            object.position.frame.origin = object.home + offset;
            object.MarkMoved();
        }
        // Some fade out and back in, some are hidden for a few frames and come back.
        DrawnObject& fading = *m_objects[static_cast<std::size_t>(5 + frame % 40)];
        fading.SetAlpha(frame % 2 == 0 ? 0.25f : 1.0f);
        fading.WakeFade();
        DrawnObject& hiding = *m_objects[static_cast<std::size_t>(100 + (frame / 5) % 20)];
        hiding.SetHidden(frame % 5 != 4);
        // Now and then the near lamp steps, changing what it reaches of objects that stood.
        if (frame % 9 == 4) {
            m_lamps[0]->position.frame.origin = Vec3{20.0f + 10.0f * static_cast<float>((frame / 9) % 3), 30.0f, 4.0f};
            m_lights[0].light.position = {m_lamps[0]->position.frame.origin.x, 30.0f, 4.0f};
            m_lamps[0]->MarkMoved();
        }
        if (m_changes.lightsMove) {
            // Both lamps drift every frame, the near one far enough to reach other objects,
            // and the far one's reach shrinks and grows past the nearer rows.
            for (int l = 0; l < 2; ++l) {
                DrawnObject& lamp = *m_lamps[l];
                const float t = 0.3f * static_cast<float>(frame) + static_cast<float>(l);
                lamp.position.frame.origin = lamp.home + Vec3{8.0f * std::cos(t), 6.0f * std::sin(t), 0.0f};
                m_lights[l].light.position = {lamp.position.frame.origin.x, lamp.position.frame.origin.y, 4.0f};
                lamp.MarkMoved();
            }
            if (frame % 7 == 3) m_lights[1].range = m_lights[1].range > 100.0f ? 45.0f : 400.0f;
        }
        if (m_changes.manyLamps) ChangeLamps(frame);
        if (m_changes.readingsChange && frame % 2 == 1) {
            // One of the translucent objects, whose draws their depths order.
            DrawnObject& changer = *m_objects[static_cast<std::size_t>((7 * frame) % kCount)];
            changer.SetReading(changer.reading == SceneObject::DistanceReading::None
                                   ? ((frame / 2) % 2 == 0 ? SceneObject::DistanceReading::Value
                                                           : SceneObject::DistanceReading::Threshold)
                                   : SceneObject::DistanceReading::None);
        }
        if (m_changes.cellChanges) {
            // Every third frame another object goes into the interior cell, or comes back out.
            if (frame % 3 == 0) {
                DrawnObject& mover = *m_objects[static_cast<std::size_t>(kFirstCellChanger + (frame / 3) % 40)];
                mover.position.cell = mover.position.cell == kInteriorCell ? CellOutside : kInteriorCell;
                mover.MarkMoved();
                mover.MarkCellLinksChanged();
            }
        }
    }

    int m_movingShare;
    bool m_sways;
    DrawnChanges m_changes;
    std::uint64_t m_cellKey = [] {
        Position place = SceneTestPlace();
        place.cell = kInteriorCell;
        return MakeCellKey(place);
    }();
    double m_startTime = 0.0;
    SceneLightDescription m_lights[2];
    DrawnObject* m_lamps[2] = {nullptr, nullptr};
    std::array<SceneLightDescription, kExtraLamps> m_extraLights;
    std::array<DrawnObject*, kExtraLamps> m_extraLamps = {};
    std::array<bool, kExtraLamps> m_reversed = {};
    Scene* m_scene = nullptr;
    std::vector<DrawnObject*> m_objects;
    SceneCamera m_camera;
    SceneRenderParams m_params; // culling on
    DrawRecorder m_recorder;
};

bool Drew(const std::vector<DrawnCall>& draws, std::uint32_t object)
{
    return std::any_of(draws.begin(), draws.end(), [object](const DrawnCall& d) { return d.object == object; });
}

// The frames that follow what changed against frames that recompute everything: for moving
// shares large and small, with the camera swaying, turning or still, lamps that stand or move,
// and objects that stay outdoors or change cell, every frame draws the same objects in the
// same order with the same lights bound, a moving object that leaves and comes back and a
// still one among them.
TEST_F(SceneCulledSelection, framesThatFollowWhatChangedDrawWhatAFullRecomputeDraws)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    const DrawnShape shapes[] = {
        {3, true, {}},
        {50, true, {}},
        {3, false, {}},
        {50, false, {}},
        {50, false, {.turns = true}},
        {50, true, {.lightsMove = true}},
        {3, false, {.cellChanges = true}},
        {3, true, {.turns = true, .lightsMove = true, .cellChanges = true}},
    };
    for (const DrawnShape& shape : shapes) {
        SCOPED_TRACE(shape.Label());
        constexpr int kFrames = 72;
        std::vector<std::vector<DrawnCall>> full, followed;
        for (const bool follow : {false, true}) {
            DrawnWorld world(follow, shape.movingShare, shape.sways, shape.changes);
            for (int f = 0; f < kFrames; ++f)
                (follow ? followed : full).push_back(world.Frame(f));
        }
        bool walkerLeft = false, walkerDrawn = false, someUnlit = false, someLit = false;
        bool turnedAway = false, stillRelit = false, changerDrawn = false, changerShownInside = false;
        int stillDrawn = 0;
        std::vector<std::array<float, 4>> stillLights;
        // An object that goes into the interior cell at this frame.
        constexpr int kChanger = DrawnWorld::kFirstCellChanger + 5;
        constexpr int kChangerGoesIn = 3 * (kChanger - DrawnWorld::kFirstCellChanger);
        for (int f = 0; f < kFrames; ++f) {
            const std::vector<DrawnCall>& a = full[static_cast<std::size_t>(f)];
            const std::vector<DrawnCall>& b = followed[static_cast<std::size_t>(f)];
            ASSERT_EQ(a, b) << "frame " << f;
            if (f < 8) continue; // the first views' fades settle
            // A turning camera leaves the still object behind now and then, and it fades in again.
            if (shape.changes.turns) {
                stillDrawn += Drew(a, DrawnWorld::kStill) ? 1 : 0;
                if (f % 13 == 6 && a.size() < full[static_cast<std::size_t>(f - 1)].size()) turnedAway = true;
            } else {
                EXPECT_TRUE(Drew(a, DrawnWorld::kStill)) << "frame " << f;
            }
            (Drew(a, 0) ? walkerDrawn : walkerLeft) = true;
            for (const DrawnCall& d : a) {
                (d.lights.empty() ? someUnlit : someLit) = true;
                if (d.object != DrawnWorld::kStill) continue;
                if (!stillLights.empty() && d.lights != stillLights) stillRelit = true;
                stillLights = d.lights;
            }
            if (f < kChangerGoesIn) changerDrawn = changerDrawn || Drew(a, kChanger);
            if (f > kChangerGoesIn) changerShownInside = changerShownInside || Drew(a, kChanger);
        }
        EXPECT_TRUE(walkerDrawn);
        EXPECT_TRUE(walkerLeft);
        EXPECT_TRUE(someLit);
        EXPECT_TRUE(someUnlit);
        // Each change did what it stands for: the far turns leave objects behind, the moving
        // lamps light the still object differently, and an object in the interior cell is not
        // drawn by the outdoor camera that drew it before.
        if (shape.changes.turns) {
            EXPECT_TRUE(turnedAway);
            EXPECT_GT(stillDrawn, (kFrames - 8) / 2);
        }
        if (shape.changes.lightsMove) {
            EXPECT_TRUE(stillRelit);
        }
        if (shape.changes.cellChanges) {
            EXPECT_TRUE(changerDrawn);
            EXPECT_FALSE(changerShownInside);
        }
    }
}

// Distances a camera move leaves pending for the kinds that read none, found when a sort, a
// light or a draw asks, against every distance found at every move: the same lit worlds,
// swaying, turning and still, with moving lamps, objects changing cell, fading and hiding, and
// kinds that come to read the distances or stop, draw the same objects in the same order (the
// translucent ones by their depths) with the same lights, frame by frame.
TEST_F(SceneCulledSelection, distancesLeftPendingDrawWhatDistancesFoundAtEveryMoveDraw)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    const DrawnShape shapes[] = {
        {3, true, {}},
        {50, true, {.turns = true}},
        {50, false, {}},
        {3, true, {.turns = true, .lightsMove = true, .cellChanges = true}},
        {3, true, {.turns = true, .readingsChange = true}},
        {50, true, {.readingsChange = true}},
    };
    for (const DrawnShape& shape : shapes) {
        SCOPED_TRACE(shape.Label());
        constexpr int kFrames = 72;
        std::vector<std::vector<DrawnCall>> found, pending;
        std::uint64_t depthChanges[2] = {0, 0};
        for (const bool leftPending : {false, true}) {
            SceneObject::distancesLeftPending = leftPending;
            const std::uint64_t before = SceneObject::sortDepthChanges;
            DrawnWorld world(true, shape.movingShare, shape.sways, shape.changes);
            for (int f = 0; f < kFrames; ++f)
                (leftPending ? pending : found).push_back(world.Frame(f));
            depthChanges[leftPending ? 1 : 0] = SceneObject::sortDepthChanges - before;
        }
        SceneObject::distancesLeftPending = true;
        bool someTranslucentOrder = false;
        for (int f = 0; f < kFrames; ++f) {
            const std::vector<DrawnCall>& a = found[static_cast<std::size_t>(f)];
            ASSERT_EQ(a, pending[static_cast<std::size_t>(f)]) << "frame " << f;
            // The translucent objects (every seventh) drawn in an order their depths gave.
            int translucent = 0;
            for (const DrawnCall& d : a)
                translucent += d.object % 7 == 0 ? 1 : 0;
            someTranslucentOrder = someTranslucentOrder || translucent > 1;
        }
        EXPECT_TRUE(someTranslucentOrder);
        // Each run's depths changed with the camera, so that the orders were sorted again.
        EXPECT_GT(depthChanges[0], 0u);
        EXPECT_GT(depthChanges[1], 0u);
    }
}

// The lights' kept choices against every choice made anew: lit worlds where most entities
// take more lights than a draw binds, with lamps that stand for a while and then move, are
// hidden and shown, link their neighbours again in another order or change their reach, and
// entities that move under standing lamps, stop or start taking lights, and leave the view and
// come back. Frame by frame they draw the same objects in the same order with the same first
// lights bound, and every object holds the same lights in the same order.
TEST_F(SceneCulledSelection, keptLightChoicesBindWhatChoosingEveryLightAnewBinds)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    const DrawnShape shapes[] = {
        {50, true, {.manyLamps = true}},
        {3, false, {.manyLamps = true}},
        {3, true, {.turns = true, .lightsMove = true, .manyLamps = true}},
        {50, true, {.cellChanges = true, .manyLamps = true}},
        {3, true, {.lightsMove = true}},
    };
    for (const DrawnShape& shape : shapes) {
        SCOPED_TRACE(shape.Label());
        constexpr int kFrames = 80;
        std::vector<std::vector<DrawnCall>> anew, kept;
        std::vector<std::vector<std::vector<int>>> lightsAnew, lightsKept;
        for (const bool keep : {false, true}) {
            SceneObject::litChoicesKept = keep;
            DrawnWorld world(true, shape.movingShare, shape.sways, shape.changes);
            for (int f = 0; f < kFrames; ++f) {
                (keep ? kept : anew).push_back(world.Frame(f));
                (keep ? lightsKept : lightsAnew).push_back(world.Lights());
            }
        }
        SceneObject::litChoicesKept = true;
        std::size_t mostBound = 0;
        bool stillRelit = false;
        std::vector<std::array<float, 4>> stillLights;
        for (int f = 0; f < kFrames; ++f) {
            const std::vector<DrawnCall>& a = anew[static_cast<std::size_t>(f)];
            ASSERT_EQ(a, kept[static_cast<std::size_t>(f)]) << "frame " << f;
            // Past the lights a draw binds as well.
            ASSERT_EQ(lightsAnew[static_cast<std::size_t>(f)], lightsKept[static_cast<std::size_t>(f)])
                << "frame " << f;
            for (const DrawnCall& d : a) {
                mostBound = std::max(mostBound, d.lights.size());
                if (d.object != DrawnWorld::kStill) continue;
                if (!stillLights.empty() && d.lights != stillLights) stillRelit = true;
                stillLights = d.lights;
            }
        }
        // The draws bound as many lights as they take, past the eighth left out; the lamps
        // moving lit the still object differently now and then.
        EXPECT_EQ(mostBound, shape.changes.manyLamps ? 8u : 2u);
        EXPECT_TRUE(stillRelit);
    }
}

} // namespace
