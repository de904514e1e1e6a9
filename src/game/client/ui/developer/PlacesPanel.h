// PlacesPanel (0x10000046): the developer list of the world's named places. The list follows
// the words typed into its input, Tab completes a typed name from the listed rows (each further
// Tab moves on to the next row with the same beginning), and the game scripts are asked to go to
// the chosen place or to run a typed text. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"

class UIElement_ListBox;

class PlacesPanel : public PanelPropertyObserver, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000046, kPanelKind = 0x1001D;
    static constexpr UIElementID kList = 0x10000036, kInput = 0x10000038, kCommandInput = 0x1000003C;
    static constexpr UIElementID kGoButton = 0x1000003B, kRunButton = 0x1000003F;
    static constexpr std::uint32_t kRowLayout = 0x10000033;
    static constexpr UIElementID kRow = 0x10000040;
    static constexpr std::uint32_t kListSelection = 14, kTextChanged = 40, kPointerDown = 50, kClick = 53;
    static constexpr std::uintptr_t kTabKey = 9, kDoubleClick = 51;
    // What an indoor place's row adds to its name.
    static constexpr const char16_t* kInsideMark = u" [Inside]";

    PlacesPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PlacesPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    // Tab in the input: completes its text from the listed rows.
    void Complete();
    // Lists the rows whose names hold every word of the input's text.
    void Filter();
    void ResetCompletion();
    void GoToSelectedPlace();

    UIElement_ListBox* GetList() const { return m_list; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    std::int32_t GetCompletionIndex() const { return m_completionIndex; }
    const std::u16string& GetCompletionPrefix() const { return m_completionPrefix; }

private:
    void Fill();
    void DestroyRows();

    UIElement_ListBox* m_list = nullptr;
    std::int32_t m_completionIndex = 0;
    std::u16string m_completionPrefix;
    std::u16string m_lastCompletion;
    // Rows by their lower-case names, in ordinal order.
    std::map<std::u16string, UIElement*> m_rows;
    std::vector<UIElement*> m_made;
};
