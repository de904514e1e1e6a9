/*
 * Keeps the contact list tabs in step with the local player's contacts. A property record, from a
 * notice or the script query in Reload, becomes a ContactEntry, and Update paints it into a table
 * row and stores it in g_contacts. The contact map and the sort choice are shared by all tabs,
 * while each tab owns its rows and finds a contact again by row pointer. Sorting reads stored
 * entries, so an entry must be stored before its table is sorted. Buttons, menu commands and
 * dialogs act on the selected row's contact and call scripts, which leave the rows here as they
 * are.
 */
#include "game/client/ui/social/lists/ContactListPanel.h"

#include <functional>
#include <vector>

#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "core/util/DateTexts.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "game/client/ui/social/lists/RosterList.h"
#include "game/client/ui/social/lists/SocialListRows.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

constexpr std::uint32_t kContactTable = 0x1000005E;
constexpr PropertyID kContactLevel = 0x10001011, kContactDate = 0x100000F0, kContactState = 0x10000DF0,
                     kContactFlag = 0x1000015B, kContactNoteId = 0x1000305D, kContactClass = 0x10001089,
                     kContactPlace = 0x10001481, kContactPlaceHidden = 0x1000092A, kContactMarked = 0x1000092B,
                     kContactSide = 0x1000069B, kPlaceName = 408;
constexpr StateID kContactAway = 0x100000B1, kContactMarkedLook = 0x100000B2, kContactFlaggedLook = 0x100000B3;
constexpr PropertyID kContactDialogKind = 0x517, kContactDialogPrompt = 0x3C7, kContactDialogLength = 0x1D,
                     kContactDialogFocus = 0x3C6, kContactDialogText = 0xBA, kContactRowName = 0x1000099E,
                     kContactRowNote = 0x100037E1, kContactRowKind = 0x10000320,
                     kContactOnlineColour = 0x100009A2, kContactOfflineColour = 0x10000A7A;
constexpr std::uint32_t kContactRowKindValue = 3;
constexpr std::uint32_t kContactTextKind = 4, kContactNameVariable = 0xA2D94C5;
constexpr std::uint32_t kMsgContactRowMenu = 43, kMsgContactMenuCommand = 56, kMsgContactButton = 53, kMsgContactRowClick = 50, kContactRowClickKind = 51,
                        kMsgContactSelection = 60;

// Shared by every contact list tab.
std::unordered_map<InstanceID, ContactEntry> g_contacts;
// The sort column and direction live outside the panels, so a newly built tab starts with the
// order chosen last in another tab.
UIElementID g_contactSortColumn = ContactListPanel::kNameHeader;
bool g_contactSortAscending = true;

// The social window's known players are its contacts: name completion and the mail and chat
// name lists offer them while a contact list tab exists.
class ContactKnownNames final : public KnownNameSources {
public:
    bool HasSocialWindow() const override { return panels > 0; }
    void VisitKnownPlayers(const std::function<void(InstanceID, const StringInfo&)>& visit) const override
    {
        // Walks the live map in no particular order. The callback must not add or remove contacts,
        // since that could invalidate the iteration.
        for (const auto& [id, entry] : g_contacts) {
            StringInfo name;
            name.SetLiteral(RefWString(entry.name.c_str()), false);
            visit(id, name);
        }
    }
    // The chat-channel member menu is not the contact list's; it knows no names here.
    bool LookupChannelMemberName(InstanceID, RefWString&) const override { return false; }
    // Number of live panels. The constructor raises it and the destructor lowers it, whether or
    // not the panel has a host element.
    int panels = 0;
    // The tabs installed the sources themselves (nobody had), so the last tab takes them away.
    bool installedByPanels = false;
};
ContactKnownNames g_contactKnownNames;

StringInfo ContactText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kContactTable);
    return text;
}

StringInfo ContactLiteral(const std::u16string& text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text.c_str()), false);
    return out;
}

std::u16string ContactRendered(const StringInfo& text)
{
    // Resolving works on a copy because the caller's text is const. A text that can't be resolved
    // yields an empty string, so an entry without a usable name ends up with empty name and folded
    // fields.
    StringInfo copy = text;
    if (!copy.Resolve(true, false)) return {};
    return std::u16string(copy.GetText().GetView());
}

// Two cells' texts, already without case.
int ByText(const std::u16string& a, const std::u16string& b, bool ascending)
{
    // Plain code unit order, not a language's collation. "ann" against "bob" gives -1 ascending
    // and 1 descending, and equal texts give 0 both ways.
    const int order = a < b ? -1 : (b < a ? 1 : 0);
    return ascending ? order : -order;
}

int ByName(const ContactEntry& a, const ContactEntry& b, bool ascending)
{
    return ByText(a.folded, b.folded, ascending);
}

// A cell's text as shown, without case.
std::u16string ShownCellText(UIElement* row, UIElementID cell)
{
    // A missing cell, or one that isn't a text element, counts as empty text, so a layout without
    // that cell still sorts.
    UIElement* element = row->FindDescendant(cell);
    auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    return text != nullptr ? FoldRosterText(text->GetText().GetView()) : std::u16string();
}

int ByNumber(std::int32_t a, std::int32_t b, bool ascending)
{
    // Compares instead of subtracting, so values far apart can't overflow. With a=5 and b=9, b < a
    // is false, which gives -1 ascending and 1 descending.
    if (a == b) return 0;
    return ascending ? (b < a ? 1 : -1) : (b < a ? -1 : 1);
}

} // namespace

// Builds the entry from the record alone. A property the record lacks leaves its field at the
// default, and the has... fields tell an absent value from a real one. The shown class and place
// texts are not set here; Update reads them from the row once it is painted.
ContactEntry ContactEntry::From(const PlayerPropertyRecord& record)
{
    ContactEntry entry;
    record.GetId(entry.id);
    entry.name = ContactRendered(record.GetName());
    entry.folded = FoldRosterText(entry.name);
    StringInfo note;
    if (record.GetStringInfo(kContactNoteId, note)) entry.note = ContactRendered(note);
    entry.hasLevel = record.GetInt(kContactLevel, entry.level);
    entry.hasDate = record.GetInt(kContactDate, entry.date);
    record.GetEnum(kContactState, entry.state);
    record.GetBool(kContactFlag, entry.flag);
    // The class may be stored as an enum or as an unsigned integer, so the second read runs only
    // when the first fails. The side below is read the same way.
    entry.hasClass = record.GetEnum(kContactClass, entry.classId) || record.GetUInt(kContactClass, entry.classId);
    // A place id of zero counts as no place, even when the property is present.
    entry.hasPlace = record.GetUInt(kContactPlace, entry.place) && entry.place != 0;
    record.GetBool(kContactPlaceHidden, entry.placeHidden);
    record.GetBool(kContactMarked, entry.marked);
    entry.hasSide = record.GetEnum(kContactSide, entry.side) || record.GetUInt(kContactSide, entry.side);
    entry.properties = record;
    return entry;
}

// Returns a negative, zero or positive order for one column. The level, flag and state columns
// fall back to the folded name on a tie, and that fallback follows the chosen direction too: two
// level 20 contacts swap places when the sort is reversed. Class, place and note ties stay equal.
int CompareContacts(const ContactEntry& a, const ContactEntry& b, std::uint32_t header, bool ascending)
{
    switch (header) {
    case ContactListPanel::kLevelHeader:
        if (a.level != b.level) return ByNumber(a.level, b.level, ascending);
        return ByName(a, b, ascending);
    case ContactListPanel::kFlagHeader:
        if (a.flag != b.flag) return ascending ? int(a.flag) - int(b.flag) : int(b.flag) - int(a.flag);
        return ByName(a, b, ascending);
    case ContactListPanel::kStateHeader: {
        // Online status decides first, and the date counts only between two contacts that are not
        // online. Ascending, offline contacts dated 100 and 200 come in that order, followed by
        // the online ones by name. Descending reverses all of it.
        const int bitA = a.Online() ? 1 : 0, bitB = b.Online() ? 1 : 0;
        if (bitA != bitB) return ascending ? bitA - bitB : bitB - bitA;
        if (bitA == 0 && a.date != b.date) return ByNumber(a.date, b.date, ascending);
        return ByName(a, b, ascending);
    }
    // Class and place sort by the text the cells show, not by id, so contacts whose value is
    // withheld group together under the placeholder text.
    case ContactListPanel::kClassHeader: return ByText(a.classShown, b.classShown, ascending);
    case ContactListPanel::kPlaceHeader: return ByText(a.placeShown, b.placeShown, ascending);
    case ContactListPanel::kNoteHeader: return ByText(FoldRosterText(a.note), FoldRosterText(b.note), ascending);
    default: return ByName(a, b, ascending);
    }
}

ContactListPanel::ContactListPanel(UIMessageHandlerBase* host, UIElement* hostElement)
    : UIMessageHandler(host), m_host(hostElement)
{
    // Counting comes before the early return below, so the decrement in the destructor balances
    // even for a panel without a host. Sources that someone else installed are left in place.
    if (++g_contactKnownNames.panels == 1 && GetKnownNameSources() == nullptr) {
        SetKnownNameSources(&g_contactKnownNames);
        g_contactKnownNames.installedByPanels = true;
    }
    if (m_host == nullptr) return;
    m_buttons = m_host->FindDescendant(kButtonArea);
    if (UIElement* table = m_host->FindDescendant(kTable))
        m_table = static_cast<UIElement_TreeView*>(table->IsA(UIElement_TreeView::kClassNumber));
    // The table gets its sort function before any row exists, so the shared column and direction
    // apply from the first contact on.
    ApplySort();
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    UpdateButtons();
}

ContactListPanel::~ContactListPanel()
{
    // Notices are detached before the rows and contacts go, so none can reach a half-dismantled
    // panel.
    DetachAll();
    ClearRows();
    g_contacts.clear();
    if (--g_contactKnownNames.panels == 0 && g_contactKnownNames.installedByPanels) {
        // The sources are taken away only if they are still this object. If another owner has
        // replaced them since, that registration stays.
        if (GetKnownNameSources() == &g_contactKnownNames) SetKnownNameSources(nullptr);
        g_contactKnownNames.installedByPanels = false;
    }
}

const KnownNameSources& ContactListPanel::KnownNames()
{
    return g_contactKnownNames;
}

void ContactListPanel::ResetSharedState()
{
    // Clears the contacts and the sort choice only. Rows of panels that still exist are not
    // touched.
    g_contacts.clear();
    g_contactSortColumn = kNameHeader;
    g_contactSortAscending = true;
}

UIElementID ContactListPanel::GetSortColumn()
{
    return g_contactSortColumn;
}

bool ContactListPanel::IsSortAscending()
{
    return g_contactSortAscending;
}

void ContactListPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The context menu is closed with the tab, because its commands act on this tab's selection.
    if (!shown) HideContextMenu();
}

void ContactListPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_host == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    // A repeated login notice for the same player stops here, so the three subscriptions below are
    // made once per source.
    if (source == m_source) return;
    m_source = source;
    // The side is read here and kept. Until this has run, m_side can still be zero, in which case
    // PassesSideTest lets everything show.
    m_side = GetEntityAlignmentCode(player);
    for (std::uint32_t id : {kId_10000059, kId_100000C4, kId_10000156})
        ECM_Game46::SubscribeToSource(source, id, this);
}

// A contact of another side shows neither what it is nor where; one without a side, or before
// the local player's is known, shows everything.
bool ContactListPanel::PassesSideTest(const ContactEntry& entry) const
{
    // With m_side 1, an entry of side 2 fails, while an entry of side 1, of side 0 or without a
    // side passes.
    return GetLocalPlayerEntity() == nullptr || m_side == 0 || !entry.hasSide || entry.side == 0 || entry.side == m_side;
}

void ContactListPanel::RecvNotice_10000059(Entity*, NoticeObject* entry)
{
    // The cast is unchecked: a sender of this notice must pass a PlayerPropertyRecord or null.
    if (entry != nullptr) Update(ContactEntry::From(*static_cast<const PlayerPropertyRecord*>(entry)));
}

void ContactListPanel::ClearRows()
{
    // The table lets go of the rows before they are marked for destruction, and the map is emptied
    // last so that no later lookup returns a dying row. The stored contacts are not touched.
    if (m_table != nullptr) m_table->ClearItems();
    for (auto& [id, row] : m_rows) row->DestroyLater();
    m_rows.clear();
}

void ContactListPanel::Reload()
{
    // Drops everything and rebuilds it from the script's list. Without a player, or when the query
    // fails, the list stays empty.
    ClearRows();
    g_contacts.clear();
    WorldEntity* player = GetLocalPlayerEntity();
    std::vector<PlayerPropertyRecord> entries;
    if (player != nullptr && SocialListScripts::Get().QueryList(social_scripts::kContactList, player, entries))
        for (const PlayerPropertyRecord& entry : entries) Update(ContactEntry::From(entry));
    // Update already refreshes the buttons for each contact. This call covers the case where the
    // list came back empty and no Update ran.
    UpdateButtons();
}

void ContactListPanel::Remove(InstanceID contact)
{
    // The shared entry goes even if this tab has no row for the contact. Callers must not use a
    // ContactEntry pointer for this id afterwards.
    g_contacts.erase(contact);
    const auto found = m_rows.find(contact);
    if (found == m_rows.end()) return;
    if (m_table != nullptr) m_table->RemoveItem(found->second);
    found->second->DestroyLater();
    m_rows.erase(found);
    UpdateButtons();
}

// Adds the contact or refreshes its row. The order matters: FillRow compares against the stored
// copy, so the new entry is stored only afterwards, and the shown texts are read back before
// ApplySort because the class and place columns sort by them. Without a table, or with an invalid
// id, nothing is stored either.
void ContactListPanel::Update(const ContactEntry& entry)
{
    if (entry.id == kInvalidEntityInstanceID || m_table == nullptr) return;
    const auto found = m_rows.find(entry.id);
    UIElement* row = nullptr;
    if (found == m_rows.end()) {
        row = MakeSocialListRow(kRowLayoutKey, kRow);
        if (row == nullptr) return;
        row->SetInstanceIDProperty(0x10000C24, entry.id);
        row->SetEnumProperty(kContactRowKind, kContactRowKindValue);
        // Passing no old entry paints each cell. A new row needs this even when g_contacts already
        // holds the contact, since that copy may have come from another tab.
        FillRow(row, entry, nullptr);
        m_table->AppendItem(row);
        m_rows.emplace(entry.id, row);
    } else {
        row = found->second;
        const auto stored = g_contacts.find(entry.id);
        // If the row exists but the shared entry is gone, null makes FillRow repaint the row in
        // full.
        FillRow(row, entry, stored != g_contacts.end() ? &stored->second : nullptr);
    }
    // The assignment replaces the whole stored entry, including its shown texts, so both are
    // filled in again right after it.
    ContactEntry& kept = g_contacts[entry.id] = entry;
    kept.classShown = ShownCellText(row, kClassCell);
    kept.placeShown = ShownCellText(row, kPlaceCell);
    row->SetStringInfoProperty(kContactRowNote, ContactLiteral(entry.note));
    // The row carries the entry's properties but its id: the row names its contact itself.
    PropertyCollection carried = entry.properties;
    carried.Remove(PlayerPropertyRecord::kId);
    SetElementPropertyCollection(row, carried);
    ApplySort();
    UpdateButtons();
}

// Redoes only the cells whose inputs changed since the stored copy (all for a new row).
void ContactListPanel::FillRow(UIElement* row, const ContactEntry& entry, const ContactEntry* old)
{
    if (old == nullptr || old->name != entry.name) {
        SetChildText(row, kNameCell, ContactLiteral(entry.name));
        row->SetStringInfoProperty(kContactRowName, ContactLiteral(entry.name));
    }
    // Of a contact of another side only the name, the state and the note show.
    const bool sideShown = PassesSideTest(entry);
    // A changed side can hide or reveal level, date, class and place, so those cells are redone
    // even when their own values are the same.
    const bool sideChanged = old != nullptr && (old->hasSide != entry.hasSide || old->side != entry.side);
    if (old == nullptr || old->name != entry.name || old->Online() != entry.Online()) {
        // The name's colour is the row's own: one for an online contact, one for the others.
        PropertyValue held;
        Color colour;
        UIElement* cell = row->FindDescendant(kNameCell);
        auto* text = cell != nullptr ? static_cast<UIElement_Text*>(cell->IsA(UIElement_Text::kClassNumber)) : nullptr;
        // The colour changes only if the row carries the property with a colour value. Otherwise
        // the cell keeps the colour it has.
        if (text != nullptr && row->GetProperty(entry.Online() ? kContactOnlineColour : kContactOfflineColour, held) &&
            held.GetType() == PropertyType::Color && held.GetVector4(colour))
            text->SetColour(FloatColour{colour.r, colour.g, colour.b, colour.a}, true);
    }
    if (old == nullptr || sideChanged || old->hasLevel != entry.hasLevel || old->level != entry.level) {
        // A level of 42 on a contact that passes the side test shows through the LEVEL variable.
        // An absent or withheld level shows the placeholder token, which the date, class and place
        // cells use as well.
        const bool known = entry.hasLevel && sideShown;
        StringInfo level = ContactText(known ? 0x6CDDF0C : 0xA8290DF);
        if (known) level.SetIntVariable(NameHash("LEVEL"), entry.level);
        SetChildText(row, kLevelCell, level);
    }
    if (old == nullptr || sideChanged || old->state != entry.state || old->date != entry.date ||
        old->hasDate != entry.hasDate) {
        StringInfo date = ContactText(0xA8290DF);
        // An online contact gets one of two texts, chosen by bit 2 of its state. One that is not
        // online gets its date, if it has one. With neither, or on another side, the placeholder
        // stays.
        if ((entry.Online() || entry.hasDate) && sideShown) {
            StringInfo value;
            if (entry.Online()) {
                value = ContactText((entry.state & 2) != 0 ? 0x7EBED1B : 0xFF052F5);
            } else {
                StringInfoTargetAdapter target(value);
                MakeDateText(entry.date, target);
            }
            date = ContactText(0xFE845CC);
            date.SetVariableStringInfo(0x9480CA5, value);
        }
        SetChildText(row, kDateCell, date);
    }
    if (old == nullptr || old->note != entry.note) SetChildText(row, kNoteCell, ContactLiteral(entry.note));
    if (old == nullptr || sideChanged || old->hasClass != entry.hasClass || old->classId != entry.classId) {
        const bool known = entry.hasClass && sideShown;
        StringInfo shown = ContactText(0x4DC514C);
        // The class id is turned into its text by a script call, which is made only when the class
        // is known and may be shown.
        shown.SetVariableStringInfo(0x6886E15, known ? InvokeScript_0185_0004(static_cast<std::int32_t>(entry.classId))
                                                     : ContactText(0xA8290DF));
        SetChildText(row, kClassCell, shown);
        if (UIElement* icon = row->FindDescendant(kClassIcon))
            if (known) HandleNestedPropertyListQuery(*icon, entry.classId);
    }
    if (old == nullptr || old->hasPlace != entry.hasPlace || old->place != entry.place ||
        old->placeHidden != entry.placeHidden || sideChanged) {
        StringInfo place = ContactText(0xA8290DF);
        // The place id names a properties object whose name is shown. The placeholder remains if
        // the place is absent, hidden or withheld, or if the object or its name can't be read.
        if (entry.hasPlace && sideShown && !entry.placeHidden) {
            const DBPropertiesRef object(entry.place);
            StringInfo name;
            if (object && object.Get()->GetStringInfo(kPlaceName, name)) place = name;
        }
        StringInfo shown = ContactText(0xFDC19AC);
        shown.SetVariableStringInfo(0x376892E, place);
        SetChildText(row, kPlaceCell, shown);
    }
    // Set on each call rather than compared with the old entry. The flag wins over the mark, so a
    // contact with both gets the flagged look; one that is not online, or is of another side, gets
    // the away look.
    if (UIElement* icon = row->FindDescendant(kStateIcon)) {
        StateID look = kContactAway;
        if (entry.Online() && sideShown) look = entry.flag ? kContactFlaggedLook : entry.marked ? kContactMarkedLook : kContactAway;
        icon->SetState(look);
    }
}

void ContactListPanel::ApplySort()
{
    if (m_table == nullptr) return;
    const UIElementID column = g_contactSortColumn;
    const bool ascending = g_contactSortAscending;
    // The function holds copies of the column and direction, so a change of the shared sort
    // reaches a table only when ApplySort runs for it again.
    m_table->SetSortFunction(
        [this, column, ascending](const UIElement* a, const UIElement* b) {
            const ContactEntry *ea = nullptr, *eb = nullptr;
            for (const auto& [id, row] : m_rows) {
                // The pointers stay good while both are looked up, because an unordered_map
                // doesn't move its elements when the second lookup inserts one.
                if (row == a) ea = &g_contacts[id];
                if (row == b) eb = &g_contacts[id];
            }
            // A row that m_rows doesn't know sorts behind the known ones, and two unknown rows
            // count as equal.
            if (ea == nullptr || eb == nullptr) return ea != nullptr ? -1 : (eb != nullptr ? 1 : 0);
            return CompareContacts(*ea, *eb, column, ascending);
        },
        0);
}

void ContactListPanel::ClickHeader(UIElementID header)
{
    // The comparison must come before the column is stored. From the name column, a first click on
    // the level header sorts by level ascending and a second click turns it to descending.
    if (header == g_contactSortColumn) g_contactSortAscending = !g_contactSortAscending;
    else g_contactSortAscending = true;
    g_contactSortColumn = header;
    ApplySort();
}

std::u16string ContactListPanel::ShownNames() const
{
    std::u16string out;
    if (m_table == nullptr) return out;
    // Follows the table's order up to the first missing item and joins the names with commas, as
    // in "Ann,Bob".
    for (std::int32_t i = 0; UIElement* item = m_table->GetItem(i); ++i)
        for (const auto& [id, row] : m_rows)
            if (row == item) out += (out.empty() ? u"" : u",") + g_contacts[id].name;
    return out;
}

UIElement* ContactListPanel::GetRowOf(InstanceID contact) const
{
    const auto found = m_rows.find(contact);
    return found != m_rows.end() ? found->second : nullptr;
}

void ContactListPanel::SelectRow(UIElement* row)
{
    if (m_table != nullptr) m_table->SetCurrentItem(row, false);
    // The buttons are refreshed directly, so they match the new selection without waiting for a
    // selection message.
    UpdateButtons();
}

// Maps the table's current item back to a contact through this tab's rows. The result points into
// g_contacts and is valid only until that contact is erased, so don't keep it across a Remove or
// Reload.
const ContactEntry* ContactListPanel::Selected() const
{
    UIElement* current = m_table != nullptr ? m_table->GetCurrentItem() : nullptr;
    for (const auto& [id, row] : m_rows)
        if (row == current && current != nullptr) {
            const auto found = g_contacts.find(id);
            return found != g_contacts.end() ? &found->second : nullptr;
        }
    return nullptr;
}

void ContactListPanel::UpdateButtons()
{
    const ContactEntry* selected = Selected();
    const auto look = [this](UIElementID id, bool on) {
        if (UIElement* button = m_buttons != nullptr ? m_buttons->FindDescendant(id) : nullptr)
            button->SetState(on ? kEnabledLook : kDisabledLook);
    };
    look(kRemoveButton, selected != nullptr);
    look(kNoteButton, selected != nullptr);
    // Inviting needs an online contact whose flag is off, while messaging needs only an online
    // one. Without a selection all four buttons look disabled.
    look(kInviteButton, selected != nullptr && selected->Online() && !selected->flag);
    look(kMessageButton, selected != nullptr && selected->Online());
}

void ContactListPanel::MessageContact(const ContactEntry& entry) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !entry.Online() || entry.name.empty()) return;
    StringInfo name = ContactLiteral(entry.name);
    // The notice carries the address of a local, so a receiver that needs the name later has to
    // copy it.
    ECM_Game32::SendNoticeToSource_100001AA(AsNoticeEntity(player), &name);
}

int ContactListPanel::HandleMessage(UIMessage& message)
{
    const UIElementID target = message.targetId;
    WorldEntity* player = GetLocalPlayerEntity();
    if (message.type == kMsgContactRowMenu && target == kRow) {
        // The row is selected before the menu is built, because both the menu and the command that
        // follows it work on the selection.
        SelectRow(message.target);
        if (const ContactEntry* entry = Selected(); entry != nullptr && player != nullptr)
            ShowContextMenu(BuildContactMenu(*entry));
    } else if (message.type == kMsgContactMenuCommand && target == kTable) {
        OnMenuCommand(static_cast<std::uint32_t>(message.param1));
    } else if (message.type == kMsgContactRowClick && message.param1 == kContactRowClickKind && target == kRow) {
        SelectRow(message.target);
        if (const ContactEntry* entry = Selected()) MessageContact(*entry);
    } else if (message.type == kMsgContactSelection) {
        UpdateButtons();
    } else if (message.type == kMsgContactButton) {
        const ContactEntry* selected = Selected();
        SocialListScripts& scripts = SocialListScripts::Get();
        if (target == kAddButton) {
            OpenAddDialog();
        } else if (target == kRemoveButton) {
            if (selected != nullptr && player != nullptr)
                scripts.CallWithMember(social_scripts::kContactRemove, player, selected->id);
        } else if (target == kInviteButton) {
            if (selected != nullptr && player != nullptr)
                scripts.CallWithMember(social_scripts::kGroupInvite, player, selected->id);
        } else if (target == kMessageButton) {
            if (selected != nullptr) MessageContact(*selected);
        } else if (target == kNoteButton) {
            OpenNoteDialog();
        } else {
            // Column headers send the same message type as the buttons, so a target that is no
            // known button is checked against the headers.
            for (UIElementID header : kHeaders)
                if (header == target) ClickHeader(header);
        }
    }
    // The base handler sees each message, including those already acted on above.
    return UIMessageHandler::HandleMessage(message);
}

ContextMenu ContactListPanel::BuildContactMenu(const ContactEntry& contact) const
{
    using namespace social_scripts;
    ContextMenu menu;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return menu;
    SocialListScripts& scripts = SocialListScripts::Get();
    menu.title = ContactText(0x19353F5);
    menu.title.SetVariableStringInfo(kContactNameVariable, ContactLiteral(contact.name));
    const bool reachable = (contact.state & 3) != 0;
    bool mayInvite = reachable;
    // Outside a group, a reachable contact is enough to invite. Inside one, the player must also
    // lead it and it must not be full.
    if (scripts.Call(kInGroup, player))
        mayInvite = scripts.CallWithMember(kLeadsGroup, player, player->instanceID) && !scripts.Call(kGroupFull, player) &&
                    reachable;
    const auto add = [&menu](std::uint32_t command, std::uint32_t token, bool enabled) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.commandId = command;
        item.label = ContactText(token);
        item.enabled = enabled ? 1 : 0;
        menu.AddItem(item);
    };
    add(kMenuMessage, 0x743846D, reachable);
    add(kMenuInvite, 0x4529325, mayInvite);
    add(kMenuRemove, 0x33D8545, true);
    add(kMenuAddName, 0x44B1505, true);
    add(kMenuNote, 0x38601E5, true);
    if (scripts.AskAbout(kContactMuted, contact.id)) add(kMenuMuted, 0xCB5BA7, true);
    else if (contact.id != player->instanceID) add(kMenuUnmuted, 0x65BE227, true);
    return menu;
}

void ContactListPanel::OnMenuCommand(std::uint32_t command)
{
    using namespace social_scripts;
    WorldEntity* player = GetLocalPlayerEntity();
    // The contact is looked up when the command arrives, not when the menu was built. If the
    // selected contact has gone in the meantime, the command does nothing.
    const ContactEntry* contact = Selected();
    if (player == nullptr || contact == nullptr) return;
    SocialListScripts& scripts = SocialListScripts::Get();
    const RefWString name(contact->name.c_str());
    switch (command) {
    case kMenuMessage: MessageContact(*contact); break;
    case kMenuInvite: scripts.CallWithMember(kGroupInvite, player, contact->id); break;
    case kMenuRemove: scripts.CallWithMember(kContactRemove, player, contact->id); break;
    case kMenuAddName: scripts.CallWithText(kNameAdd, player, name); break;
    case kMenuReport: scripts.CallWithText(kReport, player, name); break;
    case kMenuNote: OpenNoteDialog(); break;
    case kMenuMuted: scripts.CallWithMember(kContactMute, player, contact->id); break;
    case kMenuUnmuted: scripts.CallWithMember(kContactUnmute, player, contact->id); break;
    default: break;
    }
}

void ContactListPanel::OpenAddDialog()
{
    // A nonzero request means the dialog is still open, so a second one is not started.
    if (m_addDialog.GetRequest() != 0) return;
    PropertyCollection request;
    request.SetEnum(kContactDialogKind, kContactTextKind);
    request.SetStringInfo(kContactDialogPrompt, ContactText(0xBC25DB4));
    request.SetInt(kContactDialogLength,
                   static_cast<std::int32_t>(SocialListScripts::Get().Number(social_scripts::kMaxNameLength)));
    request.SetBool(kContactDialogFocus, true);
    m_addDialog.Show(nullptr, request);
}

void ContactListPanel::OpenNoteDialog()
{
    const ContactEntry* selected = Selected();
    if (selected == nullptr || m_noteDialog.GetRequest() != 0) return;
    PropertyCollection request;
    request.SetEnum(kContactDialogKind, kContactTextKind);
    request.SetStringInfo(kContactRowName, ContactLiteral(selected->name));
    StringInfo prompt = ContactText(0x803A974);
    prompt.SetVariableStringInfo(kContactNameVariable, ContactLiteral(selected->name));
    request.SetStringInfo(kContactDialogPrompt, prompt);
    request.SetBool(kContactDialogFocus, true);
    if (!selected->note.empty()) request.SetStringInfo(kContactDialogText, ContactLiteral(selected->note));
    // The name is kept from the moment the dialog opens, so the note goes to that contact even if
    // the selection changes before the answer.
    m_noteFor = selected->name;
    m_noteDialog.Show(nullptr, request);
}

void ContactListPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // Zero is what GetRequest gives while no dialog is open, so it must not match. Answers to
    // other owners' dialogs are turned away here, before their reply could be taken.
    if (request == 0 || (request != m_addDialog.GetRequest() && request != m_noteDialog.GetRequest())) return;
    StringInfo typed;
    const PropertyCollection reply = TakeClosedDialogReply(request, answer);
    if (!reply.GetStringInfo(kContactDialogText, typed)) typed = StringInfo();
    OnDialogAnswer(request, typed);
}

void ContactListPanel::OnDialogAnswer(std::uint32_t request, const StringInfo& typed)
{
    // Each dialog is asked in turn whether the request is its own, and the note dialog only if the
    // add dialog declined. Taking the answer comes before the checks below, so the dialog's
    // request is handled even when there is no player or the text can't be resolved.
    const bool add = m_addDialog.TakeAnswer(request);
    const bool note = !add && m_noteDialog.TakeAnswer(request);
    if (!add && !note) return;
    WorldEntity* player = GetLocalPlayerEntity();
    StringInfo text = typed;
    if (player == nullptr || !text.Resolve(true, false)) return;
    if (add) SocialListScripts::Get().CallWithText(social_scripts::kContactAdd, player, text.GetText());
    else
        SocialListScripts::Get().CallWithNote(social_scripts::kContactNote, player, RefWString(m_noteFor.c_str()), text);
}
