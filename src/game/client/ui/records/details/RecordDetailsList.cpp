/*
 * Builds the detail view of one record by emptying the list and appending freshly created sections
 * in a fixed order. Show is the centre: it runs when the record property is applied, when a notice
 * names the current record, and after login if a record is already set. View kind and record kind
 * together decide whether entries appear as a text list or as numbered texts, and whether they
 * come before or after the second text. Facts, texts and section elements come from the services
 * object, and sections enter the list through AddSection.
 */
#include "game/client/ui/records/details/RecordDetailsList.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/details/RecordViewServices.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

constexpr std::uint32_t kBadgeToken = 0x0B2B7502, kBadgeTable = 0x1000003C, kBadgeVariable = 0x005A6195;
constexpr std::uint32_t kNumberedToken = 0x0B86343C, kNumberedVariable = 0x053A16A2;

// The state of the header's state child: the first value of each pair for alignment 1.
StateID HeaderState(const RecordViewFacts& facts, std::uint32_t alignment)
{
    const bool first = alignment == 1;
    if (facts.special) return first ? 0x1000019A : 0x1000019E;
    if (facts.shared) return first ? 0x10000198 : 0x1000019C;
    if (facts.repeatable) return first ? 0x10000199 : 0x1000019D;
    return first ? 0x10000197 : 0x1000019B;
}

} // namespace

RecordDetailsList::RecordDetailsList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // Without a player there is no source to subscribe to, so the list waits for the end of login
    // and attaches then.
    if (GetLocalPlayerEntity() != nullptr)
        AttachToPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ReadSettings();
}

RecordDetailsList::~RecordDetailsList()
{
    // Both notice families hold this object as a receiver, so it leaves them before it goes away.
    ECM_Game11::DetachAll();
    ECM_Session::DetachAll();
}

UIElement* RecordDetailsList::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_ListBox::IsA(classNumber);
}

RecordViewServices& RecordDetailsList::Services()
{
    // Looked up on each call, so a services object set later takes effect from the next use.
    return m_services != nullptr ? *m_services : GetRecordViewServices();
}

void RecordDetailsList::AttachToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_1000020D, this);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_1000019F, this);
    // Read only here; until a player is attached it stays 0 and HeaderState picks the second value
    // of each pair.
    m_alignment = Services().AlignmentCode();
}

void RecordDetailsList::ReadSettings()
{
    std::uint32_t kind = 0;
    // A missing property leaves the member's default, and the default view kind 3 shows no
    // entries.
    if (GetEnumProperty(kViewKind, kind)) m_viewKind = kind;
    bool hide = false;
    if (GetBoolProperty(kHideFlag, hide)) m_hideFlag = hide;
}

DID RecordDetailsList::CurrentRecord() const
{
    DataID record;
    return GetDataIDProperty(RecordViewIds::kRecord, record) ? record.did : InvalidDID;
}

void RecordDetailsList::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    AttachToPlayer();
    const DID record = CurrentRecord();
    if (record != InvalidDID) Show(record);
}

void RecordDetailsList::RecvNotice_1000020D(Entity*, std::int32_t record)
{
    // CurrentRecord returns InvalidDID when nothing is set, so a notice carrying that value would
    // match an empty list; the second test rules this out.
    if (static_cast<DID>(record) == CurrentRecord() && record != static_cast<std::int32_t>(InvalidDID))
        Show(static_cast<DID>(record));
}

void RecordDetailsList::RecvNotice_1000019F(Entity*, std::int32_t record, std::int32_t kind)
{
    // Notices of this kind leave the view alone; any other kind that names the current record
    // resets the record property.
    if (static_cast<std::uint32_t>(kind) == kRemovedKind) return;
    if (static_cast<DID>(record) == CurrentRecord()) SetDataIDProperty(RecordViewIds::kRecord, DataID::Raw(InvalidDID, 0));
}

void RecordDetailsList::ApplyProperty(const PropertyValue& value)
{
    UIElement_ListBox::ApplyProperty(value);
    if (value.GetPropertyID() == RecordViewIds::kRecord) {
        // A value of another type leaves this invalid, and Show then just empties the list.
        DID record = InvalidDID;
        if (value.GetType() == PropertyType::UInt32) value.GetUInt(record);
        Show(record);
    } else if (value.GetPropertyID() == kFitHeight) {
        bool on = false;
        if (value.GetBool(on) && on) FitHeight();
    }
}

bool RecordDetailsList::Setting(PropertyID id, bool fallback) const
{
    bool on = fallback;
    // The fallback counts only when the property is absent; a stored false overrides a fallback of
    // true.
    return GetBoolProperty(id, on) ? on : fallback;
}

bool RecordDetailsList::IsScriptCase() const
{
    // View kind 2 is a script case for any record, view kind 4 only for records of kind
    // 0x30000000.
    return m_viewKind == 2 || (m_viewKind == 4 && m_recordKind == kScriptRecordKind);
}

void RecordDetailsList::Show(DID record)
{
    // Clearing comes before the checks, so an invalid record or missing facts leave an empty list
    // rather than the previous record's sections.
    ClearItems();
    RecordViewServices& services = Services();
    RecordViewFacts facts;
    if (record == InvalidDID || !services.HasLocalPlayer() || !services.Facts(record, facts)) return;
    ++m_shows;
    // Must be set before the sections are chosen, as IsScriptCase and AddEntries read it.
    m_recordKind = services.RecordKind(record);
    if (Setting(kShowHeader, true)) AddHeader(record, facts);
    // View kind 2 needs the setting, which is off by default; view kind 4 shows the text of a
    // script record whatever the setting says.
    if ((Setting(kShowScriptText, false) && m_viewKind == 2) || (m_viewKind == 4 && m_recordKind == kScriptRecordKind))
        AddScriptText(record);
    const bool second = Setting(kShowSecondText, true);
    if (IsScriptCase()) {
        if (second) AddSecondText(record);
        AddEntries(record);
    } else {
        AddEntries(record);
        if (second) AddSecondText(record);
    }
    if (Setting(kShowRewards, true)) AddRewards(record);
    if (Setting(kFitHeight, false)) FitHeight();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordDetailsList: record 0x%08X shown in %u sections\n", record,
                     GetItemCount());
    // Only a change of record scrolls to the top; showing the same record again does not ask for
    // it.
    if (record != m_lastRecord) {
        if (GetItemCount() > 0) ScrollToItem(0);
        m_lastRecord = record;
    }
}

// Takes charge of the section: it ends up in the list or, if the list refuses it, is destroyed.
// Null is accepted, so callers can pass a failed CreateSection straight in.
bool RecordDetailsList::AddSection(UIElement* section)
{
    if (section == nullptr) return false;
    section->SetSize(GetWidth(), section->GetHeight());
    if (!AppendItem(section)) {
        section->DestroyLater();
        return false;
    }
    return true;
}

UIElement* RecordDetailsList::TextSection(std::uint32_t entry, const StringInfo& text)
{
    UIElement* section = Services().CreateSection(RecordViewIds::kSections, entry);
    if (section == nullptr) return nullptr;
    SetElementText(section, text);
    // Text and width are both set before the layout is updated, because the layout depends on
    // them. AddSection later sets the same width and keeps the resulting height.
    section->SetSize(GetWidth(), section->GetHeight());
    section->UpdateLayout();
    return section;
}

void RecordDetailsList::AddHeader(DID record, const RecordViewFacts& facts)
{
    RecordViewServices& services = Services();
    UIElement* header = services.CreateSection(RecordViewIds::kSections, kHeader);
    if (header == nullptr) return;
    UIElement* title = header->FindDescendant(kTitle);
    UIElement* subtitle = header->FindDescendant(kSubtitle);
    UIElement* category = header->FindDescendant(kCategory);
    UIElement* badge = header->FindDescendant(kBadge);
    // All four children are used without further checks below, so a header lacking one is dropped
    // whole. The state child is optional.
    if (title == nullptr || subtitle == nullptr || category == nullptr || badge == nullptr) {
        header->DestroyLater();
        return;
    }
    StringInfo shown;
    // A level of 0 or less takes the title text without a level; from 1 on the title element's own
    // text is used with the level filled in.
    if (facts.level < 1) {
        shown.SetTokenAndTable(RecordViewIds::kLevelLessTitle, RecordViewIds::kTitleTable);
    } else {
        title->GetStringInfoProperty(kOwnTitle, shown);
        shown.SetIntVariable(RecordViewIds::kLevelVariable, facts.level);
    }
    // Filled in after the branch because both title texts take the name.
    shown.SetVariableStringInfo(RecordViewIds::kNameVariable, facts.name);
    SetElementText(title, shown);
    StringInfo text;
    if (services.Subtitle(record, text)) {
        SetElementText(subtitle, text);
    } else {
        subtitle->SetVisible(false);
        // The category takes the middle between the two rows.
        category->SetPosition(category->GetLayoutRect().left, (subtitle->GetLayoutRect().top + category->GetLayoutRect().top) / 2);
    }
    StringInfo categoryName;
    if (services.CategoryName(facts.category, categoryName)) SetElementText(category, categoryName);
    if (UIElement* state = header->FindDescendant(kStateChild)) state->SetState(HeaderState(facts, m_alignment));
    if (services.ShowsBadge()) {
        StringInfo badgeText;
        badgeText.SetTokenAndTable(kBadgeToken, kBadgeTable);
        badgeText.SetUIntVariable(kBadgeVariable, facts.badge);
        SetElementText(badge, badgeText);
        badge->SetVisible(true);
    } else {
        badge->SetVisible(false);
    }
    AddSection(header);
}

void RecordDetailsList::AddScriptText(DID record)
{
    StringInfo text;
    if (!Services().ScriptText(record, text)) return;
    if (IsScriptCase()) AddSection(Services().CreateSection(RecordViewIds::kSections, kSeparator));
    AddSection(TextSection(kScriptText, text));
}

void RecordDetailsList::AddSecondText(DID record)
{
    StringInfo text;
    if (!Services().SecondText(record, text)) return;
    AddSection(Services().CreateSection(RecordViewIds::kSections, kSecondHeading));
    AddSection(TextSection(kSecondText, text));
}

void RecordDetailsList::AddEntries(DID record)
{
    if (m_viewKind == 3) return;
    const bool scriptCount = m_viewKind == 4 && m_recordKind == kScriptRecordKind;
    const std::uint32_t count = Services().EntryCount(record, scriptCount);
    // View kind 2 without entries falls back to the text list, while view kind 4 with a script
    // record and no entries adds nothing. A section that is no TextList is still added, just
    // unfilled.
    if (!IsScriptCase() || (m_viewKind == 2 && count == 0)) {
        UIElement* section = Services().CreateSection(RecordViewIds::kSections, kTextListEntry);
        if (auto* list = section != nullptr ? dynamic_cast<TextList*>(section->IsA(TextList::kClassId)) : nullptr) {
            list->Fill(record, 0, GetWidth(), false);
        }
        AddSection(section);
        AddEntryText(record, count);
        return;
    }
    // Entries count from 1, in the heading as in the text lookup: a count of 3 asks for texts 1, 2
    // and 3. An entry without a text keeps its heading.
    for (std::uint32_t i = 1; i <= count; ++i) {
        StringInfo heading;
        heading.SetTokenAndTable(kNumberedToken, kBadgeTable);
        heading.SetUIntVariable(kNumberedVariable, i);
        AddSection(TextSection(kNumberedHeading, heading));
        AddEntryText(record, i);
    }
}

void RecordDetailsList::AddEntryText(DID record, std::uint32_t index)
{
    StringInfo text;
    if (Services().EntryText(record, index, text)) AddSection(TextSection(kEntryText, text));
}

void RecordDetailsList::AddRewards(DID record)
{
    UIElement* section = Services().CreateSection(RecordViewIds::kSections, kRewardListEntry);
    if (auto* rewards = section != nullptr ? dynamic_cast<RewardList*>(section->IsA(RewardList::kClassId)) : nullptr) {
        // The item the rewards name comes from the record's own data.
        DBObjectRef holder;
        // The holder must stay in scope until Fill returns, as data points into the object it
        // refers to. Data is null if the lookup or the cast fails, and Fill still runs.
        const PropertyCollection* data = GetLinkedDBObject(record, holder) ? dynamic_cast<const DBProperties*>(holder.Get()) : nullptr;
        rewards->Fill(record, data, GetWidth());
    }
    AddSection(section);
}

void RecordDetailsList::FitHeight()
{
    // The sections take their places as the list draws; fitting comes before that.
    Layout();
    // Width changes along with height, and sections added later take their width from it.
    SetSize(GetContentWidth(), GetContentHeight());
}
