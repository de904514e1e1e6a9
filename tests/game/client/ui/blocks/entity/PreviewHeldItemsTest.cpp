// Preview entities as the program makes them: a preview outfit whose items are live entities of
// the entity world, held in one hand while an item of the other hand's part is on, and the stage
// model of the character screen made through the program's scene world with the creation type
// the race page asks for. Compiled on its own, as the preview scene world's classes would meet
// the names other tests of the area bring in.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "EntityUITestWorld.h"
#include "PreviewSceneDoubles.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"
#include "support/script/ScriptStubProbe.h"

namespace preview_held_items_test {

using namespace entityuitest;

constexpr PropertyID kHeldItemBag = 0x10009421;
constexpr std::uint32_t kSlotMapCall = 0x01700091, kPartOfMaskCall = 0x01700120, kPairedPartCall = 0x01700103;
// The slot masks of the two hands (both held) and of the body, and their model parts.
constexpr std::uint32_t kRightHand = 0x10000, kLeftHand = 0x20000, kBody = 0x1;
constexpr std::uint32_t kRightPart = 0x21, kLeftPart = 0x22, kBodyPart = 0x30;
constexpr PropertyID kHiddenMark = 103;

// Preview entities over live entities of the entity world, as the program's scene world makes
// them; each is remembered by its description.
class LiveSceneWorld final : public UISceneWorld {
public:
    explicit LiveSceneWorld(gameuitest::GameUIEntityWorld& entities) : m_entities(entities) { SetUISceneWorld(this); }
    ~LiveSceneWorld() override { SetUISceneWorld(nullptr); }
    UIEntityPort* CreateEntity(DID description, const PropertyCollection&, InstanceID id) override
    {
        WorldEntity* entity = m_entities.Make(id);
        if (entity == nullptr) return nullptr;
        made.emplace_back(description, entity->instanceID);
        return new PreviewEntityPort(entity, id);
    }
    void DestroyEntity(UIEntityPort* entity) override
    {
        auto* port = static_cast<PreviewEntityPort*>(entity);
        if (WorldEntity* world = port->GetEntity()) m_entities.Destroy(world);
        delete port;
    }
    UIRenderScenePort* CreateRenderScene() override { return new previewtest::SilentRenderScene(); }
    InstanceID MadeFor(DID description) const
    {
        for (const auto& [did, id] : made)
            if (did == description) return id;
        return kInvalidEntityInstanceID;
    }
    std::vector<std::pair<DID, InstanceID>> made;

private:
    gameuitest::GameUIEntityWorld& m_entities;
};

std::vector<InstanceID> g_tested;

std::uint8_t RecordTest(InstanceID, InstanceID other)
{
    g_tested.push_back(other);
    return 0;
}

// The scripts map a place to itself, a mask to its hand's or the body's part, and pair the right
// hand's part with the left's (a right-hand item takes both hands); every other call answers 0.
class PreviewHeldItems : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(kHeldItemBag, PropertyType::Struct);
        DefineProperty(ModelPreviewPanel::kItemData, PropertyType::UInt32);
        DefineProperty(ModelPreviewPanel::kItemList, PropertyType::Array);
        DefineProperty(ModelPreviewPanel::kSlotKey, PropertyType::Bitfield32);
        DefineProperty(ModelPreviewPanel::kPrimaryMask, PropertyType::Enum);
        DefineProperty(ModelPreviewPanel::kPreviewId, PropertyType::Enum);
        DefineProperty(ModelPreviewPanel::kSlotContainerId, PropertyType::Enum);
        DefineProperty(ModelPreviewPanel::kSlotList, PropertyType::Array);
        DefineProperty(UIElement_Viewport::kScene, PropertyType::UInt32);
        for (PropertyID mark : {kHiddenMark, PropertyID{1370}, PropertyID{277}}) DefineProperty(mark, PropertyType::Bool);
        previewtest::PutPreviewScene(*entities);
        scenes = std::make_unique<LiveSceneWorld>(*entities);
        recorder.duringCall = [this] {
            const std::uint32_t asked = recorder.pushed.empty() ? 0 : recorder.pushed.back().value;
            std::uint32_t answer = 0;
            if (recorder.calledId == kSlotMapCall) answer = asked;
            if (recorder.calledId == kPartOfMaskCall)
                answer = asked == kRightHand ? kRightPart : asked == kLeftHand ? kLeftPart : asked == kBody ? kBodyPart : 0;
            if (recorder.calledId == kPairedPartCall && asked == kRightPart) answer = kLeftPart;
            recorder.results = {InterpValue::Make(answer, InterpTag::Int)};
        };
        g_tested.clear();
        SetPreviewEntityCheck(&RecordTest);
    }
    void TearDown() override
    {
        SetPreviewEntityCheck(nullptr);
        ReleaseAllUIScenes();
        scenes.reset();
        EntityUIWorld::TearDown();
    }
    static ElementDesc Slot(UIElementID id, std::uint32_t key)
    {
        ElementDesc slot = Desc(id, ModelPreviewPanel::kItemSlotClass, 20, 20);
        PropertyValue keyValue(ModelPreviewPanel::kSlotKey);
        keyValue.SetBitfield32(key);
        slot.properties.Set(keyValue);
        return slot;
    }
    // A panel with its preview (showing a model) and item slots for the given masks.
    ModelPreviewPanel* MakePanel(std::initializer_list<std::uint32_t> slotMasks)
    {
        ElementDesc panel = Desc(0x700, ModelPreviewPanel::kClassId, 200, 200);
        DescEnum(panel, ModelPreviewPanel::kPreviewId, 0x702);
        DescEnum(panel, ModelPreviewPanel::kSlotContainerId, 0x710);
        ElementDesc preview = Desc(0x702, ModelPreviewElement::kClassId, 100, 100);
        preview.properties.SetUInt(UIElement_Viewport::kScene, previewtest::kPreviewScene);
        panel.AddChild(preview);
        ElementDesc container = Desc(0x710, 14, 100, 40);
        PropertyValue ids(ModelPreviewPanel::kSlotList);
        UIElementID next = 0x711;
        for (std::uint32_t mask : slotMasks) {
            container.AddChild(Slot(next, mask));
            // An entry of the list is an element id (an enumerated value).
            PropertyValue id(ModelPreviewPanel::kPreviewId);
            id.SetEnum(next++);
            ids.Append(id);
        }
        container.properties.Set(ModelPreviewPanel::kSlotList, ids);
        panel.AddChild(container);
        auto* made = Build<ModelPreviewPanel>(panel, ui->World().Root());
        if (made == nullptr || made->GetPreview() == nullptr) return nullptr;
        if (!made->GetPreview()->ShowModel(0x0200000000000B01ull, kModel, PropertyCollection())) return nullptr;
        return made;
    }
    // An item whose data object gives its primary mask.
    PropertyValue Item(std::uint32_t n, std::uint32_t primary)
    {
        const DID data = DataOf(n);
        PropertyCollection values;
        values.SetEnum(ModelPreviewPanel::kPrimaryMask, primary);
        entities->PutDataObject(data, values);
        PropertyValue bag(kHeldItemBag), did(ModelPreviewPanel::kItemData), list(ModelPreviewPanel::kItemList);
        did.SetUInt(data);
        PropertyPayload* members = bag.MakePayloadUnique();
        members->SetMember(ModelPreviewPanel::kItemData, did);
        members->SetMember(ModelPreviewPanel::kItemList, list);
        return bag;
    }
    static DID DataOf(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(50) + 0x200 + n; }
    WorldEntity* MadeEntity(std::uint32_t n) const { return GetEntityByInstanceID(scenes->MadeFor(DataOf(n))); }
    static bool Hidden(WorldEntity* entity)
    {
        PropertyValue mark(kHiddenMark);
        bool hidden = false;
        return EntityProperties::Inq(entity, kHiddenMark, mark) && mark.GetBool(hidden) && hidden;
    }
    static void Hide(WorldEntity* entity)
    {
        PropertyValue mark(kHiddenMark);
        mark.SetBool(true);
        EntityProperties::Set(entity, mark);
    }

    static constexpr DID kModel = 0x47000124;
    std::unique_ptr<LiveSceneWorld> scenes;
    ScriptCallRecorder recorder;
};

// A shield is held in the left hand; a sword of the right hand's part takes both hands, so the
// shield is tested against the model while the sword is on, and held again once it comes off.
// A held item taken off is tested as it goes, unless another item had displaced it already.
TEST_F(PreviewHeldItems, anItemOfAPairedPartDisplacesTheOtherHandsItemUntilItComesOff)
{
    ModelPreviewPanel* panel = MakePanel({kRightHand, kLeftHand, kBody});
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->TryOnItem(Item(1, kLeftHand), 0, 0, -1.0f, false));
    WorldEntity* shield = MadeEntity(1);
    ASSERT_NE(shield, nullptr);
    EXPECT_TRUE(g_tested.empty()) << "the left hand's part is paired with nothing";
    ASSERT_TRUE(panel->TryOnItem(Item(2, kBody), 0, 0, -1.0f, true));
    EXPECT_TRUE(g_tested.empty()) << "a worn item's part is paired with nothing";

    ASSERT_TRUE(panel->TryOnItem(Item(3, kRightHand), 0, 0, -1.0f, false));
    WorldEntity* sword = MadeEntity(3);
    ASSERT_NE(sword, nullptr);
    const InstanceID swordId = sword->instanceID; // the entity goes with its entry
    ASSERT_EQ(g_tested, std::vector<InstanceID>{shield->instanceID}) << "the shield is tested while the sword is on";
    EXPECT_EQ(panel->GetPairedPartMask(kLeftPart), kLeftHand);

    Hide(shield);
    ASSERT_TRUE(panel->RemoveSlot(kRightHand));
    EXPECT_EQ(g_tested.back(), swordId) << "the sword, held and not displaced, is tested as it goes";
    EXPECT_FALSE(Hidden(shield)) << "the shield is held again";
    EXPECT_EQ(panel->GetPairedPartMask(kLeftPart), 0u);

    // Displaced again, the shield comes off first: it is not tested again, and the sword then
    // has no shield to give back.
    ASSERT_TRUE(panel->TryOnItem(Item(4, kRightHand), 0, 0, -1.0f, false));
    ASSERT_NE(MadeEntity(4), nullptr);
    const std::size_t tests = g_tested.size();
    ASSERT_TRUE(panel->RemoveSlot(kLeftHand));
    EXPECT_EQ(g_tested.size(), tests) << "a displaced item was tested already";
    EXPECT_EQ(panel->GetPairedPartMask(kLeftPart), 0u);
    ASSERT_TRUE(panel->RemoveSlot(kRightHand));
    EXPECT_EQ(g_tested.size(), tests + 1);
    EXPECT_EQ(panel->GetEntryCount(), 1u) << "the body's item stays";
}

// The pairing needs the other hand's item to have a slot of the panel; clearing the outfit
// forgets every displacement.
TEST_F(PreviewHeldItems, aHeldItemWithoutASlotIsNotDisplacedAndClearingForgetsTheDisplacements)
{
    ModelPreviewPanel* panel = MakePanel({kRightHand});
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->TryOnItem(Item(1, kLeftHand), 0, 0, -1.0f, false));
    ASSERT_TRUE(panel->TryOnItem(Item(2, kRightHand), 0, 0, -1.0f, false));
    EXPECT_TRUE(g_tested.empty()) << "the left hand has no slot here";
    EXPECT_EQ(panel->GetPairedPartMask(kLeftPart), 0u);

    ModelPreviewPanel* both = MakePanel({kRightHand, kLeftHand});
    ASSERT_NE(both, nullptr);
    ASSERT_TRUE(both->TryOnItem(Item(3, kLeftHand), 0, 0, -1.0f, false));
    ASSERT_TRUE(both->TryOnItem(Item(4, kRightHand), 0, 0, -1.0f, false));
    ASSERT_EQ(both->GetPairedPartMask(kLeftPart), kLeftHand);
    both->ClearOutfit();
    EXPECT_EQ(both->GetPairedPartMask(kLeftPart), 0u);
}

// The stage model the race page asks for with creation type 7 is made, through the program's
// model service and scene world, with that type instead of its description's; asked without one
// it keeps its description's.
class StageModelCreation : public EntityUIWorld {
protected:
    class Owner final : public CharacterModelOwner {
    public:
        void OnModelCreated(WorldEntity* entity) override { type = entity != nullptr ? entity->creationType : -1; }
        std::int32_t type = -1;
    };
};

TEST_F(StageModelCreation, theMadeModelShouldHaveTheCreationTypeTheRacePageAsksFor)
{
    constexpr DID kDescription = 0x47000125, kChainRoot = 0x1F000001;
    EntityDesc desc(0, kChainRoot);
    desc.SetDID(kDescription);
    PropertyCollection own;
    own.SetEnum(kPropertyCreationType, kCreationTypeSharedStaticImmobile);
    desc.SetOwnProperties(own);
    entities->PutObject(kDescription, desc);
    PreviewSceneWorld world;
    SetUISceneWorld(&world);
    for (const bool overridden : {false, true}) {
        Owner owner;
        auto* holder = new CharacterModelHolder(owner);
        auto* info = new EntityCreationInfo();
        info->dataID = kDescription;
        if (overridden) info->SetCreationType(kCreationTypeUniqueDynamicMobile);
        holder->Request(info);
        const auto expected = static_cast<std::int32_t>(overridden ? kCreationTypeUniqueDynamicMobile
                                                                    : kCreationTypeSharedStaticImmobile);
        EXPECT_EQ(owner.type, expected)
            << (overridden ? "the asked type is lost on the way" : "the description's type is not read");
        info->Release();
        holder->Release();
    }
    SetUISceneWorld(nullptr);
}

} // namespace preview_held_items_test
