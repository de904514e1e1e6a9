// The synthetic master property table of the property tests, made once per process for a
// fuzz target whose values bind through it (the target links qorin_test_support_property).
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace fuzzsupport {

// Its in-memory store serves the database cache it installs: a target may put stored objects
// there for the code under test to load by data id.
inline proptest::PropertyTestWorld& UsePropertyTestWorld()
{
    static proptest::PropertyTestWorld* world = [] {
        auto* made = new proptest::PropertyTestWorld(); // kept for the whole run
        MasterProperty::Get();
        return made;
    }();
    return *world;
}

} // namespace fuzzsupport
