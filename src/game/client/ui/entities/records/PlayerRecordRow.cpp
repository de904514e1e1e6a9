/*
 * Fills, empties and orders the rows that each show one record. The children are looked up from a
 * struct property, either when that property is applied or again when login finishes, and
 * SetRecord then writes the record into whichever of them were found. The record id is kept twice:
 * in m_record, which drives the tooltip and mouse state, and as a DataID property, which the
 * comparison function reads back. SetRecord and Clear must therefore keep both in step.
 */
#include "game/client/ui/entities/records/PlayerRecordRow.h"

#include <string_view>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/records/PlayerRecordData.h"

namespace {

StringInfo EmptyText()
{
    StringInfo text;
    text.SetLiteral(RefWString(), false);
    return text;
}

// Null covers a missing member, an id of 0 and an id that no descendant has, so callers must test
// the result.
UIElement* FindNamed(UIElement& below, const PropertyValue& binding, PropertyID member)
{
    std::uint32_t id = 0;
    if (!ReadMemberEnum(binding, member, id) || id == 0) return nullptr;
    return below.FindDescendant(id);
}

} // namespace

PlayerRecordRow::PlayerRecordRow(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    BindLocalPlayerOrWait(*this);
    AddObserver(this);
    ClearFlags();
}

PlayerRecordRow::~PlayerRecordRow()
{
    DetachAll();
}

void PlayerRecordRow::RecvNotice_LoginFinished()
{
    PropertyValue binding;
    if (GetProperty(kChildBinding, binding)) BindChildren(binding);
}

void PlayerRecordRow::ApplyProperty(const PropertyValue& value)
{
    // The base class takes the property first; only the child binding needs more work here, as the
    // cached child pointers have to follow it.
    UIElement_Button::ApplyProperty(value);
    if (value.GetPropertyID() == kChildBinding) BindChildren(value);
}

// Moves the anchor from its reference element's coordinates to the icon's. With anchor x 5, the
// reference at screen x 100 and the icon at 120, x becomes -15; that is off the icon, so the
// anchor goes to the icon's middle. One coordinate outside is enough to replace both.
void PlayerRecordRow::GetTooltipAnchor(UITooltipAnchor& anchor) const
{
    if (m_icon == nullptr) return;
    const UIElement* from = anchor.reference != nullptr ? anchor.reference : this;
    // The sum is done in 64 bits so that extreme coordinates cannot overflow; after the range
    // check the result fits 32 bits again.
    std::int64_t x = std::int64_t{anchor.x} + from->GetScreenX() - m_icon->GetScreenX();
    std::int64_t y = std::int64_t{anchor.y} + from->GetScreenY() - m_icon->GetScreenY();
    const std::int32_t width = m_icon->GetWidth(), height = m_icon->GetHeight();
    if (x < 0 || x >= width || y < 0 || y >= height) {
        x = width / 2;
        y = height / 2;
    }
    anchor.reference = m_icon;
    anchor.x = static_cast<std::int32_t>(x);
    anchor.y = static_cast<std::int32_t>(y);
}

void PlayerRecordRow::BindChildren(const PropertyValue& binding)
{
    if (binding.GetType() != PropertyType::Struct) return;
    // These two are only looked up when the frame is found, so they are reset first; otherwise a
    // new binding without a frame would leave the old pointers in use. The name and tier labels
    // are assigned either way.
    m_icon = nullptr;
    m_countLabel = nullptr;
    if (UIElement* frame = FindNamed(*this, binding, kIconFrame)) {
        m_icon = AsClass<TooltipTextLabelVariant>(frame->FindDescendant(kIconId), 0x100000A7);
        m_countLabel = AsText(frame->FindDescendant(kCountId));
        if (m_icon != nullptr) m_icon->SetMouseEnabled(false);
        if (m_countLabel != nullptr) m_countLabel->SetMouseEnabled(false);
    }
    m_nameLabel = AsText(FindNamed(*this, binding, kNameLabel));
    if (m_nameLabel != nullptr) m_nameLabel->SetMouseEnabled(false);
    m_tierLabel = AsText(FindNamed(*this, binding, kTierLabel));
    if (m_tierLabel != nullptr) m_tierLabel->SetMouseEnabled(false);
}

void PlayerRecordRow::SetRecord(DID record, std::int32_t count, bool keepCountLabel)
{
    m_count = count;
    m_record = record;
    if (record == InvalidDID) return;
    SetDataIDProperty(kRecordProperty, DataID(record));
    if (m_icon != nullptr) {
        m_icon->SetDataIDProperty(kRecordProperty, DataID(record));
        m_icon->ShowRecordIcon(DataID(record));
        UpdateCountLabel();
    }
    PlayerRecordData& data = GetPlayerRecordData();
    if (m_nameLabel != nullptr) {
        StringInfo name = EmptyText();
        data.Name(record, name);
        m_nameLabel->SetTextContent(name);
    }
    if (m_tierLabel != nullptr) {
        // Tiers 0 and 100 have no text of their own: the label keeps what it shows.
        const std::uint32_t tier = data.Tier(record);
        StringInfo text;
        if (tier != 0 && tier != 100 && EnumMapper::LookupStringInfo(kTierEnum, tier, text))
            m_tierLabel->SetTextContent(text);
    }
    // HasTooltip reads m_record, so the id has to be stored before this call; here it gives true.
    SetMouseEnabled(HasTooltip());
    SetDataIDProperty(kTooltipData, DataID(record));
    SetFlags2(kF2Tooltip, false);
    SetFlags1(kF1RestMessages, true);
    // Runs after UpdateCountLabel and overrides it: for a count of 5 and keepCountLabel false, the
    // label ends up empty and hidden while GetCount still returns 5.
    if (!keepCountLabel && m_countLabel != nullptr) {
        m_countLabel->ResetContent();
        if (m_countLabel->IsVisibleOnScreen()) m_countLabel->SetVisible(false);
    }
}

void PlayerRecordRow::Clear()
{
    // A row that holds no record is left untouched, so repeated calls cost nothing.
    if (m_record == InvalidDID) return;
    m_record = InvalidDID;
    if (m_icon != nullptr) m_icon->ClearImage();
    if (m_nameLabel != nullptr) m_nameLabel->ResetContent();
    if (m_tierLabel != nullptr) m_tierLabel->ResetContent();
    // The count must be 0 before the label is updated, so that UpdateCountLabel takes its hiding
    // branch.
    m_count = 0;
    UpdateCountLabel();
    SetMouseEnabled(HasTooltip());
    SetDataIDProperty(kRecordProperty, DataID());
    ClearFlags();
}

void PlayerRecordRow::ClearFlags()
{
    SetBoolProperty(kShownFlag, false);
    // The selected flag is reset only on rows that have bit 17 set in their first flag word.
    if ((GetFlags1() & (1u << 17)) != 0) SetBoolProperty(kSelectedFlag, false);
}

void PlayerRecordRow::UpdateCountLabel()
{
    if (m_countLabel == nullptr) return;
    // Counts of 1, 0 or less show no number, which also makes the unsigned cast below lossless.
    if (m_count > 1) {
        StringInfo text;
        text.SetTokenAndTable(0x0B481439, 0x10000065);
        text.SetUIntVariable(0x09638BF9, static_cast<std::uint32_t>(m_count));
        m_countLabel->SetTextContent(text);
        if (!m_countLabel->IsVisibleOnScreen()) m_countLabel->SetVisible(true);
        return;
    }
    m_countLabel->ResetContent();
    if (m_countLabel->IsVisibleOnScreen()) m_countLabel->SetVisible(false);
}

bool ComparePlayerRecordRows(const UIElement* a, const UIElement* b)
{
    DataID recordA, recordB;
    if (a == nullptr || b == nullptr) return false;
    a->GetDataIDProperty(PlayerRecordRow::kRecordProperty, recordA);
    b->GetDataIDProperty(PlayerRecordRow::kRecordProperty, recordB);
    PlayerRecordData& data = GetPlayerRecordData();
    const std::uint32_t tierA = data.Tier(recordA.did), tierB = data.Tier(recordB.did);
    // A row of tier 5 comes before one of tier 3; names are fetched and compared only on equal
    // tiers.
    if (tierA != tierB) return tierA > tierB;
    StringInfo nameA = EmptyText(), nameB = EmptyText();
    data.Name(recordA.did, nameA);
    data.Name(recordB.did, nameB);
    // The views below point into these strings, so both must live until the comparison is done.
    const RefWString textA = nameA.GetText(false), textB = nameB.GetText(false);
    // Code unit by code unit, case-sensitive and without a locale.
    const auto view = [](const RefWString& text) {
        return text.IsEmpty() ? std::u16string_view() : std::u16string_view(text.CStr(), text.Length());
    };
    // "Zeta" sorts before "alpha", since Z is 0x5A and a is 0x61, and an empty name sorts before
    // any other. Equal names give false in both directions, as a sort predicate must.
    return view(textA) < view(textB);
}
