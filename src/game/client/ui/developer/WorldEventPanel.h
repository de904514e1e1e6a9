// WorldEventPanel (0x100000D1): the developer list of the world's events. Each row names an event
// by its id, with the current value of the world property behind it and whether the game drives
// it, keeps it read-only or holds it inactive; a typed text filters the rows (sorted by their
// text), and the buttons send the "/worldevent" chat commands for the selected event. Rebuilt
// on every world event list the game sends. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"

class UIElement_ListBox;

class WorldEventPanel : public PanelPropertyObserver, public ECM_Session, public ECM_Game105, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000D1, kPanelKind = 0x10066;
    static constexpr UIElementID kList = 0x1000101F, kOption = 0x100016DA, kFilterInput = 0x10001021;
    static constexpr UIElementID kIncrement = 0x10001032, kDecrement = 0x10001033, kReset = 0x100010F9;
    static constexpr UIElementID kForceActive = 0x1000103E, kQuery = 0x1000115E, kRefresh = 0x1000102F;
    static constexpr std::uint32_t kRowLayout = 0x1000007C;
    static constexpr UIElementID kRow = 0x10001025;
    // Both hold the row's event id.
    static constexpr PropertyID kRowEvent = 0x100016A6, kRowEventCopy = 0x10000421;
    // Rows take no hover or click of their own elements.
    static constexpr std::uint32_t kRowFlag = 0x2000000;
    static constexpr StateID kOptionOn = 7, kButtonOff = 18, kButtonOn = 11;
    static constexpr std::uint32_t kTextChanged = 40, kClick = 53, kSelectionChanged = 60;
    static constexpr std::uintptr_t kTabKey = 9;

    WorldEventPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~WorldEventPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    // The world event list: rows for the listed ids (inactive when also in the second array) and
    // for the extra ids.
    void RecvNotice_10000232(NoticeObjectList* listed, NoticeObjectList* inactive, NoticeObjectList* extra) override;
    void Rebuild(const std::vector<std::uint32_t>& listed, const std::vector<std::uint32_t>& inactive,
                 const std::vector<std::uint32_t>& extra);
    void Filter();

    UIElement_ListBox* GetList() const { return m_list; }
    const std::u16string& GetRememberedSelection() const { return m_selection; }
    std::size_t GetRowCount() const { return m_made.size(); }

private:
    void AddRow(std::uint32_t id, bool inactive);
    void DestroyRows();
    void RestoreSelection();
    void ShowSelectionState();
    void SendCommand(const char16_t* command, bool refresh);
    void RefreshEvents();
    bool OptionOn() const;

    UIElement_ListBox* m_list = nullptr;
    UIElement* m_option = nullptr;
    std::map<std::u16string, UIElement*> m_rows;
    std::vector<UIElement*> m_made;
    std::u16string m_selection;
    std::u16string m_filter;
};
