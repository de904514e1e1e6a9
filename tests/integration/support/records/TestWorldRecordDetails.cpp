#include "integration/support/panels/TestWorldCategoryTabs.h"
#include "integration/support/records/TestWorldRecordDetails.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/panels/SummaryPanelRows.h"
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"
#include "game/client/ui/blocks/records/log/RecordStepIcon.h"
#include "game/client/ui/blocks/text/ReputationLabel.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/rewards/RewardEntries.h"
#include "game/client/ui/records/rewards/RewardEntryElement.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kRecordDetailsTitlePicture = 0x41000340, kRecordDetailsHeaderPicture = 0x41000341,
              kRecordDetailsRewardPicture = 0x41000342, kRecordDetailsRewardIcon = 0x41000343,
              kRecordLogEntryPicture = 0x41000344, kRewardFurtherPicture = 0x41000345,
              kRewardAlternativePicture = 0x41000348, kGainLabelPicture = 0x41000349,
              kLossLabelPicture = 0x4100034A, kRewardFirstAlternativePicture = 0x4100034B;
// The strips of a step's row and of the progress counter.
constexpr DID kRecordStepPicture = 0x41001800, kRecordCounterPicture = 0x41001801;
// The step icons of the record log entry's icon list, one entry for every record type (key 0),
// and the property each of its entries is a value of.
constexpr DID kDoneStepIcon = 0x41001802, kOpenStepIcon = 0x41001803;
constexpr PropertyID kStepIconEntry = 0x7E00F212;
// The record log's entry of an open record and its text; the record's listing properties.
constexpr std::uint32_t kRecordLogEntryClass = 0x100000B3;
constexpr PropertyID kRecordLogListableProperty = 0x10000F77, kRecordLogCategoryProperty = 0x1000064C;
// An item reward's entry and its item slot, and the bag each entry of the reward list is.
constexpr std::uint32_t kRewardEntryClass = 0x10000144, kRewardItemSlotClass = 0x10000081;
// The item slot's icon child, its name label, and the item's icon layers (its base and its top).
constexpr UIElementID kItemSlotIcon = 0x100000E4, kItemSlotName = 0x100000F5;
constexpr std::uint32_t kItemSlotIconClass = 0x100000A7;
constexpr PropertyID kItemIconBase = 0x10000F9F, kItemIconTop = 0x10000E9C;
constexpr PropertyID kRecordDetailsRewardBag = 0x7F100401;
constexpr std::uint32_t kRecordDetailsTextType = 16;

// A text line of the details: a strip of its picture with its text over it.
ElementDesc RecordDetailsLine(UIElementID id, DID picture)
{
    using P = RecordDetailsPlace;
    ElementDesc line = Element(id, kRecordDetailsTextType, 0, 0, P::kWidth, P::kEntryHeight);
    auto* image = new SetImageAction();
    image->image = picture;
    line.actions.push_back(image);
    return line;
}

void AddRecordDetailsLayoutFile(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, DID id, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = id;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// The rewards list's two layout tables: the record details list's reward list section (a reward
// list over its inner list), and the reward list's choice section (a label strip with its text).
void AddRecordRewardsLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using R = RecordRewardsPlace;
    auto* sections = static_cast<LayoutDesc*>(LayoutDesc::Create());
    sections->SetDID(R::kSectionsLayout);
    ElementDesc rewards = Element(RecordDetailsList::kRewardListEntry, RewardList::kClassId, 0, 0, R::kWidth, R::kHeight);
    rewards.AddChild(Element(RewardList::kList, 7, 0, 0, R::kWidth, R::kHeight));
    sections->AddElement(rewards);
    // The text list section: its inner list holds the lines its record gives.
    {
        using T = RecordTextListSection;
        ElementDesc texts =
            Element(RecordDetailsList::kTextListEntry, TextList::kClassId, 0, 0, R::kWidth, T::kLineHeight);
        texts.AddChild(Element(TextList::kList, 7, 0, 0, R::kWidth, T::kLineHeight));
        sections->AddElement(texts);
    }
    // The header section: a strip of its colour whose title reads the record's level and name
    // (its subtitle, category and badge lines stay empty in the test world).
    {
        using H = RecordDetailsHeaderSection;
        if (MasterProperty::Get()->FindDefinition(RecordDetailsList::kOwnTitle) == nullptr)
            AddMasterDefinitions(layout, {{RecordDetailsList::kOwnTitle, PropertyType::StringInfo}});
        ElementDesc header = Element(RecordDetailsList::kHeader, 14, 0, 0, H::kWidth, H::kHeight);
        auto* image = new SetImageAction();
        image->image = H::kPicture;
        header.actions.push_back(image);
        ElementDesc title = Element(RecordDetailsList::kTitle, kRecordDetailsTextType, 4, 0, H::kWidth - 8, H::kHeight);
        title.properties.SetStringInfo(RecordDetailsList::kOwnTitle, TestWorldTableText(RecordViewIds::kTitleTable, H::kTitleToken));
        header.AddChild(title);
        for (UIElementID line : {RecordDetailsList::kSubtitle, RecordDetailsList::kCategory, RecordDetailsList::kBadge})
            header.AddChild(Element(line, kRecordDetailsTextType, 4, H::kHeight, 1, 1));
        sections->AddElement(header);
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(H::kPicture, H::kColour, 32, dataVersion));
    }
    AddRecordDetailsLayoutFile(layout, sections, R::kSectionsLayout, dataVersion);

    auto* choices = static_cast<LayoutDesc*>(LayoutDesc::Create());
    choices->SetDID(R::kRewardSectionsLayout);
    // The strip takes the picture of its state, the gain's or the loss's; without a state it
    // draws nothing.
    ElementDesc label = Element(RewardList::kChoiceSection, 14, 0, 0, R::kWidth, R::kEntryHeight);
    for (const auto& [state, picture] : {std::pair{reputationlabel::kGainState, kGainLabelPicture},
                                         std::pair{reputationlabel::kLossState, kLossLabelPicture}}) {
        StateDesc look;
        look.stateId = state;
        auto* image = new SetImageAction();
        image->image = picture;
        look.actions.push_back(image);
        label.AddState(look);
    }
    label.AddChild(Element(reputationlabel::kText, kRecordDetailsTextType, 4, 0, R::kWidth - 4, R::kEntryHeight));
    choices->AddElement(label);
    AddRecordDetailsLayoutFile(layout, choices, R::kRewardSectionsLayout, dataVersion);

    // The text list's line: a strip of its colour with the line's text.
    {
        using T = RecordTextListSection;
        auto* lines = static_cast<LayoutDesc*>(LayoutDesc::Create());
        lines->SetDID(T::kLayout);
        ElementDesc line = Element(TextList::kLine, kRecordDetailsTextType, 0, 0, R::kWidth, T::kLineHeight);
        auto* image = new SetImageAction();
        image->image = T::kPicture;
        line.actions.push_back(image);
        lines->AddElement(line);
        AddRecordDetailsLayoutFile(layout, lines, T::kLayout, dataVersion);
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(T::kPicture, T::kColour, 32, dataVersion));
    }
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGainLabelPicture, R::kGainColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLossLabelPicture, R::kLossColour, 32, dataVersion));
}

} // namespace

void AddTestWorldRecordDetails(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = RecordDetailsPlace;
    auto* entries = static_cast<LayoutDesc*>(LayoutDesc::Create());
    entries->SetDID(kRecordEntriesLayout);
    // The title line takes the record's name; the rewards header says what follows it.
    entries->AddElement(RecordDetailsLine(RecordDetailsView::kTitleEntry, kRecordDetailsTitlePicture));
    ElementDesc header = RecordDetailsLine(RecordDetailsView::kRewardsHeader, kRecordDetailsHeaderPicture);
    SetText(header, u"Rewards");
    entries->AddElement(header);
    // An item reward: an entry of its own colour holding the item slot the builder fills.
    ElementDesc reward = Element(RecordDetailsView::kItemRewardsEntry, kRewardEntryClass, 0, 0, P::kWidth, P::kEntryHeight);
    auto* rewardImage = new SetImageAction();
    rewardImage->image = kRecordDetailsRewardPicture;
    reward.actions.push_back(rewardImage);
    // The slot spans the entry: its icon at the start, the item's name after it.
    ElementDesc slot = Element(RewardEntryElement::kItemSlot, kRewardItemSlotClass, 0, 0, P::kWidth, P::kEntryHeight);
    slot.AddChild(Element(kItemSlotIcon, kItemSlotIconClass, 0, 0, P::kEntryHeight, P::kEntryHeight));
    slot.AddChild(Element(kItemSlotName, kRecordDetailsTextType, P::kRewardNameX, 0, P::kWidth - P::kRewardNameX,
                          P::kEntryHeight));
    reward.AddChild(slot);
    entries->AddElement(reward);
    // The further reward value: the summary rows' third count, a strip of its colour with the
    // value's text.
    ElementDesc further = Element(SummaryPanelRows::kCountC, 14, 0, 0, P::kWidth, P::kEntryHeight);
    auto* furtherImage = new SetImageAction();
    furtherImage->image = kRewardFurtherPicture;
    further.actions.push_back(furtherImage);
    further.AddChild(Element(SummaryPanelRows::kCountCText, kRecordDetailsTextType, 0, 0, P::kWidth, P::kEntryHeight));
    entries->AddElement(further);
    // The second alternative value: the summary rows' second count, a strip of its colour with
    // the value's text.
    ElementDesc alternative = Element(SummaryPanelRows::kCountB, 14, 0, 0, P::kWidth, P::kEntryHeight);
    auto* alternativeImage = new SetImageAction();
    alternativeImage->image = kRewardAlternativePicture;
    alternative.actions.push_back(alternativeImage);
    alternative.AddChild(Element(SummaryPanelRows::kCountBText, kRecordDetailsTextType, 0, 0, P::kWidth, P::kEntryHeight));
    entries->AddElement(alternative);
    // The first alternative value: the summary rows' first count, likewise.
    ElementDesc firstAlternative = Element(SummaryPanelRows::kCountA, 14, 0, 0, P::kWidth, P::kEntryHeight);
    auto* firstAlternativeImage = new SetImageAction();
    firstAlternativeImage->image = kRewardFirstAlternativePicture;
    firstAlternative.actions.push_back(firstAlternativeImage);
    firstAlternative.AddChild(
        Element(SummaryPanelRows::kCountAText, kRecordDetailsTextType, 0, 0, P::kWidth, P::kEntryHeight));
    entries->AddElement(firstAlternative);
    // A step's row: a strip of its colour, the step's text after the row's (empty) icon.
    ElementDesc step = Element(SummaryPanelRows::kPlainRow, 14, 0, 0, P::kWidth, P::kEntryHeight);
    auto* stepImage = new SetImageAction();
    stepImage->image = kRecordStepPicture;
    step.actions.push_back(stepImage);
    step.AddChild(Element(SummaryPanelRows::kRowImage, 14, 0, 0, P::kEntryHeight, P::kEntryHeight));
    step.AddChild(Element(SummaryPanelRows::kRowText, kRecordDetailsTextType, P::kEntryHeight + 4, 0,
                          P::kWidth - P::kEntryHeight - 4, P::kEntryHeight));
    entries->AddElement(step);
    // The progress counter: a strip of its colour with the required count's text.
    ElementDesc counter = Element(RecordDetailsView::kCounterEntry, RecordProgressCounter::kClassId, 0, 0, P::kWidth, P::kEntryHeight);
    auto* counterImage = new SetImageAction();
    counterImage->image = kRecordCounterPicture;
    counter.actions.push_back(counterImage);
    counter.AddChild(Element(RecordProgressCounter::kLabel, kRecordDetailsTextType, 0, 0, P::kWidth, P::kEntryHeight));
    entries->AddElement(counter);
    // The record log's entry: a strip of its colour, the record's name in its text child.
    ElementDesc logEntry = Element(RecordLogPanel::kOpenEntry, kRecordLogEntryClass, 0, 0, RecordLogPlace::kWidth,
                                   RecordLogPlace::kHeight);
    auto* logImage = new SetImageAction();
    logImage->image = kRecordLogEntryPicture;
    logEntry.actions.push_back(logImage);
    logEntry.AddChild(Element(RecordLogPanel::kEntryText, kRecordDetailsTextType, 0, 0, RecordLogPlace::kWidth,
                              RecordLogPlace::kHeight));
    // Its icon list: the step icons of every record type.
    {
        // The sub-properties a step's state selects: 0 the open step's, 0x10000000 the done one's.
        constexpr PropertyID open = 0x10001005, done = 0x10000B5C;
        for (const auto& [id, type] : {std::pair{RecordStepIcon::kIconList, PropertyType::Array},
                                       std::pair{kStepIconEntry, PropertyType::Struct},
                                       std::pair{RecordStepIcon::kIconKey, PropertyType::Enum},
                                       std::pair{open, PropertyType::UInt32}, std::pair{done, PropertyType::UInt32}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        PropertyValue key(RecordStepIcon::kIconKey), openIcon(open), doneIcon(done);
        key.SetEnum(0);
        openIcon.SetUInt(kOpenStepIcon);
        doneIcon.SetUInt(kDoneStepIcon);
        PropertyValue entry(kStepIconEntry);
        if (PropertyPayload* members = entry.MakePayloadUnique()) {
            members->SetMember(RecordStepIcon::kIconKey, key);
            members->SetMember(open, openIcon);
            members->SetMember(done, doneIcon);
        }
        PropertyValue icons(RecordStepIcon::kIconList);
        icons.Append(entry);
        logEntry.properties.Set(icons);
    }
    entries->AddElement(logEntry);
    // The category tabs window is of the same layout key as the record log's entries.
    AddCategoryTabsWindow(*entries);
    datfiletest::BuildFile file;
    file.id = kRecordEntriesLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*entries, dataVersion);
    entries->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordDetailsTitlePicture, P::kTitleColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordDetailsHeaderPicture, P::kHeaderColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordDetailsRewardPicture, P::kRewardColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordDetailsRewardIcon, P::kRewardIconColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRecordLogEntryPicture, RecordLogPlace::kEntryColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRewardFurtherPicture, P::kFurtherColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRewardAlternativePicture, P::kAlternativeColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRewardFirstAlternativePicture, P::kFirstAlternativeColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordStepPicture, P::kStepColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordCounterPicture, P::kCounterColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kDoneStepIcon, P::kDoneStepColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOpenStepIcon, P::kOpenStepColour, 16, dataVersion));

    // The record's data object: its name, a literal text.
    if (MasterProperty::Get()->FindDefinition(RecordDetailsView::kRecordName) == nullptr)
        AddMasterDefinitions(layout, {{RecordDetailsView::kRecordName, PropertyType::StringInfo}});
    PropertyCollection record;
    StringInfo name;
    name.SetLiteral(RefWString(P::kName), false);
    record.SetStringInfo(RecordDetailsView::kRecordName, name);
    // The record log may list it, under its category.
    for (const auto& [id, type] : {std::pair{kRecordLogListableProperty, PropertyType::Bool}, std::pair{kRecordLogCategoryProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    record.SetBool(kRecordLogListableProperty, true);
    record.SetEnum(kRecordLogCategoryProperty, RecordLogPlace::kCategory);
    // Its item rewards: one bag naming the reward item and its quantity.
    for (const auto& [id, type] : {std::pair{RewardEntries::kItems[0], PropertyType::Array},
                                   std::pair{kRecordDetailsRewardBag, PropertyType::Struct},
                                   std::pair{RewardEntries::kEntryThing, PropertyType::UInt32},
                                   std::pair{RewardEntries::kEntryQuantity, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    PropertyValue thing(RewardEntries::kEntryThing), quantity(RewardEntries::kEntryQuantity);
    thing.SetUInt(P::kRewardItem);
    quantity.SetInt(P::kRewardQuantity);
    PropertyValue bag(kRecordDetailsRewardBag);
    if (PropertyPayload* members = bag.MakePayloadUnique()) {
        members->SetMember(RewardEntries::kEntryThing, thing);
        members->SetMember(RewardEntries::kEntryQuantity, quantity);
    }
    PropertyValue items(RewardEntries::kItems[0]);
    items.Append(bag);
    record.Set(items);
    datfiletest::BuildFile recordFile;
    recordFile.id = P::kRecordData;
    recordFile.version = dataVersion;
    recordFile.bytes = proptest::WriteDBProperties(P::kRecordData, record);
    layout.gameLogicFiles.push_back(std::move(recordFile));
    // The reward item: a data object whose icon the slot draws (one picture as its base and top).
    for (PropertyID id : {kItemIconBase, kItemIconTop})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::UInt32}});
    PropertyCollection item;
    item.SetUInt(kItemIconBase, kRecordDetailsRewardIcon);
    item.SetUInt(kItemIconTop, kRecordDetailsRewardIcon);
    datfiletest::BuildFile itemFile;
    itemFile.id = P::kRewardItem;
    itemFile.version = dataVersion;
    itemFile.bytes = proptest::WriteDBProperties(P::kRewardItem, item);
    layout.gameLogicFiles.push_back(std::move(itemFile));
    AddRecordRewardsLayouts(layout, dataVersion);
}

} // namespace testworld
