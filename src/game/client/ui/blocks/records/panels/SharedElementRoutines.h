// Routines that elements of other families share, each told by what it serves: a menu-set
// panel's menus by key, an enumerated value shown with its icon and text, a numbered group of
// entries, a remaining-count text, a search-text highlight over a panel's entries, an item link
// bag, the reset of an element's pending images, a member list copy, and a script-driven refresh of the nearest
// record-group ancestor. Missing children, managers or players make a step do nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/controls/SearchFieldPanel.h"

class UIElement_Menu;

// The menus of a menu-set panel (class 0x10000136 each) by key.
class MenuSetPanel {
public:
    static constexpr std::uint32_t kMenuClass = 0x10000136;
    UIElement_Menu* FindMenu(UIElement& owner, std::uint32_t key) const;
    void ClearAllSelections(UIElement& owner) const;
    std::map<std::uint32_t, UIElementID> menuIdByKey;
};

// An enumerated value shown as its text (enumeration 0x10000130, or token 0x0C348F84 for value
// 0 without a text), wrapped in token 0x00430924 when asked, with the value's icon and tooltip
// when the value maps to a DataID.
class EnumValueIconText {
public:
    static constexpr std::uint32_t kNames = 0x10000130, kTable = 0x10000065;
    static constexpr std::uint32_t kZeroToken = 0x0C348F84, kWrapToken = 0x00430924, kWrapVariable = 0x0689C009;
    static constexpr std::uint32_t kImageMode = 2;
    void SetValue(UIElement& element, std::uint32_t value);
    DID GetValueDataID() const;
    // What the owning list keeps with the item: a word of its own, the group it lists the item
    // in, and the group's information, whose presence wraps the value text.
    void SetTag(std::uint32_t word) { tag = word; }
    void SetWrapSource(std::optional<std::uint32_t> source) { wrapSource = source; }
    void SetContext(std::uint32_t group) { context = group; }
    // The picture the value shows; an invalid DataID takes the value's picture away.
    void SetValueDataID(std::uint32_t shown, DID image);
    std::uint32_t value = 0;
    bool wrap = false;
    std::uint32_t tag = 0;
    std::optional<std::uint32_t> wrapSource;
    std::uint32_t context = 0;
    std::map<std::uint32_t, DID> dataIdByValue;
};

// A group element (0x10000064 of mapped layout 0x1000005C) titled with its one-based index and
// listing one entry (0x10000067) per DataID with a separator (0x10000F3E) between entries; null
// when a step fails.
namespace NumberedGroupBuilder {
inline constexpr std::uint32_t kLayout = 0x1000005C;
inline constexpr UIElementID kGroup = 0x10000064, kTitle = 0x10000065, kList = 0x10000066, kEntry = 0x10000067,
                             kSeparator = 0x10000F3E;
inline constexpr std::uint32_t kTitleTable = 0x10000005, kTitleToken = 0x0A239AD5, kTitleVariable = 0x00057405;
inline constexpr PropertyID kEntryDataId = 0x10000319;
UIElement* Build(std::uint32_t index, const std::vector<DID>& entries);
} // namespace NumberedGroupBuilder

// The text of how many more are needed, and its tooltip, in the element's child 0x1000308A.
class RemainingCountText {
public:
    static constexpr UIElementID kText = 0x1000308A;
    static constexpr PropertyID kLimit = 0x10004A26;
    static constexpr std::uint32_t kTable = 0x10000012, kDoneText = 0x0CDC89EC, kDoneTooltip = 0x089FE954;
    static constexpr std::uint32_t kLeftText = 0x02833710, kLeftTooltip = 0x03E39B50;
    static constexpr std::uint32_t kLeftVariable = 0x00004760, kOverVariable = 0x0553E393;
    void Refresh(UIElement& element, std::int32_t required);
    PropertyID haveProperty = 0;
    std::int32_t step = 0;
};

// Each entry's child 0x100039F4 shows whether the entry matches the search text. A panel that
// follows the search field keeps a Listener over its entries: while the panel is its owner, each
// text the field hands on marks the entries.
namespace SearchHighlight {
inline constexpr UIElementID kMarker = 0x100039F4;
inline constexpr StateID kPlain = 0x10000387, kMatched = 0x10000388;
void Apply(const std::vector<UIElement*>& entries, const RefWString& text);

class Listener final : public SearchTextListener {
public:
    Listener() { AddSearchTextListener(this); }
    ~Listener() override { RemoveSearchTextListener(this); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // The owner's entry list, or null when the owner has gone.
    void SetOwner(const std::vector<UIElement*>* entries) { m_entries = entries; }
    void OnSearchText(const RefWString& text) override;

private:
    const std::vector<UIElement*>* m_entries = nullptr;
};
} // namespace SearchHighlight

// The link child takes a bag naming an item (InstanceID, DataID, name) and the item's InstanceID.
namespace ItemLinkBag {
inline constexpr PropertyID kBag = 0x10001672, kInstance = 0x10001671, kDataId = 0x10001670, kName = 0x1000166F;
inline constexpr PropertyID kLinkedInstance = 0x100013BF;
void Apply(UIElement& link, InstanceID item, DID data, const StringInfo& name);
} // namespace ItemLinkBag

// Drops the element's per-frame request while images are pending and empties the list.
void PendingImageReset(UIElement& element, std::vector<DID>& pending);

// An element's member list takes a copy of the given words (its old words go).
inline void MemberListCopy(Buffer<std::uint32_t>& members, const Buffer<std::uint32_t>& words)
{
    members = words;
}

// The nearest record-group ancestor (class 0x100001E8, the mount appearance picker) refreshed
// after the scripts ran for the local player with the two values: it takes the first as its value.
class RecordGroupRefresh {
public:
    virtual ~RecordGroupRefresh() = default;
    virtual void RefreshRecordGroup(std::int32_t value) = 0;
    // The value the group holds now.
    virtual std::int32_t GetRecordGroupValue() const = 0;
};
void ScriptedChildRefresh(UIElement& element, std::int32_t first, std::int32_t second);
