/*
 * Checks how emitter slots are given runtimes: BindEmitterRuntimes looks up each slot's name among
 * the descriptions and calls the installed creator with the description's ID as text. Create
 * stands in as that creator and logs its arguments in a list which SetUp empties. TearDown removes
 * the creator again, because it is global.
 */
#include "engine/client/render/particle/EmitterRuntimeBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace emitter_runtime_binding_test {

// The defaults are the opposite of an identity matrix, so a record that was never filled in cannot
// pass the checks.
struct Made {
    std::string name;
    float diagonal = 0.0f;
    float offDiagonal = 1.0f;
    const void* record = nullptr;
};

std::vector<Made>& MadeRuntimes()
{
    static std::vector<Made> made;
    return made;
}

// Only the addresses matter, as non-null handles; the contents are not read. They repeat after
// eight creations.
int g_runtimes[8];

std::int32_t Create(void*& out, const char* name, const std::array<float, 16>& transform, const void* record)
{
    // Logged before the refusal below, so failed creations count too. Elements 5 and 1 sample the
    // diagonal and the rest of the 4 × 4 matrix.
    MadeRuntimes().push_back({name, transform[5], transform[1], record});
    if (std::string(name) == "0x000000FF") return -1;
    out = &g_runtimes[MadeRuntimes().size() % 8];
    return 0;
}

class EmitterRuntimeBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        MadeRuntimes().clear();
        SetEmitterRuntimeCreator(&Create);
    }
    void TearDown() override { SetEmitterRuntimeCreator(nullptr); }
    static std::vector<CoreEmitterSlot> Slots(std::initializer_list<const char*> names)
    {
        std::vector<CoreEmitterSlot> slots;
        for (const char* name : names)
            slots.push_back({RefString(name), nullptr});
        return slots;
    }
    int record = 0;
};

TEST_F(EmitterRuntimeBinding, eachSlotGetsTheRuntimeOfItsNamedDescriptionUnderItsId)
{
    CoreEmitterDescriptionsByName byName;
    byName.Insert(RefString("smoke"), CoreEmitterDescription{26, &record});
    byName.Insert(RefString("sparks"), CoreEmitterDescription{27, nullptr});
    std::vector<CoreEmitterSlot> slots = Slots({"smoke", "sparks"});
    int kept = 0;
    slots[1].runtime = &kept;
    EXPECT_EQ(BindEmitterRuntimes(slots, byName), 1u);
    ASSERT_EQ(MadeRuntimes().size(), 1u) << "a slot with a runtime keeps it";
    // 26 is 0x1A, padded to eight upper-case hex digits.
    EXPECT_EQ(MadeRuntimes()[0].name, "0x0000001A");
    EXPECT_EQ(MadeRuntimes()[0].diagonal, 1.0f);
    EXPECT_EQ(MadeRuntimes()[0].offDiagonal, 0.0f);
    EXPECT_EQ(MadeRuntimes()[0].record, &record);
    EXPECT_NE(slots[0].runtime, nullptr);
    EXPECT_EQ(slots[1].runtime, &kept);
}

TEST_F(EmitterRuntimeBinding, aNameNoDescriptionCarriesEndsTheWalkAndAFailedCreationLeavesItsSlotEmpty)
{
    CoreEmitterDescriptionsByName byName;
    byName.Insert(RefString("smoke"), CoreEmitterDescription{26, nullptr});
    byName.Insert(RefString("broken"), CoreEmitterDescription{0xFF, nullptr});
    std::vector<CoreEmitterSlot> slots = Slots({"broken", "smoke", "missing", "smoke"});
    // The failed "broken" is not counted but does not stop the walk; "smoke" counts as 1, and
    // "missing" ends it. Create was thus called twice.
    EXPECT_EQ(BindEmitterRuntimes(slots, byName), 1u);
    EXPECT_EQ(slots[0].runtime, nullptr) << "the core refused it";
    EXPECT_NE(slots[1].runtime, nullptr);
    EXPECT_EQ(slots[2].runtime, nullptr);
    EXPECT_EQ(slots[3].runtime, nullptr) << "not visited after the missing name";
    EXPECT_EQ(MadeRuntimes().size(), 2u);

    SetEmitterRuntimeCreator(nullptr);
    std::vector<CoreEmitterSlot> without = Slots({"smoke"});
    EXPECT_EQ(BindEmitterRuntimes(without, byName), 0u) << "no core, no runtime";
}

} // namespace emitter_runtime_binding_test
