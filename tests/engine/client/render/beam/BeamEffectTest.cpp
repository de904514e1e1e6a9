// Beams through their ports: growth and arrival reported once, the untargeted length, the
// explicit target, the ramp and removal from the list, the parts drawn with their materials,
// particles along the band and at the head, and the head entity's properties.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/client/render/beam/BeamEffect.h"

namespace {

// Runs beams through BeamEffectList with every outside service replaced by FakePorts. A test sets
// entity frames and material answers in the ports and creates a beam; Step then moves the clock
// and runs the material check, drawing and update, while the ports record parts, boxes, particles
// and head entities. Beams belong to the list, which frees finished ones during an update, so
// tests that keep a beam pointer over long steps make the beam persistent. BeamRamp and
// BeamSharesCellSpace are also tested directly, without the list.
class FakeParticles final : public BeamParticleEffect {
public:
    void Place(const Vec3&, float o) override { opacity = o; }
    bool IsSuspended() const override { return false; }
    bool HasLiveParticles() const override { return live; }
    void EmitAt(double time, const Vec3& point) override { emitted.push_back({time, point}); }
    struct Emitted {
        double time;
        Vec3 point;
    };
    std::vector<Emitted> emitted;
    float opacity = 0.0f;
    bool live = false;
};

class FakeHead final : public BeamHeadEntity {
public:
    void SetIntProperty(std::uint32_t property, std::int32_t value) override { properties[property] = value; }
    void SetScaleProperty(const std::array<float, 3>& s) override { scale = s; }
    // A scale other than 1 shows that the beam multiplies the entity's own scale instead of
    // replacing it.
    std::array<float, 3> GetScale() const override { return {2.0f, 2.0f, 2.0f}; }
    void Place(const Vec3& p, const Vec3& f, const Vec3&, const Vec3&) override
    {
        point = p;
        forward = f;
    }
    std::map<std::uint32_t, std::int32_t> properties;
    std::array<float, 3> scale{};
    Vec3 point, forward;
};

class FakePorts final : public BeamEffectPorts {
public:
    bool FindEntityFrame(std::uint64_t entity, const BeamDesc::Attachment&, BeamEntityFrame& out) override
    {
        const auto it = frames.find(entity);
        // An entity without a frame counts as lost, and out is left untouched. The attachment is
        // ignored.
        if (it == frames.end()) return false;
        out = it->second;
        return true;
    }
    // Id 0 is refused, as is the one id in missing. With missing at its default of 0, every other
    // id loads.
    bool LoadMaterial(std::uint32_t did) override { return did != 0 && did != missing; }
    bool IsMaterialReady(std::uint32_t) override { return ready; }
    BeamParticleEffect* CreateParticleEffect(std::uint32_t) override
    {
        // The pointer stays in effects after DestroyParticleEffect has deleted the object, so it
        // must not be read once the beam is gone.
        effects.push_back(new FakeParticles());
        return effects.back();
    }
    void DestroyParticleEffect(BeamParticleEffect* e) override
    {
        ++destroyedEffects;
        delete e;
    }
    BeamHeadEntity* CreateHeadEntity(std::uint32_t) override { return heads.emplace_back(new FakeHead()); }
    void DestroyHeadEntity(BeamHeadEntity* e) override { delete e; }
    void DrawPart(std::uint32_t material, const BeamVertex*, std::uint32_t primitives) override
    {
        drawn.push_back({material, primitives});
    }
    bool IsBoxVisible(const Vec3& boxMin, const Vec3& boxMax) override
    {
        lastBox = {boxMin, boxMax};
        return visible;
    }
    bool IsSpaceCurrent(const CellLocation& space) override
    {
        spaces.push_back(space.region);
        return spaceCurrent;
    }
    CellLocation CameraLocation() override { return camera; }
    void BeginDraw() override
    {
        ++begun;
        // Remembers how many parts were drawn before this point, so EndDraw can add only those
        // drawn inside the pair. A part drawn outside it raises drawn but not partsBetween.
        drawnAtBegin = drawn.size();
    }
    void EndDraw() override
    {
        ++ended;
        partsBetween += drawn.size() - drawnAtBegin;
    }
    double Now() override { return now; }
    // A constant keeps every run the same.
    float Random() override { return 0.5f; }

    bool visible = true;
    std::pair<Vec3, Vec3> lastBox;
    bool spaceCurrent = true;
    std::vector<std::int32_t> spaces;
    CellLocation camera;
    int begun = 0, ended = 0;
    std::size_t drawnAtBegin = 0, partsBetween = 0;
    std::map<std::uint64_t, BeamEntityFrame> frames;
    std::uint32_t missing = 0;
    bool ready = true;
    double now = 10.0;
    std::vector<FakeParticles*> effects;
    std::vector<FakeHead*> heads;
    int destroyedEffects = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> drawn;
};

BeamDesc Targeted()
{
    BeamDesc d;
    d.sourceEntity = 1;
    d.targetEntity = 2;
    d.headMaterial = 54001;
    d.bodyMaterial = 54002;
    d.tailMaterial = 54003;
    // Far beyond the time any test steps through, so the tail stays at the source and the length
    // is measured from there.
    d.tailAnimStartTime = 100.0f;
    return d;
}

class BeamEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source at the origin and the target 5 units along x: at the default speed of 10 the
        // head arrives after half a second.
        ports.frames[1].point = {0, 0, 0};
        ports.frames[2].point = {5, 0, 0};
    }
    // The clock moves first so that drawing sees the new time. Update comes last and may free a
    // finished beam, so a pointer to one can dangle after this call.
    void Step(float dt)
    {
        ports.now += dt;
        list.CheckMaterials();
        list.Render({0, 0, 10});
        list.Update(dt);
    }
    // Declared before the list, which is built on it, and therefore destroyed after it.
    FakePorts ports;
    BeamEffectList list{ports};
};

TEST_F(BeamEffectTest, theHeadGrowsAtItsSpeedAndItsArrivalIsReportedOnce)
{
    BeamEffect* beam = list.Create(Targeted());
    // Static so that the lambda needs no capture and converts to a plain function pointer. It
    // outlives the test body, hence the reset below.
    static int arrivals;
    arrivals = 0;
    list.SetArrivalListener(
        beam, [](void*) { ++arrivals; }, nullptr);
    // The ramp has its own copy of the flag, made when the beam was created, so both are set.
    beam->desc.persistent = true;
    beam->ramp.persistent = true;
    Step(0.25f);
    EXPECT_NEAR(2.5f, beam->headPoint.x, 1e-4f);
    EXPECT_EQ(0, arrivals);
    Step(0.25f);
    EXPECT_NEAR(5.0f, beam->headPoint.x, 1e-4f);
    EXPECT_EQ(1, arrivals);
    Step(0.25f);
    EXPECT_EQ(1, arrivals);
    // tail, body and head drawn with their own materials
    ASSERT_GE(ports.drawn.size(), 3u);
    // Counted from the back because each step adds another three parts; the order within a step is
    // tail, body, head.
    EXPECT_EQ(54003u, ports.drawn[ports.drawn.size() - 3].first);
    EXPECT_EQ(54002u, ports.drawn[ports.drawn.size() - 2].first);
    EXPECT_EQ(54001u, ports.drawn.back().first);
}

TEST_F(BeamEffectTest, anUntargetedBeamReachesEightUnitsAlongTheSourcesForward)
{
    BeamDesc d = Targeted();
    // No target entity: the beam runs along the source frame's forward, which is y by default. Two
    // seconds at speed 10 would cover 20 units, so the head is already held at the end of its 8.
    d.targetEntity = 0;
    BeamEffect* beam = list.Create(d);
    // Drawn two seconds on; the update after it would end the beam's ramp and free it.
    ports.now += 2.0f;
    list.CheckMaterials();
    list.Render({0, 0, 10});
    EXPECT_NEAR(8.0f, beam->targetPoint.y, 1e-4f);
    EXPECT_NEAR(8.0f, beam->length, 1e-4f);
}

TEST_F(BeamEffectTest, anExplicitTargetWinsAndALostTargetEntitySuspendsDrawing)
{
    BeamEffect* beam = list.Create(Targeted());
    // The explicit point is 3 away and the target entity 5, so a length of 3 shows which one was
    // used.
    list.SetTargetPosition(beam, true, {0, 0, 3});
    Step(1.0f);
    EXPECT_NEAR(3.0f, beam->length, 1e-4f);
    BeamEffect* lost = list.Create(Targeted());
    // No frame exists for entity 99, so the lookup fails from here on.
    lost->desc.targetEntity = 99;
    ports.drawn.clear();
    ports.now += 0.1;
    // The beam is driven directly instead of through Step, so the other beam in the list adds
    // nothing to drawn and the result of Render can be checked.
    lost->CheckMaterials();
    EXPECT_FALSE(lost->Render({0, 0, 10}));
    EXPECT_TRUE(ports.drawn.empty());
}

TEST_F(BeamEffectTest, missingMaterialsLeaveTheirPartsUndrawnAndAnUnreadyOneHoldsTheBeam)
{
    // Set before Create, because the materials are already loaded, and the missing one noted, when
    // it returns.
    ports.missing = 54001;
    BeamEffect* beam = list.Create(Targeted());
    EXPECT_EQ(1u, beam->missingMaterials);
    Step(1.0f);
    for (const auto& part : ports.drawn)
        EXPECT_NE(54001u, part.first);
    ports.drawn.clear();
    // One answer covers all materials: while they are not ready the whole beam waits, not just one
    // part.
    ports.ready = false;
    Step(0.1f);
    EXPECT_TRUE(ports.drawn.empty());
    ports.ready = true;
    BeamDesc noBody = Targeted();
    // Unlike a missing head, a missing body hides everything: the tail's material is valid, yet
    // nothing is drawn.
    noBody.bodyMaterial = 0;
    // Removes the first beam, whose parts would otherwise land in drawn; its pointer is dead from
    // here on.
    list.DestroyAll();
    list.Create(noBody);
    ports.drawn.clear();
    Step(1.0f);
    EXPECT_TRUE(ports.drawn.empty());
}

TEST_F(BeamEffectTest, aFinishedBeamLeavesTheListOnceItsParticlesAreGone)
{
    BeamDesc d = Targeted();
    d.beamParticleSystem = 30001;
    BeamEffect* beam = list.Create(d);
    ASSERT_EQ(1u, ports.effects.size());
    // Live particles keep the finished beam in the list, which is also why its ramp can still be
    // read after it is done.
    ports.effects[0]->live = true;
    Step(0.5f);
    list.Stop(beam);
    Step(0.1f);
    EXPECT_EQ(BeamRamp::kRampingOut, beam->ramp.state);
    Step(0.3f);
    EXPECT_EQ(BeamRamp::kDone, beam->ramp.state);
    EXPECT_EQ(1u, list.Count());
    // With the last particle gone, the next update frees the beam and hands its effect back to the
    // ports.
    ports.effects[0]->live = false;
    Step(0.1f);
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(1, ports.destroyedEffects);
}

TEST_F(BeamEffectTest, particlesAreEmittedAlongTheBandAndAtTheHeadWhileItTravels)
{
    BeamDesc d = Targeted();
    d.beamParticleSystem = 30001;
    d.headParticleSystem = 30002;
    // At speed 5 the head covers 2.5 units in the half second, so emitted points must lie between
    // 0 and 2.5 although the target is at 5.
    d.headAnimSpeed = 5.0f;
    d.persistent = true;
    list.Create(d);
    Step(0.5f);
    // The effect along the band is created before the one at the head, which fixes these indices.
    FakeParticles& along = *ports.effects[0];
    FakeParticles& atHead = *ports.effects[1];
    // the beam's length 5 over segments of 1, for 0.5 s at 10 a second, spread over the band
    EXPECT_EQ(25u, along.emitted.size());
    for (const auto& e : along.emitted) {
        EXPECT_GE(e.point.x, 0.0f);
        EXPECT_LE(e.point.x, 2.5f);
    }
    // The emission times end exactly at the current time.
    EXPECT_DOUBLE_EQ(ports.now, along.emitted.back().time);
    ASSERT_EQ(1u, atHead.emitted.size());
    EXPECT_NEAR(2.5f, atHead.emitted[0].point.x, 1e-4f);
}

TEST_F(BeamEffectTest, theHeadEntityCarriesItsPropertiesAndFollowsTheHead)
{
    BeamDesc d = Targeted();
    d.headEntity = 0x70000001;
    d.headEntityScale = {1.0f, 2.0f, 3.0f};
    BeamEffect* beam = list.Create(d);
    ASSERT_EQ(1u, ports.heads.size());
    FakeHead& head = *ports.heads[0];
    EXPECT_EQ(1, head.properties[BeamEffect::kHeadProperty]);
    // The entity's own scale of 2 times the described (1, 2, 3).
    EXPECT_EQ((std::array<float, 3>{2.0f, 4.0f, 6.0f}), head.scale);
    Step(0.25f);
    EXPECT_EQ(1, head.properties[BeamEffect::kEnabledProperty]);
    EXPECT_NEAR(2.5f, head.point.x, 1e-4f);
    EXPECT_NEAR(1.0f, head.forward.x, 1e-4f);
    beam->Stop();
    Step(0.1f);
    // Reading an unknown property from the map also gives 0. This proves a write only because the
    // value was seen as 1 above.
    EXPECT_EQ(0, head.properties[BeamEffect::kEnabledProperty]);
}

TEST_F(BeamEffectTest, theRampRisesHoldsAndFallsUnlessPersistent)
{
    BeamRamp ramp;
    // Half a second of rise, one second of hold, a quarter second of fall: the hold ends at 1.5 s
    // and the fall at 1.75 s.
    ramp.Start(false, 0.5f, 1.0f, 0.25f, 0.0);
    ramp.Advance(0.25f);
    EXPECT_FLOAT_EQ(0.5f, ramp.opacity);
    // The total is now 0.75 s, inside the hold. The next step reaches 1.55 s, just into the fall,
    // and the last 1.85 s, past its end.
    ramp.Advance(0.5f);
    EXPECT_EQ(BeamRamp::kSustaining, ramp.state);
    ramp.Advance(0.8f);
    EXPECT_EQ(BeamRamp::kRampingOut, ramp.state);
    ramp.Advance(0.3f);
    EXPECT_EQ(BeamRamp::kDone, ramp.state);
    ramp.Start(true, 0.0f, 1.0f, 0.25f, 0.0);
    ramp.Advance(5.0f);
    // Five seconds is well past the one-second hold, yet a persistent ramp does not start to fall.
    EXPECT_EQ(BeamRamp::kSustaining, ramp.state);
}

// A location in block (3, 4) of region 1: outside, or in a cell of the block.
CellLocation AtBeam(std::uint16_t cell, std::uint8_t blockX = 3)
{
    CellLocation l;
    l.region = 1;
    l.blockX = blockX;
    l.blockY = 4;
    l.cell = cell;
    return l;
}

TEST(BeamCellSpace, outsideLocationsShareTheirSpaceAndACellOnlyWithItself)
{
    // Cell numbers count only together with their block: the same room number in block 5 is a
    // different space from the one in block 3.
    constexpr std::uint16_t kRoom = 0x0101, kOtherRoom = 0x0102;
    struct Case {
        CellLocation a, b;
        bool shared;
    };
    const Case cases[] = {
        {AtBeam(CellOutside), AtBeam(CellOutside, 5), true},
        {AtBeam(kRoom), AtBeam(kRoom), true},
        {AtBeam(kRoom), AtBeam(CellOutside), false},
        {AtBeam(CellOutside), AtBeam(kRoom), false},
        {AtBeam(kRoom), AtBeam(kOtherRoom), false},
        {AtBeam(kRoom), AtBeam(kRoom, 5), false},
        // A camera whose location is not known yet counts as outside.
        {AtBeam(CellOutside), CellLocation(), true},
    };
    // Each pair is asked in both orders, since the answer must not depend on which side is the
    // camera.
    for (const Case& c : cases) {
        EXPECT_EQ(c.shared, BeamSharesCellSpace(c.a, c.b)) << c.a.ToString().CStr() << " / " << c.b.ToString().CStr();
        EXPECT_EQ(c.shared, BeamSharesCellSpace(c.b, c.a)) << c.b.ToString().CStr() << " / " << c.a.ToString().CStr();
    }
}

TEST_F(BeamEffectTest, theBandIsDrawnOnlyWhenItsBoxIsInViewAndWithTheOriginSetAroundItsParts)
{
    BeamEffect* beam = list.Create(Targeted());
    beam->desc.persistent = beam->ramp.persistent = true;
    // One second at speed 10 is more than the 5 units need, so the head stands at the target and
    // the box has its full length.
    Step(1.0f);
    ASSERT_EQ(3u, ports.drawn.size());
    // All three parts between one set-up of the origin and its undoing.
    EXPECT_EQ(1, ports.begun);
    EXPECT_EQ(1, ports.ended);
    EXPECT_EQ(3u, ports.partsBetween);
    // The box holds the band from the source at 0 to the head at 5, widened by half its width.
    EXPECT_NEAR(-0.125f, ports.lastBox.first.x, 1e-5f);
    // Half the default width is 0.125, added to the head's 5.
    EXPECT_NEAR(5.125f, ports.lastBox.second.x, 1e-5f);
    EXPECT_NEAR(-0.125f, ports.lastBox.first.y, 1e-5f);
    EXPECT_NEAR(0.125f, ports.lastBox.second.z, 1e-5f);

    ports.visible = false;
    ports.drawn.clear();
    Step(0.1f);
    EXPECT_TRUE(ports.drawn.empty());
    // Still the one from the first step: a beam out of view does not even set up the origin.
    EXPECT_EQ(1, ports.begun);
    ports.visible = true;
    Step(0.1f);
    EXPECT_EQ(3u, ports.drawn.size());
}

TEST_F(BeamEffectTest, aBeamSeenFromAnotherSpaceOrCellIsNotDrawn)
{
    constexpr std::uint16_t kRoom = 0x0101;
    // Source and target are both in the room, so the camera is the only thing outside it.
    ports.frames[1].location = AtBeam(kRoom);
    ports.frames[2].location = AtBeam(kRoom);
    BeamEffect* beam = list.Create(Targeted());
    beam->desc.persistent = beam->ramp.persistent = true;
    // The camera outside the room the beam starts in.
    ports.camera = AtBeam(CellOutside);
    // The source's space is current here, so the camera's cell alone hides the beam.
    Step(1.0f);
    EXPECT_TRUE(ports.drawn.empty());
    ports.camera = AtBeam(kRoom);
    Step(0.1f);
    EXPECT_EQ(3u, ports.drawn.size());
    // The source's space is asked about, and a space that is not the current one hides the beam.
    ASSERT_FALSE(ports.spaces.empty());
    EXPECT_EQ(1, ports.spaces.back());
    // The camera still shares the beam's room, so this shows the second condition hiding the beam
    // by itself.
    ports.spaceCurrent = false;
    ports.drawn.clear();
    Step(0.1f);
    EXPECT_TRUE(ports.drawn.empty());
}

TEST_F(BeamEffectTest, theReferenceStaysWithTheFirstSourceFrameWhileTheSpaceFollowsTheSource)
{
    ports.frames[1].location = AtBeam(CellOutside);
    BeamEffect* beam = list.Create(Targeted());
    beam->desc.persistent = beam->ramp.persistent = true;
    Step(0.1f);
    // The source moves to another block and region after the reference has been fixed. The next
    // step must update sourceSpace to region 2 and leave the reference at block 3 of region 1.
    ports.frames[1].location = AtBeam(CellOutside, 5);
    ports.frames[1].location.region = 2;
    Step(0.1f);
    EXPECT_EQ(3, beam->reference.blockX);
    EXPECT_EQ(1, beam->reference.region);
    EXPECT_EQ(2, beam->sourceSpace.region);
}

} // namespace
