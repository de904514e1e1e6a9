/*
 * Builds, copies, queries and serialises trees in which a menu holds items and an item may own a
 * further menu. Copying, OffersChoice and SerializeAtDepth all recurse by alternating between the
 * two classes. The depth goes up by one only when an item steps into its submenu, so a menu and
 * its own items share one depth, with the root at 0.
 */
#include "engine/shared/interp/values/ContextMenu.h"

#include <algorithm>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

// These are defined here because the header declares ContextMenuItem while ContextMenu is still
// incomplete, and unique_ptr needs the complete type to delete it.
ContextMenuItem::ContextMenuItem() = default;
ContextMenuItem::ContextMenuItem(ContextMenuItem&&) noexcept = default;
ContextMenuItem& ContextMenuItem::operator=(ContextMenuItem&&) noexcept = default;
ContextMenuItem::~ContextMenuItem() = default;

// Copying the submenu copies its item vector, which calls this constructor again for each item;
// the recursion ends at items without a submenu.
ContextMenuItem::ContextMenuItem(const ContextMenuItem& other)
    : kind(other.kind), label(other.label), commandId(other.commandId), data(other.data),
      subMenu(other.subMenu ? std::make_unique<ContextMenu>(*other.subMenu) : nullptr), enabled(other.enabled),
      actionSet(other.actionSet), state(other.state), secondId(other.secondId), marker(other.marker),
      secondText(other.secondText), icon(other.icon)
{
}

ContextMenuItem& ContextMenuItem::operator=(const ContextMenuItem& other)
{
    if (this != &other) {
        // The copy is complete before the old submenu goes, so other may even lie inside this
        // item's own submenu, and a failed allocation leaves the item unchanged.
        ContextMenuItem copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool ContextMenu::SetPosition(std::int32_t newX, std::int32_t newY)
{
    if (newX < 0 || newY < 0) return false;
    fixedPosition = true;
    x = newX;
    y = newY;
    return true;
}

void ContextMenu::SetLayout(std::int32_t key, std::uint32_t window)
{
    layoutKey = key;
    windowElementId = window;
}

void ContextMenuItem::SetSubMenu(const ContextMenu& menu)
{
    subMenu = std::make_unique<ContextMenu>(menu);
}

void ContextMenuItem::SetActionState(bool on) noexcept
{
    actionSet = 1;
    state = on ? 1 : 0;
    // The kind follows the submenu held at this moment. SetSubMenu does not touch kind, so the
    // submenu has to be set first.
    kind = subMenu ? kSubMenu : kAction;
}

bool ContextMenuItem::OffersChoice(std::uint32_t depth) const
{
    if (subMenu) return subMenu->OffersChoice(depth + 1);
    return enabled != 0;
}

bool ContextMenu::AddItem(const ContextMenuItem& item)
{
    if (items.size() >= kMaxItems) return false;
    try {
        // The deep copy of the item can run out of memory as well as the vector itself; either way
        // the list stays as it was.
        items.push_back(item);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A submenu shows what its parent shows and opens beside its parent's row.
    if (ContextMenu* sub = items.back().subMenu.get()) {
        // Only the stored copy of the direct submenu is changed. Deeper menus keep their own flag,
        // and a flag set on this menu after the call no longer reaches the submenu.
        sub->flag = flag;
        sub->fixedPosition = false;
        sub->x = -1;
        sub->y = -1;
    }
    return true;
}

bool ContextMenu::OffersChoice(std::uint32_t depth) const
{
    // Depth 16 is still examined and 17 is not, which also bounds the recursion.
    if (depth > kMaxDepth) return false;
    return std::any_of(items.begin(), items.end(), [depth](const ContextMenuItem& i) { return i.OffersChoice(depth); });
}

void ContextMenuItem::Serialize(Archive& archive)
{
    SerializeAtDepth(archive, 0);
}

void ContextMenuItem::SerializeAtDepth(Archive& archive, std::uint32_t depth)
{
    archive.SerializeUInt32(kind);
    label.Serialize(archive);
    archive.SerializeUInt32(commandId);
    archive.SerializeUInt32(data);
    SerializeByteField(archive, enabled);
    SerializeByteField(archive, actionSet);
    SerializeByteField(archive, state);
    archive.SerializeUInt32(secondId);
    SerializeByteField(archive, marker);
    secondText.Serialize(archive);
    bool hasSubMenu = subMenu != nullptr;
    archive.SerializeBool(hasSubMenu);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        if (!hasSubMenu) {
            subMenu.reset();
            return;
        }
        // An item at depth 15 may still bring a submenu, which then sits at 16; an item at depth
        // 16 may not.
        if (depth >= ContextMenu::kMaxDepth) {
            archive.SetError(E_FAIL);
            return;
        }
        subMenu = std::make_unique<ContextMenu>();
    }
    if (subMenu) subMenu->SerializeAtDepth(archive, depth + 1);
}

void ContextMenu::Serialize(Archive& archive)
{
    SerializeAtDepth(archive, 0);
}

void ContextMenu::SerializeAtDepth(Archive& archive, std::uint32_t depth)
{
    SerializeUInt64Field(archive, id);
    SerializeByteField(archive, flag);
    title.Serialize(archive);
    auto count = static_cast<std::uint32_t>(items.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // An item takes at least 23 bytes besides its texts.
        constexpr std::uint32_t kSmallestItem = 23;
        // Dividing the bytes left avoids a product that could overflow. With 100 bytes left, 100 /
        // 23 gives 4, so a count of 5 is refused before any memory is reserved.
        if (count > kMaxItems || count > archive.GetBytesLeft() / kSmallestItem) {
            archive.SetError(E_FAIL);
            return;
        }
        // Clearing first makes every item start from its defaults, including icon, which the
        // archive does not carry.
        items.clear();
        items.resize(count);
    }
    for (ContextMenuItem& item : items) {
        if (archive.IsInError()) return;
        item.SerializeAtDepth(archive, depth);
    }
}
