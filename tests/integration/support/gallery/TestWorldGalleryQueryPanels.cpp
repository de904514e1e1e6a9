#include "integration/support/gallery/TestWorldGalleryQueryPanels.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr std::uint32_t kTextType = 16;
constexpr std::uint32_t kNumberTexts = 0x10000053;

// The two numbers' panel shows each in a fixed text of its own child; the strip panels write a
// fixed text into their text child (their strip goes after it, which the cells leave out: a strip
// shows only the rows its own template makes); the requirement panels fill their label's template
// with the answer's text.
constexpr std::uint32_t kNumberPairClass = 0x1000014A, kCountedStripClass = 0x1000012B, kPackedStripClass = 0x1000012C,
                        kRequirementClass = 0x1000012E, kTwoRequirementsClass = 0x1000012F;
constexpr UIElementID kFirstNumber = 0x10001C18, kSecondNumber = 0x10001C1B, kCountedText = 0x10001923,
                      kPackedText = 0x10001914, kRequirementLabel = 0x10001947, kFirstRequirementLabel = 0x10001948;
// The labels' templates, of the gallery's texts' table: the requirement's variable, and REQUIRES.
constexpr std::uint32_t kRequirementToken = 0x7E0C0515, kRequiresToken = 0x7E0C0516;
constexpr std::uint32_t kRequirementVariable = 0x484893;

// The kind state panel takes the state its table gives the answer's kind (1), whose look is the
// cell's face.
constexpr std::uint32_t kKindStateClass = 0x10000027;
constexpr StateID kKindOneState = 0x1000009F;

// The pip panel makes as many pips as the answer's total in its pip list, from the list's first
// template, and marks the answer's filled count of them: the pip's filled look is the face, its
// empty one nothing.
constexpr std::uint32_t kPipPanelClass = 0x100001D2;
constexpr UIElementID kPanelPipList = 0x10003085, kPanelPip = 0x7E0C0517;
constexpr StateID kPipFilled = 0x100002CB, kPipEmpty = 0x100002CA;
constexpr DID kPipRowLayout = 0x22007EC7;
constexpr PropertyID kPipRowTemplateEntry = 0x7E0C0518;
constexpr int kPanelPipWidth = 12;

// The record panel makes a record view from the layout map's key 0x1000003A (element
// 0x1000012C, TestWorldGalleryWatchers) for the record the answer names, and the view's items show
// the scripts' numbers for it.
constexpr std::uint32_t kRecordPanelClass = 0x10000087;

const std::vector<std::uint32_t> kPanelClasses = {kNumberPairClass,      kCountedStripClass, kPackedStripClass,
                                                  kRequirementClass,     kTwoRequirementsClass, kKindStateClass,
                                                  kPipPanelClass,        kRecordPanelClass};

} // namespace

const std::vector<std::uint32_t>& GalleryQueryPanelClasses()
{
    return kPanelClasses;
}

std::size_t GalleryQueryPanelCellGameParts(std::uint32_t classId)
{
    return classId == kPipPanelClass ? 1 : 0;
}

void GiveGalleryQueryPanelParts(ElementDesc& element, std::uint32_t classId)
{
    using P = GalleryPlace;
    const auto text = [&](UIElementID id, int x, int width) {
        element.AddChild(Element(id, kTextType, x, 0, width, P::kElementHeight));
    };
    const auto label = [&](UIElementID id, std::uint32_t token) {
        ElementDesc shown = Element(id, kTextType, 0, 0, P::kElementWidth * 3 / 4, P::kElementHeight);
        shown.properties.SetStringInfo(kQueryTextTemplate, TestWorldTableText(kGalleryTextsKey, token));
        element.AddChild(shown);
    };
    if (classId == kNumberPairClass) {
        text(kFirstNumber, 0, P::kElementWidth / 2);
        text(kSecondNumber, P::kElementWidth / 2, P::kElementWidth / 2);
    }
    if (classId == kCountedStripClass) text(kCountedText, 0, P::kElementWidth);
    if (classId == kPackedStripClass) text(kPackedText, 0, P::kElementWidth);
    if (classId == kRequirementClass) label(kRequirementLabel, kRequirementToken);
    if (classId == kTwoRequirementsClass) label(kFirstRequirementLabel, kRequiresToken);
    if (classId == kPipPanelClass) {
        ElementDesc list = Element(kPanelPipList, AutoSizeListBox::kClassId, 0, 0, P::kElementWidth, P::kElementHeight);
        list.properties.SetInt(listprop::kRows, 1);
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kPipRowTemplateEntry);
        if (PropertyPayload* fields = entry.MakePayloadUnique(); fields != nullptr) {
            PropertyValue pipLayout(listprop::kTemplateLayout);
            pipLayout.SetUInt(kPipRowLayout);
            PropertyValue pipKey(listprop::kTemplateId);
            pipKey.SetEnum(kPanelPip);
            fields->SetMember(listprop::kTemplateLayout, pipLayout);
            fields->SetMember(listprop::kTemplateId, pipKey);
            templates.Append(entry);
            list.properties.Set(templates);
        }
        element.AddChild(list);
    }
    if (classId == kKindStateClass) {
        StateDesc look;
        look.stateId = kKindOneState;
        auto* face = new SetImageAction();
        face->image = kGalleryFace;
        look.actions.push_back(face);
        element.AddState(look);
    }
}

void AddGalleryQueryPanelDefinitions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    if (MasterProperty::Get()->FindDefinition(kPipRowTemplateEntry) == nullptr)
        AddMasterDefinitions(layout, {{kPipRowTemplateEntry, PropertyType::Struct}});
    ElementDesc pip = Element(kPanelPip, 14, 0, 0, kPanelPipWidth, GalleryPlace::kElementHeight);
    StateDesc filled;
    filled.stateId = kPipFilled;
    auto* face = new SetImageAction();
    face->image = kGalleryFace;
    filled.actions.push_back(face);
    pip.AddState(filled);
    StateDesc empty;
    empty.stateId = kPipEmpty;
    pip.AddState(empty);
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kPipRowLayout);
    desc->AddElement(pip);
    datfiletest::BuildFile file;
    file.id = kPipRowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    for (const std::uint32_t classId : kPanelClasses)
        if (const GameUIClassRow* row = FindGameUIClassRow(classId);
            row != nullptr && row->resultProperty != 0 && MasterProperty::Get()->FindDefinition(row->resultProperty) == nullptr)
            AddMasterDefinitions(layout, {{row->resultProperty, PropertyType::Struct}});
}

std::vector<TestWorldText> GalleryQueryPanelTexts()
{
    return {
        // The two numbers, each in the same text; the counted strip's heading; the packed strip's
        // heading while it holds states.
        {kNumberTexts, 0x0DE20ED5, {u"", u" left"}, {NameHash("VALUE")}},
        {kNumberTexts, 0x0C789AE4, {u"Counted"}, {}},
        {kNumberTexts, 0x0AC4D3F4, {u"Packed"}, {}},
        {kGalleryTextsKey, kRequirementToken, {u"Needs ", u""}, {kRequirementVariable}},
        {kGalleryTextsKey, kRequiresToken, {u"Requires ", u""}, {NameHash("REQUIRES")}},
    };
}

} // namespace testworld
