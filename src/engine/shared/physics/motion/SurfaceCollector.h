// SurfaceCollector: answers whether a movement proxy is supported (something under it that is
// not a near-vertical wall) and whether it stands on a "controlled surface", ground flat enough
// to walk on. Every world phantom of the proxy hands it its closest points; it keeps the
// distinct planes and, when no single plane is walkable, tests pairs and the sum of all planes
// (an entity wedged between two steep slopes stands). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physkit/PhysKit.h"

class SurfaceCollector {
public:
    static constexpr float kInitialEarlyOut = 3.40282e38f;
    static constexpr float kResetEarlyOut = 3.4028235e38f;
    static constexpr float kContactDistanceLimit = 0.08f;
    static constexpr float kSupportCosine = 0.08715574f; // cos 85°

    struct Plane {
        float n[3];
        float d;
    };

    void AddCdPoint(const platform::physkit::KitCdPoint& point);
    void AnalyseSupport();
    void Reset();

    float earlyOutDistance = kInitialEarlyOut;
    std::vector<Plane> planes;
    float maxSlopeCosine = 0.70710677f;
    float contactDistanceLimit = kContactDistanceLimit;
    bool walkableFound = false;
    bool supported = false;
    bool needsAnalysis = false;

private:
    bool TestNormalSum(const float s[3]);
};
