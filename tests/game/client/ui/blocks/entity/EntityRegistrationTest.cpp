/*
 * Builds each class of a fixed expectation table through the UI manager, once with no player and
 * once with a player in the world, and holds it against the registry row of the same id. The built
 * element must report its class number, answer IsA for its own set of ids and no other probe, and
 * survive being deleted. UnitClasses supplies the expectations, kGameUIClassRows most of the ids
 * to probe with, and the fixture the UI, the entities and the player.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EntityUITestWorld.h"
#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"

namespace entity_registration_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000B1ull;

// The classes this unit builds, with exactly the ids IsA answers.
struct BuiltClass {
    std::uint32_t id;
    const char* name;
    // A complete list, not a minimum: a probe missing here must get null from IsA, so one answer
    // too many fails as surely as one too few.
    std::set<std::uint32_t> accepted;
};

// Built on the first call and shared by reference afterwards. The names are compared as text with
// the registry row, so a renamed row needs its entry here changed too.
const std::vector<BuiltClass>& UnitClasses()
{
    static const std::vector<BuiltClass> classes = {
        {0x100000A3, "EntityPropertyTextElement", {0x100000A3, 16, 3}},
        {0x10000004, "EntityPropertyMeterElement", {0x10000004, 17}},
        {0x100001BD, "EntityStateVisualElement", {0x100001BD, 14}},
        {0x100001C2, "EntityStatePropertiesElement", {0x100001C2, 14}},
        {0x1000001F, "EntityBadgeElement", {0x1000001F, 14}},
        {0x10000036, "EntityIdBadgeElement", {0x10000036, 14}},
        {0x10000225, "PlayerPropertyCheckbox", {0x10000225, 9, 16, 3}},
        {0x1000000D, "PlayerFlagStateElement", {0x1000000D, 14}},
        {0x1000000B, "PlayerStatPercentText", {0x1000000B, 16, 3}},
        {0x100000D9, "PlayerStatPercentTextGated", {0x100000D9, 16, 3}},
        {0x100000A6, "PlayerStatPercentTextGatedA", {0x100000A6, 16, 3}},
        {0x10000096, "PlayerStatPercentTextGatedB", {0x10000096, 16, 3}},
        {0x1000000E, "PlayerFlagsVisibilityElement", {0x1000000E, 14}},
        {0x100001AD, "ConditionalVisibilityElement", {0x100001AD, 14}},
        {0x10000080, "PlayerProgressBar", {0x10000080, 17}},
        {0x1000007E, "StatValueText", {0x1000007E, 16, 3}},
        {0x100000AD, "StatCountText", {0x100000AD, 16, 3}},
        {0x1000002E, "EntityFrameElement", {0x1000002E, 14}},
        {0x100000AA, "EntityInfoPanel", {0x100000AA, 14}},
        {0x100001D8, "RecordProgressElement", {0x100001D8, 14}},
        {0x10000058, "ActivatableEntryElement", {0x10000058}},
        {0x100000AE, "PlayerPropertyMeter", {0x100000AE, 17}},
        {0x100001B5, "PlayerPropertyPairText", {0x100001B5, 16, 3}},
        {0x1000007A, "TrackedEntityStateElement", {0x1000007A, 14}},
        {0x100000A4, "PlayerRecordProgressCounter", {0x100000A4, 14}},
        {0x1000021D, "EffectIconList", {0x1000021D, 7, 3}},
        {0x1000018C, "ColorSwatchPicker", {0x1000018C, 14}},
        {0x10000057, "BadgeGroupPanel", {0x10000057, 14}},
        {0x10000048, "PackedKeySlotGrid", {0x10000048, 14}},
        {0x10000043, "RecordSummaryElement", {0x10000043, 14}},
        {0x10000060, "EntityQueuePanel", {0x10000060, 14}},
    };
    return classes;
}

class EntityRegistration : public EntityUIWorld {};

TEST_F(EntityRegistration, eachClassIsBuiltAnswersItsIdAndExactlyItsSetAndLeavesNoListenerBehind)
{
    std::set<std::uint32_t> probes;
    for (const GameUIClassRow& row : kGameUIClassRows) probes.insert(row.id);
    // The accepted sets also hold small ids such as 3, 7, 9, 14, 16 and 17. Probing 0 to 18 covers
    // them whether or not the registry has rows for them, and the set drops repeats.
    for (std::uint32_t n = 0; n <= 18; ++n) probes.insert(n);
    WorldEntity* player = nullptr;
    // The pass without a player has to come first, because nothing in the loop takes the player
    // out again.
    for (bool inWorld : {false, true}) {
        if (inWorld) player = PlayerEnters(kPlayer);
        for (const BuiltClass& c : UnitClasses()) {
            const GameUIClassRow* row = FindGameUIClassRow(c.id);
            // Stops the test here, since the next lines read through row.
            ASSERT_NE(row, nullptr) << c.name;
            EXPECT_FALSE(row->standIn) << c.name;
            EXPECT_STREQ(row->name, c.name);
            UIElement* element = ui->World().Build(Desc(0x100, c.id));
            ASSERT_NE(element, nullptr) << c.name;
            EXPECT_EQ(element->GetClassNumber(), c.id) << c.name;
            // For 0x10000225 the probes 0x10000225, 9, 16 and 3 must answer and 14 must not.
            for (std::uint32_t probe : probes)
                EXPECT_EQ(element->IsA(probe) != nullptr, c.accepted.count(probe) == 1)
                    << c.name << " IsA 0x" << std::hex << probe;
            // The cast needs a living element, so it comes before the delete.
            auto* observer = dynamic_cast<PropertyObserver*>(element);
            delete element;
            // The first pass has no player to ask, and a class that is no PropertyObserver has
            // nothing to look up.
            if (player != nullptr && observer != nullptr) {
                Buffer<PropertyID> left;
                EntityProperties::GetListenedPropertyIDs(player, observer, left);
                EXPECT_EQ(left.Count(), 0u) << c.name << " left a property listener on the player";
            }
        }
    }
}

} // namespace entity_registration_test
