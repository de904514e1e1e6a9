// Fork particle systems on a started core: loading through the description source, the
// distance fade, the finishing rules for looping and one-shot descriptions, the per-particle
// draw into the shared buffer, facing along the velocity, and particles kept in place when the
// emitter crosses into another block.
#include <gtest/gtest.h>

#include <vector>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"

namespace {

// A description the tests can edit in place. GetEmitterData and GetFlags reach into the same
// member, so a change to the head made after loading is seen by whoever asks next. The object
// lives inside TestSource, hence Release only counts down and deletes nothing.
class TestForkDescription final : public ForkDescription {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    std::uint32_t GetDid() const override { return 0x56000001; }
    bool IsLooping() const override { return looping; }
    float GetDuration() const override { return duration; }
    PEmitterDescData* GetEmitterData() override { return &data; }
    bool IsForkDescription() const override { return isFork; }
    const void* GetDataBlock() const override { return &data; }
    std::uint32_t GetFlags() const override { return data.head.flags; }
    const float* GetBox() const override { return box; }
    const float* GetMatrix() const override { return identity; }
    RenderTexture* LookupEffectTexture(const RefString&) override { return nullptr; }
    void InitEffect(std::uint8_t*, ForkCoreSystem*) override {}
    void AttachDescription(std::uint8_t*) override {}
    void SetEmitterBit(std::uint8_t*, bool) override {}

    int references = 1;
    bool looping = false;
    bool isFork = true;
    float duration = 3.0f;
    PEmitterDescData data;
    // Three minimums, then three maximums.
    float box[6] = {-1, -1, -1, 1, 1, 1};
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class TestSource final : public ForkDescriptionSource {
public:
    // The description is handed out with a reference added, which the caller gives back through
    // Release. Any id but the one it holds gives null and leaves the count alone.
    ForkDescription* Find(std::uint32_t did) override
    {
        if (did != description.GetDid()) return nullptr;
        description.AddRef();
        return &description;
    }
    TestForkDescription description;
};

// What the draw port has received since the last clear. It is reached through a function with
// static storage because the port's lambda captures nothing and so cannot hold the fixture.
std::vector<NormalColourVertex>& Written()
{
    static std::vector<NormalColourVertex> written;
    return written;
}

class CoreForkParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParticleCoreMemory::InstallOps();
        // The copy has to be taken before the ports are changed below; TearDown puts it back so
        // that later tests don't draw into this file's vector.
        saved = GetForkDrawPorts();
        ForkDrawPorts& ports = GetForkDrawPorts();
        ports.writeVertices = [](std::uint32_t, const NormalColourVertex* v, std::uint32_t n) {
            // Vertices are appended, so a test that looks at element 0 of a later draw must clear
            // the vector first.
            Written().insert(Written().end(), v, v + n);
            return true;
        };
        ports.windStrength = [] { return 0.0f; };
        // The distance is a static member for the same reason as the vertex store: the lambda can
        // read it without a capture, and a test moves the camera by assigning it.
        ports.cameraDistance = [](const Position&) { return distance; };
        Written().clear();
        distance = 10.0f;
        FrameTimerSeconds = 100.0;
        SetForkDescriptionSource(&source);
        PEmitterDescData& d = source.description.data;
        d.head.timeScale = 1.0f;
        d.head.rate = 10.0f;
        d.head.maxParticles = 100.0f;
        // Equal minimum and maximum take the chance out of life and size, so counts and ages can
        // be worked out exactly. Each particle lives one second unless a test sets otherwise
        // before loading.
        d.head.lifeMin = d.head.lifeMax = 1.0f;
        d.head.burst = 4;
        d.head.sizeMin = d.head.sizeMax = {1.0f, 1.0f, 1.0f};
        d.head.drawScale = {1.0f, 1.0f, 1.0f};
        d.head.colourMultiplier = {1.0f, 1.0f, 1.0f, 1.0f};
        d.head.colourKeys.fill({1.0f, 1.0f, 1.0f, 1.0f});
        d.head.colourTime1 = 0.5f;
        d.head.colourTime2 = 0.75f;
        d.head.sizeMiddleTime = 0.5f;
        // The emitter's own fade is off, which leaves alpha to the system's fade distances.
        d.head.flags = PEmitterDescData::kNoDistanceFade;
        placement.second.region = 1;
        placement.second.blockX = 10;
        placement.second.blockY = 10;
        placement.second.cell = 0;
    }
    void TearDown() override
    {
        // The system goes first, while the source, the ports and the core it was loaded with are
        // still there. The pointer is null when a test stops before making one.
        if (system != nullptr) system->Release();
        SetForkDescriptionSource(nullptr);
        GetForkDrawPorts() = saved;
        ParticleCore::ResetForTesting();
        ParticleCoreMemory::Shutdown();
    }
    // Brings the system to one binding on a running core. Changes to the description that loading
    // has to see, such as looping or the burst, are made before this call. An ASSERT here only
    // leaves this helper; it does not end the calling test.
    void LoadSystem()
    {
        system = new CoreForkParticleSystem();
        system->AddRef();
        ASSERT_TRUE(system->Load(source.description.GetDid(), true));
        ASSERT_TRUE(system->IsLoaded());
        ASSERT_EQ(1u, system->bindings.size());
    }
    // One frame: placed, then drawn after the clock moved on.
    void Frame(double seconds)
    {
        // The frame number and the clock both move before Place, so the system sees a new frame
        // with the given time behind it.
        ++DeviceFrameCounter();
        FrameTimerSeconds = FrameTimerSeconds.load() + seconds;
        system->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
        system->Draw();
    }
    // Valid only once LoadSystem has given the system a binding; front() on an empty list is
    // undefined.
    PEmitter* Emitter() { return CoreForkParticleSystem::CoreOf(*system->bindings.front())->emitter; }

    static float distance;
    ForkDrawPorts saved;
    TestSource source;
    CoreForkParticleSystem* system = nullptr;
    ParticlePlacement placement;
};
float CoreForkParticleSystemTest::distance = 0.0f;

TEST_F(CoreForkParticleSystemTest, aLoadedDescriptionRunsOnTheCoreAndDrawsItsParticlesThroughTheSharedBuffer)
{
    LoadSystem();
    EXPECT_EQ(86u, system->GetDescriptionType());
    ASSERT_NE(nullptr, system->core);
    EXPECT_EQ(1, PSystem::GetEmitterCount(system->core));
    // The emitter is named after the description's id, written out in hexadecimal.
    EXPECT_STREQ("0x56000001", Emitter()->name);
    Frame(0.1);
    // the burst of 4 (the restart at the first placement) is drawn as four quads
    EXPECT_EQ(4, PEmitter::GetParticleCount(Emitter()));
    // Four particles of four vertices each.
    EXPECT_EQ(16u, Written().size());
    // Alpha is the top byte of the packed colour; with white keys, no light and the camera at 10
    // it stays full.
    EXPECT_EQ(0xFFu, Written()[0].colour >> 24);
}

TEST_F(CoreForkParticleSystemTest, aLitDescriptionTakesThePlacementsLightColour)
{
    LoadSystem();
    // Set after loading on purpose: whether the system is lit is read from the description's
    // present flags, not kept from the load.
    source.description.data.head.flags |= CoreForkParticleSystem::kLitEmitterFlag;
    ASSERT_TRUE(system->UsesLighting());
    const float light[4] = {0.5f, 0.25f, 1.0f, 0.5f};
    ++DeviceFrameCounter();
    FrameTimerSeconds = FrameTimerSeconds.load() + 0.1;
    system->Place(DeviceFrameCounter(), placement, light, nullptr);
    system->Draw();
    ASSERT_FALSE(Written().empty());
    // The light's channels are scaled to 255 and cut, not rounded: 0.5 gives 127 (7F), 0.25 gives
    // 63 (3F), 1.0 gives 255 (FF), in the order red, green, blue.
    EXPECT_EQ(0x7F3FFFu, Written()[0].colour & 0xFFFFFFu);
    // The light's fourth value scales alpha in the same way.
    EXPECT_EQ(0x7Fu, Written()[0].colour >> 24);

    // Without the flag the same light leaves the colour alone.
    source.description.data.head.flags &= ~CoreForkParticleSystem::kLitEmitterFlag;
    Written().clear();
    ++DeviceFrameCounter();
    FrameTimerSeconds = FrameTimerSeconds.load() + 0.1;
    system->Place(DeviceFrameCounter(), placement, light, nullptr);
    system->Draw();
    ASSERT_FALSE(Written().empty());
    EXPECT_EQ(0xFFFFFFFFu, Written()[0].colour);
}

TEST_F(CoreForkParticleSystemTest, aMissingOrForeignDescriptionLeavesTheSystemUnloaded)
{
    system = new CoreForkParticleSystem();
    system->AddRef();
    // The source doesn't know this id, so Find answers null and the system stays unloaded.
    system->Load(0x56000002, true);
    EXPECT_FALSE(system->IsLoaded());
    source.description.isFork = false;
    system->AddRef();
    system->Load(source.description.GetDid(), true);
    // A description that is found but is not a fork one counts as loaded, yet gets no bindings.
    // Placing and drawing such a system must therefore cope with an empty list, as the frame below
    // does.
    EXPECT_TRUE(system->IsLoaded());
    EXPECT_TRUE(system->bindings.empty());
    Frame(0.1);
    EXPECT_TRUE(Written().empty());
}

TEST_F(CoreForkParticleSystemTest, theDistanceFadeHalvesAtFiftyAndHidesPastSixtyAndNearTheCamera)
{
    LoadSystem();
    struct Case {
        bool shouldFade;
        float closeMin, closeMax, distance;
        bool drawn;
        std::uint32_t alpha;
    };
    const Case cases[] = {
        {true, 0, 0, 50.0f, true, 127}, {true, 0, 0, 61.0f, false, 0},   {true, 2, 4, 3.0f, true, 127},
        {true, 2, 4, 1.0f, false, 0},   {false, 0, 0, 61.0f, true, 255}, {true, 0, 0, 10.0f, true, 255},
    };
    for (const Case& c : cases) {
        // The order is the switch, the far fade's start and end, then the near fade's. At 50 the
        // far fade gives (60 - 50) / (60 - 40) = 0.5, and at 3 the near one gives (3 - 2) / (4 -
        // 2) = 0.5; half of 255 is cut to 127. A near range of 0 to 0 hides nothing at these
        // distances, and with the switch off even 61 is drawn in full.
        const float values[5] = {c.shouldFade ? 1.0f : 0.0f, 40.0f, 60.0f, c.closeMin, c.closeMax};
        system->SetFadeDistances(values);
        distance = c.distance;
        Written().clear();
        ++DeviceFrameCounter();
        // Six steps of 0.01 s keep the burst well inside its one-second life, so a case that draws
        // nothing does so because of the fade.
        FrameTimerSeconds = FrameTimerSeconds.load() + 0.01;
        system->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
        // Called directly instead of through Draw, because its result tells whether anything was
        // drawn.
        EXPECT_EQ(c.drawn, system->DrawPlacement(placement.second, placement.scale, placement.secondaryScale, 1.0f))
            << c.distance;
        if (c.drawn) {
            ASSERT_FALSE(Written().empty()) << c.distance;
            EXPECT_EQ(c.alpha, Written()[0].colour >> 24) << c.distance;
        }
    }
}

TEST_F(CoreForkParticleSystemTest, aOneShotDescriptionEmitsOneStepAndFinishesWhenItsParticlesAreGone)
{
    LoadSystem();
    Frame(0.25);
    // the burst, made before the emitter aged; its regular steps come after it has
    const std::int32_t born = PEmitter::GetParticleCount(Emitter());
    EXPECT_EQ(4, born);
    Frame(0.25);
    // At 10 a second this quarter of a second would bring new particles if the emitter were still
    // emitting.
    EXPECT_EQ(born, PEmitter::GetParticleCount(Emitter()));
    EXPECT_FALSE(system->IsForkFinished());
    // Seven frames in all make 1.75 s: past the particles' one-second life but short of the
    // description's duration of 3. A one-shot system finishes by running empty, not by waiting out
    // the duration.
    for (int i = 0; i < 5; ++i)
        Frame(0.25);
    EXPECT_EQ(0, PEmitter::GetParticleCount(Emitter()));
    EXPECT_TRUE(system->IsForkFinished());
    EXPECT_TRUE(system->IsFinished());
}

TEST_F(CoreForkParticleSystemTest, aLoopingDescriptionEmitsUntilStoppedThenFinishesWhenEmpty)
{
    source.description.looping = true;
    // With lives of 100 s nothing dies during the test, so the count is simply the number of
    // births.
    source.description.data.head.lifeMin = source.description.data.head.lifeMax = 100.0f;
    LoadSystem();
    for (int i = 0; i < 8; ++i)
        Frame(0.25);
    // the burst and 2 s at 10 a second
    EXPECT_EQ(4 + 20, PEmitter::GetParticleCount(Emitter()));
    EXPECT_FALSE(system->IsForkFinished());
    system->Stop(FrameTimerSeconds.load());
    const std::int32_t stopped = PEmitter::GetParticleCount(Emitter());
    Frame(0.25);
    // No births after the stop, and no deaths either, as the lives are far from over.
    EXPECT_EQ(stopped, PEmitter::GetParticleCount(Emitter()));
    // the duration since the stop has passed
    Frame(3.5);
    // 3.75 s have gone by since the stop, against a duration of 3, while the particles had nearly
    // 100 s left to live.
    EXPECT_TRUE(system->IsForkFinished());
}

TEST_F(CoreForkParticleSystemTest, velocityFacingDrawsTheQuadAlongTheParticlesVelocity)
{
    PEmitterDescData& d = source.description.data;
    d.head.flags |= 0x4000000;
    d.head.shapeIndex = 8;
    // A known, non-zero speed gives the particle a velocity for its quad to follow.
    d.head.speedMin = d.head.speedMax = 1.0f;
    d.head.burst = 1;
    LoadSystem();
    // No time needs to pass: the burst comes with the first placement, so one particle is there to
    // draw.
    Frame(0.0);
    ASSERT_EQ(4u, Written().size());
    // spray straight up: the quad's first axis (b, the height) lies along +y
    const NormalColourVertex& top = Written()[0];
    const NormalColourVertex& bottom = Written()[3];
    // Vertices 0 and 3 are the two ends of the quad's height, which is the particle's size of 1.
    EXPECT_NEAR(1.0f, top.y - bottom.y, 1e-4f);
    EXPECT_NEAR(0.0f, top.x - bottom.x, 1e-4f);
}

TEST_F(CoreForkParticleSystemTest, crossingIntoTheNextBlockShiftsLiveParticlesToKeepTheirPlace)
{
    source.description.data.head.lifeMin = source.description.data.head.lifeMax = 100.0f;
    LoadSystem();
    Frame(0.01);
    std::vector<float> xs;
    for (CoreListLink* l = Emitter()->particles->first; l != nullptr; l = l->next)
        xs.push_back(static_cast<Particle*>(l)->position[0]);
    ASSERT_FALSE(xs.empty());
    // Only the block changes; the place inside it stays the same. Blocks are 160 units wide, so
    // the origin moves by +160 in x and a particle that is to stay put needs its local x lowered
    // by 160.
    Position next = placement.second;
    next.blockX = 11;
    // The binding is moved directly, without a frame, so no simulation step adds its own motion to
    // the shift.
    CoreForkParticleSystem::SetBindingPosition(*system->bindings.front(), next);
    std::size_t i = 0;
    for (CoreListLink* l = Emitter()->particles->first; l != nullptr; l = l->next, ++i)
        EXPECT_FLOAT_EQ(xs[i] - 160.0f, static_cast<Particle*>(l)->position[0]);
}

TEST_F(CoreForkParticleSystemTest, aCloneRunsItsOwnCoreSystemWithTheSameDescription)
{
    LoadSystem();
    // The clone comes back as the base type with a reference the caller must release. It has a
    // core system of its own, while the description is the same object.
    ParticleSystem* clone = system->Clone();
    ASSERT_NE(nullptr, clone);
    auto* fork = static_cast<CoreForkParticleSystem*>(clone);
    EXPECT_NE(system->core, fork->core);
    EXPECT_EQ(1u, fork->bindings.size());
    EXPECT_EQ(system->description, fork->description);
    clone->Release();
}

TEST_F(CoreForkParticleSystemTest, theKeySetsEventsReachTheSystemsListenersAsTheirTimePasses)
{
    PEmitterDescData& d = source.description.data;
    d.hasKeySet = true;
    d.keySet.timeScale = 1.0f;
    d.keySet.keys.resize(2);
    d.keySet.keys[0].head = d.storedHead;
    d.keySet.keys[1].head = d.storedHead;
    d.keySet.keys[1].time = 10;
    // Each event is a time and the data handed to listeners. At a time scale of 1 the first is due
    // at once and the second after 5 s, inside the key set's 10.
    d.keySet.events = {{0, 0x40}, {5, 0x80}};
    LoadSystem();
    std::vector<std::size_t> first, second;
    // Only the addresses of these serve, as the keys that tell the listeners apart; the values are
    // not used.
    int keyOfFirst = 0, keyOfSecond = 0;
    system->AddEventListener(&keyOfFirst, [&first](std::size_t data) { first.push_back(data); });
    system->AddEventListener(&keyOfSecond, [&second](std::size_t data) { second.push_back(data); });
    Frame(0.1);
    Frame(0.1);
    // The second frame must not deliver the event again, although its time still lies behind the
    // clock.
    EXPECT_EQ(std::vector<std::size_t>{0x40}, first) << "once, when its time has passed";
    EXPECT_EQ(std::vector<std::size_t>{0x40}, second);
    system->RemoveEventListener(&keyOfSecond);
    // Takes the running time to about 6.2 s, past the event at 5 but short of the last key at 10.
    Frame(6.0);
    EXPECT_EQ((std::vector<std::size_t>{0x40, 0x80}), first);
    EXPECT_EQ(1u, second.size()) << "a removed listener hears nothing more";
}

// Needs no started core, as events go straight to the listeners. Delivery has to notice a listener
// that goes away while it is under way, or B would still be called after its removal.
TEST(ParticleSystemEvents, aListenerThatRemovesAnotherDuringDeliveryKeepsItFromHearingTheEvent)
{
    PSDescParticleSystem* system = new PSDescParticleSystem();
    int keyA = 0, keyB = 0;
    int heardB = 0;
    system->AddEventListener(&keyA, [&](std::size_t) { system->RemoveEventListener(&keyB); });
    system->AddEventListener(&keyB, [&](std::size_t) { ++heardB; });
    // The replacement has to keep its place ahead of B: if it were moved to the end, B would hear
    // the event before A could remove it.
    system->AddEventListener(&keyA, [&](std::size_t) { system->RemoveEventListener(&keyB); });
    EXPECT_EQ(2u, system->EventListenerCount()) << "a second add under one key replaces the first";
    ParticleSystem::OnKeyEvent(system, 1);
    EXPECT_EQ(0, heardB);
    EXPECT_EQ(1u, system->EventListenerCount());
    // An event for no system is ignored.
    ParticleSystem::OnKeyEvent(nullptr, 1);
    system->Release();
}

} // namespace
