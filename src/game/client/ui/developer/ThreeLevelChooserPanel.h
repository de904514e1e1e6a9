// ThreeLevelChooserPanel (0x100000FC): the developer panel in which a choice is made in three
// steps (a menu, then a row of a first list, then a row of a second list) and confirmed with a
// button. The ids come from the game scripts and go back to them; every step reports the current
// choice, the confirm button sends all three. Two text areas show the texts the game sends the
// local player. An id shows as "0x%08X". Main thread only.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class UIElement_Menu;
class UIElement_Text;

class ThreeLevelChooserPanel : public ECM_Session, public ECM_Game32, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000FC;
    static constexpr UIElementID kMenu = 0x100013C5, kFirstList = 0x100013C2, kSecondList = 0x100013BB;
    static constexpr UIElementID kFirstText = 0x100013BC, kSecondText = 0x100013BD, kConfirm = 0x10001BA8;
    static constexpr std::uint32_t kMenuChoice = 28, kListSelection = 60, kPress = 50;
    static constexpr std::uint32_t kUnset = 0;

    ThreeLevelChooserPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ThreeLevelChooserPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000277(Entity*, NoticeObject* text) override;
    void RecvNotice_10000278(Entity*, NoticeObject* text) override;

    std::uint32_t GetFirstId() const { return m_first; }
    std::uint32_t GetSecondId() const { return m_second; }
    std::uint32_t GetThirdId() const { return m_third; }

private:
    void FillMenu();
    void MenuChosen();
    void FirstListChosen();
    void SecondListChosen();
    void Confirm();
    static void Rebuild(UIElement_ListBox* list, const List<std::uint32_t>& ids);
    static void ShowText(UIElement_Text* area, NoticeObject* text);
    // The text an area shows after a notice, so a text the game sent can be traced to its area.
    void LogShownText(const char* area, UIElement_Text* text) const;
    // The id at the index of the list; false past its end.
    static bool IdAt(const List<std::uint32_t>& ids, std::int32_t index, std::uint32_t& out);

    std::uint32_t m_first = kUnset, m_second = kUnset, m_third = kUnset;
    List<std::uint32_t> m_menuIds, m_firstIds, m_secondIds;
    UIElement_Menu* m_menu = nullptr;
    UIElement_ListBox* m_firstList = nullptr;
    UIElement_ListBox* m_secondList = nullptr;
    UIElement_Text* m_firstText = nullptr;
    UIElement_Text* m_secondText = nullptr;
};
