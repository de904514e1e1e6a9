/*
 * Fills one row of the record list from the game database and the record scripts. SetRecord copies
 * the data and runs Refresh, which writes the texts, the marker and the flags into the child
 * elements and stores the level range. The list reads that range for sorting and the panel for its
 * level check. The look is separate: SetLook must be called again whenever selection or
 * availability changes.
 */
#include "game/client/ui/records/list/RecordListEntry.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/list/RecordListScripts.h"

namespace recordpanels {

namespace {

// The class number test makes the static_cast valid; a missing child or one of another class gives
// null.
UIElement_Text* TextChild(const UIElement& owner, UIElementID id)
{
    UIElement* found = owner.FindDescendant(id);
    return found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

bool RecordInt(DID record, PropertyID id, std::int32_t& out)
{
    PropertyValue value;
    return InqDBProperty(record, id, value) && value.GetType() == PropertyType::Int && value.GetInt(out);
}

bool RecordBool(DID record, PropertyID id, bool& out)
{
    PropertyValue value;
    return InqDBProperty(record, id, value) && value.GetType() == PropertyType::Bool && value.GetBool(out);
}

} // namespace

RecordListEntry::RecordListEntry(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    SetFlags1(kListFlag, true);
}

RecordListEntry::~RecordListEntry()
{
    m_data.parameters.Clear();
}

// The copy happens even for an invalid record, but Refresh then returns at once, so texts and
// level range stay as they were.
void RecordListEntry::SetRecord(const RecordEntryData& data)
{
    m_data.record = data.record;
    m_data.blocking = data.blocking;
    m_data.parameters = data.parameters;
    m_data.exclusions = data.exclusions;
    Refresh();
}

// A blocking word of 0 with selection gives state 7, while any other word without selection gives
// 18.
void RecordListEntry::SetLook(bool selected)
{
    if (m_data.IsAvailable())
        SetState(selected ? kSelected : kNormal);
    else
        SetState(selected ? kBlockedSelected : kBlocked);
}

// The request is not kept: Refresh passes the entry's own parameters, and the panel later passes
// its current request.
void RecordListEntry::ShowMarker(const RecordEntryData::ParameterTable& request)
{
    if (UIElement* marker = FindDescendant(kMarker))
        marker->SetVisible(GetRecordListScripts().MarkerShown(m_data.record, request));
}

void RecordListEntry::Refresh()
{
    const DID record = m_data.record;
    if (record == InvalidDID) return;
    StringInfo name;
    if (UIElement_Text* text = TextChild(*this, kName); text != nullptr && InqDBPropertyStringInfo(record, kNameProperty, name))
        text->SetTextContent(name);
    std::int32_t low = 0, high = 0;
    // Both ends are needed; with either missing, the stored range and the level text stay
    // unchanged, which is 0 to 0 on a new entry.
    if (RecordInt(record, kLowLevel, low) && RecordInt(record, kHighLevel, high)) {
        m_lowest = static_cast<std::uint32_t>(low);
        m_highest = static_cast<std::uint32_t>(high);
        if (UIElement_Text* text = TextChild(*this, kLevel)) {
            StringInfo levels;
            // A range of 50 to 50 shows the single-level text with 50. For 20 to 60, 20 goes into
            // kLowVariable and 60 into kLevelVariable, which carries the upper end there.
            if (low == high) {
                levels.SetTokenAndTable(kOneLevelToken, kLevelTable);
                levels.SetIntVariable(kLevelVariable, low);
            } else {
                levels.SetTokenAndTable(kLevelRangeToken, kLevelTable);
                levels.SetIntVariable(kLowVariable, low);
                levels.SetIntVariable(kLevelVariable, high);
            }
            text->SetTextContent(levels);
        }
    }
    ShowMarker(m_data.parameters);
    if (m_data.IsAvailable()) {
        ClearText();
    } else {
        SetBoolProperty(kBlockedFlag, true);
        StringInfo reason;
        // When the scripts have no text for this blocking word, a general one stands in, so a
        // blocked entry still gets a reason.
        if (!GetRecordListScripts().BlockingText(record, m_data.blocking, reason))
            reason.SetTokenAndTable(kBlockedToken, kLevelTable);
        SetText(reason);
    }
    if (UIElement* kindFlag = FindDescendant(kKindFlag)) {
        std::uint32_t kind = 0;
        // The kind is compared only after a successful lookup, and the scripts are asked only if
        // the record is not of the special kind.
        const bool special = InqDBPropertyEnum(record, kRecordKind, kind) && kind == kSpecialKind;
        kindFlag->SetBoolProperty(kHiddenFlag, special || GetRecordListScripts().RecordFlag(record));
    }
    if (UIElement* ownFlag = FindDescendant(kOwnFlag)) {
        bool flag = false;
        RecordBool(record, kOwnFlagProperty, flag);
        // The property is inverted: a true flag clears kHiddenFlag. A record without the property
        // leaves the flag false and so sets it.
        ownFlag->SetBoolProperty(kHiddenFlag, !flag);
    }
}

} // namespace recordpanels
