// PageSelector (0x10000185): the paging control of the game's lists. A previous and a next
// button step the current page (counted from 1) and a label shows "page of last" through a
// string-table text. The owner sets the last and the current page and is told the new page
// after every step; the control does no range check of its own, its disabled buttons keep
// the player between 1 and the last page. Missing children are skipped. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class UIElement_Text;

// The owner's side: told the new current page after the player stepped.
class PageSelectorListener {
public:
    virtual ~PageSelectorListener() = default;
    virtual void OnPageChanged(std::int32_t page) = 0;
};

class PageSelector : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000185;
    static constexpr UIElementID kNextButtonId = 0x100022EC;
    static constexpr UIElementID kPreviousButtonId = 0x100022ED;
    static constexpr UIElementID kLabelId = 0x100022EB;
    static constexpr std::uint32_t kLabelTable = 0x10000065;
    static constexpr std::uint32_t kLabelToken = 0x0449C2E4;
    static constexpr std::uint32_t kCurrentPageVariable = 0x08A76A74;
    static constexpr std::uint32_t kLastPageVariable = 0x00050684;

    PageSelector(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~PageSelector() override = default;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    void SetListener(PageSelectorListener* listener) { m_listener = listener; }
    void SetLastPage(std::int32_t page);
    void SetCurrentPage(std::int32_t page);
    void NextPage();
    void PreviousPage();
    void Refresh();

    std::int32_t GetCurrentPage() const { return m_currentPage; }
    std::int32_t GetLastPage() const { return m_lastPage; }
    UIElement* GetNextButton() const { return m_nextButton; }
    UIElement* GetPreviousButton() const { return m_previousButton; }
    UIElement_Text* GetLabel() const { return m_label; }

private:
    void Step(std::int32_t delta);

    std::int32_t m_currentPage = 1;
    // The owner sets it before the first refresh.
    std::int32_t m_lastPage = 0;
    UIElement* m_nextButton = nullptr;
    UIElement* m_previousButton = nullptr;
    UIElement_Text* m_label = nullptr;
    PageSelectorListener* m_listener = nullptr;
};
