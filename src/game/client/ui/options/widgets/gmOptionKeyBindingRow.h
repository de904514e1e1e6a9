// The key mapping page's row of one game action: it shows the first two of the action's
// inputs, captures a new one (asking before taking an input another action uses), clears the
// action's inputs and takes part in the page's undo and restore. The inputs live in the input
// manager's key map (through OptionKeyMapPort); the row edits them there at once. Notice
// 0x100000A3 carries an OptionInputRecord: every row that held the input reloads.
#pragma once

#include <vector>

#include "game/client/ui/options/widgets/OptionKeyMapPort.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

class gmOptionKeyBindingRow final : public gmOptionWidget, public OptionInputCapture {
public:
    static constexpr UIElementID kRootId = 0x10000502, kMapButtonId = 0x10000503, kClearButtonId = 0x10000506,
                                 kFirstTextId = 0x10000504, kSecondTextId = 0x10000505;
    static constexpr std::uint32_t kNoAction = 70, kDefaultSet = 10;
    static constexpr std::uint32_t kConflictToken = 0x0C205AFE;
    static constexpr PropertyID kClearDisabled = 1311;
    static constexpr std::uint32_t kKeyKind = 3, kUIActionKind = 6;

    explicit gmOptionKeyBindingRow(UIMessageHandlerBase* host);
    ~gmOptionKeyBindingRow() override;

    void RecvNotice_100000A3(NoticeRecord* record) override;
    void RecvNotice_100000B8(Entity*) override;
    void RecvNotice_100001DF() override { UpdateDisplay(); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void SetLabel(const StringInfo& label) override;
    void UpdateDisplay() override;
    bool IsModified() const override { return m_atLoad != m_current; }
    bool IsDefault() const override { return m_defaults == m_current; }
    bool Revert() override;
    bool ResetToDefault() override;
    bool LoadFromOption() override;
    int HandleMessage(UIMessage& message) override;
    void OnCapturedInput(const OptionInputRecord& input) override;

    void SetAction(std::uint32_t action) { m_action = action; }
    void SetSet(std::uint32_t set) { m_set = set; }
    void SetDefaultBindings(std::vector<OptionBinding> bindings) { m_defaults = std::move(bindings); }
    // The key map's bindings of the action become the current ones.
    void LoadCurrentBindings();
    void StartMapping();
    void ClearBindings();
    void AssignBinding(const OptionInputRecord& input);

    std::uint32_t GetAction() const { return m_action; }
    std::uint32_t GetSet() const { return m_set; }
    const std::vector<OptionBinding>& GetCurrentBindings() const { return m_current; }
    const std::vector<OptionBinding>& GetDefaultBindings() const { return m_defaults; }
    std::uint32_t GetConflictDialog() const { return m_conflictDialog; }
    bool IsCapturing() const { return m_capturing; }
    // The texts the row shows for its first two bindings.
    const StringInfo& GetShownText(std::size_t index) const { return m_shown[index]; }

private:
    void FireChanged() const;

    UIElement* m_mapButton = nullptr;
    UIElement* m_clearButton = nullptr;
    UIElement* m_texts[2] = {nullptr, nullptr};
    std::uint32_t m_action = 0;
    std::uint32_t m_set = kDefaultSet;
    std::vector<OptionBinding> m_defaults, m_atLoad, m_current;
    std::uint32_t m_instructionDialog = 0;
    OptionInputRecord m_pending;
    std::uint32_t m_conflictDialog = 0;
    bool m_capturing = false;
    StringInfo m_shown[2];
};
