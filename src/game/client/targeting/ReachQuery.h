// Whether one world object can reach another in a straight line: a swept query from one
// object's eye to the other's, only within one instance and over at most 150 units. Objects at
// the same place reach each other without a query.
//
// The collision query service is reached through ReachCollisionService; without one installed a
// query that needs it is refused (false).
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/position/Position.h"

class ReachQueryCallback;
class ReachQueryRequest;

struct ReachRay {
    static constexpr float kUnset = 10000.0f;
    Vec3 origin;
    Vec3 direction;
    float length = kUnset;
};

// One side of a query: the object, its shape record and a requested eye height (0 or less:
// automatic).
struct ReachQueryEndpoint {
    InstanceID id = kInvalidEntityInstanceID;
    PlacedObject shape;
    float eyeHeight = 0.0f;
};

inline constexpr float kReachMaxDistance = 150.0f;
inline constexpr std::uint32_t kReachFilterWord = 0x3E9A0001;

// requested when above 0; 2.0 for a player (kind 2); else 0.9 of the shape's height.
float ReachEyeHeight(InstanceID id, float requested, const PlacedObject& shape);

// Both endpoints' eye positions and the ray between them. False for an invalid first id, an
// endpoint without a usable location, or endpoints in different instances. The ray stays unset
// when the two are equal.
bool ResolveReachEndpoints(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b, Position& from, Position& to,
                           ReachRay& ray);

// Status 0 or 2 and a request of the reach class that saw its target or no hit.
bool IsReachQueryClear(std::int32_t status, ReachQueryRequest* request);

class ReachCollisionService {
public:
    virtual ~ReachCollisionService() = default;
    // Reports every blocking hit along the ray from start to request; the query's status.
    virtual std::int32_t QuerySync(const ReachRay& ray, const Position& start, std::uint32_t filterWord,
                                   ReachQueryRequest& request) = 0;
    // Takes the query and calls the callback's OnQueryComplete later; the query's status.
    virtual std::int32_t QueryAsync(const ReachRay& ray, const Position& start, std::uint32_t filterWord,
                                    ReachQueryRequest& request, ReachQueryCallback& callback) = 0;
};
void SetReachCollisionService(ReachCollisionService* service);
ReachCollisionService* GetReachCollisionService();

// The request a query between two endpoints sends to the collision service, from the first
// one's eye along the ray; null when no query is to be sent, clear then being the answer: false
// for endpoints that cannot be resolved or without a service, true for the same place.
ReachQueryRequest* BeginReachQuery(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b, ReachRay& ray,
                                   Position& from, bool& clear);

// The synchronous test.
bool ReachQueryTest(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b);
