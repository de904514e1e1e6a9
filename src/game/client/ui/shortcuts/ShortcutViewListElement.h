// ShortcutViewListElement: a list of shortcuts, one list item per shortcut, each shown by a
// shortcut view. The element finds its list box (descendant 0x10002E2F) when its children are
// made, asks its class for the entries, makes a shortcut of each through the game scripts and a
// view and list item for each shortcut, and shows itself only while the list holds an item.
// Selecting an item uses its shortcut. PropertyShortcutList and RecordShortcutList supply the
// entries. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/ui/shortcuts/ShortcutView.h"

class PropertyCollection;
class UIElement_ListBox;

// What the shortcut lists ask of the game scripts and the data. The stand-in (installed while
// nothing else is) reaches the real ones; tests install their own.
class ShortcutViewListServices {
public:
    virtual ~ShortcutViewListServices() = default;

    // 0x09590005 (entry, shortcut out): the shortcut an entry names.
    virtual bool MakeShortcut(std::uint32_t entry, Shortcut& out);
    // 0x01790005 (shortcut): uses the shortcut.
    virtual void UseShortcut(const Shortcut& shortcut);
    // The record's properties (false when it has none).
    virtual bool RecordProperties(std::uint32_t dataId, PropertyCollection& out);
    // 0x01010008 (group): the group's members and the player properties they depend on.
    virtual bool GroupMembers(std::uint32_t group, std::vector<std::uint32_t>& members,
                              std::vector<std::uint32_t>& properties);
    // 0x01010006 (group): the member the group stands for now.
    virtual std::uint32_t GroupCurrentMember(std::uint32_t group);
    // 0x017A0152 (record): whether the record may show.
    virtual bool RecordUsable(std::uint32_t dataId);
    // The record and value a change notice (0x10000180, 0x10000206) names: its effect record's
    // DataID and category; false without a record, and the lists then check every record again.
    virtual bool ReadChangeNotice(const void* object, std::uint32_t& dataId, std::uint32_t& enumValue);
};
// Null puts the stand-in back; answers the services in use before.
ShortcutViewListServices* SetShortcutViewListServices(ShortcutViewListServices* services);
ShortcutViewListServices& GetShortcutViewListServices();

class ShortcutViewListElement : public UIElement {
public:
    static constexpr UIElementID kListId = 0x10002E2F;
    // Set on every item the list makes.
    static constexpr PropertyID kItemEnabled = 1607;

    ShortcutViewListElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~ShortcutViewListElement() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    // The entries to show, each a value the scripts make a shortcut of; false for none.
    virtual bool GetShortcutEntries(std::vector<std::uint32_t>& out) = 0;

    void Rebuild();
    void ClearViews();

    UIElement_ListBox* GetList() const { return m_list; }
    // The view of the list item at the index, or null.
    ShortcutView* GetViewAt(std::int32_t index) const;
    std::size_t GetViewCount() const { return m_views.size(); }

private:
    UIElement_ListBox* m_list = nullptr;
    std::unordered_map<std::int32_t, std::unique_ptr<ShortcutView>> m_views;
};
