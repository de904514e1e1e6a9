// The alert trays' services in the program: the local player, the game scripts that decide which
// alerts show and dismiss them, the button elements of layout 0x1000006F made through the element
// manager and put into the tray's list, their labels and the alert ids' enumeration texts.
#pragma once

#include "game/client/ui/alerts/AlertServices.h"

class ProgramAlertEvents;

class ProgramAlertServices final : public AlertServices {
public:
    // The relay that watches the world properties the scripts name for the alerts.
    void SetEvents(ProgramAlertEvents* events) { m_events = events; }

    ProgramAlertServices();
    ~ProgramAlertServices() override;
    ProgramAlertServices(const ProgramAlertServices&) = delete;
    ProgramAlertServices& operator=(const ProgramAlertServices&) = delete;

    InstanceID LocalPlayer() override;
    void ScriptDismiss(InstanceID player, std::int32_t alertId) override;
    bool ScriptCounted(std::int32_t alertId) override;
    // The social window exists and is shown with its host.
    bool SocialWindowActive() override;
    bool ScriptMayShow(std::int32_t alertId, InstanceID player) override;
    // The script functions the alert bindings call, by number: a word argument that names an
    // entity is the player's or target's InstanceID. A number not listed here answers false.
    bool Script(std::uint32_t function, std::initializer_list<std::uint64_t> words) override;
    bool ScriptText(std::uint32_t function, std::initializer_list<std::uint64_t> words, StringInfo& out) override;
    bool ScriptAmountText(std::uint32_t value, StringInfo& out, bool& keep) override;
    bool ScriptInt(std::uint32_t function, std::initializer_list<std::uint64_t> words, std::int32_t& out) override;
    bool ScriptFloat(std::uint32_t function, std::initializer_list<std::uint64_t> words, double& out) override;
    bool ScriptPropertyID(std::uint32_t function, std::initializer_list<std::uint64_t> words, PropertyID& out) override;
    // The record's linked database object's StringInfo property.
    bool RecordText(std::uint32_t record, PropertyID property, StringInfo& out) override;
    // The text of the string table's token, shown on the entity through its text callback.
    void EntityText(InstanceID entity, std::int32_t kind, std::uint32_t table, std::uint32_t token) override;
    // A dialog of the collection through the dialog service (both hosts are the root's).
    std::uint32_t ShowDialog(DialogHost host, const PropertyCollection& dialog) override;
    // The window is found by its element id and is not visible on screen.
    bool WindowHidden(std::uint32_t window) override;
    // Every element that asked for kind-6 requests hears this one.
    void RequestAll(std::uint32_t request) override;
    // The notices the bindings and the trays fire, by id; an id not listed here fires nothing.
    void FireNotice(std::uint32_t notice, std::initializer_list<std::uint64_t> words) override;
    void FireNoticeWithCollection(std::uint32_t notice, std::uint64_t word, const PropertyCollection& collection) override;
    double GameTime() override;
    void FormatDuration(double seconds, StringInfo& out) override;
    bool StoreAvailable() override;
    bool PlayerInt(PropertyID property, std::int32_t& out) override;
    bool PlayerEnum(PropertyID property, std::uint32_t& out) override;
    bool CreateButtonElement(std::uint32_t layout, std::uint32_t element, PropertyCollection& properties,
                             UIElement*& made) override;
    void DestroyButtonElement(AlertButton& button) override;
    // The keyed sound table's new-alert sound.
    static constexpr std::uint64_t kNewAlertSoundKey = 120;
    void Flash(AlertButton& button) override;
    StringInfo AlertIdText(std::int32_t alertId) override;
    bool SetLabel(AlertButton& button, const StringInfo& text) override;
    // The image goes to the icon element 0x10003604 (draw mode 4), when the button has one.
    void AddIcon(AlertButton& button, std::uint32_t image) override;
    bool SetDescendantText(AlertButton& button, std::uint32_t element, const StringInfo& text) override;
    bool DescendantEnum(AlertButton& button, std::uint32_t element, PropertyID property, std::uint32_t& out) override;
    // The button element's array 0x100042E5: each nested entry's state (0x1000423C) and text (0x100042EA).
    bool StateTexts(AlertButton& button, std::vector<std::pair<std::uint32_t, StringInfo>>& out) override;
    // The element below the button forgets the pointer over it (or takes it again).
    void SetPointerTracking(AlertButton& button, std::uint32_t element, bool on) override;
    // A UI action that runs at once when its key goes down (a trigger of the UI's group), and the
    // element manager given that key press.
    bool ActionBoundToKind4(std::uint32_t action) override;
    void PostInputEvent(std::uint32_t action, float value) override;
    void SetVisualState(AlertButton& button, std::uint32_t state) override;
    void InsertButton(AlertTray& tray, AlertButton& button, bool first) override;
    void RemoveButton(AlertTray& tray, AlertButton& button) override;

private:
    ProgramAlertEvents* m_events = nullptr;
};
