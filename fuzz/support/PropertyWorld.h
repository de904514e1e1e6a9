// The synthetic master property table of the property tests, made once per process for a
// fuzz target whose values bind through it (the target links qorin_test_support_property).
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace fuzzsupport {

inline void UsePropertyTestWorld()
{
    static const bool made = [] {
        new proptest::PropertyTestWorld(); // kept for the whole run
        MasterProperty::Get();
        return true;
    }();
    (void)made;
}

} // namespace fuzzsupport
