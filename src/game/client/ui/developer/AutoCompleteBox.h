// AutoCompleteBox (0x10000176): a text entry with a drop-down of suggestions. Its owner gives
// it suggestion texts, kept in ordinal order; while the user types, the drop-down offers those
// that begin with the typed text whatever the letter case, and choosing one copies it into the
// entry. The box tells its owner of every typed or accepted change with message 0x10000013.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class SuggestionMenu;
class UIElement_Text;

class AutoCompleteBox : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000176;
    static constexpr UIElementID kMenu = 0x10002107, kEntry = 0x10002106, kArea = 0x10002113;
    static constexpr std::uint32_t kChangedMessage = 0x10000013;
    static constexpr std::uint32_t kPointerFocus = 9, kMenuChoice = 28, kTextChanged = 40, kNavigation = 63;
    static constexpr std::uint32_t kKeyTab = 9, kKeyEscape = 27, kKeyEnter = 13;
    static constexpr std::uint32_t kCodePrevious = 29, kCodeNext = 113;

    AutoCompleteBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~AutoCompleteBox() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    // The entry's text; the element's own text setters stay reachable beside it.
    using UIElement_Type14::SetText;
    void SetText(const RefWString& text);
    RefWString GetText() const;
    void AddSuggestion(const RefWString& text);
    // The first suggestion equal to the text; null when there is none.
    const std::u16string* FindSuggestion(const RefWString& text) const;
    void ClearSuggestions() { m_suggestions.clear(); }
    const std::vector<std::u16string>& GetSuggestions() const { return m_suggestions; }
    SuggestionMenu* GetMenu() const { return m_menu; }

    // Rebuilds the drop-down for the entry's text; force offers every suggestion for an empty text.
    void RefreshSuggestions(bool force);

private:
    void HandleKey(std::uint32_t key);
    void Accept();
    void CloseDropDown();
    void TakeEntryFocus();

    std::vector<std::u16string> m_suggestions;
    SuggestionMenu* m_menu = nullptr;
    UIElement_Text* m_entry = nullptr;
};
