/*
 * Builds a nameplate with a vitals element and two bars out of layout descriptions, then binds it
 * to an entity through NameplateLabel. Property definitions and the element factory are registered
 * first, then the tree is built, and then the plate attaches to its root. The updates that follow
 * must reach the indicator's state and both bars. A last update without an entity must empty them
 * again.
 */
#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/VitalBarSet.h"
#include "support/gameui/GameUITestKit.h"

namespace {

constexpr InstanceID kPlated = 0x0200000000000005;
// Base for the bar ids: the vital kind is added to it, so kind 1 has bar 0x502 and kind 2 has bar
// 0x503.
constexpr UIElementID kPlateVitalsBar = 0x501;

// The vitals element stands for class 0x10000078 as the registry's leaf does.
class PlateVitals final : public EntityVitalsElement {
public:
    using EntityVitalsElement::EntityVitalsElement;
    // Answers for kClassId itself and leaves other ids to the base, so a lookup by class number
    // finds this element.
    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : EntityVitalsElement::IsA(id); }
};

UIElement* MakeRegisteredPlateVitals(LayoutDesc* layout, const ElementDesc& desc)
{
    return new PlateVitals(layout, desc);
}

// Makes one entry of the bar array: a struct that pairs a vital kind with the id of the element
// that draws it. For kind 2 the members are 2 and 0x503.
PropertyValue PlateBarEntry(std::uint32_t kind)
{
    PropertyValue entry(EntityVitalsElement::kBarEntry);
    for (const auto& [id, value] : {std::pair{EntityVitalsElement::kVitalKind, kind},
                                    std::pair{EntityVitalsElement::kBarId, std::uint32_t{kPlateVitalsBar + kind}}}) {
        PropertyValue member(id);
        member.SetEnum(value);
        // MakePayloadUnique is called before the write, so the member goes into a payload that
        // belongs to this entry alone.
        entry.MakePayloadUnique()->SetMember(id, member);
    }
    return entry;
}

TEST(NameplateVitals, theTargetPlateFillsItsVitalsForAFlaggedStateAndClearsThemWithoutAnEntity)
{
    gameuitest::GameUIElementWorld world;
    // Array, struct and enum types are declared before any value with these ids is made. The table
    // pointer can be null, hence the check.
    if (MasterProperty* table = MasterProperty::Get()) {
        table->AddDefinition(proptest::MakeDefinition(EntityVitalsElement::kEntries, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(EntityVitalsElement::kBarEntry, PropertyType::Struct));
        for (PropertyID id : {EntityVitalsElement::kVitalKind, EntityVitalsElement::kBarId})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
    }
    // Has to precede the Build of vitalsDesc, whose class is kClassId; the factory is what turns
    // that description into a PlateVitals.
    world.World().Manager().RegisterElementFactory(EntityVitalsElement::kClassId, &MakeRegisteredPlateVitals);
    UIElement* root = world.Plain(0x10000374, 0, 0, 100, 40);
    world.Text(NameplateLabel::kNameId, u"", root);
    world.Text(NameplateLabel::kTitleId, u"", root);
    ElementDesc indicatorDesc = uitest::MakeDesc(NameplateLabel::kVitalsIndicatorId, 14, 0, 0, 4, 4);
    // The indicator is given state 0x1000008B because the test later expects the plate to switch
    // it to that state.
    uitest::AddStates(indicatorDesc, {0x1000008B});
    world.World().Build(indicatorDesc, root);
    ElementDesc vitalsDesc = uitest::MakeDesc(NameplateLabel::kVitalsId, EntityVitalsElement::kClassId, 0, 20, 100, 20);
    PropertyValue entries(EntityVitalsElement::kEntries);
    entries.Append(PlateBarEntry(1));
    entries.Append(PlateBarEntry(2));
    vitalsDesc.properties.Set(entries);
    // The children carry the ids 0x502 and 0x503 named in the entries, so each entry finds its
    // bar.
    vitalsDesc.AddChild(uitest::MakeDesc(kPlateVitalsBar + 1, 17, 0, 0, 100, 10));
    vitalsDesc.AddChild(uitest::MakeDesc(kPlateVitalsBar + 2, 17, 0, 10, 100, 10));
    world.World().Build(vitalsDesc, root);

    NameplateLabel plate;
    ASSERT_TRUE(plate.AttachElements(root));
    // The plate's pointer is cast to the concrete class, which fails with null if the factory was
    // not used.
    auto* vitals = dynamic_cast<EntityVitalsElement*>(plate.vitals);
    ASSERT_NE(vitals, nullptr);
    ASSERT_EQ(vitals->GetDisplays()->Count(), 2u);
    plate.BindVitals(kPlated);
    EXPECT_EQ(vitals->GetEntity(), kPlated);
    // The flagged update sets the indicator's state and fills both bars to 1.0, with the first
    // vital at 100.
    plate.UpdateVitals(kPlated, 0x1000008B, true);
    EXPECT_EQ(root->FindDescendant(NameplateLabel::kVitalsIndicatorId)->GetState(), 0x1000008Bu);
    float fill = 0.0f;
    for (UIElementID bar : {kPlateVitalsBar + 1, kPlateVitalsBar + 2}) {
        ASSERT_TRUE(root->FindDescendant(bar)->GetFloatProperty(VitalBar::kFillProperty, fill));
        EXPECT_FLOAT_EQ(fill, 1.0f);
    }
    EXPECT_FLOAT_EQ(static_cast<VitalBar*>(vitals->GetDisplays()->At(0))->Current(), 100.0f);
    // The invalid id takes the place of the entity: the element lets go of kPlated and the vital
    // falls from 100 to 0.
    plate.UpdateVitals(kInvalidEntityInstanceID, 0, false);
    EXPECT_EQ(vitals->GetEntity(), kInvalidEntityInstanceID);
    EXPECT_FLOAT_EQ(static_cast<VitalBar*>(vitals->GetDisplays()->At(0))->Current(), 0.0f);
}

} // namespace
