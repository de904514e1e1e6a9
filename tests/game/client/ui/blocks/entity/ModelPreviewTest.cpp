/*
 * Builds preview elements, preview panels and watch lists in a test UI world and checks what they
 * do against recording doubles. The ModelPreview fixture registers the properties and two preview
 * scenes and holds the scene world double, where each preview entity made, refused or handed back
 * is counted. PreviewPanel builds on it with a whole panel around one preview element, which tests
 * drive with hand-made messages. Model services and the entity check are installed through global
 * setters, so a test that installs one also removes it. Timed behaviour runs from explicit times,
 * update requests and frame service calls, not from waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "EntityUITestWorld.h"
#include "PreviewSceneDoubles.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/character/sheet/appearance/PlayerAppearancePanel.h"
#include "game/client/ui/blocks/previews/EntityPreviewModelServices.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/items/watch/ElementPhysicsObserver.h"
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"
#include "support/script/ScriptStubProbe.h"

namespace model_preview_test {

using namespace entityuitest;
using previewtest::RecordingSceneWorld;

// Several tests use this ID as the source to show without making an entity for it. The preview
// accepts that, because ShowModel builds from the description and properties it is given. Tests
// that need a live player pass the same ID to PlayerEnters.
constexpr InstanceID kPlayerId = 0x02000000000000A1ull;
constexpr DID kDescription = 0x47000123;
constexpr PropertyID kPresetRecord = 0x10009301;
// The elements' preview scene (a camera only) and a second one a record names.
constexpr DID kScene = previewtest::kPreviewScene, kRecordScene = 0x21000E61;

// GoogleTest makes a fresh fixture for each test, so the counts in scenes begin again every time
// and can be compared as absolute numbers.
class ModelPreview : public EntityUIWorld {
protected:
    // The base set-up comes first because the lines after it use the world, including entities,
    // which receives the scenes. Properties are defined here with their types before a description
    // or record uses them.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(ModelPreviewElement::kWatchedPlayerProperty, PropertyType::InstanceID);
        DefineProperty(ModelPreviewElement::kObeyPortraitOption, PropertyType::Bool);
        // The three flags a preview entity is marked with when it is made. The test of the marks
        // expects 103 false, 1370 true and 277 true, set in that order.
        for (PropertyID mark : {103u, 1370u, 277u}) DefineProperty(mark, PropertyType::Bool);
        for (PropertyID id : {ModelPreviewPanel::kPreviewId, ModelPreviewPanel::kRotateLeftId,
                              ModelPreviewPanel::kRotateRightId, ModelPreviewPanel::kPresetIds[0],
                              ModelPreviewPanel::kPresetIds[1], ModelPreviewPanel::kPresetIds[2],
                              ModelPreviewPanel::kPlayerKind, ModelPreviewPanel::kPresetKind})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(ModelPreviewPanel::kToggled, PropertyType::Bool);
        DefineProperty(ModelPreviewPanel::kPresetList, PropertyType::Array);
        DefineProperty(ModelPreviewPanel::kPresetValue, PropertyType::Vector3);
        DefineProperty(kPresetRecord, PropertyType::Struct);
        DefineProperty(UIElement_Viewport::kScene, PropertyType::UInt32);
        // Both scenes are stored as data under their IDs, so an element finds either by number,
        // whether the ID comes from its own description or from a record.
        for (DID scene : {kScene, kRecordScene}) previewtest::PutPreviewScene(*entities, scene);
    }
    void TearDown() override
    {
        // Scenes go before the base world is torn down. The scenes member is still alive at this
        // point, since GoogleTest destroys the fixture after TearDown, so entities handed back
        // here still have a recorder to go to.
        ReleaseAllUIScenes();
        EntityUIWorld::TearDown();
    }
    // With InvalidDID the scene property is left out altogether instead of being set to an invalid
    // value. That is how a test gets an element with no scene of its own.
    static ElementDesc PreviewDesc(UIElementID id, DID scene = kScene)
    {
        ElementDesc desc = Desc(id, ModelPreviewElement::kClassId, 120, 160);
        if (scene != InvalidDID) desc.properties.SetUInt(UIElement_Viewport::kScene, scene);
        return desc;
    }
    // The caller deletes the element at the end of its test. Where a test installs a services
    // double on its stack, the delete has to come before the double goes out of scope, because the
    // element calls back into it.
    ModelPreviewElement* MakeElement(DID scene = kScene)
    {
        return Build<ModelPreviewElement>(PreviewDesc(0x500, scene), ui->World().Root());
    }
    // Builds one record of a preset list: a struct holding the player kind it applies to and the
    // view vector. The panel picks a record by kind, so Preset(4, {0.25, 0, 0.5}) counts only
    // while the player's kind is 4.
    static PropertyValue Preset(std::uint32_t kind, Vec3 value)
    {
        PropertyValue record(kPresetRecord), kindValue(ModelPreviewPanel::kPresetKind),
            vector(ModelPreviewPanel::kPresetValue);
        kindValue.SetEnum(kind);
        vector.SetVector3(value);
        PropertyPayload* fields = record.MakePayloadUnique();
        fields->SetMember(ModelPreviewPanel::kPresetKind, kindValue);
        fields->SetMember(ModelPreviewPanel::kPresetValue, vector);
        return record;
    }
    // Stands in for the world the scenes make entities in. It keeps the latest entity and its
    // properties, the descriptions asked for and the number destroyed. Tests set refuse to make
    // creation fail and move now to advance animation time.
    RecordingSceneWorld scenes;
};

TEST_F(ModelPreview, thePreviewTakesTheSourcesWornAndLookPropertiesThenEveryExtraOne)
{
    constexpr PropertyID kWorn = 0x10009310, kLook = 0x10009311, kOther = 0x10009312, kExtra = 0x10009313;
    MasterProperty* table = MasterProperty::Get();
    // One property in each group the preview copies and two in group 0. Both kOther and kExtra are
    // in no copied group, so the difference in outcome comes from where they are set: kOther in
    // the source is dropped, kExtra in the extras is kept.
    const std::pair<PropertyID, std::uint32_t> groups[] = {
        {kWorn, ModelPreviewElement::kWornGroup}, {kLook, ModelPreviewElement::kLookGroup}, {kOther, 0}, {kExtra, 0}};
    for (const auto& [id, group] : groups) {
        // The property table is shared by the whole process, so an existing definition is removed
        // before the one with the wanted group is added. The loop at the end of the test takes
        // these definitions out again.
        table->RemoveDefinition(id);
        table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int, InvalidDID, group));
    }
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    PropertyCollection source, extra;
    source.SetInt(kWorn, 1);
    source.SetInt(kLook, 2);
    source.SetInt(kOther, 3);
    extra.SetInt(kExtra, 4);
    // The same property as in the source with another value. The source's 1 is copied first and
    // the extra's 5 then overwrites it, so reading 5 back proves the order of the two copies.
    extra.SetInt(kWorn, 5);
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, source, &extra));
    std::int32_t value = 0;
    EXPECT_TRUE(scenes.lastProperties.GetInt(kWorn, value));
    EXPECT_EQ(value, 5) << "an extra property comes last and wins";
    EXPECT_TRUE(scenes.lastProperties.GetInt(kLook, value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(scenes.lastProperties.GetInt(kExtra, value));
    EXPECT_FALSE(scenes.lastProperties.Contains(kOther)) << "a property of neither group stays the source's";
    for (const auto& [id, group] : groups) table->RemoveDefinition(id);
}

TEST_F(ModelPreview, showingAModelMakesOnePreviewEntityMarkedForThePreviewAndPlacedAtTheIdentity)
{
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    // The description is checked before anything is made: the call fails and the scene world gets
    // no request at all.
    EXPECT_FALSE(element->ShowModel(kPlayerId, InvalidDID, PropertyCollection()));
    EXPECT_TRUE(scenes.descriptions.empty()) << "an invalid model asks for no entity";
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    ASSERT_NE(scenes.last, nullptr);
    EXPECT_EQ(element->GetPreviewedId(), scenes.last->GetInstanceID());
    EXPECT_EQ(element->GetPreviewedEntity(), scenes.last);
    EXPECT_EQ(element->GetShownSource(), kPlayerId);
    // Vectors compare element by element, so this fixes the order in which the flags are set as
    // well as their values, and allows no fourth flag.
    const std::vector<std::pair<PropertyID, bool>> marks = {{103, false}, {1370, true}, {277, true}};
    EXPECT_EQ(scenes.last->set, marks);
    ASSERT_EQ(scenes.last->placed.size(), 1u);
    EXPECT_EQ(element->FindPreviewedEntity(kInvalidEntityInstanceID), nullptr);
    // A second model replaces the first; the first goes back to the world.
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    // One destroyed after two successful shows means the first entity was handed back and the
    // second is still alive, so an element holds one preview entity at a time.
    EXPECT_EQ(scenes.destroyed, 1);
    // From here the scene world makes no entity. The failed call also leaves nothing previewed:
    // the model shown before is gone and is not kept as a fallback.
    scenes.refuse = true;
    EXPECT_FALSE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    EXPECT_EQ(element->GetPreviewedEntity(), nullptr);
    delete element;
}

// The model comes from the element's scene unless the record names one, which becomes the
// element's scene; without any the preview makes nothing.
TEST_F(ModelPreview, aRecordsModelBecomesTheElementsSceneAndHoldsThePreviewEntity)
{
    constexpr PropertyID kRecord = 0x10009302;
    DefineProperty(kRecord, PropertyType::Struct);
    DefineProperty(ModelPreviewElement::kRecordModel, PropertyType::UInt32);
    // No scene in the description and no record in the call, so there is nowhere to put an entity
    // and ShowModel fails before asking for one.
    ModelPreviewElement* bare = MakeElement(InvalidDID);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    EXPECT_TRUE(scenes.descriptions.empty()) << "no model, no entity";
    delete bare;

    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    ASSERT_NE(element->GetScene(), nullptr);
    EXPECT_EQ(element->GetScene()->GetDescriptionId(), kScene);
    EXPECT_NE(element->GetScene()->FindObjectByInstanceID(element->GetPreviewedId()), nullptr);
    PropertyValue record(kRecord), model(ModelPreviewElement::kRecordModel);
    model.SetUInt(kRecordScene);
    record.MakePayloadUnique()->SetMember(ModelPreviewElement::kRecordModel, model);
    // The long form takes the source, the description, an appearance record, the properties, the
    // extra properties, a record that may name the scene, and the flag that binds the preview to a
    // live source. Here the sixth argument is what switches the element to kRecordScene.
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, nullptr, PropertyCollection(), nullptr, &record, false));
    EXPECT_EQ(element->GetSceneId(), kRecordScene);
    EXPECT_EQ(scenes.destroyed, 1) << "the first scene handed its entity back";
    ASSERT_NE(element->GetScene(), nullptr);
    EXPECT_EQ(element->GetPreviewedEntity(), scenes.last);
    delete element;
    // The second count comes from the delete: an element that goes away hands back the entity it
    // still shows, just as it does when it changes scene.
    EXPECT_EQ(scenes.destroyed, 2);
}

// What the appearance record asks of the previewed model's nodes.
class RecordingModelServices final : public PreviewModelServices {
public:
    // Installs itself for its whole lifetime, and the destructor removes it again, so the next
    // test does not call into a dead object. It must be made before the ShowModel call it is meant
    // to record.
    RecordingModelServices() { SetPreviewModelServices(this); }
    ~RecordingModelServices() override { SetPreviewModelServices(nullptr); }
    void* FindNode(InstanceID, const RefWString& name) override
    {
        // The nodes are just the addresses of two member ints, used as opaque handles that the
        // recording methods compare. Any other name gives null, which stands for a model without
        // that node.
        return name == RefWString(u"Head") ? &head : name == RefWString(u"Hand") ? &hand : nullptr;
    }
    void ApplyToNode(void* node, const PropertyValue& element) override
    {
        // An element without an integer is recorded as 0, since value is set before the read and
        // the result of GetInt is not checked.
        std::int32_t value = 0;
        element.GetInt(value);
        applied.emplace_back(node == &head ? "Head" : "Hand", value);
    }
    void PlaceNode(void* node, const Frame& frame) override { placed.emplace_back(node == &head ? "Head" : "Hand", frame); }
    void ApplyAppearanceValue(InstanceID previewed, InstanceID, std::uint32_t v) override
    {
        // The middle argument is dropped; the test checks which preview entity the value is
        // applied to and the value itself.
        values.emplace_back(previewed, v);
    }
    void Watch(ModelPreviewElement&, InstanceID entity) override { watched.push_back(entity); }
    void Unwatch(ModelPreviewElement&) override { ++unwatched; }
    int head = 0, hand = 0;
    std::vector<std::pair<std::string, std::int32_t>> applied;
    std::vector<std::pair<std::string, Frame>> placed;
    std::vector<std::pair<InstanceID, std::uint32_t>> values;
    std::vector<InstanceID> watched;
    int unwatched = 0;
};

TEST_F(ModelPreview, anAppearanceRecordDressesTheNamedNodesInOrderSkipsUnknownOnesAndReadsItsTable)
{
    constexpr PropertyID kRecord = 0x10009303, kEntry = 0x10009304, kElement = 0x10009305;
    constexpr DID kTable = 0x79000E60;
    DefineProperty(kRecord, PropertyType::Struct);
    DefineProperty(kEntry, PropertyType::Struct);
    DefineProperty(kElement, PropertyType::Int);
    DefineProperty(ModelPreviewElement::kAppearanceEntries, PropertyType::Array);
    DefineProperty(ModelPreviewElement::kAppearanceTable, PropertyType::UInt32);
    DefineProperty(ModelPreviewElement::kAppearanceValue, PropertyType::Enum);
    DefineProperty(ModelPreviewElement::kEntryNode, PropertyType::StringInfo);
    DefineProperty(ModelPreviewElement::kEntryElements, PropertyType::Array);
    DefineProperty(ModelPreviewElement::kEntryPlace, PropertyType::Position);
    // Builds one appearance entry: a node name, a list of integer elements and, when place is not
    // null, a position. A null place leaves the member out entirely, which differs from giving an
    // identity position.
    auto entry = [&](const char16_t* node, std::vector<std::int32_t> elements, const Position* place) {
        PropertyValue value(kEntry), name(ModelPreviewElement::kEntryNode), list(ModelPreviewElement::kEntryElements);
        name.SetStringInfo(EntityText(node));
        for (std::int32_t e : elements) {
            PropertyValue element(kElement);
            element.SetInt(e);
            list.Append(element);
        }
        PropertyPayload* fields = value.MakePayloadUnique();
        fields->SetMember(ModelPreviewElement::kEntryNode, name);
        fields->SetMember(ModelPreviewElement::kEntryElements, list);
        if (place != nullptr) {
            PropertyValue at(ModelPreviewElement::kEntryPlace);
            at.SetPosition(*place);
            fields->SetMember(ModelPreviewElement::kEntryPlace, at);
        }
        return value;
    };
    Position raised;
    raised.frame.origin = Vec3(0.0f, 0.0f, 1.5f);
    PropertyValue entries(ModelPreviewElement::kAppearanceEntries);
    // The list covers three cases: a known node with two elements and a place, an unknown node
    // that also has a place, and a known node without one. Head's elements are 3 then 1, so
    // sorting them by value would be noticed.
    entries.Append(entry(u"Head", {3, 1}, &raised));
    entries.Append(entry(u"Tail", {9}, &raised));
    entries.Append(entry(u"Hand", {2}, nullptr));
    PropertyValue more(ModelPreviewElement::kAppearanceEntries);
    more.Append(entry(u"Hand", {7}, nullptr));
    PropertyCollection table;
    table.Set(more);
    // The table is a data object the record refers to by ID. Its entries have the same form as the
    // record's own and name Hand a second time, so both entries must be applied and the later one
    // must not replace the earlier.
    entities->PutDataObject(kTable, table);
    PropertyValue record(kRecord), tableId(ModelPreviewElement::kAppearanceTable),
        look(ModelPreviewElement::kAppearanceValue);
    tableId.SetUInt(kTable);
    look.SetEnum(0x1000002A);
    PropertyPayload* fields = record.MakePayloadUnique();
    fields->SetMember(ModelPreviewElement::kAppearanceEntries, entries);
    fields->SetMember(ModelPreviewElement::kAppearanceTable, tableId);
    fields->SetMember(ModelPreviewElement::kAppearanceValue, look);

    RecordingModelServices services;
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, &record, PropertyCollection(), nullptr, nullptr, false));
    const std::vector<std::pair<std::string, std::int32_t>> applied = {{"Head", 3}, {"Head", 1}, {"Hand", 2}, {"Hand", 7}};
    EXPECT_EQ(services.applied, applied) << "the unknown node is skipped, the table's entries follow";
    // One placement from three entries: Tail's place is dropped along with its unknown node, and
    // Hand has no place to apply.
    ASSERT_EQ(services.placed.size(), 1u);
    EXPECT_EQ(services.placed[0].first, "Head");
    EXPECT_FLOAT_EQ(services.placed[0].second.origin.z, 1.5f);
    ASSERT_EQ(services.values.size(), 1u);
    // The appearance value is applied once, to the preview entity and not to kPlayerId, although
    // kPlayerId is the source of the look.
    EXPECT_EQ(services.values[0], std::make_pair(element->GetPreviewedId(), 0x1000002Au));
    // An empty appearance asks nothing.
    services.applied.clear();
    PropertyValue empty(kRecord);
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, &empty, PropertyCollection(), nullptr, nullptr, false));
    EXPECT_TRUE(services.applied.empty());
    delete element;
}

TEST_F(ModelPreview, theBindFlagFollowsALiveSourceUntilItLeaves)
{
    RecordingModelServices services;
    WorldEntity* source = entities->Make(0x0300000000000051ull);
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    // The bind flag is set but no entity has this ID. The model is still shown, since the
    // description is enough for that; only the binding is left out.
    ASSERT_TRUE(element->ShowModel(0x0300000000000099ull, kDescription, nullptr, PropertyCollection(), nullptr, nullptr,
                                   true));
    EXPECT_TRUE(services.watched.empty()) << "no such entity to follow";
    EXPECT_EQ(element->GetBoundSource(), kInvalidEntityInstanceID);
    ASSERT_TRUE(element->ShowModel(source->instanceID, kDescription, nullptr, PropertyCollection(), nullptr, nullptr,
                                   true));
    ASSERT_EQ(services.watched.size(), 1u);
    EXPECT_EQ(services.watched[0], source->instanceID);
    EXPECT_EQ(element->GetBoundSource(), source->instanceID);
    // Delivers the notice about the source directly to the element. It must both forget the source
    // and end the watch it began in the services, or the services would go on holding an element
    // that no longer follows anything.
    element->RecvNotice_0000001F(AsNoticeEntity(source), 0);
    EXPECT_EQ(element->GetBoundSource(), kInvalidEntityInstanceID);
    EXPECT_EQ(services.unwatched, 1);
    delete element;
}

TEST_F(ModelPreview, showingAtASceneSlotMovesThePreviewToThatObjectAndLooksThere)
{
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    // Asked before any model is shown, when there is nothing to move. The call must simply return
    // and must not spoil the ShowModel that follows.
    element->ShowAtSceneSlot(0);
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    UIScene* scene = element->GetScene();
    ASSERT_NE(scene, nullptr);
    Frame stand;
    stand.origin = Vec3(2.0f, 3.0f, 0.0f);
    // Adds an object at (2, 3, 0) to the element's scene as the slot to move to. The x and y
    // values differ so that the checks on the entity and on the view can each look at a distinct
    // number.
    ASSERT_TRUE(scene->CreateEntityObject(new previewtest::RecordedPreviewEntity(0x0100000000000E60ull), stand));
    // Counted after the stand is in the scene, so any growth from here on comes from
    // ShowAtSceneSlot.
    const std::size_t placedBefore = scenes.last->placed.size();
    element->ShowAtSceneSlot(0);
    EXPECT_EQ(scenes.last->placed.size(), placedBefore) << "slot 0 is the camera, no entity";
    element->ShowAtSceneSlot(7);
    EXPECT_EQ(scenes.last->placed.size(), placedBefore) << "no such slot";
    // Slots index the scene's object list and the stand was added last, so it is at size minus
    // one. The preview entity is then placed once more, at x 2, and the view's target moves with
    // it to y 3.
    element->ShowAtSceneSlot(static_cast<std::uint32_t>(scene->GetObjects().size() - 1));
    ASSERT_EQ(scenes.last->placed.size(), placedBefore + 1);
    EXPECT_FLOAT_EQ(scenes.last->placed.back().origin.x, 2.0f);
    EXPECT_FLOAT_EQ(element->GetViewPlacement().target.frame.origin.y, 3.0f);
    delete element;
}

TEST_F(ModelPreview, withNothingPreviewedTheViewOperationsDoNothing)
{
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    // A copy, not a reference: comparing the live target with itself would pass whatever the calls
    // below changed.
    const Position before = element->GetViewPlacement().target;
    // False means the turn is not complete. With nothing previewed there is no heading to have
    // reached, unlike a shown model already at the asked angle, which answers true.
    EXPECT_FALSE(element->TurnTo(90.0f));
    element->SetHeadingNow(45.0f);
    element->Zoom(0.0f, 2.0f);
    element->FocusOn(nullptr);
    EXPECT_EQ(element->GetViewPlacement().target, before);
    delete element;
}

namespace {

// The check is installed as a plain function pointer and cannot carry state, so its calls are
// collected in this global. A test has to clear it before use.
std::vector<std::pair<InstanceID, InstanceID>> g_previewChecks;

std::uint8_t RecordPreviewCheck(InstanceID previewed, InstanceID other)
{
    g_previewChecks.emplace_back(previewed, other);
    // Answers 0 on purpose. TestAgainst is still expected to return true, which shows that its
    // result tells whether the check was asked and not what it answered.
    return 0;
}

} // namespace

TEST_F(ModelPreview, theTestAgainstAnotherEntityAsksTheCheckOnlyWithBothEntities)
{
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    g_previewChecks.clear();
    SetPreviewEntityCheck(&RecordPreviewCheck);
    WorldEntity& other = *entities->Make(0x0300000000000044ull);
    EXPECT_FALSE(element->TestAgainst(&other)) << "nothing previewed";
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    EXPECT_FALSE(element->TestAgainst(nullptr));
    EXPECT_TRUE(element->TestAgainst(&other)) << "true whatever the check answers";
    // Exactly one entry after three calls: the call with nothing previewed and the call with a
    // null entity both returned before reaching the check.
    ASSERT_EQ(g_previewChecks.size(), 1u);
    EXPECT_EQ(g_previewChecks[0].first, element->GetPreviewedId());
    EXPECT_EQ(g_previewChecks[0].second, other.instanceID);
    SetPreviewEntityCheck(nullptr);
    delete element;
}

// A model measure that answers one extent and view factors for every previewed entity.
class FixedModelMeasure final : public PreviewModelServices {
public:
    // Fills in the extent and factors even when it returns false, so a caller that ignored the
    // result would zoom with these numbers. The step with m_measures off depends on that.
    bool MeasureModel(UIEntityPort&, Vec3& extent, float& firstFactor, float& secondFactor) override
    {
        extent = m_extent;
        firstFactor = 1.0f;
        secondFactor = 2.0f;
        return m_measures;
    }
    Vec3 m_extent;
    bool m_measures = true;
};

// The expected offsets fit x = -(1 - t) * d * 1 and y = -(1 - t) * d * 2, where d is the length of
// the extent in x and y and 1 and 2 are the measure's factors; z is -h. For extent (3, 4, 9), d is
// 5, so t = 0.5 and h = 0.25 give (-2.5, -5, -0.25). At t = 1 the extent drops out, which is why
// the (30, 40, 1) model does not back off at all.
TEST_F(ModelPreview, zoomingAllTheWayInLowersTheViewOnlyAndZoomingOutBacksOffByTheExtent)
{
    FixedModelMeasure measure;
    SetPreviewModelServices(&measure);
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    element->Zoom(0.0f, 1.0f);
    EXPECT_EQ(element->GetViewPlacement().target.GetOffset().z, 0.0f) << "nothing previewed, nothing zooms";
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    struct Case {
        Vec3 extent;
        float t, h;
        Vec3 offset;
    } cases[] = {{{3.0f, 4.0f, 9.0f}, 1.0f, 0.5f, {0.0f, 0.0f, -0.5f}},
                 {{30.0f, 40.0f, 1.0f}, 1.0f, 1.5f, {0.0f, 0.0f, -1.5f}},
                 {{3.0f, 4.0f, 9.0f}, 0.0f, 0.0f, {-5.0f, -10.0f, 0.0f}},
                 {{3.0f, 4.0f, 9.0f}, 0.5f, 0.25f, {-2.5f, -5.0f, -0.25f}}};
    // All cases run on one element without a reset between them, so Zoom has to set the offset
    // from the base and not add to it. After -0.5 the second case gives -1.5; adding would give
    // -2.
    for (const Case& c : cases) {
        measure.m_extent = c.extent;
        element->Zoom(c.t, c.h);
        const Vec3& offset = element->GetViewPlacement().target.GetOffset();
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.t;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.t;
        EXPECT_FLOAT_EQ(offset.z, c.offset.z) << c.t;
    }
    // Had the measure been used, Zoom(1, 7) would have put z at -7. The offset left by the last
    // case, -0.25, has to remain.
    measure.m_measures = false;
    element->Zoom(1.0f, 7.0f);
    EXPECT_FLOAT_EQ(element->GetViewPlacement().target.GetOffset().z, -0.25f) << "a model not measured stays";
    element->ResetView();
    EXPECT_EQ(element->GetViewPlacement().target.GetOffset().z, 0.0f);
    EXPECT_EQ(element->GetViewPlacement().target.frame.origin.x, element->GetBasePlacement().frame.origin.x)
        << "a reset goes back to where the model was shown";
    delete element;
    // This double does not remove itself, unlike RecordingModelServices. It is a local, so it is
    // uninstalled here, after the element that uses it is gone.
    SetPreviewModelServices(nullptr);
}

// The view is hidden with a parent that is not on screen when its hidden property is applied,
// and comes back at the service step after the parent shows; its own hidden property, or a
// direct hide, keeps it hidden.
TEST_F(ModelPreview, aViewShownUnderAHiddenParentWaitsForTheParentAndItsOwnHiddenPropertyHolds)
{
    // The view reacts to this property being applied, so it must be defined before the element's
    // SetBoolProperty calls can carry it.
    DefineProperty(uiprop::kHidden, PropertyType::Bool);
    UIElement* parent = Build<UIElement>(Desc(0x510, 14, 200, 200), ui->World().Root());
    ASSERT_NE(parent, nullptr);
    ModelPreviewElement* element = Build<ModelPreviewElement>(PreviewDesc(0x511), parent);
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->IsVisibleOnScreen());
    parent->SetVisible(false);
    // Setting hidden to false asks for the view to be shown. Because the parent is off the screen,
    // the element hides itself instead and remembers that it did so for the parent.
    ASSERT_TRUE(element->SetBoolProperty(uiprop::kHidden, false));
    EXPECT_FALSE(element->IsVisible()) << "a view is not shown under a parent off the screen";
    EXPECT_TRUE(element->IsHiddenWithParent());
    // The service step is called by hand. It looks at the parent again each time, so the
    // remembered hide outlasts any number of steps until the parent is back.
    element->OnUpdateRequest(ModelPreviewElement::kServiceKind, 0);
    EXPECT_FALSE(element->IsVisible()) << "the parent is still hidden";
    parent->SetVisible(true);
    element->OnUpdateRequest(ModelPreviewElement::kServiceKind, 0);
    EXPECT_TRUE(element->IsVisibleOnScreen()) << "the view comes back with its parent";
    EXPECT_FALSE(element->IsHiddenWithParent());

    // Hiding by its own property leaves no memory of the parent, so a later service step has no
    // reason to show the view again.
    ASSERT_TRUE(element->SetBoolProperty(uiprop::kHidden, true));
    EXPECT_FALSE(element->IsVisible());
    EXPECT_FALSE(element->IsHiddenWithParent()) << "hidden by its own property, not for the parent";
    parent->SetVisible(false);
    ASSERT_TRUE(element->SetBoolProperty(uiprop::kHidden, false));
    // The line before made the view wait for its parent. This direct hide has to cancel the
    // waiting, or the service step after the parent returns would show a view that was told to
    // hide.
    element->SetVisible(false);
    parent->SetVisible(true);
    element->OnUpdateRequest(ModelPreviewElement::kServiceKind, 0);
    EXPECT_FALSE(element->IsVisible()) << "a direct hide is not undone by the parent rule";
    delete parent;
}

TEST_F(ModelPreview, turningToTheCurrentHeadingIsDoneAtOnceAndAnotherHeadingAnimates)
{
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->ShowModel(kPlayerId, kDescription, PropertyCollection()));
    // Sets the heading without animation, so the turn to the same 30 degrees finds nothing left to
    // do and returns true.
    element->SetHeadingNow(30.0f);
    EXPECT_TRUE(element->TurnTo(30.0f));
    EXPECT_FALSE(element->TurnTo(120.0f));
    // The target takes the new heading at once while the shown view is still on its way. False
    // from TurnTo therefore means that the turn has begun, not that it was refused.
    EXPECT_NEAR(element->GetViewPlacement().target.frame.GetHeading().GetDegrees(), 120.0f, 0.01f);
    scenes.now += 5.0; // many half-lives later the turn has arrived
    // The value is thrown away; the call brings the animation up to the new time so that reached
    // can be read afterwards.
    element->GetViewPlacement().ValueAt(scenes.now);
    EXPECT_TRUE(element->GetViewPlacement().reached);
    delete element;
}

TEST_F(ModelPreview, theElementPreviewsTheEntityThePlayerNamesAndFollowsItsChanges)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    element->Refresh();
    EXPECT_TRUE(scenes.descriptions.empty()) << "the player names no entity yet";
    // The player names itself here. Refresh reads the ID from the player's property and looks the
    // entity up, so before this line it had a player but nothing to preview.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, ModelPreviewElement::kWatchedPlayerProperty, kPlayerId));
    element->Refresh();
    ASSERT_EQ(scenes.descriptions.size(), 1u);
    EXPECT_EQ(scenes.descriptions[0], player->GetDataID());
    EXPECT_EQ(element->GetShownSource(), kPlayerId);
    element->Refresh();
    // The count stays at 1 because Refresh compares the named entity with the one already shown.
    // Repeated refreshes are therefore cheap and do not disturb the model.
    EXPECT_EQ(scenes.descriptions.size(), 1u) << "the same entity is not rebuilt";
    // No entity was made with this ID. The preview must go away and not keep showing the player,
    // who is no longer the one named.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, ModelPreviewElement::kWatchedPlayerProperty, 0x0200000000000FFFull));
    element->Refresh();
    EXPECT_EQ(element->GetPreviewedEntity(), nullptr) << "an entity that does not exist hides the preview";
    delete element;
    PlayerLeaves(player);
}

TEST_F(ModelPreview, anEntityWithAStillImageShowsItInTheFallbackAndAChangedImageShowsAgain)
{
    RecordingModelServices services;
    DefineProperty(ModelPreviewElement::kStillImage, PropertyType::UInt32);
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    WorldEntity* pictured = entities->Make(0x0300000000000077ull);
    PropertyValue image(ModelPreviewElement::kStillImage);
    image.SetUInt(0x06001234);
    ASSERT_TRUE(EntityProperties::Set(pictured, image));
    ElementDesc desc = Desc(0x500, ModelPreviewElement::kClassId, 120, 160);
    // The still image is shown in a child with this ID, which the element finds among its
    // descendants, so the child has to be in the description before the build.
    desc.AddChild(Desc(ModelPreviewElement::kFallbackImage, 14, 40, 40));
    auto* element = Build<ModelPreviewElement>(desc, ui->World().Root());
    ASSERT_NE(element, nullptr);
    UIElement* fallback = element->FindDescendant(ModelPreviewElement::kFallbackImage);
    ASSERT_NE(fallback, nullptr);

    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, ModelPreviewElement::kWatchedPlayerProperty,
                                                           pictured->instanceID));
    element->Refresh();
    EXPECT_TRUE(fallback->IsVisible()) << "the still image shows";
    EXPECT_EQ(element->GetStillImageSource(), pictured->instanceID);
    // An entity shown as a picture is watched and bound just like one shown as a model, so its
    // changes and its departure reach the element in both cases.
    ASSERT_EQ(services.watched.size(), 1u) << "the render service hears of the pictured entity";
    EXPECT_EQ(services.watched[0], pictured->instanceID);
    EXPECT_EQ(element->GetBoundSource(), pictured->instanceID) << "the pictured entity's going is heard";
    // Hidden by hand so that the check below means something: the fallback can become visible
    // again only through the image change, as there is no Refresh in between.
    fallback->SetVisible(false);
    image.SetUInt(0x06001235);
    ASSERT_TRUE(EntityProperties::Set(pictured, image));
    EXPECT_TRUE(fallback->IsVisible()) << "a changed image is set and shown again";

    // Moves on to the player, who has no still image. Letting go of the pictured entity takes
    // three things: the image source, the bound source and the watch in the services, each checked
    // below.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, ModelPreviewElement::kWatchedPlayerProperty, kPlayerId));
    element->Refresh();
    EXPECT_EQ(element->GetStillImageSource(), kInvalidEntityInstanceID) << "the player has no still image";
    EXPECT_EQ(element->GetBoundSource(), kInvalidEntityInstanceID) << "the entity previewed before is let go";
    EXPECT_EQ(services.unwatched, 1);
    // The same hide and change as before, now expecting no reaction. If the old entity were still
    // heard, its new picture would cover the player's model.
    fallback->SetVisible(false);
    image.SetUInt(0x06001236);
    ASSERT_TRUE(EntityProperties::Set(pictured, image));
    EXPECT_FALSE(fallback->IsVisible()) << "the entity previewed before is no longer heard";
    delete element;
    PlayerLeaves(player);
}

// Inherits the properties, scenes and recording world of ModelPreview and adds the panel with its
// buttons.
class PreviewPanel : public ModelPreview {
protected:
    // The panel finds its parts through ID properties on its own description: 0x601 is the
    // preview, 0x602 and 0x603 turn it, 0x604 and 0x605 are presets. 0x606 is named by none of
    // them, so it serves as a child the panel must ignore. The argument fills the first preset's
    // list; the second has one fixed record for kind 4.
    ModelPreviewPanel* MakePanel(std::initializer_list<PropertyValue> presetList = {})
    {
        ElementDesc desc = Desc(0x600, ModelPreviewPanel::kClassId, 200, 240);
        DescEnum(desc, ModelPreviewPanel::kPreviewId, 0x601);
        DescEnum(desc, ModelPreviewPanel::kRotateLeftId, 0x602);
        DescEnum(desc, ModelPreviewPanel::kRotateRightId, 0x603);
        DescEnum(desc, ModelPreviewPanel::kPresetIds[0], 0x604);
        DescEnum(desc, ModelPreviewPanel::kPresetIds[1], 0x605);
        desc.AddChild(PreviewDesc(0x601));
        desc.AddChild(Desc(0x602, 14, 20, 20));
        desc.AddChild(Desc(0x603, 14, 20, 20));
        ElementDesc first = Desc(0x604, 9, 20, 20), second = Desc(0x605, 9, 20, 20);
        PropertyValue list(ModelPreviewPanel::kPresetList);
        for (const PropertyValue& p : presetList) list.Append(p);
        first.properties.Set(list);
        PropertyValue other(ModelPreviewPanel::kPresetList);
        other.Append(Preset(4, {0.5f, 0.0f, 0.75f}));
        second.properties.Set(other);
        desc.AddChild(first);
        desc.AddChild(second);
        desc.AddChild(Desc(0x606, 14, 20, 20));
        auto* panel = Build<ModelPreviewPanel>(desc, ui->World().Root());
        // A model is shown right away because turning does nothing without one, and the heading
        // checks would then read an unmoved view.
        if (panel != nullptr && panel->GetPreview() != nullptr)
            panel->GetPreview()->ShowModel(kPlayerId, kDescription, PropertyCollection());
        return panel;
    }
    static UIMessage Message(UIElement* target, std::uint32_t type, std::int32_t x = 0)
    {
        UIMessage message;
        message.target = target;
        message.targetId = target != nullptr ? target->GetElementID() : 0;
        message.type = type;
        message.screenX = x;
        return message;
    }
    // Reads the target, where a turn will end, and not the animated value, so the tests can check
    // a heading without advancing the clock.
    float TargetHeading(ModelPreviewPanel& panel)
    {
        return panel.GetPreview()->GetViewPlacement().target.frame.GetHeading().GetDegrees();
    }
};

// The drag from x 100 to x 40 is -60 pixels, and at half a degree a pixel with the sign reversed
// that makes +30 degrees.
TEST_F(PreviewPanel, draggingOverTheViewTurnsHalfADegreeAPixelBackwardsAndOnlyFromTheSecondMove)
{
    ModelPreviewPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetPreview(), nullptr);
    UIMessage elsewhere = Message(panel->FindDescendant(0x606), ModelPreviewPanel::kDragMessage, 10);
    panel->HandleMessage(elsewhere);
    EXPECT_FALSE(panel->IsDragging()) << "a drag over another child does not turn the model";
    UIMessage start = Message(panel->GetPreview(), ModelPreviewPanel::kDragMessage, 100);
    panel->HandleMessage(start);
    EXPECT_TRUE(panel->IsDragging());
    EXPECT_EQ(panel->GetHeading(), 0.0f) << "the first move only records the start";
    // This move is sent to the panel and not to the view. Where a drag begins decides whether it
    // counts; once it is running, the pointer may leave the view and still turn the model.
    UIMessage move = Message(panel, ModelPreviewPanel::kDragMessage, 40);
    panel->HandleMessage(move);
    EXPECT_FLOAT_EQ(panel->GetHeading(), 30.0f);
    EXPECT_NEAR(TargetHeading(*panel), 30.0f, 0.01f);
    UIMessage end = Message(panel->GetPreview(), ModelPreviewPanel::kDragEndMessage);
    panel->HandleMessage(end);
    EXPECT_FALSE(panel->IsDragging());
    delete panel;
}

TEST_F(PreviewPanel, rotateButtonPressesAccumulate)
{
    ModelPreviewPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // The index i % 2 runs 0, 1, 0, so both kinds of press message are used and each counts as one
    // step. Three steps of 22.5 degrees give 67.5, and one press of the other button takes a step
    // back to 45.
    for (int i = 0; i < 3; ++i) {
        UIMessage press = Message(panel->FindDescendant(0x602), ModelPreviewPanel::kPressMessages[i % 2]);
        panel->HandleMessage(press);
    }
    EXPECT_FLOAT_EQ(panel->GetHeading(), 67.5f);
    UIMessage right = Message(panel->FindDescendant(0x603), ModelPreviewPanel::kPressMessages[0]);
    panel->HandleMessage(right);
    EXPECT_FLOAT_EQ(panel->GetHeading(), 45.0f);
    EXPECT_NEAR(TargetHeading(*panel), 45.0f, 0.01f);
    delete panel;
}

TEST_F(PreviewPanel, presetsFollowThePlayersKindAndTheSamePresetTwiceReturnsToTheDefaultView)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, ModelPreviewPanel::kPlayerKind, 4));
    // The kind 2 record comes first and does not match the player's kind 4. A panel that simply
    // took the first record would give x 0.9 and not 0.25.
    ModelPreviewPanel* panel = MakePanel({Preset(2, {0.9f, 0.0f, 0.1f}), Preset(4, {0.25f, 0.0f, 0.5f})});
    ASSERT_NE(panel, nullptr);
    UIElement* first = panel->FindDescendant(0x604);
    UIElement* second = panel->FindDescendant(0x605);
    panel->PressPreset(*first);
    EXPECT_FLOAT_EQ(panel->GetCurrentPreset().x, 0.25f);
    EXPECT_FLOAT_EQ(panel->GetCurrentPreset().z, 0.5f);
    bool toggled = false;
    // The getter and the flag are tested together, so a property that was never set fails too. The
    // other button must have an explicit false, not just a missing value.
    EXPECT_TRUE(first->GetBoolProperty(ModelPreviewPanel::kToggled, toggled) && toggled);
    EXPECT_TRUE(second->GetBoolProperty(ModelPreviewPanel::kToggled, toggled) && !toggled);
    panel->PressPreset(*second);
    EXPECT_FLOAT_EQ(panel->GetCurrentPreset().x, 0.5f) << "another preset in between applies";
    // The second press in a row of the same button leaves the preset and goes to the default view,
    // (1, 0, 0). The press before it followed another button and so applied the preset's own 0.5.
    panel->PressPreset(*second);
    EXPECT_FLOAT_EQ(panel->GetCurrentPreset().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->GetCurrentPreset().z, 0.0f);
    // Changed after the panel was built, and the next press already goes by it: the kind is read
    // when a button is pressed and not stored at construction.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, ModelPreviewPanel::kPlayerKind, 7));
    panel->PressPreset(*first);
    EXPECT_FLOAT_EQ(panel->GetCurrentPreset().x, 0.0f) << "no record of the player's kind gives (0, 0, 0)";
    delete panel;
    PlayerLeaves(player);
}
} // namespace model_preview_test

namespace element_physics_observer_test {

TEST(ElementPhysicsObserver, theFirstEventReportsAndLaterOnesWaitASecondOfFrameTime)
{
    ScriptCallRecorder recorder;
    ElementPhysicsObserver observer;
    // This event must not use up the first report: the table below begins at the same time 0.0 and
    // expects that one to report.
    EXPECT_FALSE(observer.OnWatchedEvent(0.0)) << "nothing reports while reporting is off";
    observer.SetReporting(true);
    struct Case {
        double time;
        // The wait is measured from the last report, not from the last event, and a full second is
        // enough. After 0.0 the time 0.999 is too early and 1.0 reports; 1.5 is half a second
        // after that, and 3.0 is two seconds after it.
        bool reports;
    } cases[] = {{0.0, true}, {0.5, false}, {0.999, false}, {1.0, true}, {1.5, false}, {3.0, true}};
    std::uint32_t calls = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(observer.OnWatchedEvent(c.time), c.reports) << c.time;
        if (c.reports) ++calls;
        // Compared after every event, so a script call on an event that returned false would show
        // up at once and not be hidden in the final count.
        EXPECT_EQ(recorder.calls, calls) << c.time;
    }
    EXPECT_EQ(recorder.calledId, 0x010C0001u);
    EXPECT_EQ(observer.GetLastReport(), 3.0);
}

} // namespace element_physics_observer_test

namespace model_preview_test {

TEST_F(ModelPreview, thePhysicsWatchListHearsItsTwoNoticesAndItsObserverWatchesTheListItself)
{
    auto* watch = Build<GameElement_PhysicsWatch>(Desc(0x900, GameElement_PhysicsWatch::kClassId, 40, 40),
                                                 ui->World().Root());
    ASSERT_NE(watch, nullptr);
    const std::vector<UIElement*>& observed = watch->GetObserver().GetObservedElements();
    // The list is among its own observer's elements, so the observer can act on what reaches the
    // list.
    EXPECT_NE(std::find(observed.begin(), observed.end(), watch), observed.end());
    EXPECT_FALSE(watch->GetObserver().IsReporting());
    // The notices are sent through static calls that do not name the list. It is reached because
    // it registered itself, and null arguments must be enough for it to count them.
    ECM_Game43::SendNotice_10000102(nullptr);
    ECM_Game43::SendNotice_10000082(nullptr, nullptr);
    EXPECT_EQ(watch->GetNoticeCount(), 2u);
}

// The list's observer pulses the scripts from the manager's frame service only between the
// player's moves stalling (0x28) and flowing again (0x29), and once a second at most.
TEST_F(ModelPreview, thePhysicsWatchListsObserverPulsesTheScriptsOnTheFrameServiceWhileThePlayersMovesStall)
{
    auto* watch = Build<GameElement_PhysicsWatch>(Desc(0x901, GameElement_PhysicsWatch::kClassId, 40, 40),
                                                 ui->World().Root());
    ASSERT_NE(watch, nullptr);
    ScriptCallRecorder recorder;
    UIElementManager& manager = ui->World().Manager();
    // Runs the manager's frame service by hand, the route the observer gets its frames by. The
    // pass comes before the stall notice to show that being serviced is not enough to pulse.
    manager.ServiceUpdateRequests(UIElementManager::kRequestFrame, 0);
    EXPECT_EQ(recorder.calls, 0u) << "no pulse before the moves stall";
    ECM_Physics::SendNotice_00000028();
    EXPECT_TRUE(watch->GetObserver().IsReporting());
    manager.ServiceUpdateRequests(UIElementManager::kRequestFrame, 0);
    EXPECT_EQ(recorder.calls, 1u) << "the first frame pulses at once";
    EXPECT_EQ(recorder.calledId, 0x010C0001u);
    // Nothing in the test moves the clock between these two passes, so less than a second has gone
    // by and the second pass stays silent.
    manager.ServiceUpdateRequests(UIElementManager::kRequestFrame, 0);
    EXPECT_EQ(recorder.calls, 1u) << "the same second pulses once";
    ECM_Physics::SendNotice_00000029();
    EXPECT_FALSE(watch->GetObserver().IsReporting());
    manager.ServiceUpdateRequests(UIElementManager::kRequestFrame, 0);
    EXPECT_EQ(recorder.calls, 1u) << "no pulse once the moves flow again";
    // A message of type 7 to the list is no frame.
    watch->SendMessage(ElementPhysicsObserver::kServiceKind, 0, 0);
    EXPECT_EQ(recorder.calls, 1u);
}

// A row whose text grew taller grows to the text; a text outside a listed row changes nothing.
TEST_F(ModelPreview, theAnnouncementListGrowsARowToItsText)
{
    auto* watch = Build<GameElement_PhysicsWatch>(Desc(0x902, GameElement_PhysicsWatch::kClassId, 100, 80),
                                                 ui->World().Root());
    ASSERT_NE(watch, nullptr);
    ElementDesc rowDesc = Desc(GameElement_PhysicsWatch::kRow, 14, 100, 10);
    rowDesc.AddChild(Desc(GameElement_PhysicsWatch::kRowText, 16, 100, 10));
    // The row is built without a parent and then handed to the list by AddItem, which makes it one
    // of the list's rows. The stray element further down is built under the root and never added.
    UIElement* row = ui->World().Build(rowDesc);
    ASSERT_NE(row, nullptr);
    watch->AddItem(row);
    UIElement* text = row->FindDescendant(GameElement_PhysicsWatch::kRowText);
    ASSERT_NE(text, nullptr);
    text->SetSize(100, 30);
    // The same message is sent several times by hand. The list reads the text's height when the
    // message arrives, so the message itself needs no size.
    UIMessage grown;
    grown.type = GameElement_PhysicsWatch::kTextResized;
    grown.target = text;
    grown.targetId = GameElement_PhysicsWatch::kRowText;
    watch->HandleMessage(grown);
    EXPECT_EQ(row->GetHeight(), 30);
    // The text is now 20 high inside a row of 30. Rows grow to fit but do not shrink again, so the
    // height stays at 30.
    text->SetSize(100, 20);
    watch->HandleMessage(grown);
    EXPECT_EQ(row->GetHeight(), 30) << "a shorter text leaves the row";

    // Its text has the same ID as a real row's text and is 40 high in an element of 10. If the
    // list went by the text's ID alone, this element would grow to 40.
    ElementDesc strayDesc = Desc(0x903, 14, 100, 10);
    strayDesc.AddChild(Desc(GameElement_PhysicsWatch::kRowText, 16, 100, 40));
    UIElement* stray = ui->World().Build(strayDesc, ui->World().Root());
    ASSERT_NE(stray, nullptr);
    grown.target = stray->FindDescendant(GameElement_PhysicsWatch::kRowText);
    watch->HandleMessage(grown);
    EXPECT_EQ(stray->GetHeight(), 10) << "not a row of the list's row layout";
    // The target ID still names a row text while the target itself is null. The list has to look
    // at the pointer before it searches for a row.
    grown.target = nullptr;
    watch->HandleMessage(grown);
}

TEST_F(ModelPreview, theNoticeWatchListHearsItsNoticeFromConstructionOn)
{
    auto* watch = Build<GameElement_Game21Watch>(Desc(0x901, GameElement_Game21Watch::kClassId, 40, 40),
                                                ui->World().Root());
    ASSERT_NE(watch, nullptr);
    // The test makes no call to subscribe, so the count of 1 shows that building the element is
    // enough.
    ECM_Game83::SendNotice_10000239(nullptr);
    EXPECT_EQ(watch->GetNoticeCount(), 1u);
    delete watch;
    ECM_Game83::SendNotice_10000239(nullptr); // a destroyed list is no longer reached
}

// The program's watch: a preview bound to an entity is built again when the entity changes what
// it wears, once for a burst of changes, and no more once it stops following the entity.
TEST_F(ModelPreview, theProgramsWatchRebuildsABoundPreviewOnceWhenItsSourceChangesWhatItWears)
{
    constexpr PropertyID kWorn = 0x10009320, kOther = 0x10009321;
    MasterProperty* table = MasterProperty::Get();
    table->RemoveDefinition(kWorn);
    table->AddDefinition(proptest::MakeDefinition(kWorn, PropertyType::Int, InvalidDID, ModelPreviewElement::kWornGroup));
    // Defined without the worn group, so a change to it on the followed entity must not lead to a
    // rebuild.
    DefineProperty(kOther, PropertyType::Int);
    // The real services are used here and not a recorder, so the path under test runs from the
    // entity's property change through the watch to the element.
    EntityPreviewModelServices services;
    SetPreviewModelServices(&services);
    WorldEntity* source = entities->Make(0x0300000000000061ull);
    WorldEntity* stranger = entities->Make(0x0300000000000062ull);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(source, kWorn, 1));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(stranger, kWorn, 1));
    ModelPreviewElement* element = MakeElement();
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->ShowEntity(source, nullptr, true));
    ASSERT_EQ(scenes.descriptions.size(), 1u);
    EXPECT_EQ(services.GetWatchCount(), 1u);

    // Each of the two changes misses one condition: the stranger changes a worn property but is
    // not followed, and the source is followed but changes something that is not worn.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(stranger, kWorn, 2));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(source, kOther, 2));
    EXPECT_FALSE(element->IsRebuildPending()) << "another entity, or a property the model does not wear";
    // A newly shown model already stands at heading 0, so this turn is complete at once. The turn
    // to 45 then gives the rebuild a heading it could lose.
    ASSERT_TRUE(element->TurnTo(0.0f));
    element->TurnTo(45.0f);
    // Both changes only mark the rebuild as pending. The service step then builds once from the
    // entity's values at that time, so the new model wears 3 and the 2 in between is never built.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(source, kWorn, 2));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(source, kWorn, 3));
    EXPECT_TRUE(element->IsRebuildPending());
    EXPECT_EQ(scenes.descriptions.size(), 1u) << "nothing is built while the entity is still being told";
    element->OnUpdateRequest(ModelPreviewElement::kServiceKind, 0);
    ASSERT_EQ(scenes.descriptions.size(), 2u) << "two changes, one rebuild";
    std::int32_t worn = 0;
    EXPECT_TRUE(scenes.lastProperties.GetInt(kWorn, worn));
    EXPECT_EQ(worn, 3);
    EXPECT_NEAR(element->GetViewPlacement().target.frame.GetHeading().GetDegrees(), 45.0f, 0.01f)
        << "the rebuilt model keeps its turn";
    EXPECT_EQ(element->GetBoundSource(), source->instanceID);

    element->RecvNotice_0000001F(AsNoticeEntity(source), 0);
    EXPECT_EQ(services.GetWatchCount(), 0u);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(source, kWorn, 4));
    EXPECT_FALSE(element->IsRebuildPending()) << "a source no longer followed is not heard";
    // The two worn changes made while the source was followed. The stranger's, the one to kOther
    // and the last one after the watch ended are not counted.
    EXPECT_EQ(services.GetChangeCount(), 2u);
    // The element goes first and the services are uninstalled after it, because they are a local
    // that the element may still call while it is being destroyed.
    delete element;
    SetPreviewModelServices(nullptr);
    table->RemoveDefinition(kWorn);
}

// The preview panel is the model view the player appearance panel shows the player in: with the
// panel's own services the player who arrives is previewed, bound, and turned by the view
// parameter.
TEST_F(PreviewPanel, thePlayerAppearancePanelShowsThePlayerInItsPreviewPanel)
{
    using PAP = PlayerAppearancePanel;
    ElementDesc desc = Desc(0xBA1, PAP::kClassId, 300, 300);
    // The model view slot of the appearance panel is filled with a real ModelPreviewPanel. It gets
    // only a preview child; the rotate and preset buttons are left out, and the panel has to work
    // without them.
    ElementDesc view = Desc(PAP::kModelView, ModelPreviewPanel::kClassId, 200, 240);
    DescEnum(view, ModelPreviewPanel::kPreviewId, 0x601);
    view.AddChild(PreviewDesc(0x601));
    desc.AddChild(view);
    desc.AddChild(Desc(PAP::kFirstButton, 14));
    desc.AddChild(Desc(PAP::kSecondButton, 14));
    auto* panel = Build<PAP>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    auto* model = dynamic_cast<ModelPreviewPanel*>(panel->FindDescendant(PAP::kModelView));
    ASSERT_NE(model, nullptr);
    // The services turn the UI element into the view interface the appearance panel works with.
    // Getting the same object back shows that the preview panel itself is that view and not a
    // wrapper around it.
    ASSERT_EQ(GetAppearancePanelServices().ViewOf(model), model);
    EXPECT_TRUE(scenes.descriptions.empty());
    // The appearance panel is already built when the player enters, so the load is set off by the
    // arrival. The test calls no refresh before the first description is recorded.
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(scenes.descriptions.size(), 1u) << "the arriving player is loaded into the view";
    EXPECT_EQ(scenes.descriptions[0], player->GetDataID());
    ASSERT_NE(model->GetPreview(), nullptr);
    EXPECT_EQ(model->GetPreview()->GetBoundSource(), kPlayerId);
    EXPECT_EQ(model->GetItemFilter(), &AppearanceItemFilterAccepts);
    AppearanceModelView& asView = *model;
    // The view parameter is a heading in degrees. It is set through the interface and read back
    // from the preview's target, so both ends of the connection are checked.
    asView.SetViewParameter(90.0f);
    EXPECT_FLOAT_EQ(asView.GetViewParameter(), 90.0f);
    EXPECT_NEAR(TargetHeading(*model), 90.0f, 0.01f);
    // Unlike the preview element's own Refresh, which leaves an unchanged entity alone, a refresh
    // through this interface builds the model anew. The heading has to be carried over, or each
    // refresh would turn the player back to the front.
    asView.Refresh();
    ASSERT_EQ(scenes.descriptions.size(), 2u) << "a refresh builds the player again";
    EXPECT_NEAR(TargetHeading(*model), 90.0f, 0.01f) << "and keeps the view's turn";
    delete panel;
    PlayerLeaves(player);
}

} // namespace model_preview_test
