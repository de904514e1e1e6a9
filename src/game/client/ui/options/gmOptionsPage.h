// One tab of the options window: a message handler below the window's controller that fills
// the tab's list with section headers and option widgets and drives the tab's two buttons,
// restore the defaults (after one confirmation) and undo the changes since the last load. The
// concrete pages add `BuildPage`, which their constructors call once. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"

class gmOptionScaleStepper;
class gmOptionWidget;
class UIElement;
class UIElement_ListBox;

class gmOptionsPage : public UIMessageHandler, public ECM_Client {
public:
    static constexpr UIElementID kListId = 0x100004E6, kDefaultsButtonId = 0x100004EA, kUndoButtonId = 0x100004E8;
    static constexpr UIElementID kHeaderId = 0x100004FA, kWindowId = 0x100004CB, kSearchFieldId = 0x100027E5;
    static constexpr PropertyID kDefaultsText = 0x10000B54, kUndoText = 0x100006E8;
    static constexpr PropertyID kHiddenByWorldProperty = 0x10003BF6, kRowLabel = 0x10003BF7;
    static constexpr std::uint32_t kLayoutKey = 0x10000038, kOptionsTable = 0x1000004B;
    static constexpr std::uint32_t kResetQuestionToken = 0x0FCCC67E;
    static constexpr std::uint32_t kClickMessage = 53;
    static constexpr StateID kButtonEnabled = 11, kButtonDisabled = 18;

    gmOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptionsAvailable);
    ~gmOptionsPage() override;
    gmOptionsPage(const gmOptionsPage&) = delete;
    gmOptionsPage& operator=(const gmOptionsPage&) = delete;

    int HandleMessage(UIMessage& message) override;
    virtual bool LoadAll();
    virtual bool ResetAllToDefaults();
    virtual bool RevertAll();
    virtual bool ArePlayerOptionsAvailable() const { return m_playerOptionsAvailable; }
    // The rows of the page; the framework's own pages (tabs still to come) have none.
    virtual void BuildPage() {}

    UIElement* AddHeader(const StringInfo& text);
    // Adopts the widget (the page deletes it) and puts its element at the end of the list;
    // false, and the widget is not adopted, without a list or without a widget.
    bool AddWidget(gmOptionWidget* widget);
    void OnWidgetChanged(gmOptionWidget& widget);
    void OpenResetConfirmation();
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecomputeAtDefaults();
    void Prepare();
    void RunAllRules();
    // Installs the options list filter and answers whether the list shows a row.
    bool RefilterList();
    // The stepper and, below it, one scale slider per record of the game data's scale group.
    gmOptionScaleStepper* AddScaleGroup();
    // Every widget re-reads its setting.
    void RefreshWidgets();

    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetPageRoot() const { return m_pageRoot; }
    // The page panel's element id (0 without one).
    UIElementID PageId() const;
    const std::vector<std::unique_ptr<gmOptionWidget>>& GetWidgets() const { return m_widgets; }
    bool IsAtDefaults() const { return m_atDefaults; }
    bool IsUntouched() const { return m_untouched; }
    bool IsPrepared() const { return m_recomputeDefaults; }
    std::uint32_t GetConfirmDialog() const { return m_confirmDialog; }
    // The buttons' states as last set (true: enabled).
    bool IsDefaultsButtonEnabled() const { return m_defaultsEnabled; }
    bool IsUndoButtonEnabled() const { return m_undoEnabled; }

    // The list filter: true hides the row.
    static bool HidesRow(const UIElement* row);
    // The same with the search text given (what the filter reads from the window's field).
    static bool HidesRowForSearch(const UIElement* row, const RefWString& search, bool haveSearchField);

    // Adopts a widget the page made and, while the window controller exists, registers it as
    // a preview entry with the value the preview state forces on it.
    bool AddPreviewWidget(gmOptionWidget* widget, std::int32_t previewValue);

private:
    void SetDefaultsButton(bool enabled);
    void SetUndoButton(bool enabled);

    UIElement_ListBox* m_list = nullptr;
    std::vector<std::unique_ptr<gmOptionWidget>> m_widgets;
    UIElement* m_pageRoot = nullptr;
    UIElement* m_defaultsButton = nullptr;
    UIElement* m_undoButton = nullptr;
    bool m_atDefaults = true;
    bool m_untouched = true;
    bool m_playerOptionsAvailable = false;
    std::uint32_t m_confirmDialog = 0;
    bool m_recomputeDefaults = false;
    bool m_defaultsEnabled = false;
    bool m_undoEnabled = false;
};
