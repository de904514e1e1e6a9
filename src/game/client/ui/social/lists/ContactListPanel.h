// The contact list tab of the social window: the local player's contacts with their name,
// level, online state, date and note in a table sorted by any of seven columns. The list lives in
// the game scripts: the tab reads it whole when the game announces it (notice 0x10000156 on the
// player), follows the entry notices (0x10000059 added or changed, 0x100000C4 removed) and asks
// for every change through the scripts. The contacts, the sort column and its direction are
// shared by every contact list tab. Names and notes come from the server: shown and sorted,
// never parsed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class ContextMenu;
class UIElement_TreeView;

// What the tab uses of one contact entry.
struct ContactEntry {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string name;
    std::u16string folded; // the name without case, for sorting
    std::u16string note;
    bool hasLevel = false, hasDate = false;
    std::int32_t level = 0, date = 0;
    std::uint32_t state = 0;
    bool flag = false; // property 0x1000015B
    bool hasClass = false, hasPlace = false, hasSide = false;
    std::uint32_t classId = 0, place = 0, side = 0;
    bool placeHidden = false, marked = false; // properties 0x1000092A and 0x1000092B
    // The class and place cells' texts as shown, without case (the text columns sort by them).
    std::u16string classShown, placeShown;
    // The entry's own properties, which the row carries for the elements inside it.
    PlayerPropertyRecord properties;
    bool Online() const { return (state & 1) != 0; }
    static ContactEntry From(const PlayerPropertyRecord& record);
};

// The seven columns' three-way orders (negative: a first); `ascending` is the shared sort flag.
int CompareContacts(const ContactEntry& a, const ContactEntry& b, std::uint32_t header, bool ascending);

class KnownNameSources;

class ContactListPanel final : public UIMessageHandler, public ECM_Session, public ECM_Client, public ECM_Game46 {
public:
    static constexpr UIElementID kButtonArea = 0x1000099B, kTable = 0x100009A8, kRow = 0x100009AA,
                                 kNameCell = 0x100009AD, kLevelCell = 0x100009AF, kDateCell = 0x100009B2,
                                 kNoteCell = 0x100022FA, kClassCell = 0x100009AE, kClassIcon = 0x100009AC,
                                 kPlaceCell = 0x100009B1, kStateIcon = 0x100009B0, kAddButton = 0x1000099F, kRemoveButton = 0x100009A0,
                                 kInviteButton = 0x10001012, kMessageButton = 0x10001011, kNoteButton = 0x10002316;
    static constexpr UIElementID kHeaders[] = {0x100009A2, 0x100009A3, 0x100009A4, 0x100009A5,
                                               0x100009A6, 0x100009A7, 0x100022FB};
    static constexpr UIElementID kNameHeader = 0x100009A2, kLevelHeader = 0x100009A3, kFlagHeader = 0x100009A5,
                                 kStateHeader = 0x100009A7, kClassHeader = 0x100009A4, kPlaceHeader = 0x100009A6,
                                 kNoteHeader = 0x100022FB;
    static constexpr std::uint32_t kRowLayoutKey = 0x10000077;
    // The contact menu's commands.
    static constexpr std::uint32_t kMenuMessage = 0x1000003D, kMenuInvite = 0x10000056, kMenuRemove = 0x10000064,
                                   kMenuAddName = 0x10000024, kMenuReport = 0x10000065, kMenuNote = 0x1000008F,
                                   kMenuMuted = 0x100000D4, kMenuUnmuted = 0x100000D5;
    static constexpr StateID kEnabledLook = 11, kDisabledLook = 18;

    ContactListPanel(UIMessageHandlerBase* host, UIElement* hostElement);
    ~ContactListPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_10000156(Entity*) override { Reload(); }
    void RecvNotice_100000C4(Entity*, std::uint64_t contact) override { Remove(contact); }
    void RecvNotice_10000059(Entity*, NoticeObject* entry) override;

    void Update(const ContactEntry& entry);
    void Remove(InstanceID contact);
    void Reload();
    void ClickHeader(UIElementID header);
    static void ResetSharedState();
    // The social window's known players: the contacts while a contact list tab exists, nobody
    // before. The program installs them at start-up; without that the first tab installs them
    // for as long as a tab exists.
    static const KnownNameSources& KnownNames();
    static UIElementID GetSortColumn();
    static bool IsSortAscending();

    // The contact menu for the contact (empty without a local player).
    ContextMenu BuildContactMenu(const ContactEntry& contact) const;
    // A contact menu command for the selected contact.
    void OnMenuCommand(std::uint32_t command);

    void OnDialogAnswer(std::uint32_t request, const StringInfo& typed);
    std::uint32_t GetAddDialog() const { return m_addDialog.GetRequest(); }
    std::uint32_t GetNoteDialog() const { return m_noteDialog.GetRequest(); }
    UIElement* GetHostElement() const { return m_host; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    // The names in the table's order (after its layout).
    std::u16string ShownNames() const;
    void SelectRow(UIElement* row);
    UIElement* GetRowOf(InstanceID contact) const;

private:
    void FillRow(UIElement* row, const ContactEntry& entry, const ContactEntry* old);
    void ApplySort();
    void UpdateButtons();
    const ContactEntry* Selected() const;
    void MessageContact(const ContactEntry& entry) const;
    void OpenAddDialog();
    void OpenNoteDialog();
    void ClearRows();

    // Whether the contact's cells show what it is (its side against the local player's).
    bool PassesSideTest(const ContactEntry& entry) const;

    UIElement* m_host = nullptr;
    UIElement* m_buttons = nullptr;
    std::uint32_t m_side = 0; // the local player's alignment code, 0 before one is known
    UIElement_TreeView* m_table = nullptr;
    Entity* m_source = nullptr;
    std::unordered_map<InstanceID, UIElement*> m_rows;
    GameDialogSlot m_addDialog;
    GameDialogSlot m_noteDialog;
    std::u16string m_noteFor;
};
