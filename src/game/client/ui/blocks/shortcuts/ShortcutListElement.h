// ShortcutListElement (0x1000016C): the shortcut actions of one kind as shortcut slot entries,
// grouped under header rows of a tree list. It is fed a buffer of action records and shows those
// whose kind matches its filter kind, each once; the player uses an entry with the action message.
// ShortcutPickerListElement (ShortcutPickerListElement.h) is the list that picks one.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/panels/GamePanel_16C.h"

class ShortcutSlotElement;
class UIElement_TreeView;

// The members of an action record the list reads.
struct ShortcutActionRecord {
    std::uint32_t id = 0;
    StringInfo first, second;
    std::uint32_t kind = 0;
    std::uint32_t groupKey = 0;
};

// How entries and headers are made: from the game's layouts by default; tests install their own.
struct ShortcutListServices {
    UIElement* (*createEntry)(UIElementID id);
    UIElement* (*createHeader)(std::uint32_t layout, UIElementID id);
    // 0x017A0016 on the local player for the action.
    void (*useAction)(std::uint32_t actionId);
};
ShortcutListServices DefaultShortcutListServices();
ShortcutListServices SetShortcutListServices(const ShortcutListServices& services);

// Its body is the game panel of its class (GamePanel_16C): the members it is built with.
class ShortcutListElement : public GamePanel_16C {
public:
    static constexpr std::uint32_t kClassId = 0x1000016C;
    static constexpr UIElementID kListChild = 0x1000202E, kEmptyText = 0x10002031, kExtraChild = 0x10000976;
    static constexpr PropertyID kFilterKind = 0x10002EFA, kEmptyTextValue = 0x10002EFB, kUsesActions = 0x1000308C,
                                kBindsDraggable = 0x10003C8C, kEntryId = 0x10003C8B, kHeaderBag = 0x100008A1,
                                kHeaderId = 0x100013B7, kHeaderLayout = 0x10000062, kEntryText = 0x10003B32;
    static constexpr std::uint32_t kGroupNames = 0x1000012F, kEntryLayout = 0x10000069;
    static constexpr UIElementID kActionEntry = 0x100020A4, kPlainEntry = 0x10000972;

    ShortcutListElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ShortcutListElement() override;

    int HandleMessage(UIMessage& message) override;
    void SetVisible(bool visible) override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    virtual void Rebuild();

    void SetRecords(std::vector<ShortcutActionRecord> records) { m_records = std::move(records); }
    const std::vector<ShortcutActionRecord>& GetRecords() const { return m_records; }
    ShortcutSlotElement* GetSelectedEntry() const;
    void CollectShownIds(std::vector<std::uint32_t>& out) const;
    void SelectEntry(std::uint32_t id);
    UIElement_TreeView* GetList() const { return m_list; }
    ShortcutSlotElement* GetEntry(std::uint32_t id) const;
    UIElement* GetHeader(std::uint32_t groupKey) const;
    // The action an entry is bound to (its 0x10000319); invalid without one.
    static std::uint32_t EntryActionId(UIElement* entry);
    std::uint32_t GetFilterKind() const { return m_filterKind; }

protected:
    void ForgetEntry(std::uint32_t id);
    std::unordered_set<std::uint32_t>& ShownIds() { return m_shownIds; }
    UIElement_TreeView* m_list = nullptr;

private:
    UIElement* MakeHeader(std::uint32_t groupKey);
    std::vector<ShortcutActionRecord> m_records;
    std::unordered_set<std::uint32_t> m_shownIds;
    bool m_visibleOnScreen = false;
    std::uint32_t m_filterKind = 0;
    bool m_hideExtraChild = false;
    std::map<std::uint32_t, ShortcutSlotElement*> m_entries;
    std::map<std::uint32_t, UIElement*> m_headers;
};
