// The default work behind an emitter's slots: birth and placement, motion, ageing.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/client/render/particle/core/CoreSystem.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/core/RecordPool.h"
#include "platform/crt/FloatControl.h"

namespace {

constexpr float kTwoPi = 2.0f * 3.1415927f;
// Slightly less than a full turn. The orbit placements draw their angle with it, while the shapes
// use kTwoPi.
constexpr float kOrbitTurn = 6.282f;
constexpr float kDegrees = 0.017453292f;

float Sin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

float Cos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

CoreVec3 Add(const CoreVec3& a, const CoreVec3& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

CoreVec3 Sub(const CoreVec3& a, const CoreVec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

CoreVec3 Scale(const CoreVec3& a, float s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

float Angle()
{
    return PCoreRandom::Unit() * kTwoPi;
}

// The direction points mainly along +y, and the sideways part s tilts it: s = 10 leans it 45
// degrees, s = 0 leaves it straight up.
CoreVec3 Spray(float spread)
{
    const float alpha = Angle();
    const float s = PCoreRandom::Unit() * spread;
    return Matrix::Normalised({Cos(alpha) * s, 10.0f, Sin(alpha) * s});
}

// Callers index the path's points and read the description right after this test, so it covers
// both the null description and the empty point list.
bool HasPath(const PEmitter* e)
{
    return e->description != nullptr && e->description->hasPath && PEmitter::Head(e).pathFlags != 0 &&
           !e->description->path.points.empty();
}

// Clamps the index to the list: with 5 points, 7 gives the last and -1 the first. The list must
// not be empty, since n - 1 would wrap.
const CoreVec3& Point(const EmitterPath& path, std::int32_t i)
{
    const std::size_t n = path.points.size();
    return path.points[std::min(static_cast<std::size_t>(std::max(i, 0)), n - 1)];
}

// Segment i + 1 is the step that leaves point i. An index outside the list gives a zero step, so a
// position computed past the end stays on its point.
CoreVec3 Segment(const EmitterPath& path, std::int32_t i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= path.segments.size()) return {0.0f, 0.0f, 0.0f};
    return path.segments[static_cast<std::size_t>(i)];
}

CoreVec3 TranslationChange(const PEmitter* e)
{
    return Sub(Matrix::Translation(e->transform), Matrix::Translation(e->previousTransform));
}

float Fraction(float x)
{
    return x - std::floor(x);
}

// The orbit radius draw both placements share: negated when its hundredths are even.
float OrbitRadius(const EmitterDescHead& head)
{
    const float r = PCoreRandom::Between(head.orbitMin, head.orbitMax);
    const float hundredths = r * 100.0f;
    // The bound keeps the conversion to a 32-bit integer defined. A radius of 0.5 gives 50, which
    // is even, and becomes -0.5; 0.25 gives 25 and stays positive.
    const bool even = std::abs(hundredths) < 2.0e9f && (static_cast<std::int32_t>(hundredths) % 2) == 0;
    return even ? -r : r;
}

CoreVec3 AroundPath(const EmitterDescHead& head, const CoreVec3& axis, const CoreVec3& orbit, float angle)
{
    CoreMat4 m{};
    Matrix::SetIdentity(m);
    // Without the orbit flag the offset does not turn with time: the segment's components serve
    // directly as angles in radians to tilt it.
    if ((head.flags & PEmitterDescData::kOrbit) == 0) {
        Matrix::FromAngles(m, axis[1], axis[2], axis[0]);
        return Matrix::Rotate3(orbit, m);
    }
    CoreVec3 out{};
    // The four orbit bits add up, so several may be set at once; with none of them the offset is
    // zero. The first turns the offset about the segment, the others trace it in the yz, xz and xy
    // planes.
    if ((head.flags & 0x800) != 0) {
        Matrix::FromAxisAngle(m, axis, angle);
        out = Add(out, Matrix::Rotate3(orbit, m));
    }
    if ((head.flags & 0x1000) != 0) out = Add(out, {0.0f, Sin(angle) * orbit[1], Cos(angle) * orbit[2]});
    if ((head.flags & 0x2000) != 0) out = Add(out, {Sin(angle) * orbit[0], 0.0f, Cos(angle) * orbit[2]});
    if ((head.flags & 0x4000) != 0) out = Add(out, {Sin(angle) * orbit[0], Cos(angle) * orbit[1], 0.0f});
    return out;
}

std::array<float, 4> Lerp(const std::array<float, 4>& a, const std::array<float, 4>& b, float t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t};
}

// A zero span gives a factor of 0 instead of infinity, so a blend over an empty interval stays at
// its starting key.
float Reciprocal(float span)
{
    return span != 0.0f ? 1.0f / span : 0.0f;
}

// Negative, huge and NaN values all become 0, because converting them to an integer would be
// undefined. Callers that must tell a negative value apart test for it first.
std::int32_t TruncateIndex(float x)
{
    return x >= 0.0f && x < 2.0e9f ? static_cast<std::int32_t>(x) : 0;
}

} // namespace

void PEmitter::Emit(PEmitter* e)
{
    PCoreShared& shared = GetPCoreShared();
    const EmitterDescHead& head = Head(e);
    // Both the local array and the shared batch hold kBatchCapacity entries, so a larger request
    // is cut to that for this call.
    const std::int32_t wanted = std::clamp(e->toEmit, 0, kBatchCapacity);
    void* taken[kBatchCapacity];
    // The count the pool reports drives the loop below. The newborns stay listed in the shared
    // batch only until Age, which reuses it for particles at the end of their life.
    shared.batchCount = RecordPool::TakeMany(taken, ParticleCoreMemory::Get().particlePool, wanted);
    const bool withPath = HasPath(e);
    const CoreVec3 translation = Matrix::Translation(e->transform);
    const std::int32_t frames =
        e->description != nullptr ? static_cast<std::int32_t>(e->description->frames.size()) : 0;
    for (std::int32_t i = 0; i < shared.batchCount; ++i) {
        auto* p = new (taken[i]) Particle();
        shared.batch[i] = p;
        p->colour = head.colourKeys[0];
        CoreVec3 position{}, direction{};
        const bool slotPlaces = (e->flags & kCustomPlacement) != 0 ||
                                (head.flags & PEmitterDescData::kPlaceOnPath) != 0 || head.shapeIndex == 9;
        if (slotPlaces) {
            // With no slot set, position and direction stay zero, and so the velocity is zero too.
            if (e->placeParticle != nullptr) e->placeParticle(e, position, direction);
        } else {
            PlaceShape(e, head.shapeIndex, position, direction);
        }
        if (withPath && (head.flags & PEmitterDescData::kEmitterOnPath) != 0)
            position = Add(position, Point(e->description->path, 1));
        // MovePhysics adds this same change to the particles that follow their emitter, so a
        // newborn starts with it taken off.
        if ((head.flags & PEmitterDescData::kMoveWithEmitter) != 0) position = Sub(position, TranslationChange(e));
        const float speed = PCoreRandom::Between(head.speedMin, head.speedMax);
        p->velocity = Matrix::Rotate3(Scale(direction, speed), e->transform);
        p->fadeOut = 0.0f;
        // The negative flag wins when both are set. With neither, the sign is drawn separately, so
        // both directions of turn occur.
        if ((head.flags & PEmitterDescData::kSpinNegative) != 0) {
            p->spin = -PCoreRandom::Between(head.spinMin, head.spinMax);
        } else if ((head.flags & PEmitterDescData::kSpinPositive) != 0) {
            p->spin = PCoreRandom::Between(head.spinMin, head.spinMax);
        } else {
            p->spin = PCoreRandom::Between(head.spinMin, head.spinMax);
            if (PCoreRandom::Next() % 2 == 0) p->spin = -p->spin;
        }
        p->angle = p->spin;
        p->lifeSpan = PCoreRandom::Between(head.lifeMin, head.lifeMax);
        // A draw of 0 from the range 0 to 4 becomes 2. If lifeMax is 0 as well, the life stays 0
        // and the particle is collected at the next Age.
        if (p->lifeSpan <= 0.0f) p->lifeSpan = head.lifeMax * 0.5f;
        p->age = 0.0f;
        p->sizeBirth = PCoreRandom::Between(head.sizeMin[0], head.sizeMax[0]);
        p->sizeMiddle = PCoreRandom::Between(head.sizeMin[1], head.sizeMax[1]);
        p->sizeEnd = PCoreRandom::Between(head.sizeMin[2], head.sizeMax[2]);
        p->size = p->sizeBirth;
        p->position = Add(Matrix::Rotate3(position, e->transform), translation);
        p->colour = head.colourKeys[0];
        p->startFrame = (head.flags & PEmitterDescData::kRandomStartFrame) != 0
                            ? static_cast<std::int32_t>(PCoreRandom::Unit() * static_cast<float>(frames))
                            : 0;
        if ((head.flags & PEmitterDescData::kPathMotion) != 0) {
            const float a = PCoreRandom::Unit() * kOrbitTurn;
            const float r = OrbitRadius(head);
            p->orbit = {Sin(a) * r, 0.0f, Cos(a) * r};
            p->orbitAngle = 0.0f;
            if (withPath) {
                // Path motion keeps the speed drawn above but takes its direction from the first
                // segment. MoveParticlesOnPath later reads the speed back from the length of the
                // velocity.
                const float travelSpeed = Matrix::Length(p->velocity);
                p->position = Add(Add(Point(e->description->path, 0), p->orbit), translation);
                const CoreVec3 first = Segment(e->description->path, 1);
                const float length = Matrix::Length(first);
                p->velocity =
                    length != 0.0f ? Scale(first, travelSpeed / length) : Scale(Scale(direction, speed), travelSpeed);
            }
        }
        p->emitter = e;
        // Front insertion needs no walk and does not touch the list's cursor; the newest particle
        // is visited first.
        frkLL::Insert(e->particles, p, frkLL::kFront);
    }
    shared.particlesBorn += static_cast<std::uint64_t>(shared.batchCount);
}

void PEmitter::PlaceBox(PEmitter* e, CoreVec3& position, CoreVec3& direction)
{
    PlaceShape(e, 0, position, direction);
}

// Fills position and direction in the emitter's local space; Emit applies the transform. Radial
// shapes send particles away from the origin, the others use Spray. A radial position exactly at
// the origin gives a zero direction.
void PEmitter::PlaceShape(PEmitter* e, std::int32_t shape, CoreVec3& position, CoreVec3& direction)
{
    const EmitterDescHead& head = Head(e);
    const float d0 = head.shape[0], d1 = head.shape[1], d2 = head.shape[2];
    const float pi = 3.1415927f;
    bool radial = false;
    switch (shape) {
    case 1:
    case 5: {
        const float theta = Angle();
        const float phi = PCoreRandom::Unit() * pi;
        float a = d0, b = d1, c = d2;
        // Shape 1 stays on the surface of the ellipsoid. Shape 5 shrinks each radius by its own
        // draw, which fills the inside. The vertical radius is d2, not d1.
        if (shape == 5) {
            a *= PCoreRandom::Unit();
            b *= PCoreRandom::Unit();
            c *= PCoreRandom::Unit();
        }
        position = {a * Sin(theta) * Cos(phi), c * Cos(theta), b * Sin(theta) * Sin(phi)};
        radial = true;
        break;
    }
    case 2:
    case 6: {
        const float theta = Angle();
        float a = d0, c = d2, height = d1;
        if (shape == 6) {
            a *= PCoreRandom::Unit();
            c *= PCoreRandom::Unit();
            height *= PCoreRandom::Unit();
        }
        const float h = PCoreRandom::Unit() * height;
        // The radius shrinks linearly with height: at h = 1 of d1 = 4 the taper is 0.25 and three
        // quarters of the radius remain. The test avoids dividing by a zero height.
        const float taper = d1 != 0.0f ? h / d1 : 0.0f;
        position = {Cos(theta) * (a - taper * a), h, Sin(theta) * (c - taper * c)};
        break;
    }
    case 3: {
        const float theta = Angle();
        position = {d0 * Cos(theta), PCoreRandom::Unit() * d1, d2 * Sin(theta)};
        radial = true;
        break;
    }
    case 7: {
        const float theta = Angle();
        const float x = Cos(theta) * PCoreRandom::Unit() * d0;
        const float z = Sin(theta) * PCoreRandom::Unit() * d2;
        // Multiplying two draws gathers the particles towards the base instead of spreading them
        // evenly over the height.
        const float y = PCoreRandom::Unit() * (PCoreRandom::Unit() * d1);
        position = {x, y, z};
        radial = true;
        break;
    }
    case 8: position = {0.0f, 0.0f, 0.0f}; break;
    case 10:
    case 11: {
        // Here d1 and d2 are angles in degrees and d0 is the radius. Theta is measured from +y, so
        // d2 = 90 with d1 = 360 covers the upper half of a sphere.
        const float theta = PCoreRandom::Unit() * d2 * kDegrees;
        const float phi = PCoreRandom::Unit() * d1 * kDegrees;
        const float rx = shape == 11 ? d0 * PCoreRandom::Unit() : d0;
        const float rz = shape == 11 ? d0 * PCoreRandom::Unit() : d0;
        const float ry = shape == 11 ? d0 * PCoreRandom::Unit() : d0;
        position = {rx * Sin(theta) * Cos(phi), ry * Cos(theta), rz * Sin(theta) * Sin(phi)};
        radial = true;
        break;
    }
    default: {
        // The box is centred on the emitter. d1 is its extent along z and d2 along y, unlike the
        // cone and cylinder, where d1 is the height. Any shape number without a case of its own
        // lands here.
        const float x = PCoreRandom::Unit() * d0 - d0 / 2.0f;
        const float z = PCoreRandom::Unit() * d1 - d1 / 2.0f;
        const float y = PCoreRandom::Unit() * d2 - d2 / 2.0f;
        position = {x, y, z};
        break;
    }
    }
    direction = radial ? Matrix::Normalised(position) : Spray(head.spread);
}

void PEmitter::PlaceOnPath(PEmitter* e, CoreVec3& position, CoreVec3& direction)
{
    position = direction = {0.0f, 0.0f, 0.0f};
    // The outputs are cleared before this test, so an emitter without a path gets zero vectors.
    // Past it there is at least one point, which the remainder below needs.
    if (!HasPath(e)) return;
    const EmitterDescHead& head = Head(e);
    const EmitterPath& path = e->description->path;
    const std::int32_t points = static_cast<std::int32_t>(path.points.size());
    const std::int32_t idx = PCoreRandom::Next() % points;
    const std::int32_t next = idx + 1 < points ? idx + 1 : idx;
    const CoreVec3 segment = Segment(path, next);
    // Bit 0x1 places the particle on a ring around a random spot of the segment, bit 0x2 on the
    // segment itself; 0x1 wins when both are set.
    if ((head.pathFlags & 0x1) != 0) {
        const float r = OrbitRadius(head);
        const float a = PCoreRandom::Unit() * kOrbitTurn;
        CoreMat4 m{};
        Matrix::SetIdentity(m);
        Matrix::FromAngles(m, segment[1], segment[2], segment[0]);
        const CoreVec3 offset = Matrix::Rotate3({Sin(a) * r, 0.0f, Cos(a) * r}, m);
        position = Add(Add(Point(path, idx), Scale(segment, PCoreRandom::Unit())), offset);
    } else if ((head.pathFlags & 0x2) != 0) {
        position = Add(Point(path, idx), Scale(segment, PCoreRandom::Unit()));
    }
    // The length is not 1: with speeds from 2 to 6 and a draw of 0.5 it is 0.5 * 4 + 0.2 = 2.2.
    // Emit multiplies whatever its slot returns by a drawn speed.
    direction = {0.0f, PCoreRandom::Unit() * (head.speedMax - head.speedMin) + 0.1f * head.speedMin, 0.0f};
}

void PEmitter::Move(PEmitter* e, float dt)
{
    // Descriptions may hold zeros the motion divides by; they give infinities, not a trap.
    platform::ScopedDivideByZeroMask mask;
    if ((Head(e).flags & PEmitterDescData::kPathMotion) != 0)
        MoveParticlesOnPath(e, dt);
    else
        MovePhysics(e, dt);
}

void PEmitter::MovePhysics(PEmitter* e, float dt)
{
    const EmitterDescHead& head = Head(e);
    const CoreVec3 translation = Matrix::Translation(e->transform);
    const CoreVec3 change = TranslationChange(e);
    const bool follow = (head.flags & PEmitterDescData::kMoveWithEmitter) != 0;
    auto force = [&](const EmitterAttractor& a, const CoreVec3& at, CoreVec3& f) {
        // Strength 0 switches an attractor off. The last branch ignores the strength, so without
        // this test it would still add a force.
        if (a.strength == 0.0f) return;
        // Attractor positions are relative to the emitter's translation, so the particle is
        // brought into that frame first; d points from the particle to the attractor.
        const CoreVec3 d = Sub(a.position, Sub(at, translation));
        const float l = Matrix::Length(d);
        const bool within = l <= a.range;
        // Scaling d by 1 / l^2 makes the force fall with distance: strength 8 at distance 2 gives
        // a factor of 2 on a vector of length 2, a force of 4. Outside the range the factor is 0.
        const float o = within ? 1.0f / (l * l) : 0.0f;
        if (a.kind == 1.0f) {
            f = Add(f, Scale(d, o * a.strength));
        } else if (a.kind == 0.0f) {
            f = Add(f, Scale(d, -o * a.strength));
        } else if (a.kind == 2.0f) {
            if (within) {
                const float x = (PCoreRandom::Unit() * 2.0f - 1.0f) * a.strength;
                const float y = (PCoreRandom::Unit() * 2.0f - 1.0f) * a.strength;
                const float z = (PCoreRandom::Unit() * 2.0f - 1.0f) * a.strength;
                f = Add(f, {x, y, z});
            }
        } else {
            f = Add(f, d);
        }
    };
    for (CoreListLink* l = e->particles->first; l != nullptr; l = l->next) {
        auto* p = static_cast<Particle*>(l);
        // Particles at the end of their life or fading out keep their place; Age finishes them.
        if (!(p->age < p->lifeSpan) || p->fadeOut == 1.0f) continue;
        CoreVec3 f{};
        for (const EmitterAttractor& a : e->attractors)
            force(a, p->position, f);
        if (e->description != nullptr)
            for (const EmitterAttractor& a : e->description->attractors)
                force(a, p->position, f);
        // Drag is added as a multiple of the velocity, so a negative value slows: velocity 10,
        // drag -0.5 and dt 0.1 give 9.5.
        const CoreVec3 v = Add(p->velocity, Scale(Add(f, Scale(p->velocity, head.drag)), dt));
        p->position = Add(p->position, Scale(v, dt));
        // Gravity enters after the position has moved, so it first shows in the next step.
        p->velocity = Add(v, Scale(e->gravityDirection, dt * head.gravity));
        if (follow) p->position = Add(p->position, change);
    }
}

void PEmitter::MoveParticlesOnPath(PEmitter* e, float dt)
{
    if (dt == 0.0f) return;
    const EmitterDescHead& head = Head(e);
    const bool withPath = HasPath(e);
    for (CoreListLink* link = e->particles->first; link != nullptr; link = link->next) {
        auto* p = static_cast<Particle*>(link);
        if (!(p->age < p->lifeSpan)) continue;
        const float speed = Matrix::Length(p->velocity);
        // The place on the path is worked out anew from the age, not accumulated. With age 2.5,
        // speed 3, duration 12 and 4 points, 7.5 / 12 gives f = 0.625 and x = 2.5: halfway along
        // the step that leaves point 2.
        const float travelled = p->age * speed;
        CoreVec3 position = p->position;
        std::int32_t l = 0;
        if (withPath) {
            const EmitterPath& path = e->description->path;
            const std::int32_t points = static_cast<std::int32_t>(path.points.size());
            float f = path.duration != 0.0f ? travelled / path.duration : 0.0f;
            if (f > 1.0f) f = Fraction(f);
            const float x = f * static_cast<float>(points);
            l = TruncateIndex(x);
            if (l >= points) l = 0;
            position = Add(Point(path, l), Scale(Segment(path, l + 1), x - static_cast<float>(l)));
            if ((head.flags & PEmitterDescData::kOrbit) != 0) p->orbitAngle += speed * dt;
            position = Add(position, AroundPath(head, Segment(path, l + 1), p->orbit, p->orbitAngle));
        }
        p->position = Matrix::TransformPoint(position, e->transform);
        if (withPath) {
            const CoreVec3 along = Matrix::Normalised(Segment(e->description->path, l + 1));
            // Where the segment has a length, the velocity turns along it at the old speed,
            // because the next call takes the speed from this vector.
            p->velocity = Scale(Matrix::Normalised(Matrix::Rotate3(along, e->transform)), speed);
        }
    }
}

void PEmitter::MoveAlongPath(PEmitter* e, float dt)
{
    if (!HasPath(e)) return;
    const EmitterDescHead& head = Head(e);
    const EmitterPath& path = e->description->path;
    const std::int32_t points = static_cast<std::int32_t>(path.points.size());
    float x = 0.0f;
    std::int32_t i = 0;
    // Bit 0x4 makes pathTime count points directly, one unit for each. Otherwise it is a time
    // within the path's duration: 3 of 10 over 5 points gives x = 1.5, halfway from point 1 to
    // point 2.
    if ((head.pathFlags & 0x4) != 0) {
        x = e->pathTime;
        i = x < 0.0f ? -1 : TruncateIndex(x);
        if (i >= points) {
            e->pathTime = 0.0f;
            i = 0;
        } else if (i < 0) {
            e->pathTime = 0.0f;
            i = 0;
            x = 0.0f;
        }
    } else {
        x = path.duration != 0.0f ? e->pathTime / path.duration * static_cast<float>(points) : 0.0f;
        // TruncateIndex turns negatives into 0, so they are marked as -1 here to reach the restart
        // below.
        i = x < 0.0f ? -1 : TruncateIndex(x);
        if (i >= points) {
            // Taking off one lap shifts x by a whole number of points, so its fraction still fits:
            // 10.5 of 10 over 5 points gives x = 5.25, then time 0.5 and point 0. An index still
            // out of range restarts the path.
            if (e->pathTime >= path.duration) e->pathTime -= path.duration;
            i -= points;
        }
        if (i < 0 || i >= points) {
            e->pathTime = 0.0f;
            i = 0;
            x = 0.0f;
        }
    }
    // The offset is measured from the first point, so the start of the path lies on path.origin.
    CoreVec3 offset = Sub(Add(Point(path, i), Scale(Segment(path, i + 1), Fraction(x))), Point(path, 0));
    if ((head.flags & PEmitterDescData::kOrbit) != 0) {
        // The emitter's own orbit always uses the largest radius and draws nothing at random.
        const float r = head.orbitMax;
        const float a = e->pathAngle;
        if ((head.flags & 0x800) != 0) {
            CoreMat4 m{};
            Matrix::SetIdentity(m);
            Matrix::FromAxisAngle(m, Segment(path, i + 1), a);
            offset = Add(offset, Matrix::Rotate3({r, 0.0f, 0.0f}, m));
        }
        if ((head.flags & 0x1000) != 0) offset = Add(offset, {0.0f, r * Sin(a), r * Cos(a)});
        if ((head.flags & 0x2000) != 0) offset = Add(offset, {r * Sin(a), 0.0f, r * Cos(a)});
        if ((head.flags & 0x4000) != 0) offset = Add(offset, {r * Sin(a), r * Cos(a), 0.0f});
        e->pathAngle += head.pathSpeed * dt;
    }
    // The rotation must be read before SetTranslation, which replaces the whole matrix by the
    // identity with a translation.
    offset = Matrix::Rotate3(offset, e->transform);
    const CoreVec3 at = Add(path.origin, offset);
    Matrix::SetTranslation(e->transform, at[0], at[1], at[2]);
    // Time advances after the placement, so the position set in this call belongs to the old time.
    e->pathTime += head.pathSpeed * dt;
}

void PEmitter::PathAndAge(PEmitter* e, float dt)
{
    // The emitter moves first, so Age visits the particles with the new transform in place.
    if ((Head(e).flags & PEmitterDescData::kEmitterOnPath) != 0) MoveAlongPath(e, dt);
    Age(e, dt);
}

void PEmitter::Age(PEmitter* e, float dt)
{
    PCoreShared& shared = GetPCoreShared();
    const EmitterDescHead& head = Head(e);
    const std::uint32_t systemFlags = e->system != nullptr ? e->system->flags : 0;
    const bool collect = (systemFlags & (PSystem::kSortParticles | PSystem::kSortAllParticles)) != 0;
    // With kSortAllParticles the list keeps growing from emitter to emitter, so the count is not
    // cleared here. Otherwise it starts at 0 for this emitter.
    if ((systemFlags & PSystem::kSortAllParticles) == 0) shared.particleSortCount = 0;
    shared.batchCount = 0;
    auto** sorted = reinterpret_cast<Particle**>(ParticleCoreMemory::Get().particleSort);
    const std::int32_t sortCapacity = static_cast<std::int32_t>(ParticleCoreMemory::Get().particles);
    const std::int32_t collectedFrom = shared.particleSortCount;
    const float t1 = head.colourTime1, t2 = head.colourTime2, tm = head.sizeMiddleTime;
    const std::int32_t frames =
        e->description != nullptr ? static_cast<std::int32_t>(e->description->frames.size()) : 0;

    // The next link is read after the body, so nothing called from it may unlink the current
    // particle: Remove clears that link and the walk would end early.
    for (CoreListLink* link = e->particles->first; link != nullptr; link = link->next) {
        auto* p = static_cast<Particle*>(link);
        if (p->lifeSpan <= p->age + dt) {
            // The particle is only gathered: it stays linked and is not visited. When the batch is
            // full, its raised age makes it pass the same test in the next call.
            if (shared.batchCount < kBatchCapacity) shared.batch[shared.batchCount++] = p;
            p->age += dt;
            continue;
        }
        if (p->fadeOut == 1.0f) {
            // The fade is a fixed factor per call and does not depend on dt: after two calls the
            // size is 0.5625 of what it was. Fading particles are visited at once, even in a
            // sorting system.
            p->colour[3] *= 0.85f;
            p->size *= 0.75f;
            PEmitter::Visit(e, p);
            p->age += dt;
            continue;
        }
        const float v = p->age / p->lifeSpan;
        // Four colours are blended over three intervals of the life fraction: with t1 = 0.25 and
        // t2 = 0.75, v = 0.5 lies halfway between the second and third.
        if (v <= t1)
            p->colour = Lerp(head.colourKeys[0], head.colourKeys[1], v * Reciprocal(t1));
        else if (v <= t2)
            p->colour = Lerp(head.colourKeys[1], head.colourKeys[2], (v - t1) * Reciprocal(t2 - t1));
        else
            p->colour = Lerp(head.colourKeys[2], head.colourKeys[3], (v - t2) * Reciprocal(1.0f - t2));
        // Size runs from birth to middle until tm, then on to the end size: from 2 to 6 with tm =
        // 0.5, v = 0.25 gives 4.
        if (v < tm)
            p->size = p->sizeBirth + (p->sizeMiddle - p->sizeBirth) * v * Reciprocal(tm);
        else
            p->size = p->sizeMiddle + (p->sizeEnd - p->sizeMiddle) * (v - tm) * Reciprocal(1.0f - tm);
        p->angle += dt * p->spin;
        if (frames > 0) {
            std::int32_t frame = 0;
            if ((head.flags & PEmitterDescData::kRandomStartFrame) != 0) {
                // The start frame is checked against the count, so a draw that reaches the count
                // falls back to frame 0.
                frame = p->startFrame < frames ? p->startFrame : 0;
            } else {
                // The start frame is drawn while the age is exactly 0, so a life restarted by
                // kRestartLife gets a new one.
                if ((head.flags & PEmitterDescData::kFrameByAge) != 0 && p->age == 0.0f &&
                    (head.flags & PEmitterDescData::kRandomFrameAtBirth) != 0)
                    p->startFrame = static_cast<std::int32_t>(PCoreRandom::Unit() * static_cast<float>(frames));
                const float byAge = head.frameRate * p->age;
                // Rate 10 at age 0.75 from start frame 2 gives 7 + 2 = 9. With 8 frames that is
                // held at 7 or wraps to 1.
                frame = TruncateIndex(byAge) + p->startFrame;
                if ((head.flags & PEmitterDescData::kStopAtLastFrame) != 0)
                    frame = std::min(frame, frames - 1);
                else
                    frame %= frames;
            }
            p->frame = frame;
            // A positive frame count implies a description, so no null test is needed. The emitter
            // and its description keep the frame of the last particle processed.
            e->description->currentFrame = frame;
            e->currentFrame = frame;
        }
        if (collect) {
            // The depth is the z of the position under the system's transform. Without that flag
            // it is 0 for all, and sorting gives no particular order.
            p->depth = (systemFlags & PSystem::kDepthFromTransform) != 0 && e->system != nullptr
                           ? Matrix::TransformPoint(p->position, e->system->transform)[2]
                           : 0.0f;
            if (sorted != nullptr && shared.particleSortCount < sortCapacity) sorted[shared.particleSortCount++] = p;
        } else {
            PEmitter::Visit(e, p);
        }
        if ((head.flags & PEmitterDescData::kNoAging) == 0) {
            p->age += dt;
            // Holds the age just short of the end so that the test at the top fails for the same
            // dt: life 2 and dt 0.1 give 1.8999.
            if ((head.flags & PEmitterDescData::kHoldAtEnd) != 0 && p->lifeSpan <= p->age + dt)
                p->age = p->lifeSpan - dt - 0.0001f;
            if ((head.flags & PEmitterDescData::kRestartLife) != 0 && p->lifeSpan <= p->age + dt) p->age = 0.0f;
        }
    }

    // Sorting per emitter happens only when the system does not collect across emitters; in that
    // case the list is left filled and unvisited here.
    if ((systemFlags & PSystem::kSortParticles) != 0 && (systemFlags & PSystem::kSortAllParticles) == 0 &&
        sorted != nullptr) {
        Particle** begin = sorted + collectedFrom;
        Particle** end = sorted + shared.particleSortCount;
        if ((systemFlags & PSystem::kDescending) != 0)
            std::sort(begin, end, [](const Particle* a, const Particle* b) { return a->depth > b->depth; });
        else
            std::sort(begin, end, [](const Particle* a, const Particle* b) { return a->depth < b->depth; });
        // Visiting waits until the order is known, so these particles are seen with their age
        // already advanced.
        for (Particle** at = begin; at != end; ++at) {
            (*at)->depth = 0.0f;
            PEmitter::Visit(e, *at);
        }
    }
}
