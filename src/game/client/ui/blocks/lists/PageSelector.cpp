/*
 * Two buttons and a label are looked up once the children exist, and every route that changes a
 * page number ends in Refresh, which brings all three in line with the stored numbers. A click
 * arrives in HandleMessage and goes through Step, the one place that calls the listener. The
 * owner's setters only store and refresh, so an owner may call them from OnPageChanged without
 * being called back again.
 */
#include "game/client/ui/blocks/lists/PageSelector.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

void PageSelector::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_nextButton =
        dynamic_cast<UIElement_Button*>(FindChildElementOfClass(this, kNextButtonId, UIElement_Button::kClassNumber));
    m_previousButton = dynamic_cast<UIElement_Button*>(
        FindChildElementOfClass(this, kPreviousButtonId, UIElement_Button::kClassNumber));
    m_label = AsTextElement(FindChildElementOfType16(this, kLabelId));
}

int PageSelector::HandleMessage(UIMessage& message)
{
    // A button the layout lacks is a null pointer, so without the null test a message with no
    // target would match it and step the page.
    if (message.type == uimsg::kSelect && message.target != nullptr) {
        if (message.target == m_nextButton)
            NextPage();
        else if (message.target == m_previousButton)
            PreviousPage();
    }
    return UIElement_Type14::HandleMessage(message);
}

void PageSelector::SetLastPage(std::int32_t page)
{
    m_lastPage = page;
    Refresh();
}

void PageSelector::SetCurrentPage(std::int32_t page)
{
    m_currentPage = page;
    Refresh();
}

void PageSelector::NextPage()
{
    Step(1);
}

void PageSelector::PreviousPage()
{
    Step(-1);
}

void PageSelector::Step(std::int32_t delta)
{
    m_currentPage += delta;
    Refresh();
    if (m_listener != nullptr) m_listener->OnPageChanged(m_currentPage);
}

void PageSelector::Refresh()
{
    if (m_label != nullptr) {
        StringInfo text;
        text.SetTokenAndTable(kLabelToken, kLabelTable);
        text.SetIntVariable(kCurrentPageVariable, m_currentPage);
        text.SetIntVariable(kLastPageVariable, m_lastPage);
        m_label->SetTextContent(text);
    }
    // With one page of one both tests hold and both buttons are disabled.
    SetElementDisabled(m_previousButton, m_currentPage == 1);
    SetElementDisabled(m_nextButton, m_currentPage == m_lastPage);
}
