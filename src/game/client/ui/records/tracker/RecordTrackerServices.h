// What the record tracker list asks of the local player and the game scripts, behind one narrow
// interface so the list's row keeping can be driven without a world. ScriptRecordTrackerServices
// is the program's: it reads the local player's properties and calls the bound game scripts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyType.h"

class PropertyObserver;
class Shortcut;
class StringInfo;
class UIElement;
struct RecordTrackerMenuItem;

class RecordTrackerServices {
public:
    virtual ~RecordTrackerServices() = default;
    virtual bool HasLocalPlayer() = 0;
    // The player's focused record (0x10000B92); invalid when none.
    virtual DID FocusedRecord() = 0;
    // The records of one of the player's record lists (0x10000291, 0x10000E6B), in list order.
    virtual void ListedRecords(PropertyID list, std::vector<DID>& out) = 0;
    virtual std::uint32_t RecordKind(DID record) = 0;
    // The record answers the special-record query (0x011F00B1).
    virtual bool IsSpecialRecord(DID record) = 0;
    // Bool 0x10000F77 of the record's data.
    virtual bool IsFlaggedRecord(DID record) = 0;
    // The record whose action is blocked (0x011F00D8); invalid when none.
    virtual DID BlockedRecord() = 0;
    virtual float RemainingTime(DID record) = 0;
    virtual bool StateIconVisible(DID record) = 0;
    virtual bool ActionVisible(DID record) = 0;
    // The objectives block may show (the player's entity script 0x019D000E).
    virtual bool ObjectivesAllowed() = 0;
    // Current, state, minimum and maximum of the record's progress; false when not answered.
    virtual bool Progress(DID record, float& current, std::int32_t& state, float& minimum, float& maximum) = 0;
    // The marking mode: the shared marking check and the player's bool 0x10002B8F.
    virtual bool MarkingMode() = 0;
    // The local player's alignment code (0 without a player).
    virtual std::uint32_t PlayerAlignmentCode() { return 0; }
    // The scripts refuse the record's share command (query 0x011F00DC on the player).
    virtual bool ShareBlocked(DID) { return false; }
    // A record command of the row menu (scripts 0x011F0024 … 0x01B400EA); record may be invalid
    // for the commands that take none.
    virtual void RunRecordScript(std::uint32_t script, DID record) = 0;
    // The notices the list raises: highlight, record removed, a row menu notice.
    virtual void SendHighlight(DID record) = 0;
    virtual void SendRecordRemoved(DID record) = 0;
    // The row menu's commands that go out as notices (select, share, expand, view and 0x100000CA).
    virtual void SendMenuNotice(std::uint32_t command, DID record) = 0;
    // A row element of layout table 0x1000005B inside parent; null when the layout has none.
    virtual UIElement* CreateRow(UIElement* parent, std::uint32_t entry) = 0;
    // The row's texts: the record's name and level, its description, the title's state for a
    // level and the reason a blocked action gives. Doubles that test no texts keep these.
    virtual bool RecordName(DID, StringInfo&) { return false; }
    virtual std::int32_t RecordLevel(DID) { return 0; }
    virtual bool Description(DID, StringInfo&) { return false; }
    virtual std::uint32_t TitleState(std::int32_t) { return 0; }
    virtual bool DisabledReason(DID, StringInfo&) { return false; }
    // A bool of the local player; false without one or the bool.
    virtual bool PlayerBool(PropertyID) { return false; }
    // The world properties the list follows: the handle script 0x0BD60011 gives for an index
    // (158, 159; 0 when none), the action flag script 0x0BD60006 gives for 158, and watching one.
    virtual PropertyID WorldPropertyHandle(std::uint32_t) { return 0; }
    virtual bool InitialActionFlag() { return false; }
    virtual void WatchWorldProperty(PropertyID, PropertyObserver*, bool) {}
    // The shortcut a special record fills (query 0x011F00B1), the shortcut element made inside a
    // row's image (layout 0x10000059, entry 0x1000078B) and using a shortcut (script 0x01790005).
    virtual bool RecordShortcut(DID, Shortcut&) { return false; }
    virtual UIElement* CreateShortcutElement(UIElement*) { return nullptr; }
    virtual void UseShortcut(const Shortcut&) {}
    // The objectives of a record: the UI states (script 0x011F005B) and the objective entries
    // (script 0x019D0046); an entry is handed to its slot's icon element.
    virtual bool Objectives(DID, std::vector<std::uint32_t>&, std::vector<std::uint32_t>&) { return false; }
    virtual void ShowObjective(UIElement&, std::uint32_t) {}
    // The record's bool 0x10005695: its row shows the progress block.
    virtual bool ShowsProgress(DID) { return false; }
    // The record's progress fraction for the player (script 0x011F00F4).
    virtual float ProgressFraction(DID) { return 0.0f; }
    // The record's two lists of progress lines for the player (script 0x011F00F3); false when
    // the scripts give none.
    virtual bool ProgressTexts(DID, std::vector<StringInfo>&, std::vector<StringInfo>&) { return false; }
    // The row's context menu, its items as built; the menu's commands come back to the row.
    virtual void ShowMenu(UIElement*, const std::vector<RecordTrackerMenuItem>&) {}
    // A row's action pressed: notice 0x100004D4 with the script's word (0x011F00F2) and a
    // collection naming the record (uint 0x10005E35).
    virtual void SendActionNotice(DID) {}
    // Selecting a record toggles it in the record panel that matches its flag; opening its view.
    // Both panels and the view belong to other parts of the game UI.
    virtual void SelectRecord(DID, bool) {}
    virtual void OpenRecordView(DID) {}
};

class ScriptRecordTrackerServices final : public RecordTrackerServices {
public:
    bool HasLocalPlayer() override;
    DID FocusedRecord() override;
    void ListedRecords(PropertyID list, std::vector<DID>& out) override;
    std::uint32_t RecordKind(DID record) override;
    bool IsSpecialRecord(DID record) override;
    bool IsFlaggedRecord(DID record) override;
    DID BlockedRecord() override;
    float RemainingTime(DID record) override;
    bool StateIconVisible(DID record) override;
    bool ActionVisible(DID record) override;
    bool ObjectivesAllowed() override;
    bool Progress(DID record, float& current, std::int32_t& state, float& minimum, float& maximum) override;
    bool MarkingMode() override;
    std::uint32_t PlayerAlignmentCode() override;
    bool ShareBlocked(DID record) override;
    void RunRecordScript(std::uint32_t script, DID record) override;
    void SendHighlight(DID) override {}
    void SendRecordRemoved(DID) override {}
    // Sharing a record's title (0x1000006D), switching the rows' objectives (0x10000085) and the
    // record's own notice to the player (0x100000CA); the record view and panel commands belong
    // to other parts of the game UI.
    void SendMenuNotice(std::uint32_t command, DID record) override;
    UIElement* CreateRow(UIElement* parent, std::uint32_t entry) override;
    bool RecordName(DID record, StringInfo& out) override;
    std::int32_t RecordLevel(DID record) override;
    bool Description(DID record, StringInfo& out) override;
    std::uint32_t TitleState(std::int32_t level) override;
    bool DisabledReason(DID record, StringInfo& out) override;
    bool PlayerBool(PropertyID id) override;
    PropertyID WorldPropertyHandle(std::uint32_t index) override;
    bool InitialActionFlag() override;
    void WatchWorldProperty(PropertyID id, PropertyObserver* observer, bool on) override;
    bool RecordShortcut(DID record, Shortcut& out) override;
    UIElement* CreateShortcutElement(UIElement* image) override;
    void UseShortcut(const Shortcut& shortcut) override;
    bool Objectives(DID record, std::vector<std::uint32_t>& states, std::vector<std::uint32_t>& entries) override;
    void ShowObjective(UIElement& icon, std::uint32_t entry) override;
    bool ShowsProgress(DID record) override;
    float ProgressFraction(DID record) override;
    bool ProgressTexts(DID record, std::vector<StringInfo>& first, std::vector<StringInfo>& second) override;
    void ShowMenu(UIElement* row, const std::vector<RecordTrackerMenuItem>& items) override;
    void SendActionNotice(DID record) override;
};

// The services a record tracker list uses when it was given none of its own: the program's,
// unless another object is installed in their place (the previous one is returned; null puts
// the program's back).
RecordTrackerServices& GetRecordTrackerServices();
RecordTrackerServices* SetRecordTrackerServices(RecordTrackerServices* services);
