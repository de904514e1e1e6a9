// A cell resolved through the same planes as before tests again only the objects that changed,
// and through planes that moved a little only the objects the move may have carried across a
// plane: over random sequences of moves, turns, cell changes and commands that change objects
// (or move them to another cell) while the resolution runs, its commands must be exactly those of testing every object.
#include "platform/viskit/VisKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace platform::viskit;

struct Step {
    std::int32_t code;
    std::intptr_t tag;
    bool operator==(const Step&) const = default;
};

class SteadyWorld;

// Records the commands; on some objects' reports it changes a neighbour, as a caller's
// handler may.
class ChangingCommander final : public Commander {
public:
    void command(Command code) override;
    SteadyWorld* world = nullptr; // none: only records
    std::vector<Step> steps;
};

class SteadyWorld {
public:
    explicit SteadyWorld(std::uint32_t seed) : m_random(seed)
    {
        m_cells[0] = Cell::create();
        m_cells[1] = Cell::create();
        m_camera = Camera::create();
        m_camera->setFrustum(m_frustum);
        m_camera->setParameters(200, 200, Camera::ViewFrustumCulling, 1.0f, 1.0f);
        m_camera->setCell(m_cells[0]);
        const Vector3 square[4] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}};
        const Vector3i fan[2] = {{0, 1, 2}, {0, 2, 3}};
        MeshModel* model = MeshModel::create(square, fan, 4, 2, false);
        m_portal = PhysicalPortal::create(model, m_cells[1]);
        model->release();
        m_portal->setCell(m_cells[0]);
        Matrix4x4 at;
        at.m[2][3] = 20.0f;
        m_portal->setObjectToCellMatrix(at);
        for (int i = 0; i < 120; ++i) Add();
        m_commander.world = this;
    }
    ~SteadyWorld()
    {
        for (Object* object : m_objects)
            if (object != nullptr) object->release();
        m_portal->release();
        m_camera->release();
        m_cells[0]->release();
        m_cells[1]->release();
    }
    SteadyWorld(const SteadyWorld&) = delete;
    SteadyWorld& operator=(const SteadyWorld&) = delete;

    std::vector<Step> Frame(int frame, bool steady)
    {
        Change(frame);
        m_frame = frame;
        Library::setSteadyResolve(steady);
        m_commander.steps.clear();
        m_camera->resolveVisibility(&m_commander, 1, 0.0f);
        Library::setSteadyResolve(true);
        return m_commander.steps;
    }

    // Called on a report: now and then the next object of the list changes under the walk.
    void OnReport(std::intptr_t tag)
    {
        if ((tag + m_frame) % 17 != 0) return;
        const std::size_t next = static_cast<std::size_t>(tag) % m_objects.size();
        Object* other = m_objects[next];
        if (other == nullptr) return;
        // Or it moves to the other cell, which changes the list the walk goes over.
        if (m_frame % 3 == 2)
            other->setCell(other->getCell() == m_cells[0] ? m_cells[1] : m_cells[0]);
        else if ((m_frame & 1) != 0)
            other->set(0, !other->test(0));
        else
            other->setObjectToCellMatrix(Place());
    }

private:
    Matrix4x4 Place()
    {
        Matrix4x4 m;
        const float angle = static_cast<float>(m_random() % 360) * 0.0174533f;
        m.m[0][3] = 30.0f * std::cos(angle);
        m.m[1][3] = static_cast<float>(static_cast<int>(m_random() % 20) - 10);
        m.m[2][3] = 30.0f * std::sin(angle) + 15.0f;
        if (m_random() % 4 == 0) { // turned: the test takes the matrix's axes
            m.m[0][0] = m.m[2][2] = 0.6f;
            m.m[0][2] = 0.8f;
            m.m[2][0] = -0.8f;
        }
        return m;
    }
    void Add()
    {
        OBBModel* box = OBBModel::create({-1, -1, -1}, {1, 1, 1});
        Object* object = Object::create(box);
        box->release();
        object->setUserPointer(reinterpret_cast<void*>(static_cast<std::intptr_t>(m_objects.size() + 1)));
        object->setCell(m_cells[m_random() % 3 == 0 ? 1 : 0]);
        object->setObjectToCellMatrix(Place());
        m_objects.push_back(object);
    }
    Object* Live()
    {
        for (int tries = 0; tries < 8; ++tries)
            if (Object* object = m_objects[m_random() % m_objects.size()]) return object;
        return nullptr;
    }
    void Change(int frame)
    {
        // Half the frames keep the camera still; the rest turn it or change the frustum.
        const std::uint32_t turn = m_random() % 10;
        if (turn >= 5) {
            m_yaw += turn < 8 ? 0.1f : 1.5f;
            if (turn == 9) m_frustum.zFar = m_frustum.zFar == 60.0f ? 500.0f : 60.0f;
            m_camera->setFrustum(m_frustum);
            Matrix4x4 view;
            view.m[0][0] = view.m[2][2] = std::cos(m_yaw);
            view.m[0][2] = std::sin(m_yaw);
            view.m[2][0] = -std::sin(m_yaw);
            m_camera->setCameraToCellMatrix(view);
        }
        const int changes = static_cast<int>(m_random() % 5);
        for (int c = 0; c < changes; ++c) {
            Object* object = Live();
            if (object == nullptr) continue;
            switch (m_random() % 7) {
            case 0:
            case 1:
                object->setObjectToCellMatrix(Place());
                break;
            case 2:
                object->set(0, !object->test(0));
                break;
            case 3:
                object->setCell(object->getCell() == m_cells[0] ? m_cells[1] : m_cells[0]);
                break;
            case 4: {
                Object* other = Live();
                if (other != nullptr && other != object && other->getVisibilityParent() == nullptr)
                    object->setVisibilityParent(object->getVisibilityParent() == nullptr ? other : nullptr);
                break;
            }
            case 5:
                if (frame % 6 == 0 && object->getVisibilityParent() == nullptr) {
                    const auto index = reinterpret_cast<std::intptr_t>(object->getUserPointer()) - 1;
                    bool parentOfAnother = false;
                    for (Object* each : m_objects)
                        parentOfAnother |= each != nullptr && each->getVisibilityParent() == object;
                    if (!parentOfAnother) {
                        object->release();
                        m_objects[static_cast<std::size_t>(index)] = nullptr;
                    }
                }
                break;
            default:
                if (frame % 4 == 0) Add();
                break;
            }
        }
    }

    std::mt19937 m_random;
    Cell* m_cells[2] = {};
    Camera* m_camera = nullptr;
    PhysicalPortal* m_portal = nullptr;
    Frustum m_frustum;
    std::vector<Object*> m_objects; // by tag - 1; null once released
    ChangingCommander m_commander;
    float m_yaw = 0.0f;
    int m_frame = 0;
};

void ChangingCommander::command(Command code)
{
    const auto tag = reinterpret_cast<std::intptr_t>(getInstance()->getUserPointer());
    steps.push_back({code, tag});
    if (code == InstanceVisible && tag != 0 && world != nullptr) world->OnReport(tag);
}

TEST(VisKitSteadyResolve, commandsAreThoseOfTestingEveryObjectFrameByFrame)
{
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SteadyWorld steady(seed), full(seed);
        const std::uint64_t start = Library::getObjectTestCount();
        std::uint64_t steadyTests = 0, fullTests = 0;
        std::size_t reported = 0;
        for (int frame = 0; frame < 200; ++frame) {
            std::uint64_t before = Library::getObjectTestCount();
            const std::vector<Step> a = steady.Frame(frame, true);
            steadyTests += Library::getObjectTestCount() - before;
            before = Library::getObjectTestCount();
            const std::vector<Step> b = full.Frame(frame, false);
            fullTests += Library::getObjectTestCount() - before;
            for (const Step& step : b) reported += step.code == Commander::InstanceVisible ? 1 : 0;
            ASSERT_EQ(a, b) << "frame " << frame;
        }
        EXPECT_GT(Library::getObjectTestCount(), start);
        EXPECT_GT(reported, 0u);
        // The still frames tested only what changed (cell changes and changes under the walk
        // make the rest test every object).
        EXPECT_LT(steadyTests, fullTests);
    }
}

TEST(VisKitSteadyResolve, aStillCameraTestsOnlyTheMovedObjects)
{
    Cell* cell = Cell::create();
    Camera* camera = Camera::create();
    camera->setCell(cell);
    std::vector<Object*> objects;
    for (int i = 0; i < 50; ++i) {
        OBBModel* box = OBBModel::create({-1, -1, -1}, {1, 1, 1});
        Object* object = Object::create(box);
        box->release();
        object->setCell(cell);
        Matrix4x4 at;
        at.m[0][3] = static_cast<float>(i * 3 - 75);
        at.m[2][3] = 20.0f;
        object->setObjectToCellMatrix(at);
        objects.push_back(object);
    }
    ChangingCommander commander;
    auto resolve = [&] {
        commander.steps.clear();
        const std::uint64_t before = Library::getObjectTestCount();
        camera->resolveVisibility(&commander, 1, 0.0f);
        return Library::getObjectTestCount() - before;
    };
    EXPECT_EQ(resolve(), 50u);
    EXPECT_EQ(resolve(), 0u);
    const std::vector<Step> still = commander.steps;
    Matrix4x4 away;
    away.m[2][3] = -20.0f; // behind the camera
    objects[20]->setObjectToCellMatrix(away);
    objects[25]->set(0, false);
    EXPECT_EQ(resolve(), 1u); // the disabled one needs no test
    EXPECT_EQ(commander.steps.size() + 2, still.size());
    // A turn tests every object again.
    Matrix4x4 turned;
    turned.m[0][0] = turned.m[2][2] = -1.0f;
    camera->setCameraToCellMatrix(turned);
    EXPECT_EQ(resolve(), 49u);
    for (Object* object : objects) object->release();
    camera->release();
    cell->release();
}

// A camera that slides (and turns) by small steps over boxes placed so that, at camera places
// on its grid, their faces lie on a frustum plane: each such answer turns between one frame and
// the next, and a kept answer the move did not vouch for shows. On a grid of tenths the faces
// lie within a rounding of the plane, on either side.
struct CameraPath {
    const char* name;
    float step;  // of the camera's slide and of the grid the boxes touch the planes on
    bool turns;  // small yaw steps, back to straight ahead now and then
    bool jumps;  // now and then a jump far beyond any slack
};

class EdgeWorld {
public:
    EdgeWorld(std::uint32_t seed, const CameraPath& path) : m_random(seed), m_path(path)
    {
        m_cell = Cell::create();
        m_camera = Camera::create();
        m_frustum.zFar = 30.0f;
        m_camera->setFrustum(m_frustum);
        m_camera->setParameters(200, 200, Camera::ViewFrustumCulling, 1.0f, 1.0f);
        m_camera->setCell(m_cell);
        // The side planes run at 45 degrees: a box whose near side is at depth z touches the
        // right plane when the camera stands at x0 (and the left plane for the mirrored box).
        const float grid = path.step;
        for (int step = -40; step <= 40; ++step) {
            const float x0 = grid * static_cast<float>(step);
            for (const float z : {4.0f, 8.0f, 12.0f, 20.0f}) {
                Add(x0 + z + 0.5f, 0.0f, z + 0.5f);
                Add(x0 - z - 0.5f, 0.0f, z + 0.5f);
                Add(x0, z + 0.5f, z + 0.5f); // the top plane, as the camera's depth changes
            }
        }
        // The near and far planes, for camera depths on the grid.
        for (int step = 0; step <= 8; ++step) {
            const float z0 = grid * static_cast<float>(step);
            for (const float x : {-1.0f, 0.0f, 1.0f}) {
                Add(x, 0.0f, z0 + 1.0f + 0.5f);
                Add(x, 0.0f, z0 + 30.0f - 0.5f);
            }
        }
        for (int i = 0; i < 80; ++i) Add(Scatter());
        // Long boxes near the eye, where a turn moves a plane across a box mostly by its size.
        for (int i = 0; i < 40; ++i) {
            Matrix4x4 at = Scatter();
            at.m[2][3] = 2.0f + static_cast<float>(i % 8);
            Add(at, 3.0f + static_cast<float>(i % 5));
        }
        m_commander.world = nullptr;
    }
    ~EdgeWorld()
    {
        for (Object* object : m_objects) object->release();
        m_camera->release();
        m_cell->release();
    }
    EdgeWorld(const EdgeWorld&) = delete;
    EdgeWorld& operator=(const EdgeWorld&) = delete;

    std::vector<Step> Frame(int frame, bool steady)
    {
        Change(frame);
        Library::setSteadyResolve(steady);
        m_commander.steps.clear();
        m_camera->resolveVisibility(&m_commander, 1, 0.0f);
        Library::setSteadyResolve(true);
        return m_commander.steps;
    }

private:
    void Add(float x, float y, float z)
    {
        Matrix4x4 at;
        at.m[0][3] = x;
        at.m[1][3] = y;
        at.m[2][3] = z;
        Add(at);
    }
    void Add(const Matrix4x4& at, float length = 0.5f)
    {
        OBBModel* box = OBBModel::create({-length, -0.5f, -0.5f}, {length, 0.5f, 0.5f});
        Object* object = Object::create(box);
        box->release();
        object->setUserPointer(reinterpret_cast<void*>(static_cast<std::intptr_t>(m_objects.size() + 1)));
        object->setCell(m_cell);
        object->setObjectToCellMatrix(at);
        m_objects.push_back(object);
    }
    // Anywhere about the view, on the quarter grid; a third of them turned.
    Matrix4x4 Scatter()
    {
        Matrix4x4 m;
        m.m[0][3] = 0.25f * static_cast<float>(static_cast<int>(m_random() % 161) - 80);
        m.m[1][3] = 0.25f * static_cast<float>(static_cast<int>(m_random() % 41) - 20);
        m.m[2][3] = 0.25f * static_cast<float>(m_random() % 140);
        if (m_random() % 3 == 0) {
            m.m[0][0] = m.m[2][2] = 0.6f;
            m.m[0][2] = 0.8f;
            m.m[2][0] = -0.8f;
        }
        return m;
    }
    void Change(int frame)
    {
        const std::uint32_t roll = m_random() % 8;
        if (roll >= 2) { // a quarter of the frames keep the camera still
            const float step = m_path.step;
            m_x = std::clamp(m_x + (m_random() % 2 == 0 ? step : -step), -40.0f * step, 40.0f * step);
            if (roll >= 6) m_z = std::clamp(m_z + (m_random() % 2 == 0 ? step : -step), 0.0f, 8.0f * step);
        }
        if (m_path.turns) {
            if (roll == 7) m_yaw = 0.0f; // straight again: the exact edges come back
            else if (roll >= 4) m_yaw += (m_random() % 2 == 0 ? 0.01f : -0.01f);
        }
        if (m_path.jumps && frame % 25 == 24) m_x = m_x > 0.0f ? m_x - 9.0f : m_x + 9.0f;
        Matrix4x4 view;
        view.m[0][0] = view.m[2][2] = std::cos(m_yaw);
        view.m[0][2] = std::sin(m_yaw);
        view.m[2][0] = -std::sin(m_yaw);
        view.m[0][3] = m_x;
        view.m[2][3] = m_z;
        m_camera->setCameraToCellMatrix(view);
        // A few objects change under the moving camera.
        const int changes = static_cast<int>(m_random() % 3);
        for (int c = 0; c < changes; ++c) {
            Object* object = m_objects[m_random() % m_objects.size()];
            if (m_random() % 3 == 0)
                object->set(0, !object->test(0));
            else
                object->setObjectToCellMatrix(Scatter());
        }
    }

    std::mt19937 m_random;
    CameraPath m_path;
    Cell* m_cell = nullptr;
    Camera* m_camera = nullptr;
    Frustum m_frustum;
    std::vector<Object*> m_objects;
    ChangingCommander m_commander;
    float m_x = 0.0f, m_z = 0.0f, m_yaw = 0.0f;
};

class VisKitMovingResolve : public ::testing::TestWithParam<CameraPath> {};

TEST_P(VisKitMovingResolve, aMovingCamerasCommandsAreThoseOfTestingEveryObject)
{
    for (const std::uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EdgeWorld steady(seed, GetParam()), full(seed, GetParam());
        std::uint64_t steadyTests = 0, fullTests = 0;
        std::size_t changedAnswers = 0;
        std::vector<Step> last;
        for (int frame = 0; frame < 300; ++frame) {
            std::uint64_t before = Library::getObjectTestCount();
            const std::vector<Step> a = steady.Frame(frame, true);
            steadyTests += Library::getObjectTestCount() - before;
            before = Library::getObjectTestCount();
            const std::vector<Step> b = full.Frame(frame, false);
            fullTests += Library::getObjectTestCount() - before;
            ASSERT_EQ(a, b) << "frame " << frame;
            changedAnswers += a != last ? 1 : 0;
            last = a;
        }
        EXPECT_GT(changedAnswers, 150u); // the view did change
        // The moving camera tested again only what its moves may have carried across a plane.
        EXPECT_LT(steadyTests * 2, fullTests) << steadyTests << " of " << fullTests;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, VisKitMovingResolve,
                         ::testing::Values(CameraPath{"slides", 0.25f, false, false},
                                           CameraPath{"slidesByTenths", 0.1f, false, false},
                                           CameraPath{"turns", 0.25f, true, false},
                                           CameraPath{"turnsByTenths", 0.1f, true, false},
                                           CameraPath{"jumps", 0.25f, false, true}),
                         [](const ::testing::TestParamInfo<CameraPath>& info) { return std::string(info.param.name); });

} // namespace
