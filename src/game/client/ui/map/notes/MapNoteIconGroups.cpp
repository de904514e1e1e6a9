/*
 * Decides which of the icons sharing a spot is visible and gives them one combined text. Groups
 * are vectors keyed by spot, with the head at the front. AddIcon puts a newcomer at the front or
 * the back, SetTypeFilter picks the head anew, and both change visibility through Show.
 * BuildGroupTexts works from the filter and icons of the moment, so it has to run again after they
 * change for the text to match. EvaluateIconConditions stands apart from the groups and drives the
 * condition bit of a single icon.
 */
#include "game/client/ui/map/notes/MapNoteIconGroups.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"

// The element is touched just when the combined result flips. Flags 0x15 plus bit 0x02 make 0x17,
// so it appears; clearing 0x10 from that leaves 0x07 and hides it again.
void MapNoteIcon::SetFlag(std::uint32_t bit, bool on)
{
    // Must be read before the flags change, or the flip could not be seen.
    const bool was = IsShown();
    flags = on ? (flags | bit) : (flags & ~bit);
    if (element != nullptr && IsShown() != was) element->SetVisible(IsShown());
}

bool MapNoteIconGroups::PassesFilter(const Entry& entry) const
{
    // Type 1 is widened to bits 1 and 2, so it passes a low filter of 2 as well as one of 1. The
    // whole 64-bit type must equal 1 for this. Type 0 has no bits and fails under any filter.
    const std::uint32_t low = entry.type == 1 ? 3u : static_cast<std::uint32_t>(entry.type);
    const std::uint32_t high = static_cast<std::uint32_t>(entry.type >> 32);
    return ((low & m_filterLow) | (high & m_filterHigh)) != 0;
}

// Tests the raw type, without the widening PassesFilter does: type 1 has no priority under a mask
// of 2. A mask of 0 gives priority to nothing.
bool MapNoteIconGroups::PassesPriority(const Entry& entry) const
{
    return m_priorityMask != 0 && (entry.type & m_priorityMask) != 0;
}

bool MapNoteIconGroups::IsShown(const Entry& entry)
{
    if (entry.icon != nullptr) return entry.icon->IsShown();
    return entry.element != nullptr && entry.element->IsVisible();
}

// For an icon this sets the head bit alone, so asking for it to be shown has no visible effect
// until its other bits are set. A bare element has no flags and is switched directly.
void MapNoteIconGroups::Show(const Entry& entry, bool shown)
{
    if (entry.icon != nullptr) {
        entry.icon->SetFlag(MapNoteIcon::kGroupHead, shown);
    } else if (entry.element != nullptr && entry.element->IsVisible() != shown) {
        entry.element->SetVisible(shown);
    }
}

void MapNoteIconGroups::AddIcon(UIElement* element, std::uint32_t typeLow, std::uint32_t typeHigh, std::uint32_t x,
                                std::uint32_t y, std::shared_ptr<MapNoteIcon> icon)
{
    Entry entry{element, (static_cast<std::uint64_t>(typeHigh) << 32) | typeLow, std::move(icon)};
    // The key is x * 65536 + y, so spot (3, 5) becomes 196613. Spots stay distinct as long as both
    // coordinates are below 65536.
    const auto [found, created] = m_groups.try_emplace(SpotKey(x, y));
    std::vector<Entry>& group = found->second;
    // An empty group can exist because RemoveIcon leaves the vector in place. The first icon
    // becomes head with its visibility as the caller set it.
    if (created || group.empty()) {
        group.push_back(std::move(entry));
        return;
    }
    if (!PassesFilter(entry)) {
        // Show has to come before the move, which takes the icon pointer out of the entry.
        Show(entry, false);
        group.push_back(std::move(entry));
    } else if (PassesPriority(entry)) {
        // A priority newcomer takes the spot even from a visible head.
        Show(group.front(), false);
        group.insert(group.begin(), std::move(entry));
    } else if (IsShown(group.front())) {
        Show(entry, false);
        group.push_back(std::move(entry));
    } else {
        // The old head is not showing, so the newcomer goes in front without hiding anything.
        group.insert(group.begin(), std::move(entry));
    }
}

// Changes no visibility: when the head goes, the next entry moves to the front as it stands.
// SetTypeFilter is what chooses and shows a head again.
void MapNoteIconGroups::RemoveIcon(UIElement* element, std::uint32_t, std::uint32_t, std::uint32_t x, std::uint32_t y)
{
    const auto found = m_groups.find(SpotKey(x, y));
    if (found == m_groups.end()) return;
    std::vector<Entry>& group = found->second;
    const auto entry =
        std::find_if(group.begin(), group.end(), [element](const Entry& e) { return e.element == element; });
    if (entry != group.end()) group.erase(entry);
}

// This query has an effect: an element that is not the head of its group is hidden on the way out.
// A spot with no group, or an empty one, answers true because nothing there competes.
bool MapNoteIconGroups::IsGroupHead(UIElement* element, std::uint32_t x, std::uint32_t y, const MapNoteIcon*)
{
    if (element == nullptr) return false;
    const auto found = m_groups.find(SpotKey(x, y));
    if (found == m_groups.end() || found->second.empty() || found->second.front().element == element) return true;
    if (element->IsVisible()) element->SetVisible(false);
    return false;
}

// Every passing entry other than the chosen head is hidden too: left as it was, an old head
// would show on the same spot as the new one.
void MapNoteIconGroups::SetTypeFilter(std::uint32_t low, std::uint32_t high)
{
    m_filterLow = low;
    m_filterHigh = high;
    for (auto& [key, group] : m_groups) {
        // The group's size stands for no candidate found.
        std::size_t candidate = group.size();
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!PassesFilter(group[i])) {
                Show(group[i], false);
                continue;
            }
            // Without a priority entry the last passing one wins; the first with priority ends the
            // search. If entries 1 and 2 pass, 2 is chosen, but 1 is when it has priority.
            candidate = i;
            if (PassesPriority(group[i])) break;
        }
        // The whole group failed the filter and was hidden in the loop above, so its order can
        // stay.
        if (candidate == group.size()) continue;
        // The entry is moved to a local first, because erasing shifts its neighbours over its
        // slot. The others keep their relative order.
        Entry head = std::move(group[candidate]);
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(candidate));
        group.insert(group.begin(), std::move(head));
        for (std::size_t i = 1; i < group.size(); ++i)
            if (PassesFilter(group[i])) Show(group[i], false);
        Show(group.front(), true);
    }
}

void MapNoteIconGroups::BuildGroupTexts()
{
    for (auto& [key, group] : m_groups) {
        // A lone icon keeps its own text.
        if (group.size() < 2) continue;
        std::vector<RefWString> texts;
        for (const Entry& entry : group) {
            if (!PassesFilter(entry) || entry.element == nullptr) continue;
            const UIElement* text = entry.element->FindDescendant(kTextElementId);
            StringInfo info;
            if (text == nullptr || !text->GetStringInfoProperty(kTextProperty, info)) continue;
            info.Resolve(true, false);
            const RefWString shown = info.GetText(false);
            // Equal texts are kept once, in group order: Inn, Shop, Inn becomes Inn and Shop on
            // two lines.
            if (std::find(texts.begin(), texts.end(), shown) == texts.end()) texts.push_back(shown);
        }
        if (texts.empty()) continue;
        RefWString joined;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i != 0) joined.Append(u"\n");
            joined.AppendString(texts[i]);
        }
        StringInfo combined;
        combined.SetRawLiteral(joined);
        // Icons the filter rejects added no text but still receive the combined one.
        for (const Entry& entry : group)
            if (entry.element != nullptr)
                if (UIElement* text = entry.element->FindDescendant(kTextElementId)) text->SetText(combined);
    }
}

// Counts hidden entries too.
std::size_t MapNoteIconGroups::GetGroupSize(std::uint32_t x, std::uint32_t y) const
{
    const auto found = m_groups.find(SpotKey(x, y));
    return found != m_groups.end() ? found->second.size() : 0;
}

bool MapNoteIconGroups::EvaluateIconConditions(MapNoteIcon& icon, const MapNoteView& note,
                                               const std::function<bool(const PropertyValue&)>& holds,
                                               std::array<DataID, 4>& out, StringInfo& text)
{
    PropertyValue entries, list;
    if (!note.properties.Get(kConditionalEntries, entries) || entries.GetType() != PropertyType::Struct ||
        entries.GetSubCollection() == nullptr || !entries.GetSubCollection()->Get(kConditionList, list) ||
        list.GetType() != PropertyType::Array)
        return false;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    bool held = false;
    for (std::uint32_t i = 0; i < count && !held; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = element.GetSubCollection();
        if (members == nullptr) continue;
        // The first of the three members present decides for the entry. The remaining ones are not
        // asked, even when it does not hold.
        for (PropertyID id : kConditionMembers) {
            PropertyValue condition;
            if (!members->Get(id, condition)) continue;
            // An empty callback counts as a condition that does not hold.
            held = holds && holds(condition);
            break;
        }
        if (!held) continue;
        // Slots without a 32-bit unsigned value keep what the caller had in them, so the caller
        // should pass them in with defaults.
        for (std::size_t k = 0; k < 4; ++k) {
            PropertyValue value;
            std::uint32_t did = 0;
            if (members->Get(kEntryDataIDs[k], value) && value.GetType() == PropertyType::UInt32 && value.GetUInt(did))
                out[k] = DataID(did);
        }
        members->GetStringInfo(kEntryText, text);
    }
    // Runs for an empty array as well, so an icon whose entries all fail, or that has none, loses
    // the bit and may disappear.
    icon.SetFlag(MapNoteIcon::kCondition, held);
    return held;
}
