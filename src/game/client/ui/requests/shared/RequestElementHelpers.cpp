/*
 * Lookup, state and flag steps for the request panels, written so that a null element or record
 * gives a plain result instead of a crash. A told record is first reduced to its id word, and the
 * request scripts then judge that word. Masks travel as 32-bit flags values, read from or written
 * to element properties, or gathered from a list property into id and mask pairs. The functions
 * keep no state between calls.
 */
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

#include "core/log/LogSystem.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace requestui {

// The class test returns the element pointer or null, which is what lets FindDescendantOf cast the
// result statically. An element with the right id but another class therefore counts as not found.
UIElement* FindDescendantAs(const UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    if (root == nullptr) return nullptr;
    UIElement* found = root->FindDescendant(id);
    return found != nullptr ? found->IsA(classNumber) : nullptr;
}

UIElement* FirstChildOfClass(const UIElement* parent, std::uint32_t classNumber)
{
    if (parent == nullptr) return nullptr;
    for (UIElement* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement* typed = child->IsA(classNumber)) return typed;
    return nullptr;
}

void SetPointerFlag(UIElement* element, bool on)
{
    if (element != nullptr) element->SetFlags2(UIElement::kF2AlwaysHit, on);
}

StringInfo ReasonText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kReasonTable);
    return text;
}

std::int32_t NoticeRecordWord(const NoticeObject* record)
{
    // The cast relies on the notice carrying a player property record. A null record and one
    // without the word both end at the default id, so the result alone doesn't tell them apart.
    constexpr PropertyID kIdWord = 0x92;
    std::uint32_t stored = 0;
    if (record != nullptr && static_cast<const PlayerPropertyRecord*>(record)->GetUInt(kIdWord, stored))
        return static_cast<std::int32_t>(stored);
    return static_cast<std::int32_t>(GameDefaults::DefaultDataID());
}

// The null test must come first: NoticeRecordWord turns a missing record into the default id, and
// the script would then be asked about that id.
bool RequestAnswersRecord(const NoticeObject* record)
{
    return record != nullptr && InvokeScript_0C3D_0017(NoticeRecordWord(record));
}

const char* ButtonStateName(UIElement* button)
{
    if (button == nullptr) return "missing";
    return IsElementDisabled(button) ? "disabled" : "enabled";
}

// The button's state is read during this call, so update the button before logging. The caller
// passes the sent flag as it was before clearing it.
void LogRecordTaken(const char* panel, std::uint32_t elementId, const NoticeObject* record, bool wasSent,
                    UIElement* button)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s 0x%08X: record word 0x%08X taken, %s, its button %s\n",
                     panel, static_cast<unsigned>(elementId), static_cast<unsigned>(NoticeRecordWord(record)),
                     wasSent ? "the sent flag cleared" : "nothing was sent", ButtonStateName(button));
}

bool ReadMaskPairs(const PropertyValue& list, PropertyID keyProperty, PropertyID valueProperty, MaskPairs& out)
{
    // Cleared before the type test, so a false return never leaves pairs from an earlier call.
    out.clear();
    if (list.GetType() != PropertyType::Array) return false;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* bag = entry.GetSubCollection();
        PropertyValue key(keyProperty), value(valueProperty);
        std::uint32_t id = 0, mask = 0;
        if (bag == nullptr || !bag->Get(keyProperty, key) || !bag->Get(valueProperty, value)) continue;
        if ((key.GetType() != PropertyType::Enum && key.GetType() != PropertyType::PropertyName) || !key.GetEnum(id))
            continue;
        if (!value.GetBitfield32(mask)) continue;
        // A repeated id overwrites the mask but keeps its first position: (5, 1), (6, 2), (5, 4)
        // gives (5, 4), (6, 2). The search is linear, and the order of the list is kept.
        bool replaced = false;
        for (auto& pair : out)
            if (pair.first == id) {
                pair.second = mask;
                replaced = true;
            }
        if (!replaced) out.emplace_back(id, mask);
    }
    return !out.empty();
}

// With a null element or an absent property, out keeps the caller's value, so test the result
// before using it.
bool GetFlagsProperty(const UIElement* element, PropertyID id, std::uint32_t& out)
{
    PropertyValue value(id);
    return element != nullptr && element->GetProperty(id, value) && value.GetBitfield32(out);
}

bool SetFlagsProperty(UIElement* element, PropertyID id, std::uint32_t value)
{
    if (element == nullptr) return false;
    PropertyValue flags(id);
    return flags.SetBitfield32(value) && element->SetProperty(flags);
}

// States outside the two pairs pass through, and highlighting twice changes nothing more. The way
// back isn't exact for 0: it becomes 7, and UnhighlightedState then gives 11.
StateID HighlightedState(StateID state)
{
    if (state == 0 || state == kStateNormal) return kStateSelected;
    if (state == kStateGreyed) return kStateSelectedGreyed;
    return state;
}

StateID UnhighlightedState(StateID state)
{
    if (state == kStateSelected) return kStateNormal;
    if (state == kStateSelectedGreyed) return kStateGreyed;
    return state;
}

} // namespace requestui
