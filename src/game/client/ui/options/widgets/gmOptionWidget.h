// The base of every row of an options page: a small element tree bound to one setting, either a
// UI preference (a console variable by name) or a property of the local player. It keeps the
// after-commit effects every kind shares (the confirmation dialog, the player and broadcast
// notices, the change callback, the dependency rules and the change message) and follows the
// changes made elsewhere through game notices. Kinds add their value, their binding and their
// elements. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class gmOptionsPage;
class gmOptionCheckBox;
class gmOptionDropDown;
class gmOptionTextDropDown;
class UIElement;
using PropertyID = std::uint32_t;

class gmOptionWidget : public ECM_Game02,
                       public ECM_Session,
                       public ECM_Client,
                       public ECM_Game15,
                       public UIMessageHandler {
public:
    using Rule = void (*)(gmOptionWidget& source);
    using ChangeCallback = std::function<void()>;

    static constexpr std::uint32_t kLayoutKey = 0x10000038;
    static constexpr std::uint32_t kOptionsTable = 0x1000004B;
    static constexpr PropertyID kRowLabelProperty = 0x10003BF7;
    static constexpr std::uint32_t kConfirmToken = 0x0E5EBC35;

    // Shows the text on a row's part: a text element (buttons are texts too) takes it as its
    // content, any other element as its tooltip.
    static void ShowText(UIElement* element, const StringInfo& text);
    // Empties what ShowText showed: a text element's content (an element's own text is its
    // tooltip, which would leave the shown text standing).
    static void ClearShownText(UIElement* element);
    static constexpr PropertyID kTooltipTextProperty = 1537;
    static constexpr std::uint32_t kClickMessage = 53, kTextClass = 16;
    static constexpr StateID kEnabledState = 0, kDisabledState = 18, kCheckedState = 7, kNormalState = 11;
    // Description record texts: the general case and the check boxes'.
    static constexpr PropertyID kLabelText = 339, kTooltipText = 79, kCheckLabelText = 2030, kCheckTooltipText = 2031;

    explicit gmOptionWidget(UIMessageHandlerBase* host);
    ~gmOptionWidget() override;
    gmOptionWidget(const gmOptionWidget&) = delete;
    gmOptionWidget& operator=(const gmOptionWidget&) = delete;

    virtual void SetLabel(const StringInfo& label);
    virtual void SetLabelToken(std::uint32_t token, std::uint32_t table);
    virtual void GetLabel(StringInfo& out) const { out = m_label; }
    virtual void SetTooltip(const StringInfo& tooltip);
    virtual void SetTooltipToken(std::uint32_t token, std::uint32_t table);
    virtual void SetChangeMessage(const StringInfo& message) { m_changeMessage = message; }
    virtual void SetChangeMessageToken(std::uint32_t token, std::uint32_t table);
    virtual void UpdateTextsFromProperty() {}
    virtual UIElement* GetElement() const { return m_root; }
    virtual void UpdateDisplay() = 0;
    virtual bool IsModified() const = 0;
    virtual bool IsDefault() const = 0;
    virtual bool Revert() = 0;
    virtual bool ResetToDefault() = 0;
    virtual bool LoadFromOption() = 0;
    virtual bool LoadDefaultFromProperty() { return true; }
    virtual gmOptionCheckBox* AsCheckBox() { return nullptr; }
    virtual gmOptionDropDown* AsDropDown() { return nullptr; }
    virtual gmOptionTextDropDown* AsTextDropDown() { return nullptr; }
    virtual void SetEnabled(bool) {}
    virtual void RunRules();
    virtual bool IsBoundToProperty() const { return false; }
    virtual std::int32_t GetValue() const { return 0; }
    virtual void SetValue(std::int32_t) {}
    virtual void AfterCommit(bool byUser);
    virtual bool GetValueText(StringInfo& out) const;
    // The setting was changed elsewhere: re-read it (notice 0x100001DF and the page refresh).
    virtual void RefreshFromSetting() {}
    // The bound option name and player property (empty and 0 when unbound).
    virtual const RefString& GetOptionName() const;
    virtual PropertyID GetBoundProperty() const { return 0; }

    bool AddDependent(gmOptionWidget* widget);
    void AddRule(Rule rule) { m_rules.push_back(rule); }
    void SetDependentsEnabled(bool enabled);
    void ShowChangeMessage();

    void SetPage(gmOptionsPage* page) { m_page = page; }
    gmOptionsPage* GetPage() const { return m_page; }
    void SetConfirmAfterChange(bool on) { m_confirmAfterChange = on; }
    void SetNotifyPlayer(bool on) { m_notifyPlayer = on; }
    bool IsNotifyingPlayer() const { return m_notifyPlayer; }
    void SetBroadcastChange(bool on) { m_broadcastChange = on; }
    void SetChangeCallback(ChangeCallback callback) { m_changeCallback = std::move(callback); }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }
    // The enabled state the row was last given.
    bool IsShownEnabled() const { return m_shownEnabled; }
    const StringInfo& GetTooltip() const { return m_tooltip; }
    const std::vector<gmOptionWidget*>& GetDependents() const { return m_dependents; }

    // Notices.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100003A4(Entity* source) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100001DF() override { RefreshFromSetting(); }
    void RecvNotice_10000218(std::int32_t property, NoticeObject* name, std::int32_t value, bool showMessage) override;

protected:
    // Whether a 0x10000218 notice names this widget's setting.
    virtual bool MatchesChangeNotice(PropertyID property, const RefString& name, std::int32_t value) const;
    // Tells the page the widget changed (when it has one).
    void TellPage();
    // The row's element tree from the options layout (tooltips on, its messages heard) and its
    // label text element; both stay null when the layout has no such element.
    void CreateRow(UIElementID rootId, UIElementID labelId);
    // Keeps `part` only when it answers the class.
    static UIElement* FindPart(UIElement* root, UIElementID id, std::uint32_t classNumber);

    StringInfo m_label;
    StringInfo m_tooltip;
    StringInfo m_changeMessage;
    bool m_confirmAfterChange = false;
    std::uint32_t m_pendingDialog = 0;
    bool m_notifyPlayer = false;
    bool m_broadcastChange = false;
    ChangeCallback m_changeCallback;
    std::vector<gmOptionWidget*> m_dependents;
    std::vector<Rule> m_rules;
    gmOptionsPage* m_page = nullptr;
    bool m_shownEnabled = true;
    UIElement* m_root = nullptr;
    UIElement* m_labelElement = nullptr;
};

// The dependency rules the page builders attach.
void RuleSourceChecked(gmOptionWidget& source);
void RuleSourceNotChecked(gmOptionWidget& source);
void RuleTextureFiltering(gmOptionWidget& source);
void RuleStencilShadows(gmOptionWidget& source);
void RuleScreenMode(gmOptionWidget& source);
// Hands the source check box's value to the options window's preview switch.
void RulePreviewSwitch(gmOptionWidget& source);
