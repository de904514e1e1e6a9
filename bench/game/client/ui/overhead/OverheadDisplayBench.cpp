// One frame of the overhead display with 300 plated entities, each due a line-of-sight test
// through a fake that costs a fixed amount of work, with and without 50 floating texts and 20
// chat bubbles, beside the same frame with no labels at all.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/overhead/OverheadDisplayHandler.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/overhead/OverheadPlacement.h"
#include "support/gameui/GameUITestKit.h"

namespace overheaddisplay_bench {

// Measures OverheadDisplayHandler::Update while fakes answer its queries with fixed values, so the
// time reflects the handler and not a real scene. BenchServices supplies the entity list, options,
// names and clock, and hands out FixedCostScene for geometry and sight. BenchHost builds the
// elements for plates, texts and bubbles. OverheadFrame installs the services, creates the
// handler, optionally fills it, then moves the clock and calls Update once per iteration. The
// handler is destroyed before the services are uninstalled.
constexpr InstanceID kBenchPlayer = 0x0200000000000001ull;

class FixedCostScene final : public OverheadScene {
public:
    bool HasValidPosition(InstanceID) override { return true; }
    bool EntityBox(InstanceID id, bool, Vec3& min, Vec3& max) override
    {
        // The low byte of the id moves the box sideways: id 0x0300000000001005 gives 0.05, so x
        // runs from -0.45 to 0.55. The shift repeats after 256 ids.
        const float shift = static_cast<float>(id & 0xFF) * 0.01f;
        min = Vec3{-0.5f + shift, -0.5f, 0.0f};
        max = Vec3{0.5f + shift, 0.5f, 2.0f};
        return true;
    }
    bool Project(InstanceID, const Vec3& point, float, float& x, float& y, float& depth) override
    {
        // A flat scaling that ignores point.y: the top of a box at z = 2 lands at y = 0.2. Every
        // point gets the same depth.
        x = point.x * 0.1f;
        y = point.z * 0.1f;
        depth = 0.5f;
        return true;
    }
    // Distances run from 0 to 39, below the 100 that ScriptViewerRanges reports for both ranges.
    float CameraDistance(InstanceID id) override { return static_cast<float>(id % 40); }
    bool ViewerOffset(const OverheadViewerSpot&, InstanceID id, Vec3& out) override
    {
        out = Vec3{static_cast<float>(id % 20), 1.0f, 0.0f};
        return true;
    }
    // A fixed amount of work in place of the collision query.
    OverheadSightResult CastSight(InstanceID, InstanceID target, bool) override
    {
        float sum = 0.0f;
        // Reads each of the eight low bits eight times, so the loop length doesn't depend on the
        // id. An id ending in 0x03 has two bits set and sums to 16 * 0.5 = 8.
        for (int i = 0; i < 64; ++i) sum += static_cast<float>((target >> (i % 8)) & 1u) * 0.5f;
        // The sum has no effect on the result, so without this the compiler could drop the whole
        // loop.
        benchmark::DoNotOptimize(sum);
        return OverheadSightResult::kClear;
    }
};

class BenchServices final : public OverheadDisplayServices {
public:
    explicit BenchServices(int count)
    {
        // A count of 0 leaves the list empty, which gives the frame without labels.
        for (int i = 0; i < count; ++i) ids.push_back(0x0300000000001000ull + static_cast<unsigned>(i));
    }
    InstanceID LocalPlayer() override { return kBenchPlayer; }
    bool IsLive(InstanceID) override { return true; }
    void ListEntities(std::vector<InstanceID>& out) override { out = ids; }
    bool IsUsable(InstanceID) override { return true; }
    bool IsOwnRoot(InstanceID) override { return true; }
    bool HasVisual(InstanceID) override { return true; }
    bool PhysicsFlag(InstanceID) override { return true; }
    bool ShowsOverheadByType(InstanceID) override { return true; }
    bool PlayerOptions(std::uint32_t& out) override
    {
        out = OverheadDisplayHandler::kNameplatesOn | OverheadDisplayHandler::kItemPlates |
              OverheadDisplayHandler::kChatBubbles;
        return true;
    }
    bool ScriptShowsOverhead(InstanceID) override { return true; }
    bool ScriptNameAndTitle(InstanceID, std::u16string& name, std::u16string& title, bool&) override
    {
        name = u"Name";
        title = u"Title";
        return true;
    }
    bool ScriptViewerRanges(float& indoor, float& outdoor) override
    {
        indoor = outdoor = 100.0f;
        return true;
    }
    // Each frame comes a line-of-sight interval later, so every plate is tested.
    double FrameTime() override { return now; }
    // Both clocks read the same field, so one change to now moves frame time and game time
    // together.
    double GameTime() override { return now; }
    OverheadScene& Scene() override { return scene; }

    std::vector<InstanceID> ids;
    double now = 1.0;
    FixedCostScene scene;
};

class BenchHost final : public UIMessageHandlerBase {
public:
    explicit BenchHost(gameuitest::GameUIElementWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        // Bubbles and floating texts are a single text element; any other id gets a plate root
        // with name and title children.
        if (id == OverheadDisplayHandler::kChatBubbleId || id == FloatingTextStack::kTextId) {
            UIElement_Text* text = m_world.Text(id, u"");
            text->SetSize(60, 14);
            return text;
        }
        UIElement* root = m_world.Plain(id, 0, 0, 100, 30);
        m_world.Text(NameplateLabel::kNameId, u"", root);
        m_world.Text(NameplateLabel::kTitleId, u"", root);
        return root;
    }
    UIElement* CreateElementFromLayout(DID, UIElementID) override { return nullptr; }
    // Hides the element and clears the caller's pointer without deleting anything here. The slot
    // is dereferenced first, so it must not hold null.
    int DestroyElement(UIElement*& slot) override
    {
        slot->SetVisible(false);
        slot = nullptr;
        return 1;
    }

private:
    gameuitest::GameUIElementWorld& m_world;
};

constexpr int kTexts = 50, kTextOwners = 10, kBubbles = 20;
constexpr float kLongTime = 1.0e9f;

void OverheadFrame(benchmark::State& state)
{
    gameuitest::GameUIElementWorld world;
    BenchServices services(static_cast<int>(state.range(0)));
    // Installed before the handler is constructed and removed after the inner scope ends, so the
    // services are in place for the handler's whole life.
    SetOverheadDisplayServices(&services);
    BenchHost host(world);
    {
        OverheadDisplayHandler handler(&host);
        if (state.range(1) != 0) {
            // Texts and bubbles that outlast the run, all entered before it.
            OverheadText text;
            text.text = u"123";
            text.duration = kLongTime;
            // Five texts go to each of the first ten entities: texts 0, 10, 20, 30 and 40 all land
            // on ids[0].
            for (int i = 0; i < kTexts; ++i)
                handler.PushOverheadText(services.ids[static_cast<std::size_t>(i % kTextOwners)], text);
            // Bubbles use entities 100 to 119, apart from the text owners. This indexing needs at
            // least 120 entities whenever the second argument is nonzero.
            for (int i = 0; i < kBubbles; ++i)
                handler.ShowChatBubble(services.ids[static_cast<std::size_t>(100 + i)], u"Hello there", kLongTime, 0);
            // These untimed updates move the clock by 25 in all, far short of kLongTime.
            for (int i = 0; i < kTexts; ++i) {
                services.now += 0.5;
                handler.Update();
            }
        }
        for (auto _ : state) {
            services.now += 0.5;
            handler.Update();
        }
        state.counters["plates"] = handler.GetNameplateCount();
        std::size_t texts = 0, bubbles = 0;
        for (InstanceID id : services.ids) {
            // An entity without a stack yields null and adds nothing to the total.
            if (const FloatingTextStack* stack = handler.FindFloatingTextStack(id)) texts += stack->ActiveCount();
            if (handler.FindChatBubble(id) != nullptr) ++bubbles;
        }
        state.counters["texts"] = static_cast<double>(texts);
        state.counters["bubbles"] = static_cast<double>(bubbles);
    }
    SetOverheadDisplayServices(nullptr);
    // The fade is a shared instance that outlives this function, so it is reset to keep its state
    // from reaching the next run.
    ViewerFade::Instance().Reset();
}

// The first argument is the number of entities, the second switches texts and bubbles on.
BENCHMARK(OverheadFrame)->Name("overheadFrame300Plates")->Args({300, 0});
BENCHMARK(OverheadFrame)->Name("overheadFrame300Plates50Texts20Bubbles")->Args({300, 1});
BENCHMARK(OverheadFrame)->Name("overheadFrameNoLabels")->Args({0, 0});

} // namespace overheaddisplay_bench
