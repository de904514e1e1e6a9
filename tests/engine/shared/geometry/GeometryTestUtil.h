// Shared expectations for the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include "core/math/Vec3.h"

namespace geometrytest {

// Returns an AssertionResult and not a bool, so that a failure prints both vectors.
inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tol = 1e-5f)
{
    if (actual.ApproxEquals(expected, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToText().CStr() << " != " << expected.ToText().CStr();
}

} // namespace geometrytest

// Being a macro, it reports failures at the caller's line. It uses VecNear's default tolerance.
#define EXPECT_VEC_NEAR(actual, expected) EXPECT_TRUE(::geometrytest::VecNear((actual), (expected)))
