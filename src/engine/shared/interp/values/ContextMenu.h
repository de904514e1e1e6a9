// ContextMenu and ContextMenuItem: the menus scripts build (value types 2 and 3) and hand to
// the UI element manager. An item owns a copy of its submenu, so menus form trees; no menu is
// ever shared between two items.
//
// Guarantees:
//   - copies are deep (an item's submenu is copied with it);
//   - OffersChoice walks at most kMaxDepth levels of submenus; deeper levels offer nothing;
//   - Serialize writes every member in order, little-endian; reading refuses (E_FAIL) an item
//     count larger than the bytes left could hold and submenus nested beyond kMaxDepth.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;
class ContextMenu;

class ContextMenuItem {
public:
    enum Kind : std::uint32_t { kAction = 1, kSubMenu = 2, kPlain = 3 };
    static constexpr std::uint32_t kInvalidId = 0xFFFFFFFFu;

    ContextMenuItem();
    ContextMenuItem(const ContextMenuItem& other);
    ContextMenuItem& operator=(const ContextMenuItem& other);
    ContextMenuItem(ContextMenuItem&&) noexcept;
    ContextMenuItem& operator=(ContextMenuItem&&) noexcept;
    ~ContextMenuItem();

    // The item takes a copy of menu as its submenu.
    void SetSubMenu(const ContextMenu& menu);
    const ContextMenu* GetSubMenu() const noexcept { return subMenu.get(); }
    // Marks the item as a chosen-state item; it acts as a submenu item when it has one.
    void SetActionState(bool state) noexcept;
    bool OffersChoice(std::uint32_t depth = 0) const;

    void Serialize(Archive& archive);
    void SerializeAtDepth(Archive& archive, std::uint32_t depth);

    std::uint32_t kind = kPlain;
    StringInfo label;
    std::uint32_t commandId = kInvalidId;
    std::uint32_t data = 0;
    std::unique_ptr<ContextMenu> subMenu;
    std::uint8_t enabled = 1;
    std::uint8_t actionSet = 0;
    std::uint8_t state = 0;
    std::uint32_t secondId = kInvalidId;
    std::uint8_t marker = 1;
    StringInfo secondText;
    // The row's icon (a DataID; 0 = none). Set by C++ callers only, so it is not serialised.
    std::uint32_t icon = 0;
};

class ContextMenu {
public:
    static constexpr std::uint32_t kMaxDepth = 16;
    static constexpr std::uint32_t kMaxItems = 4096;

    // Appends a copy of item; false when the array cannot grow.
    bool AddItem(const ContextMenuItem& item);
    // Some item counts: one with a submenu when that submenu offers something, one without
    // when it is enabled.
    bool OffersChoice(std::uint32_t depth = 0) const;

    void Serialize(Archive& archive);
    void SerializeAtDepth(Archive& archive, std::uint32_t depth);

    // Places the menu at a screen position; false, and nothing changes, for a negative coordinate.
    bool SetPosition(std::int32_t x, std::int32_t y);
    void SetLayout(std::int32_t layoutKey, std::uint32_t windowElementId);
    bool HasEnabledItems() const { return OffersChoice(); }

    // The world object the menu is shown for (a valid one takes the choices to the game script).
    InstanceID id = kInvalidEntityInstanceID;
    std::vector<ContextMenuItem> items;
    StringInfo title;
    // Disabled items are shown (drawn disabled) instead of dropped.
    std::uint8_t flag = 0;
    // What C++ callers set beside the script's fields; not serialised. The owner is the UI element
    // that receives the menu's messages (opaque at this layer).
    void* owner = nullptr;
    bool fixedPosition = false;
    std::int32_t x = -1, y = -1;
    std::int32_t layoutKey = 4;
    std::uint32_t windowElementId = 0;
};
