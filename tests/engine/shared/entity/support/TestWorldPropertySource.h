// A world property source for tests: answers its own interface and the base id and counts its
// references (it deletes itself at the last Release).
#pragma once

#include "engine/shared/entity/property/WorldPropertySource.h"
#include "support/CountedTestDouble.h"

class TestWorldPropertySource final : public CountedTestDouble<WorldPropertySource> {};
