#include "integration/support/TestWorldScriptPanel.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/EventMessage.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kToggleWindowPicture = 0x410003A0, kToggleViewPicture = 0x410003A1, kControlledPanelPicture = 0x410003A2;
constexpr std::uint32_t kTogglePanelType = 14, kToggleTextType = 16, kToggleButtonType = 9, kToggleViewType = 0x1000023A;
// The skill slot's class, the list's template entry struct, and the skill tree's
// properties: the entity's tree, the tree's groups and column count, a group's entries and an
// entry's skill (the group and entry structs are the test world's own).
constexpr std::uint32_t kSkillOptionType = 0x10000208;
constexpr PropertyID kSkillTemplate = 0x7E0C0412;
constexpr PropertyID kSkillTreeProperty = 0x100057AE, kTreeEntries = 0x100057B0, kTreeColumns = 0x10005C3E,
                     kGroupEntries = 0x100057BC, kEntrySkill = 0x100057B1, kTreeGroup = 0x7E0C0413,
                     kGroupEntry = 0x7E0C0414;

SetImageAction* TogglePicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

void AddTestWorldScriptPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ToggleWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kToggleWindowLayout);
    ElementDesc window = Element(F::kWindow, kTogglePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(TogglePicture(kToggleWindowPicture));
    ElementDesc title = Element(F::kTitle, kToggleTextType, 10, 8, 120, 20);
    SetText(title, u"Choices");
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kToggleButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kView, kToggleViewType, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.actions.push_back(TogglePicture(kToggleViewPicture));
    window.AddChild(view);
    ElementDesc single = Element(F::kSingle, kToggleButtonType, F::kSingleX, F::kSingleY, F::kSingleWidth, F::kSingleHeight);
    SetText(single, u"Choose");
    window.AddChild(single);
    for (const std::uint32_t choice : F::kChoices) {
        ElementDesc box = Element(choice, kToggleButtonType, F::kSingleX, F::kSingleY, F::kSingleWidth / 2, F::kSingleHeight);
        SetText(box, u"Pick");
        window.AddChild(box);
    }
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kToggleWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggleWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggleViewPicture, F::kViewColour, 32, dataVersion));
}

void AddTestWorldControlledPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ControlledPanelFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kControlledPanelLayout);
    ElementDesc panel = Element(F::kPanel, kTogglePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    panel.actions.push_back(TogglePicture(kControlledPanelPicture));
    ElementDesc name = Element(F::kName, kToggleTextType, 10, 8, 160, 20);
    panel.AddChild(name);
    ElementDesc close = Element(F::kClose, kToggleButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    constexpr std::uint32_t kListType = 7;
    for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{PropertyID{listprop::kRowFlow}, PropertyType::Bool},
                                   std::pair{kSkillTemplate, PropertyType::Struct},
                                   std::pair{kSkillTreeProperty, PropertyType::UInt32},
                                   std::pair{kTreeEntries, PropertyType::Array},
                                   std::pair{kTreeColumns, PropertyType::Int},
                                   std::pair{kTreeGroup, PropertyType::Struct},
                                   std::pair{kGroupEntries, PropertyType::Array},
                                   std::pair{kGroupEntry, PropertyType::Struct},
                                   std::pair{kEntrySkill, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc entries = Element(F::kEntries, kListType, F::kEntriesX, F::kEntriesY, F::kWidth - 20, F::kHeight - 44);
    {
        // The skill entries are made from the layout's skill option, flowing along the rows of
        // the tree's column count.
        entries.properties.SetBool(listprop::kRowFlow, true);
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kSkillTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        templateLayout.SetUInt(kControlledPanelLayout);
        PropertyValue templateId(listprop::kTemplateId);
        templateId.SetEnum(F::kSkillEntry);
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        templates.Append(entry);
        entries.properties.Set(templates);
    }
    panel.AddChild(entries);
    desc->AddElement(panel);
    ElementDesc skill = Element(F::kSkillEntry, kSkillOptionType, 0, 0, F::kEntrySize, F::kEntrySize);
    skill.actions.push_back(TogglePicture(F::kSkillPicture));
    desc->AddElement(skill);
    datfiletest::BuildFile file;
    file.id = kControlledPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kControlledPanelPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(F::kSkillPicture, F::kEntryColour, 32, dataVersion));

    // The walker's skill tree: one group holding the skills.
    PropertyValue skills(kGroupEntries);
    for (std::uint32_t id : kControlledSkills) {
        PropertyValue skillId(kEntrySkill);
        skillId.SetUInt(id);
        PropertyValue skillEntry(kGroupEntry);
        skillEntry.MakePayloadUnique()->SetMember(kEntrySkill, skillId);
        EXPECT_TRUE(skills.Append(skillEntry));
    }
    PropertyValue group(kTreeGroup);
    group.MakePayloadUnique()->SetMember(kGroupEntries, skills);
    PropertyValue groups(kTreeEntries);
    EXPECT_TRUE(groups.Append(group));
    PropertyCollection tree;
    tree.Set(groups);
    tree.SetInt(kTreeColumns, kControlledColumns);
    datfiletest::BuildFile treeFile;
    EXPECT_EQ(MapToPropertyObjectDID(kControlledTree), kControlledTreeFile);
    treeFile.id = kControlledTreeFile;
    treeFile.version = dataVersion;
    treeFile.bytes = proptest::WriteDBProperties(kControlledTreeFile, tree);
    layout.gameLogicFiles.push_back(std::move(treeFile));

    // The skills' records, by the field ids of the role list.
    using L = ControlledRoleList;
    const PropertyType fieldTypes[std::size(L::kSkillFields)] = {
        PropertyType::StringInfo, PropertyType::UInt32, PropertyType::Array, PropertyType::Array, PropertyType::Int,
        PropertyType::Enum,       PropertyType::UInt32, PropertyType::UInt32, PropertyType::Bool, PropertyType::Bool};
    for (std::size_t i = 0; i < std::size(L::kSkillFields); ++i)
        if (MasterProperty::Get()->FindDefinition(L::kSkillFields[i]) == nullptr)
            AddMasterDefinitions(layout, {{L::kSkillFields[i], fieldTypes[i]}});
    if (MasterProperty::Get()->FindDefinition(L::kWatchedProperty) == nullptr)
        AddMasterDefinitions(layout, {{L::kWatchedProperty, PropertyType::UInt32}});
    for (std::size_t i = 0; i < std::size(kControlledSkills); ++i) {
        const DID record = MapToPropertyObjectDID(kControlledSkills[i]);
        EXPECT_NE(record, InvalidDID);
        datfiletest::BuildFile recordFile;
        recordFile.id = record;
        recordFile.version = dataVersion;
        recordFile.bytes = proptest::WriteDBProperties(record, TestWorldSkillRecord(i));
        layout.gameLogicFiles.push_back(std::move(recordFile));
    }
}

PropertyCollection TestWorldSkillRecord(std::size_t index)
{
    using L = ControlledRoleList;
    PropertyCollection record;
    StringInfo name;
    name.SetLiteral(RefWString(kControlledSkillNames[index]), false);
    record.SetStringInfo(L::kSkillFields[0], name);
    record.SetBool(L::kSkillFields[8], true);
    return record;
}

void QueueTestWorldOperateStart(testsupport::TestWorldServer& server)
{
    RegisterEntityRequestMessages();
    MasterProperty* installed = MasterProperty::Get();
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    if (table->FindDefinition(kSkillTreeProperty) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(kSkillTreeProperty, PropertyType::UInt32));
    PropertyValue tree(kSkillTreeProperty);
    tree.SetUInt(kControlledTree);
    server.SendAfterEntry(new EntityPropertySetMessage(tree), world::kWalker, kOperateStartAfter - std::chrono::milliseconds(500),
                          true);
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
    // The operate start's block: the walker's id.
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t walker = world::kWalker;
    SerializeUInt64Field(writer, walker);
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = ControlledRoleList::kOperateStart;
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    server.SendAfterEntry(message, kFirstCharacter, kOperateStartAfter, true);
}

} // namespace testworld
