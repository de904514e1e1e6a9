/*
 * Finds a row's child elements through a binding property and fills them from an entry record.
 * ApplyProperty has to see the binding before SetEntry runs, or there are no children to fill.
 * SetEntry also writes the record's values to the row itself, outside the checks for children, and
 * GetEntryId reads the id back from there.
 */
#include "game/client/ui/entities/panel/EntityEntryRow.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"

namespace {

UIElement* Named(UIElement& row, const PropertyValue& binding, PropertyID member)
{
    // The result of the read is not checked: the id starts at 0, and 0 means there is no such
    // child.
    std::uint32_t id = 0;
    ReadMemberEnum(binding, member, id);
    return id != 0 ? row.FindDescendant(id) : nullptr;
}

StringInfo NumberText(std::uint32_t token, std::uint32_t table, std::uint32_t variable, std::int32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    text.SetIntVariable(variable, value);
    return text;
}

} // namespace

void EntityEntryRow::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() != kChildBinding || value.GetType() != PropertyType::Struct) return;
    m_image = Named(*this, value, kImageId);
    // The markers are created on the image element, so a binding that names no image creates none.
    if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && m_image != nullptr) {
        m_firstMarker = manager->CreateElementFromMappedLayout(m_image, kMarkerLayoutKey, kFirstMarker);
        m_secondMarker = manager->CreateElementFromMappedLayout(m_image, kMarkerLayoutKey, kSecondMarker);
    }
    m_text = AsText(Named(*this, value, kTextId));
    m_detail = Named(*this, value, kDetailId);
    m_secondText = Named(*this, value, kSecondTextId);
    m_extra = Named(*this, value, kExtraId);
}

void EntityEntryRow::SetEntry(InstanceID entity, const EntityEntryRecord& entry)
{
    // Record words are unsigned while properties and text variables take signed ints, so
    // 0xFFFFFFFF is shown as -1.
    const auto number = [](std::uint32_t word) { return static_cast<std::int32_t>(word); };
    // An entry with an invalid image id leaves the image element's source as it was.
    if (m_image != nullptr && entry.id2 != InvalidDID) m_image->SetImageSource(entry.id2, 4);
    // Kind 1 shows the first marker, kind 2 the second, and another value hides both. The row's
    // kind property is written only when both markers exist.
    if (m_firstMarker != nullptr && m_secondMarker != nullptr) {
        SetEnumProperty(kEntryKind, entry.word6);
        m_firstMarker->SetVisible(entry.word6 == 1);
        m_secondMarker->SetVisible(entry.word6 == 2);
    }
    if (m_text != nullptr) {
        const StringInfo text = NumberText(0x0C1CDFF3, 0x10000053, 0x005A6195, number(entry.word1));
        m_text->SetTextContent(text);
        m_text->SetText(text); // the tooltip
        m_text->SetVisible(true);
    }
    if (m_detail != nullptr) {
        m_detail->SetDataIDProperty(kEntryData, DataID(entry.id1));
        m_detail->SetIntProperty(kEntryNumber, number(entry.word3));
        m_detail->SetInstanceIDProperty(kEntryEntity, entity);
        m_detail->SetIntProperty(kEntryLast, number(entry.word7));
    }
    if (m_secondText != nullptr) {
        // The number is filled in only for an entry that is not done, because a done one hides
        // this element and shows the extra element instead.
        if (!entry.flag)
            if (UIElement_Text* child = AsText(m_secondText->FindDescendant(kSecondTextChild))) {
                const StringInfo text = NumberText(0x0F4AD1F4, 0x10000074, 0x00048484, number(entry.word2));
                child->SetTextContent(text);
                child->SetText(text);
                child->SetVisible(true);
            }
        gameui::ForwardVisibility(m_secondText, !entry.flag);
    }
    gameui::ForwardVisibility(m_extra, entry.flag);
    // The same id goes out under two properties: GetEntryId reads kEntryId, while kEntryData is
    // also the one the detail element receives.
    SetDataIDProperty(kEntryId, DataID(entry.id1));
    SetDataIDProperty(kEntryData, DataID(entry.id1));
    SetIntProperty(kEntryNumber, number(entry.word3));
    SetIntProperty(kEntryLast, number(entry.word7));
    SetInstanceIDProperty(kEntryEntity, entity);
    SetFlags2(kF2Tooltip, true);
    SetIntProperty(kEntryCost, number(entry.word2));
    SetBoolProperty(kEntryDone, entry.flag);
    SetDataIDProperty(kEntrySecondId, DataID(entry.id3));
    SetMouseEnabled(true);
}

DID EntityEntryRow::GetEntryId() const
{
    // A row that has not been filled has no id property and answers InvalidDID.
    DataID id;
    return GetDataIDProperty(kEntryId, id) ? id.did : InvalidDID;
}
