/*
 * Turns the entries a derived class supplies into list items with shortcut views, and uses a
 * shortcut when its item is selected. UpdateChildren finds the list box and must run before
 * Rebuild can do anything. Rebuild discards the old views and items, then takes each entry through
 * the script services to a Shortcut, a view and an item. The views are stored under their item's
 * index, which is how HandleMessage gets from a selected item back to its shortcut.
 */
#include "game/client/ui/shortcuts/ShortcutViewListElement.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/shortcuts/ShortcutView.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {

constexpr std::uint32_t kSelectMessage = 53;

// Not owned; while it is null, ListStandIn serves the calls.
ShortcutViewListServices* g_viewListServices = nullptr;

ShortcutViewListServices& ListStandIn()
{
    static ShortcutViewListServices standIn;
    return standIn;
}

} // namespace

bool ShortcutViewListServices::MakeShortcut(std::uint32_t entry, Shortcut& out)
{
    return InvokeScript_0959_0005(static_cast<std::int32_t>(entry), out);
}

void ShortcutViewListServices::UseShortcut(const Shortcut& shortcut)
{
    InvokeScript_0179_0005(shortcut);
}

bool ShortcutViewListServices::RecordProperties(std::uint32_t dataId, PropertyCollection& out)
{
    return LoadDBProperties(DataID{dataId}, out);
}

bool ShortcutViewListServices::GroupMembers(std::uint32_t group, std::vector<std::uint32_t>& members,
                                        std::vector<std::uint32_t>& properties)
{
    Buffer<std::uint32_t> words;
    WordKeySet ids;
    if (!InvokeScript_0101_0008(static_cast<std::int32_t>(group), words, ids)) return false;
    // Results are appended and the vectors are not cleared first, so a caller can gather several
    // groups into the same pair. A failed call leaves both as they were.
    for (std::uint32_t i = 0; i < words.Count(); ++i) members.push_back(words[i]);
    for (auto it = ids.Begin(); it != ids.End(); ++it) properties.push_back(it.GetNode()->key);
    return true;
}

std::uint32_t ShortcutViewListServices::GroupCurrentMember(std::uint32_t group)
{
    return InvokeScript_0101_0006(static_cast<std::int32_t>(group));
}

bool ShortcutViewListServices::RecordUsable(std::uint32_t dataId)
{
    std::int32_t event = 0;
    // The script also hands back an event number, which is dropped; only its yes or no counts
    // here.
    return InvokeScript_017A_0152(static_cast<std::int32_t>(dataId), event);
}

// The change notices carry the game's effect record: the DataID is its second word (the effect's
// definition) and the enumerated value its category, the record's one enumerated field.
bool ShortcutViewListServices::ReadChangeNotice(const void* object, std::uint32_t& dataId, std::uint32_t& enumValue)
{
    if (object == nullptr) return false;
    const auto& record = *static_cast<const ScriptEffectRecord*>(object);
    dataId = record.second;
    enumValue = static_cast<std::uint32_t>(record.category);
    return true;
}

ShortcutViewListServices* SetShortcutViewListServices(ShortcutViewListServices* services)
{
    ShortcutViewListServices* previous = g_viewListServices;
    g_viewListServices = services;
    return previous;
}

ShortcutViewListServices& GetShortcutViewListServices()
{
    return g_viewListServices != nullptr ? *g_viewListServices : ListStandIn();
}

ShortcutViewListElement::~ShortcutViewListElement()
{
    // Runs while this class's members still exist, so the views can unbind before the map and the
    // base element are destroyed.
    ClearViews();
}

ShortcutView* ShortcutViewListElement::GetViewAt(std::int32_t index) const
{
    const auto found = m_views.find(index);
    return found != m_views.end() ? found->second.get() : nullptr;
}

void ShortcutViewListElement::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* list = FindDescendant(kListId);
    // The id alone does not prove the type, so the class test comes before the cast. Any other
    // element under that id leaves the list null, and Rebuild and ClearViews then do nothing.
    m_list = list != nullptr && list->IsA(UIElement_ListBox::kClassNumber) != nullptr
                 ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber))
                 : nullptr;
    // Stays hidden until a Rebuild has put at least one item in the list.
    SetVisible(false);
}

void ShortcutViewListElement::ClearViews()
{
    if (m_list == nullptr) return;
    // Views are unbound and destroyed before the items, so Detach can still reach the host
    // elements it was built on.
    for (auto& [index, view] : m_views) view->Detach();
    m_views.clear();
    m_list->ClearItems();
}

void ShortcutViewListElement::Rebuild()
{
    if (m_list == nullptr) return;
    // Comes before the entries are asked for, so an answer of false leaves an empty list and no
    // views of the earlier entries.
    ClearViews();
    std::vector<std::uint32_t> entries;
    if (!GetShortcutEntries(entries)) {
        SetVisible(false);
        return;
    }
    ShortcutViewListServices& services = GetShortcutViewListServices();
    for (std::uint32_t entry : entries) {
        Shortcut shortcut;
        // One bad entry is passed over and the rest still show. With entries A, B and C and a
        // failure for B, the list gets two items, so an item's index is not its entry's index.
        if (!services.MakeShortcut(entry, shortcut)) continue;
        // These views belong to no quick-slot position, so they carry -1 where the quick-slot bar
        // passes its set index.
        std::unique_ptr<ShortcutView> view = CreateShortcutView(shortcut, -1);
        if (view == nullptr) continue;
        UIElement* item = m_list->CreateItemFromTemplateAt(0, nullptr);
        // A view whose item cannot be made goes at once.
        if (item == nullptr) continue;
        item->SetBoolProperty(kItemEnabled, true);
        // Build goes before Apply because some views, such as the skill view, take the tooltip
        // from content that Build creates. Its result is not tested, so the item remains even when
        // no content was made.
        view->Build(item);
        view->Apply(item);
        // The key is the index the list reports once the item is in it. HandleMessage makes the
        // same query, so items must not be moved or removed without a Rebuild.
        m_views[m_list->IndexOfItem(item)] = std::move(view);
    }
    m_list->SelectIndex(-1, false);
    m_list->ScrollToRow(0);
    SizeElementToChildren(this, false, true, false);
    // Counts items rather than entries, so a list whose entries were all passed over stays hidden.
    SetVisible(m_list->GetItemCount() > 0);
}

int ShortcutViewListElement::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectMessage && m_list != nullptr && message.target != nullptr) {
        const std::int32_t index = m_list->IndexOfItem(message.target);
        // A negative index means the target is not an item of this list; nothing is used then, and
        // the message still goes to the base.
        if (index >= 0)
            if (ShortcutView* view = GetViewAt(index)) GetShortcutViewListServices().UseShortcut(view->GetShortcut());
    }
    return UIElement::HandleMessage(message);
}
