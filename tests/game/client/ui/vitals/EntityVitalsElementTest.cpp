/*
 * Drives a vitals element built from a list of layout entries, and checks which bars it makes,
 * which entity it binds and which records move the fills. The fixture registers the property
 * definitions and the element factory first, because Build hands a finished description to the
 * element world and relies on both. Point records then arrive by a direct UpdateVital call, by a
 * notice, through the sub-view operations or out of the point cache. The results are read from the
 * children: the fill of a bar, or which of the ready and waiting children is visible.
 */
#include <gtest/gtest.h>

#include "VitalTestKit.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/state/data/VitalDefinition.h"
#include "game/client/program/gameplay/ProgramEntitySubViews.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/VitalBarSet.h"

namespace {

constexpr InstanceID kShownEntity = 0x0300000000000031;
constexpr PropertyID kShownValue = 0x10007011;
constexpr UIElementID kHealthBar = 0x401, kHealthText = 0x402, kPairBar = 0x411, kPartnerBar = 0x421,
                      kStaminaBar = 0x431, kReadyChild = 0x441, kWaitingChild = 0x442;

UIElement* MakeVitalsElement(LayoutDesc* layout, const ElementDesc& desc)
{
    return new EntityVitalsElement(layout, desc);
}

// Kinds, element ids, property ids and the display key all travel as enum values, matching the
// Enum definitions the fixture adds, so one helper serves every member of an entry.
PropertyValue EntryValue(PropertyID id, std::uint32_t value)
{
    PropertyValue member(id);
    member.SetEnum(value);
    return member;
}

// One entry of the kind with its enumerated values.
PropertyValue VitalsEntry(PropertyID kind, std::initializer_list<std::pair<PropertyID, std::uint32_t>> values)
{
    PropertyValue entry(kind);
    for (const auto& [id, value] : values) entry.MakePayloadUnique()->SetMember(id, EntryValue(id, value));
    return entry;
}

class EntityVitalsElementTest : public vitaltest::VitalWorld {
protected:
    EntityVitalsElementTest()
    {
        // Without a master table the definitions are skipped rather than written through a null
        // pointer.
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(EntityVitalsElement::kEntityProperty, PropertyType::InstanceID));
            table->AddDefinition(proptest::MakeDefinition(EntityVitalsElement::kShowPlayerProperty, PropertyType::Bool));
            table->AddDefinition(proptest::MakeDefinition(EntityVitalsElement::kEntries, PropertyType::Array));
            table->AddDefinition(proptest::MakeDefinition(EntityVitalsElement::kSuppressTextProperty, PropertyType::Bool));
            for (PropertyID id : {EntityVitalsElement::kBarEntry, EntityVitalsElement::kPairedEntry,
                                  EntityVitalsElement::kPropertyEntry})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Struct));
            for (PropertyID id :
                 {EntityVitalsElement::kVitalKind, EntityVitalsElement::kBarId, EntityVitalsElement::kSecondBarId,
                  EntityVitalsElement::kTextId, EntityVitalsElement::kPairedRequired, EntityVitalsElement::kPartnerId,
                  EntityVitalsElement::kLeadingId, EntityVitalsElement::kDisplayKey, EntityVitalsElement::kReadyId,
                  EntityVitalsElement::kWaitingId, VitalDefinition::kValueProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(kShownValue, PropertyType::Int));
        }
        // Has to happen before Build: the class id in the description selects this factory, and
        // Build's cast gives null for an element of another class.
        elements.World().Manager().RegisterElementFactory(EntityVitalsElement::kClassId, &MakeVitalsElement);
        shown = entities.Make(kShownEntity);
        PropertyCollection definition;
        // Only the value property is named. The definition has no maximum on purpose, which is
        // what holds the property bar's value to 0 in the test of the watched property.
        definition.SetEnum(VitalDefinition::kValueProperty, kShownValue);
        entities.PutDataObject(kDefinition, definition);
    }
    // The element over a health bar with its text, a pair of bars in a two-level container, a
    // stamina bar and the ready and waiting children, with the entries given.
    EntityVitalsElement* Build(std::initializer_list<PropertyValue> entries,
                               std::initializer_list<PropertyValue> layoutValues = {})
    {
        ElementDesc desc = uitest::MakeDesc(0x400, EntityVitalsElement::kClassId, 0, 0, 100, 60);
        PropertyValue list(EntityVitalsElement::kEntries);
        // Order matters: the bars are expected in the set in the order of their entries, and an
        // entry that fails stops those after it.
        for (const PropertyValue& entry : entries) list.Append(entry);
        desc.properties.Set(list);
        // Extra values go into the description itself, so the element meets them while it is being
        // built and not as a later SetProperty call.
        for (const PropertyValue& value : layoutValues) desc.properties.Set(value);
        desc.AddChild(uitest::MakeDesc(kHealthBar, 17, 0, 0, 100, 10));
        desc.AddChild(uitest::MakeDesc(kHealthText, 16, 0, 0, 100, 10));
        // Each bar of the pair sits in its own span, and both spans start at the container's full
        // width. The bars are therefore two levels below the element's own children, so finding
        // them takes a search through descendants.
        ElementDesc pair = uitest::MakeDesc(0x410, 14, 0, 12, 100, 10);
        ElementDesc pairSpan = uitest::MakeDesc(0x412, 14, 0, 0, 100, 10);
        pairSpan.AddChild(uitest::MakeDesc(kPairBar, 17, 0, 0, 100, 10));
        ElementDesc partnerSpan = uitest::MakeDesc(0x422, 14, 0, 0, 100, 10);
        partnerSpan.AddChild(uitest::MakeDesc(kPartnerBar, 17, 0, 0, 100, 10));
        pair.AddChild(pairSpan);
        pair.AddChild(partnerSpan);
        desc.AddChild(pair);
        desc.AddChild(uitest::MakeDesc(kStaminaBar, 17, 0, 24, 100, 10));
        desc.AddChild(uitest::MakeDesc(kReadyChild, 14, 0, 36, 10, 10));
        desc.AddChild(uitest::MakeDesc(kWaitingChild, 14, 20, 36, 10, 10));
        UIElement* element = elements.World().Build(desc);
        // Null when nothing was built or the element has another class, so a test should check the
        // result before using it.
        return dynamic_cast<EntityVitalsElement*>(element);
    }
    static PropertyValue HealthEntry()
    {
        return VitalsEntry(EntityVitalsElement::kBarEntry, {{EntityVitalsElement::kVitalKind, 1},
                                                      {EntityVitalsElement::kBarId, kHealthBar},
                                                      {EntityVitalsElement::kTextId, kHealthText}});
    }
    // Not static like HealthEntry, since the display key is the fixture's kDefinition member.
    PropertyValue PropertyEntry() const
    {
        return VitalsEntry(EntityVitalsElement::kPropertyEntry, {{EntityVitalsElement::kBarId, kStaminaBar},
                                                           {EntityVitalsElement::kDisplayKey, kDefinition},
                                                           {EntityVitalsElement::kReadyId, kReadyChild},
                                                           {EntityVitalsElement::kWaitingId, kWaitingChild}});
    }
    ScriptEntityPoint Record(InstanceID id, std::uint32_t kind, float current, float maximum) const
    {
        ScriptEntityPoint record = MakeVitalRecord(kind, current, maximum);
        // The kit's record is made from kind and values alone; the id is what the element compares
        // with its bound entity, so it is filled in here.
        record.id = id;
        return record;
    }
    UIElement* Child(EntityVitalsElement* element, UIElementID id) { return element->FindDescendant(id); }

    NoticeTestSources sources;
    WorldEntity* shown = nullptr;
    // The initializer runs before the constructor's body, so the body can already store the
    // definition under this id.
    const DID kDefinition = DataTypeRegistry::GetBaseDID(50) + 0x91;
};

TEST_F(EntityVitalsElementTest, theThreeEntryKindsBuildABarASplitBarAndAPropertyBar)
{
    EntityVitalsElement* element =
        Build({HealthEntry(),
               VitalsEntry(EntityVitalsElement::kPairedEntry, {{EntityVitalsElement::kVitalKind, 2},
                                                         {EntityVitalsElement::kBarId, kPairBar},
                                                         {EntityVitalsElement::kPairedRequired, 1},
                                                         {EntityVitalsElement::kPartnerId, kPartnerBar},
                                                         {EntityVitalsElement::kLeadingId, kPairBar}}),
               PropertyEntry()});
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsReady());
    VitalBarSet& set = *element->GetDisplays();
    ASSERT_EQ(set.Count(), 3u);
    // The set keeps the order of the entries: health at 0, the pair at 1, the property bar at 2.
    EXPECT_TRUE(set.At(0)->IsKind(1));
    auto* split = dynamic_cast<SplitVitalBar*>(set.At(1));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->First()->MainBar(), Child(element, kPairBar)) << "the bar's entry leads";
    // A split bar answers to the kinds of both halves: 2 from the entry's kVitalKind, and 0 for
    // the partner, for which the entry names no kind.
    EXPECT_TRUE(split->IsKind(2));
    EXPECT_TRUE(split->IsKind(0));
    EXPECT_EQ(set.FindPropertyBar(kDefinition), set.At(2));
    // Only the kinds named by entries are listed. The partner's 0 is left out, and so is the
    // property bar, which has no kind in its entry.
    EXPECT_EQ(element->GetVitalKinds(), (std::vector<std::uint32_t>{1, 2}));
    // The entry carries just the display key; the property id comes from the definition stored
    // under it.
    EXPECT_EQ(element->GetWatchedProperty(), kShownValue);
    // No entity is bound yet, so the waiting child is the one showing.
    EXPECT_TRUE(Child(element, kWaitingChild)->IsVisible());
    EXPECT_FALSE(Child(element, kReadyChild)->IsVisible());
}

TEST_F(EntityVitalsElementTest, anEntryThatFailsStopsTheListAndASecondPropertyEntryFails)
{
    // The valid health entry stands behind the failing one, so a count of 1 with no kinds proves
    // that the list was abandoned and the bad entry not merely passed over.
    EntityVitalsElement* element =
        Build({PropertyEntry(), PropertyEntry(), HealthEntry(),
               VitalsEntry(EntityVitalsElement::kBarEntry, {{EntityVitalsElement::kBarId, kHealthBar}})});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetDisplays()->Count(), 1u) << "the second property entry failed, the rest was skipped";
    EXPECT_TRUE(element->GetVitalKinds().empty());

    // The first entry has a bar but no kind. The complete health entry after it would give a count
    // of 1 if the list went on.
    EntityVitalsElement* missing =
        Build({VitalsEntry(EntityVitalsElement::kBarEntry, {{EntityVitalsElement::kBarId, kHealthBar}}), HealthEntry()});
    EXPECT_EQ(missing->GetDisplays()->Count(), 0u) << "a required value is missing";
    // Here the kind is present, but no child with id 0x999 exists under the element.
    EntityVitalsElement* unknownChild = Build({VitalsEntry(EntityVitalsElement::kBarEntry,
                                                     {{EntityVitalsElement::kVitalKind, 1}, {EntityVitalsElement::kBarId, 0x999}})});
    EXPECT_EQ(unknownChild->GetDisplays()->Count(), 0u);
}

TEST_F(EntityVitalsElementTest, anEntityFromTheLayoutWaitsForTheChildrenAndOnlyItsRecordsReachTheBars)
{
    PropertyValue entity(EntityVitalsElement::kEntityProperty);
    entity.SetInstanceID(kShownEntity);
    EntityVitalsElement* element = Build({HealthEntry()}, {entity});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetEntity(), kInvalidEntityInstanceID) << "applied before the children existed";
    // The same value set again on the finished element takes effect, now that the bars are there.
    element->SetProperty(entity);
    EXPECT_EQ(element->GetEntity(), kShownEntity);

    UIElement* bar = Child(element, kHealthBar);
    // 30 of 60 gives a fill of 0.5. The records that follow are of the same kind at 60 of 60, so
    // accepting either would move the fill to 1.0.
    element->UpdateVital(Record(kShownEntity, 1, 30.0f, 60.0f));
    EXPECT_FLOAT_EQ(Fill(bar), 0.5f);
    element->UpdateVital(Record(vitaltest::kVitalPlayer, 1, 60.0f, 60.0f));
    ScriptEntityPoint other = Record(vitaltest::kVitalPlayer, 1, 60.0f, 60.0f);
    // The notice path has to filter by entity just as the direct call does. The record is a named
    // local because the notice takes its address.
    element->RecvNotice_100000FA(nullptr, reinterpret_cast<NoticeObject*>(&other));
    EXPECT_FLOAT_EQ(Fill(bar), 0.5f);

    // No bool is set on this value, and the player is bound all the same.
    element->SetProperty(PropertyValue(EntityVitalsElement::kShowPlayerProperty));
    EXPECT_EQ(element->GetEntity(), vitaltest::kVitalPlayer);
    element->ClearEntity();
    EXPECT_EQ(element->GetEntity(), kInvalidEntityInstanceID);
    EXPECT_FLOAT_EQ(Fill(bar), 1.0f) << "reset";
}

// The entity panels' sub-views are component views: the program's operations bind them and hand
// them the panels' point records, of the kind the panel names, while they show the point's entity.
TEST_F(EntityVitalsElementTest, thePanelsSubViewOperationsReachTheComponentView)
{
    // Installs operations that outlive the element, which is why the end of the test sets both
    // back to null.
    InstallEntitySubViews();
    EntityVitalsElement* element = Build({HealthEntry()});
    ASSERT_NE(element, nullptr);
    BindEntitySubView(element, kShownEntity);
    EXPECT_EQ(element->GetEntity(), kShownEntity);
    UIElement* bar = Child(element, kHealthBar);
    // The record itself says kind 0; the last argument, 1, decides which bar it reaches.
    PointEntitySubView(element, Record(kShownEntity, 0, 30.0f, 60.0f), 1);
    EXPECT_FLOAT_EQ(Fill(bar), 0.5f);
    // The reverse case: the record says 1, the argument 2. If the record's own kind counted, the
    // fill would become 1.0.
    PointEntitySubView(element, Record(kShownEntity, 1, 60.0f, 60.0f), 2);
    EXPECT_FLOAT_EQ(Fill(bar), 0.5f) << "the view has no component of kind 2";
    PointEntitySubView(element, Record(vitaltest::kVitalPlayer, 1, 60.0f, 60.0f), 1);
    EXPECT_FLOAT_EQ(Fill(bar), 0.5f) << "another entity's point";
    // Binding the invalid id is how a sub-view is released.
    BindEntitySubView(element, kInvalidEntityInstanceID);
    EXPECT_EQ(element->GetEntity(), kInvalidEntityInstanceID);
    EXPECT_FALSE(EntitySubViewOperationsBuiltIn().binder);
    // Null brings the built-in operations back, so tests that run later do not inherit the ones
    // installed here.
    SetEntitySubViewBinder(nullptr);
    SetEntitySubViewPointer(nullptr);
    EXPECT_TRUE(EntitySubViewOperationsBuiltIn().pointer);
}

TEST_F(EntityVitalsElementTest, bindingAgainFetchesTheCachedValuesOfEveryKind)
{
    EntityPointCache cache;
    EntityVitalsElement* element = Build({HealthEntry()});
    ASSERT_NE(element, nullptr);
    ScriptEntityPoint cached = Record(kShownEntity, 1, 10.0f, 40.0f);
    // The cache is filled through its own notice before the element binds, so the fill of 10 / 40
    // = 0.25 can only come from a fetch at binding.
    cache.RecvNotice_10000242(reinterpret_cast<NoticeObject*>(&cached));
    element->SetEntity(kShownEntity, 0);
    UIElement* bar = Child(element, kHealthBar);
    EXPECT_FLOAT_EQ(Fill(bar), 0.25f);
    EXPECT_EQ(cache.WatchCount(kShownEntity), 1);
    // Moves the fill to 1.0 without touching the cache. The 0.25 seen after the next SetEntity
    // therefore proves a new fetch, even though the entity is the same.
    element->UpdateVital(Record(kShownEntity, 1, 40.0f, 40.0f));
    element->SetEntity(kShownEntity, 0);
    EXPECT_FLOAT_EQ(Fill(bar), 0.25f);
    // Binding the same entity twice must not leave two watches behind.
    EXPECT_EQ(cache.WatchCount(kShownEntity), 1);
}

TEST_F(EntityVitalsElementTest, theFirstChangeOfTheWatchedPropertyShowsTheReadyChild)
{
    EntityVitalsElement* element = Build({PropertyEntry()});
    ASSERT_NE(element, nullptr);
    // Set before binding, so the 3 is the starting value and not a change the element observes.
    gameuitest::GameUIEntityWorld::SetInt(shown, kShownValue, 3);
    EXPECT_TRUE(element->SetEntity(kShownEntity, 0));
    EXPECT_TRUE(element->IsObserving());
    EXPECT_TRUE(Child(element, kWaitingChild)->IsVisible());
    // The step from 3 to 7 is the first change: it swaps the two children and ends the observing.
    gameuitest::GameUIEntityWorld::SetInt(shown, kShownValue, 7);
    EXPECT_FALSE(element->IsObserving());
    EXPECT_TRUE(Child(element, kReadyChild)->IsVisible());
    EXPECT_FALSE(Child(element, kWaitingChild)->IsVisible());
    EXPECT_FLOAT_EQ(element->GetDisplays()->FindPropertyBar(kDefinition)->Current(), 0.0f)
        << "a definition without a maximum gives -1, so the value is held to 0";

    // Reason 0xD6 shows the ready child at once; a missing entity binds without listeners.
    element->SetEntity(kShownEntity, EntityVitalsElement::kReadyReason);
    EXPECT_TRUE(Child(element, kReadyChild)->IsVisible());
    // The false result reports that there was no entity to listen to; the id is kept nevertheless.
    EXPECT_FALSE(element->SetEntity(0x0300000000000099, 0));
    EXPECT_EQ(element->GetEntity(), 0x0300000000000099u);
}

TEST_F(EntityVitalsElementTest, theSessionStartBindsThePlayerWhenTheLayoutAsksForIt)
{
    PropertyValue showPlayer(EntityVitalsElement::kShowPlayerProperty);
    showPlayer.SetBool(true);
    EntityVitalsElement* element = Build({HealthEntry()}, {showPlayer});
    ASSERT_NE(element, nullptr);
    // Building with the property set binds nobody. The element waits for the login notice, which
    // is sent next.
    EXPECT_EQ(element->GetEntity(), kInvalidEntityInstanceID);
    element->RecvNotice_LoginFinished();
    EXPECT_EQ(element->GetEntity(), vitaltest::kVitalPlayer);
}

} // namespace
