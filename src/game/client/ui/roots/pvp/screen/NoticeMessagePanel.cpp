/*
 * Puts a notice's text into the first text element under the holder and opens the window if it is
 * hidden. The notice handler turns a null object into an empty text, so ShowText alone decides
 * when the stock text is used.
 */
#include "game/client/ui/roots/pvp/screen/NoticeMessagePanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

// The first text element at or below the holder.
UIElement_Text* FindText(UIElement* element, std::uint32_t textClass)
{
    if (element == nullptr) return nullptr;
    // Both the class id and the C++ type must match; an element that fails either is still
    // searched through its children, depth first.
    if (element->IsA(textClass) != nullptr)
        if (auto* text = dynamic_cast<UIElement_Text*>(element)) return text;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement_Text* found = FindText(child, textClass)) return found;
    return nullptr;
}

} // namespace

NoticeMessagePanel::NoticeMessagePanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kWindow, 0)
{
    ECM_Game77::Subscribe(ECM_Game77::kId_100004CB, this);
}

NoticeMessagePanel::~NoticeMessagePanel()
{
    DetachAll();
}

void NoticeMessagePanel::ShowText(const StringInfo& text)
{
    UIElement* window = GetElement();
    UIElement_Text* label = FindText(window != nullptr ? window->FindDescendant(kTextHolder) : nullptr, kTextClass);
    // Without a label the window is not opened either, so it never appears through here without
    // its text.
    if (label == nullptr) return;
    if (text.IsEmpty()) {
        StringInfo stock;
        stock.SetTokenAndTable(kStockToken, kStockTable);
        label->SetTextContent(stock);
    } else {
        label->SetTextContent(text);
    }
    // When the window is already open, only its text is replaced.
    if (!GetShownByte()) SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Notice message panel: shows %s\n",
                     text.IsEmpty() ? "the stock text" : "the notice's text");
}

void NoticeMessagePanel::RecvNotice_100004CB(NoticeObject* text)
{
    // The cast through void* neither checks the type nor adjusts the pointer, so the sender must
    // pass the address of a StringInfo.
    if (text != nullptr)
        ShowText(*static_cast<const StringInfo*>(static_cast<const void*>(text)));
    else
        ShowText(StringInfo());
}

int NoticeMessagePanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && (message.targetId == kFirstButton || message.targetId == kSecondButton))
        SetState(false);
    return GameUIPanel::HandleMessage(message);
}
