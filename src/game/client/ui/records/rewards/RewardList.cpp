/*
 * Builds a vertical list of reward sections for one record. UpdateChildren must bind the list
 * first, since Fill does nothing without it. Fill then runs three stages in display order: the
 * sections from the script-filled reward data, the item's entries and the item's grants. Sections
 * are created through the services and pass through Append, while entries come back from
 * RewardEntries through the AppendEntry callback. Both routes hand the element to the list or have
 * it destroyed later, so none is left without an owner.
 */
#include "game/client/ui/records/rewards/RewardList.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/records/rewards/RewardEntries.h"
#include "game/client/ui/records/rewards/RewardListServices.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kSetObjectClass = 0x100001CC;

StringInfo RewardToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, RewardList::kTokens);
    return text;
}

StringInfo RewardTokenWithNumber(std::uint32_t token, std::uint32_t variable, std::uint32_t number)
{
    StringInfo text = RewardToken(token);
    text.SetUIntVariable(variable, number);
    return text;
}

// A section's text child with its text and tooltip.
void SetRewardTexts(UIElement* section, UIElementID child, const StringInfo& text, const StringInfo& tooltip)
{
    UIElement* shown = section != nullptr ? section->FindDescendant(child) : nullptr;
    SetElementText(shown, text);
    SetElementTooltipText(shown, tooltip);
}

} // namespace

RewardList::RewardList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

UIElement* RewardList::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_Type14::IsA(classNumber);
}

void RewardList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kList);
    // The child must also answer to the list box class; a child of another class leaves m_list
    // null, just as a missing one does.
    m_list = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

RewardListServices& RewardList::Services()
{
    return m_services != nullptr ? *m_services : GetRewardListServices();
}

// Takes over the section: the caller must not destroy it, whatever the answer. The width comes
// from m_width, which Fill sets before the first section is made.
bool RewardList::Append(UIElement* section)
{
    if (section == nullptr) return false;
    if (m_list == nullptr) {
        section->DestroyLater();
        return false;
    }
    section->SetSize(m_width, section->GetHeight());
    if (!m_list->AppendItem(section)) {
        section->DestroyLater();
        return false;
    }
    return true;
}

void RewardList::Fill(DID record, const PropertyCollection* properties, std::int32_t width)
{
    if (m_list == nullptr) return;
    m_width = width;
    const bool a = AddRewardSections(record);
    DID item = InvalidDID;
    PropertyValue value;
    // Without properties, or without this one among them, item stays InvalidDID and both item
    // stages below answer false.
    if (properties != nullptr && properties->Get(kItemProperty, value)) value.GetUInt(item);
    const bool b = AddItemSection(record, item);
    const bool c = AddGrantSection(record, item);
    // Only the grant stage counts here, so HasEntries stays false for a list that holds just
    // reward sections or item entries.
    m_hasEntries = c;
    // The three results are kept in locals so that each stage runs; calling the stages inside this
    // condition would stop at the first true one.
    if (a || b || c) Append(Services().CreateSection(kSections, kSeparator));
    // A list made off the screen has laid out nothing yet: its extent is that of its sections.
    m_list->Layout();
    m_list->SetSize(m_width, m_list->GetContentHeight());
    // This element takes the same size as its list, so whatever holds it sees the full height of
    // the sections.
    SetSize(m_width, m_list->GetContentHeight());
}

bool RewardList::AddRewardSections(DID record)
{
    NamedWordsRecord rewards;
    if (!Services().FillRewards(record, rewards)) return false;
    RewardListServices& services = Services();
    bool any = false;
    auto section = [&](std::uint32_t entry) { return services.CreateSection(kSections, entry); };
    // Each section is filled in before it comes here, because Append may mark it for destruction.
    // A null section, or one the list refuses, leaves any unchanged.
    auto add = [&](UIElement* made) {
        if (Append(made)) any = true;
        return made;
    };
    if (rewards.word1 != 0) add(MakeRecordSection(services, rewards.word1));
    if (rewards.word2 != 0) {
        UIElement* made = section(kObjectSection);
        // The object is handed over only when the made section answers to the expected class;
        // otherwise the section is still added, as the layout made it.
        if (made != nullptr && made->IsA(kSetObjectClass) != nullptr) services.SetSectionObject(made, rewards.word2);
        add(made);
    }
    if (rewards.word3 != 0) {
        UIElement* made = section(kChoiceSection);
        if (made != nullptr) services.FillChoiceSection(made, rewards.word3, rewards.name, true);
        add(made);
    }
    // Uses the same layout entry as word3 above, but with its own count and text and with the last
    // argument false, so a record can show both.
    if (rewards.wordAfterName != 0) {
        UIElement* made = section(kChoiceSection);
        if (made != nullptr) services.FillChoiceSection(made, rewards.wordAfterName, rewards.text2, false);
        add(made);
    }
    if (rewards.word5 != 0) {
        // One answer picks both tokens, which keeps the text and its tooltip in the same wording;
        // both receive word5 as their number.
        const bool alternate = services.AmountUsesAlternateTexts();
        UIElement* made = section(kAmountSection);
        SetRewardTexts(made, 0x10002682, RewardTokenWithNumber(alternate ? 0x05666D80 : 0x0BFA5669, 0x004C1479, rewards.word5),
                       RewardTokenWithNumber(alternate ? 0x06D812F4 : 0x05666B34, 0x004C1479, rewards.word5));
        add(made);
    }
    if (rewards.word6 != 0) add(section(kFlagASection));
    if (rewards.word7 != 0) {
        UIElement* made = section(kFlagBSection);
        StringInfo text = RewardToken(0x0E723310);
        text.SetVariableStringInfo(0x00055736, rewards.text3);
        StringInfo tooltip = RewardToken(0x09772730);
        tooltip.SetVariableStringInfo(0x00055736, rewards.text3);
        SetRewardTexts(made, 0x10002676, text, tooltip);
        SetElementTooltipText(made, tooltip);
        add(made);
    }
    if (rewards.word8 != 0) add(section(kFlagCSection));
    for (const auto& named : rewards.texts) {
        UIElement* made = section(kNamedSection);
        // The tooltip is read from the section directly below, so a null one has to be skipped
        // here rather than left to Append.
        if (made == nullptr) continue;
        // Starts from the tooltip the layout gave the section and fills in its variable, so the
        // wording stays with the layout.
        StringInfo tooltip = made->GetTooltipText();
        tooltip.SetVariableStringInfo(0x0004E89D, named.value);
        SetElementTooltipText(made, tooltip);
        SetElementText(made->FindDescendant(0x10002FA0), named.value);
        std::uint32_t image = 0;
        if (UIElement* picture = made->FindDescendant(0x10002FA1); picture != nullptr && services.DataUInt(named.key, 0x10000E9C, image))
            picture->SetImageWithMode(image, RewardEntries::kImageDrawMode);
        add(made);
    }
    // Compared as signed: 5 makes a section, while 0 and 0xFFFFFFFF, which reads as -1, make none.
    if (static_cast<std::int32_t>(rewards.word11) > 0) add(MakeValueFSection(services, rewards.word11));
    // At most one of the two is shown, and word9 goes first. With word9 = 3 and word10 = 7, the
    // list shows 3 when the service says value D applies and 7 when it does not. The service is
    // not asked when word9 is 0.
    if (rewards.word9 != 0 && services.ValueDApplies(record))
        add(MakeAlternativeSection(services, true, rewards.word9));
    else if (rewards.word10 != 0)
        add(MakeAlternativeSection(services, false, rewards.word10));
    return any;
}

UIElement* RewardList::MakeRecordSection(RewardListServices& services, DID record)
{
    UIElement* made = services.CreateSection(kSections, kRecordSection);
    // A section of another class is still returned, just without a record set, so null means only
    // that nothing was made.
    if (auto* view = made != nullptr ? dynamic_cast<RecordViewElement*>(made->IsA(RecordViewElement::kClassId)) : nullptr)
        view->SetRecordId(record);
    return made;
}

UIElement* RewardList::MakeAlternativeSection(RewardListServices& services, bool first, std::uint32_t value)
{
    UIElement* made = services.CreateSection(kSections, first ? kValueDSection : kValueESection);
    if (first)
        SetRewardTexts(made, 0x100034B5, RewardTokenWithNumber(0x00910003, 0x00000513, value), RewardToken(0x0C6634D0));
    else
        SetRewardTexts(made, 0x1000267E, RewardTokenWithNumber(0x0C5DD904, 0x00000590, value), RewardToken(0x089D3D10));
    return made;
}

UIElement* RewardList::MakeValueFSection(RewardListServices& services, std::uint32_t value)
{
    UIElement* made = services.CreateSection(kSections, kValueFSection);
    SetRewardTexts(made, 0x100036EE, RewardTokenWithNumber(0x0C61A133, 0x0000539D, value),
                   RewardTokenWithNumber(0x0D051020, 0x0000539D, value));
    return made;
}

// True means the service reports entries for the item, not that any reached the list; the results
// of AddAll and AppendEntry are not looked at.
bool RewardList::AddItemSection(DID, DID item)
{
    if (m_list == nullptr || item == InvalidDID || !Services().ItemHasEntries(item)) return false;
    RewardEntries::AddAll(item, kSections, kItemEntry, false, &RewardList::AppendEntry, this);
    return true;
}

bool RewardList::AddGrantSection(DID, DID item)
{
    if (item == InvalidDID || !Services().ItemHasGrants(item)) return false;
    UIElement* heading = Services().CreateSection(kSections, kGrantHeading);
    // The layout is updated before Append, which reads the heading's height and keeps it.
    if (heading != nullptr && heading->IsA(16) != nullptr) heading->UpdateLayout();
    Append(heading);
    RewardEntries::AddAll(item, kSections, kGrantEntry, true, &RewardList::AppendEntry, this);
    return true;
}

// The callback both AddAll calls receive, with the RewardList itself as the user pointer. It takes
// over the entry as Append does, but the width is the list's current one, not m_width.
void RewardList::AppendEntry(UIElement* entry, void* list)
{
    auto* self = static_cast<RewardList*>(list);
    if (self == nullptr || entry == nullptr) return;
    if (self->m_list == nullptr) {
        entry->DestroyLater();
        return;
    }
    entry->SetSize(self->m_list->GetWidth(), entry->GetHeight());
    if (!self->m_list->AppendItem(entry)) entry->DestroyLater();
}

void RewardList::SetLocked(bool on)
{
    // Set on the bound list only; a call made before UpdateChildren has found the list is not
    // remembered.
    if (m_list != nullptr) m_list->SetBoolProperty(kLocked, on);
}
