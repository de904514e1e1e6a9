/*
 * Fetches the shared reflected class of script targets from two threads at once, expects the same
 * finished object in both, and then uses it as a base class.
 */
#include "engine/shared/script/target/ScriptTargetClass.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/reflect/ReflectedClass.h"

TEST(ScriptTargetClass, oneFinishedDescriptionWithoutFieldsServesAsABase)
{
    ReflectedClass* first = nullptr;
    std::thread other([&first] { first = GetScriptTargetReflectedClass(); });
    ReflectedClass* here = GetScriptTargetReflectedClass();
    // The join has to come before first is read, as the other thread writes it.
    other.join();
    ASSERT_NE(nullptr, here);
    EXPECT_EQ(first, here);
    EXPECT_STREQ("ScriptTarget", here->GetName().CStr());
    EXPECT_TRUE(here->IsFinalized());
    EXPECT_EQ(0u, here->CountFields());
    EXPECT_TRUE(here->GetStartState().IsAtEnd());

    ReflectedClass derived;
    derived.SetName(RefString("SomeTarget"));
    derived.AddBase(&GetScriptTargetReflectedClass, 0);
    derived.Finalize();
    // Starts at 1 so that GetBase has to write the 0.
    std::size_t offset = 1;
    EXPECT_EQ(here, derived.GetBase(0, &offset));
    EXPECT_EQ(0u, offset);
    EXPECT_EQ(0u, derived.CountFields());
}
