/*
 * Turns two endpoints into an eye-to-eye ray, settles the trivial cases itself and leaves the rest
 * to the installed collision service. BeginReachQuery does the shared preparation: it hands back
 * either a request to send or null with the answer already in clear. ReachQueryTest sends that
 * request synchronously and judges the status and the request together.
 */
#include "game/client/targeting/ReachQuery.h"

#include <cmath>

#include "game/client/targeting/ReachQueryRequest.h"

namespace {

ReachCollisionService* g_collision = nullptr;

constexpr float kSamePlace = 0.0002f;

bool ResolveOne(const ReachQueryEndpoint& end, Position& out)
{
    out = end.shape.position;
    if (!out.IsLocationValid()) return false;
    const float eye = ReachEyeHeight(end.id, end.eyeHeight, end.shape);
    if (eye > 0.0f) out.GetOffset().z += eye;
    return true;
}

bool AtSamePlace(const ReachRay& ray)
{
    return (std::fabs(ray.direction.x) <= kSamePlace && std::fabs(ray.direction.y) <= kSamePlace &&
            std::fabs(ray.direction.z) <= kSamePlace) ||
           ray.length == 0.0f;
}

} // namespace

float ReachEyeHeight(InstanceID id, float requested, const PlacedObject& shape)
{
    if (requested > 0.0f) return requested;
    if (IsKind2InstanceID(id)) return 2.0f;
    // A shape 2.0 high gets its eye at 1.8.
    return shape.height * 0.9f;
}

bool ResolveReachEndpoints(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b, Position& from, Position& to,
                           ReachRay& ray)
{
    ray = ReachRay{};
    if (a.id == kInvalidEntityInstanceID) return false;
    if (!ResolveOne(a, from) || !ResolveOne(b, to)) return false;
    // The ray keeps its unset length of 10000 here, so callers must compare the positions before
    // using it.
    if (from == to) return true;
    if (from.instance != to.instance) return false;
    Vec3 v = from.VectorTo(to);
    const float length = v.Length();
    // A longer span is shortened, not refused: 300 units are scaled by 0.5 to 150 with the
    // direction kept.
    if (length > kReachMaxDistance) v = v * (kReachMaxDistance / length);
    ray.origin = from.GetOffset();
    ray.length = v.Length();
    ray.direction = ray.length > 0.0f ? v * (1.0f / ray.length) : Vec3{};
    return true;
}

bool IsReachQueryClear(std::int32_t status, ReachQueryRequest* request)
{
    if ((status != 0 && status != 2) || request == nullptr) return false;
    // The class id is compared before IsClear is asked, so a request of another class counts as
    // not clear.
    const GUID* id = request->GetClassID();
    return id != nullptr && *id == ReachQueryRequest::ClassId && request->IsClear();
}

void SetReachCollisionService(ReachCollisionService* service)
{
    g_collision = service;
}

ReachCollisionService* GetReachCollisionService()
{
    return g_collision;
}

ReachQueryRequest* BeginReachQuery(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b, ReachRay& ray,
                                   Position& from, bool& clear)
{
    Position to;
    clear = false;
    if (!ResolveReachEndpoints(a, b, from, to, ray)) return nullptr;
    if (from == to || AtSamePlace(ray)) {
        clear = true;
        return nullptr;
    }
    if (g_collision == nullptr) return nullptr;
    auto* request = new ReachQueryRequest();
    request->start = from;
    request->end = to;
    request->target = b.id;
    return request;
}

bool ReachQueryTest(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b)
{
    Position from;
    ReachRay ray;
    bool clear = false;
    ReachQueryRequest* request = BeginReachQuery(a, b, ray, from, clear);
    // No request means the answer is already known; otherwise BeginReachQuery has made sure that a
    // service is set.
    if (request == nullptr) return clear;
    const std::int32_t status = g_collision->QuerySync(ray, from, kReachFilterWord, *request);
    clear = IsReachQueryClear(status, request);
    // The request is ours to release, and only after IsReachQueryClear has read it.
    request->Release();
    return clear;
}
