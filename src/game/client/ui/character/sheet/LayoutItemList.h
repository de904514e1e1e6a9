// LayoutItemList (0x100000C4 and 0x10000021): a panel that fills its list box with elements made
// from the layouts its layout data names, in order. 0x100000C4 also keeps a text area for the
// texts the game sends for the local player (one notice appends, the other replaces, a button
// clears it); 0x10000021 adds section captions to its list and a second list that indexes them
// by their position. The lists are filled whenever a layout update finds the player and are not
// emptied first. Missing children, layouts or a list that is no list are skipped. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class UIElement_Text;

class LayoutItemList : public ECM_Session, public ECM_Game32, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kTextListClass = 0x100000C4, kSectionListClass = 0x10000021;
    static constexpr PropertyID kEntries = 0x10000233, kEntryLayout = 0x10000A68, kEntryCaption = 0x10000D0A;
    static constexpr PropertyID kIndexProperty = 0x10000C11;
    static constexpr std::uint32_t kLayoutMap = 0x10000006;
    static constexpr UIElementID kCaptionElement = 0x1000002D, kIndexElement = 0x1000002E;
    static constexpr UIElementID kTextItems = 0x10000FC5, kTextArea = 0x10000033, kClearButton = 0x1000140E;
    static constexpr UIElementID kSectionItems = 0x10000029, kSectionIndex = 0x1000002C;
    static constexpr std::uint32_t kClickMessage = 53;

    LayoutItemList(LayoutDesc* layout, const ElementDesc& desc);

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000222(Entity*, NoticeObject* text) override;
    void RecvNotice_10000229(Entity*, NoticeObject* text) override;

    // Makes the element of the layout map's entry; the element manager's unless a test installs
    // another (an empty function restores it).
    using ItemMaker = std::function<UIElement*(std::uint32_t element)>;
    static void SetItemMaker(ItemMaker maker);

    UIElement_ListBox* GetItemList() const { return m_items; }
    UIElement_ListBox* GetIndexList() const { return m_index; }
    UIElement_Text* GetTextArea() const { return m_text; }

private:
    void Fill();
    void Attach();
    void AddCaption(const StringInfo& caption);

    bool m_sections = false;
    UIElement_ListBox* m_items = nullptr;
    UIElement_ListBox* m_index = nullptr;
    UIElement_Text* m_text = nullptr;
};
