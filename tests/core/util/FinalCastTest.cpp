#include "core/util/FinalCast.h"

#include <gtest/gtest.h>

namespace {

struct Root {
    virtual ~Root() = default;
};
struct Other {
    virtual ~Other() = default;
    int word = 0;
};
// Its base not the first: the cast moves the pointer, as dynamic_cast does.
struct Leaf final : Other, Root {};
struct Middle : Root {};
struct Below final : Middle {};

} // namespace

// What dynamic_cast answers, for each kind of object behind a base pointer.
TEST(FinalCast, shouldAnswerAsDynamicCastDoesForEveryObject)
{
    Leaf leaf;
    Below below;
    Middle middle;
    Root root;
    Root* const objects[] = {nullptr, &leaf, &below, &middle, &root};
    for (Root* object : objects) {
        EXPECT_EQ(FinalCast<Leaf>(object), dynamic_cast<Leaf*>(object));
        EXPECT_EQ(FinalCast<Below>(object), dynamic_cast<Below*>(object));
        const Root* constant = object;
        EXPECT_EQ(FinalCast<const Below>(constant), dynamic_cast<const Below*>(constant));
    }
    EXPECT_EQ(FinalCast<Leaf>(static_cast<Root*>(&leaf)), &leaf);
    EXPECT_EQ(FinalCast<Below>(static_cast<Middle*>(&below)), &below);
}
