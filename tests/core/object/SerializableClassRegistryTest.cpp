/*
 * Exercises a process-wide set of class ids through its static functions: an id is known after
 * Register and forgotten after Unregister or a reset.
 */
#include "core/object/SerializableClassRegistry.h"

#include <gtest/gtest.h>

TEST(SerializableClassRegistry, knowsOnlyTheClassesEnteredInIt)
{
    SerializableClassRegistry::ResetForTesting();
    const CLSID a = MakeGuid(0xA, 0, 0, 0, 1);
    const CLSID b = MakeGuid(0xB, 0, 0, 0, 2);
    EXPECT_FALSE(SerializableClassRegistry::IsRegistered(a));
    SerializableClassRegistry::Register(a);
    // Entering the same id twice is harmless and not counted: the single Unregister below removes
    // it.
    SerializableClassRegistry::Register(a);
    EXPECT_TRUE(SerializableClassRegistry::IsRegistered(a));
    EXPECT_FALSE(SerializableClassRegistry::IsRegistered(b));
    EXPECT_FALSE(SerializableClassRegistry::IsRegistered(GUID_NULL));
    SerializableClassRegistry::Unregister(a);
    EXPECT_FALSE(SerializableClassRegistry::IsRegistered(a));
    SerializableClassRegistry::Register(b);
    SerializableClassRegistry::ResetForTesting();
    EXPECT_FALSE(SerializableClassRegistry::IsRegistered(b));
}
