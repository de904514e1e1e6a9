/*
 * Turns an element into a tooltip link for the held record by writing properties and flags on it.
 * Attach finishes both lookups before its first write, so a failure leaves the element untouched.
 */
#include "game/client/ui/blocks/panels/RecordTooltipLink.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBAccess.h"

bool RecordTooltipLink::Attach(UIElement* element, std::uint32_t value) const
{
    // An empty lookup must be caught here, since calling an empty std::function throws.
    if (element == nullptr || !HoldsRecord() || !m_lookup) return false;
    DID frame = InvalidDID;
    DID record = InvalidDID;
    LookupMappedDID(frame, kFrameTable, kFrameSelector);
    // Both ids start invalid, so a mapping that yields nothing is noticed, as is a lookup that
    // answers true without an id.
    if (frame == InvalidDID || !m_lookup(m_record, record) || record == InvalidDID) return false;
    element->SetDataIDProperty(kRecordDataId, DataID(record, 0));
    element->SetDataIDProperty(kFrameDataId, DataID(frame, 0));
    element->SetEnumProperty(kLinkKind, kRecordLinkKind);
    element->SetEnumProperty(kLinkValue, value);
    element->SetBoolProperty(uiprop::kShowsTooltip, true);
    // The object tooltip: the element's class builds it on hover instead of showing its own text.
    element->SetFlags2(UIElement::kF2Tooltip, false);
    element->SetFlags1(UIElement::kF1RestMessages, true);
    return true;
}
