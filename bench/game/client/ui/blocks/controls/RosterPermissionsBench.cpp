// The roster permissions panel with 500 members: rebuilding the whole list (what a roster notice
// or an added member costs) beside setting the flags of the one selected entry (what a box click
// costs).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace roster_permissions_bench {

using R = RosterPermissionsPanel;

// A panel subclass builds its entry elements in code, and RosterWorld opens that panel, hands it a
// roster of 500 members and selects one entry. The two benchmarks then call RebuildList or
// SetSelectedFlags on the ready panel. The fixture owns the panel although it hangs under the
// world's root, so it has to be detached before it is destroyed.
class BenchRosterPanel final : public RosterPermissionsPanel {
public:
    BenchRosterPanel(LayoutDesc* layout, const ElementDesc& desc, uitest::UIWorld& world)
        : RosterPermissionsPanel(layout, desc), m_world(world)
    {
    }

protected:
    // Gives the entry its name, icon and mark children under the ids that RosterPermissionsPanel
    // declares for them.
    UIElement* MakeEntryElement() override
    {
        ElementDesc entry = uitest::MakeDesc(R::kEntryLayoutId, UIElement_Type14::kClassNumber, 0, 0, 100, 10);
        entry.AddChild(uitest::MakeDesc(R::kEntryName, 16, 0, 0, 60, 10));
        for (UIElementID icon : R::kEntryIcons) entry.AddChild(uitest::MakeDesc(icon, 14, 0, 0, 4, 4));
        entry.AddChild(uitest::MakeDesc(R::kMemberMark, 14, 0, 0, 4, 4));
        return m_world.Build(entry);
    }

private:
    // Only a reference: the world must outlive the panel. RosterWorld ensures this by declaring
    // kit before panel.
    uitest::UIWorld& m_world;
};

struct RosterWorld {
    RosterWorld()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {R::kEntryFlags, PropertyType::Bitfield32}, {R::kEntryLocks, PropertyType::Bitfield32},
            {R::kEntryMember, PropertyType::InstanceID}, {R::kEntryGroup, PropertyType::Enum},
            {R::kEntryNameText, PropertyType::StringInfo}};
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        panel = std::make_unique<BenchRosterPanel>(
            kit.World().Layout(), uitest::MakeDesc(0x100, UIElement_Type14::kClassNumber, 0, 0, 300, 300), kit.World());
        panel->SetParent(kit.World().Root());
        // The list is built as a child of the panel, and UpdateChildren follows, before GetList is
        // used below.
        kit.World().Build(uitest::MakeDesc(R::kList, 7, 0, 0, 200, 200), panel.get());
        panel->UpdateChildren();
        HousePermissions roster;
        roster.groupPermissions.InsertNode(new HashMapNode<std::uint32_t, std::uint32_t>(3, 1));
        for (std::uint64_t i = 0; i < 500; ++i) {
            // Ids run from 0x0200000000001000 to 0x02000000000011F3. The same id keys both maps,
            // so every permission has a name beside it.
            const InstanceID member = 0x0200000000001000ull + i;
            roster.userPermissions.InsertNode(new HashMapNode<std::uint64_t, std::uint32_t>(member, 5));
            StringInfo name;
            name.SetLiteral(RefWString(u"Member"), false);
            roster.userNames.InsertNode(new HashMapNode<std::uint64_t, StringInfo>(member, name));
        }
        panel->Open(0x0500000000000001ull, 0x21, 0x31);
        // The roster comes with the same 0x21 and 0x31 that Open was given; keep the two calls in
        // step.
        panel->OnRosterReceived(0x21, 0x31, roster);
        // Index 250 exists only once the roster has filled the list, and SetSelectedFlags needs a
        // selected entry to work on.
        panel->GetList()->SelectIndex(250, false);
    }
    // Takes the panel out of the tree first, so the root does not keep a child that the unique_ptr
    // is about to destroy.
    ~RosterWorld() { panel->SetParent(nullptr); }
    gameuitest::GameUIElementWorld kit;
    std::unique_ptr<BenchRosterPanel> panel;
};

void RosterRebuildList500(benchmark::State& state)
{
    RosterWorld world;
    for (auto _ : state) {
        // Unlike a paused cleanup, this update is part of the measured time.
        world.panel->RebuildList();
        // The destroyed entries go at the manager's next update, as in a frame.
        world.kit.World().Manager().Update();
        benchmark::DoNotOptimize(world.panel->GetEntryCount());
    }
}

void RosterSetSelectedFlags(benchmark::State& state)
{
    RosterWorld world;
    std::uint32_t flags = 0;
    for (auto _ : state) {
        // The mask cycles the flags through 0 to 63 and back to 0, so two rounds in a row never
        // set the same value.
        world.panel->SetSelectedFlags(flags++ & 0x3F);
        benchmark::DoNotOptimize(world.panel->GetEdits());
    }
}

} // namespace roster_permissions_bench

// Registered outside the namespace, so the qualified name is also the one reported; times are
// shown in microseconds instead of the default nanoseconds.
BENCHMARK(roster_permissions_bench::RosterRebuildList500)->Unit(benchmark::kMicrosecond);
BENCHMARK(roster_permissions_bench::RosterSetSelectedFlags)->Unit(benchmark::kMicrosecond);
