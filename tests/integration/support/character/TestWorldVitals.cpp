#include "integration/support/character/TestWorldVitals.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr std::uint32_t kVitalsPlainType = 14, kVitalsTextType = 16, kVitalsPortraitType = 0x10000038, kVitalsElementType = 0x10000078;
constexpr UIElementID kVitalsFullFrame = 0x10001E79, kVitalsOtherFrame = 0x10000B67, kVitalsFullName = 0x10000B5E,
                      kVitalsOtherName = 0x10000B6A, kVitalsPortrait = 0x10000B5C, kVitalsComponent = 0x10000B59;
// The elements a full target's refresh needs: the relation, the three portrait states, the two
// flags and the action button; they take no room.
constexpr UIElementID kVitalsMarks[] = {0x10000471, 0x10000B5A, 0x10000B60, 0x10000B62, 0x10000B63, 0x1000204C, 0x10003287};
// The holder a full target's id is handed to: an effect icon list (class 0x1000021D), which then
// lists the target's effects; it takes no room.
constexpr UIElementID kVitalsEffectHolder = TargetVitalsPlace::kEffectHolder;
constexpr std::uint32_t kVitalsEffectListType = 0x1000021D;
constexpr PropertyID kVitalsHeldEntity = 0x100011C3;

} // namespace

void AddTestWorldVitals(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = TargetVitalsPlace;
    // The panel hands the target's id to its holder as an InstanceID property.
    if (MasterProperty::Get()->FindDefinition(kVitalsHeldEntity) == nullptr)
        AddMasterDefinitions(layout, {{kVitalsHeldEntity, PropertyType::InstanceID}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kVitalsLayout);
    ElementDesc panel = Element(P::kPanel, kVitalsPlainType, P::kX, P::kY, P::kWidth, P::kHeight);
    for (auto [frameId, nameId] : {std::pair{kVitalsFullFrame, kVitalsFullName}, std::pair{kVitalsOtherFrame, kVitalsOtherName}}) {
        ElementDesc frame = Element(frameId, kVitalsPlainType, 0, 0, P::kWidth, P::kHeight);
        frame.AddChild(Element(nameId, kVitalsTextType, 0, 0, P::kWidth, P::kHeight));
        panel.AddChild(frame);
    }
    for (UIElementID id : kVitalsMarks) panel.AddChild(Element(id, kVitalsPlainType, 0, 0, 0, 0));
    panel.AddChild(Element(kVitalsPortrait, kVitalsPortraitType, 0, 0, 0, 0));
    panel.AddChild(Element(kVitalsComponent, kVitalsElementType, 0, 0, 0, 0));
    panel.AddChild(Element(kVitalsEffectHolder, kVitalsEffectListType, 0, 0, 0, 0));
    desc->AddElement(panel);
    datfiletest::BuildFile file;
    file.id = kVitalsLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
