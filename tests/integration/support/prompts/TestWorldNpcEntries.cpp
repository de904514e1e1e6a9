/*
 * Writes a layout with two top-level elements, the window and the entry for its list, and a
 * property file for each listed record. The two meet through TargetInfoText's ids: the entry's
 * binding says which child shows the icon, name or cost, and each record stores those values under
 * the matching record properties. The definitions come first, then the layout with its pictures,
 * then the records. Layout and records go to different file lists, localFiles and gameLogicFiles.
 */
#include "integration/support/prompts/TestWorldNpcEntries.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/roots/pvp/NpcEntryPanel.h"
#include "game/client/ui/blocks/records/panels/TargetInfoText.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// The frame picture is named by the window's image action, but the icon picture only by the
// records, as a property value.
constexpr DID kNpcEntriesFramePicture = 0x41001D02, kNpcEntriesIconPicture = 0x41001D03;
constexpr std::uint32_t kNpcEntriesPlainType = 14, kNpcEntriesTextType = 16, kNpcEntriesButtonType = 9,
                        kNpcEntriesTreeType = 10;

// Appends a new image action to the element passed in, so call it before that element is added to
// its parent or to the layout.
void NpcEntriesPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// The entry's binding: which of its children shows the record's icon, name and cost.
PropertyValue NpcEntryBinding()
{
    using F = NpcEntriesFrame;
    using T = TargetInfoText;
    // A struct property whose members are enums, each holding the id of a child element. The name
    // member, for example, holds F::kName, the id of the text child added to the entry later.
    PropertyValue binding(T::kBinding);
    PropertyPayload* members = binding.MakePayloadUnique();
    for (const auto& [member, element] : {std::pair{T::kIconMember, F::kIcon}, std::pair{T::kNameMember, F::kName},
                                          std::pair{T::kCostMember, F::kCost}}) {
        // The value is created with the member's id and stored under that same id.
        PropertyValue value(member);
        value.SetEnum(element);
        members->SetMember(member, value);
    }
    return binding;
}

} // namespace

void AddTestWorldNpcEntries(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = NpcEntriesFrame;
    using T = TargetInfoText;
    // The types must match the setters used in this file: Struct and Enum for the binding, and for
    // the records UInt32 with SetUInt, Int with SetInt and StringInfo with SetStringInfo. Ids that
    // are already defined are skipped.
    for (const auto& [id, type] :
         {std::pair{PropertyID{T::kBinding}, PropertyType::Struct}, std::pair{PropertyID{T::kIconMember}, PropertyType::Enum},
          std::pair{PropertyID{T::kNameMember}, PropertyType::Enum}, std::pair{PropertyID{T::kCostMember}, PropertyType::Enum},
          std::pair{PropertyID{T::kRecordIcon}, PropertyType::UInt32}, std::pair{PropertyID{T::kRecordCost}, PropertyType::Int},
          std::pair{PropertyID{T::kRecordName}, PropertyType::StringInfo}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kNpcEntriesLayout);
    ElementDesc root = Element(F::kWindow, kNpcEntriesPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    NpcEntriesPicture(root, kNpcEntriesFramePicture);
    ElementDesc title = Element(F::kTitle, kNpcEntriesTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, kNpcEntriesTitle);
    root.AddChild(title);
    ElementDesc close = Element(F::kClose, kNpcEntriesButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    // The list has no rows in the layout; the entry is described separately below.
    root.AddChild(Element(F::kList, kNpcEntriesTreeType, F::kListX, F::kListY, F::kListWidth, F::kListHeight));
    // The acquire button: the panel gives it the reason it cannot be pressed.
    ElementDesc acquire = Element(F::kAcquire, kNpcEntriesButtonType, F::kAcquireX, F::kAcquireY, F::kAcquireWidth,
                                  F::kAcquireHeight);
    SetText(acquire, u"Acquire");
    root.AddChild(acquire);
    desc->AddElement(root);
    // An entry: the record's icon, its name and its cost, named by its binding.
    ElementDesc entry = Element(F::kEntry, NpcEntryPanel::kEntryClass, 0, 0, F::kListWidth, F::kRowHeight);
    // The binding names children by id, so the three elements added next must keep the ids that
    // NpcEntryBinding uses.
    entry.properties.Set(NpcEntryBinding());
    entry.AddChild(Element(F::kIcon, kNpcEntriesPlainType, 2, 3, F::kIconSize, F::kIconSize));
    entry.AddChild(Element(F::kName, kNpcEntriesTextType, F::kNameX, F::kTextY, F::kNameWidth, F::kTextHeight));
    entry.AddChild(Element(F::kCost, kNpcEntriesTextType, F::kCostX, F::kTextY, F::kCostWidth, F::kTextHeight));
    // Added beside the window, not under the list, so it is a top-level element of the same
    // layout.
    desc->AddElement(entry);
    datfiletest::BuildFile file;
    file.id = kNpcEntriesLayout;
    file.version = dataVersion;
    // Serialised before Release, as desc may not outlive it. An empty result fails the test
    // without stopping it.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kNpcEntriesFramePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kNpcEntriesIconPicture, F::kIconColour, 16, dataVersion));
    // The records: each with the icon, its name and its cost.
    for (const NpcEntryRecord& listed : kNpcEntryRecords) {
        // A fresh collection for each record, so no value carries over from the one before.
        PropertyCollection record;
        // Every record points at the same icon, stored as the picture's id.
        record.SetUInt(T::kRecordIcon, kNpcEntriesIconPicture);
        record.SetInt(T::kRecordCost, listed.cost);
        StringInfo name;
        name.SetLiteral(RefWString(listed.name), false);
        record.SetStringInfo(T::kRecordName, name);
        datfiletest::BuildFile recordFile;
        recordFile.id = listed.data;
        recordFile.version = dataVersion;
        // The record's id goes both into the file entry and to the writer, and the two must agree.
        // Each listed record therefore needs a data id of its own.
        recordFile.bytes = proptest::WriteDBProperties(listed.data, record);
        layout.gameLogicFiles.push_back(std::move(recordFile));
    }
}

} // namespace testworld
