/*
 * Keeps one client-wide item search text and feeds it to the item slots through a filter source,
 * installed while at least one panel exists. Typing raises a text message that PublishSearchText
 * turns into ShareItemSearchText, which stores the text and sends the notice; each subscribed
 * panel then stores the announced text again in RecvNotice_1000047F. SetState and OnUpdateRequest
 * work as a pair on opening: the first asks for an update, the second trims the field once and
 * withdraws the request.
 */
#include "game/client/ui/overlays/search/gmItemSearchPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/slots/ItemSlotServices.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

RefWString g_itemSearchText;

// The item slots' filter text is the client-wide search text while any panel lives.
class ItemSearchTextSource final : public ItemFilterText {
public:
    RefWString GetItemFilterText() const override { return g_itemSearchText; }
};

ItemSearchTextSource g_searchTextSource;
// Counts living panels so that only the first installs the source and only the last removes it.
// With two panels the count goes 0, 1, 2 and back, and the source stays installed until it returns
// to 0.
int g_panelCount = 0;

} // namespace

gmItemSearchPanel::gmItemSearchPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kPanel, 0)
{
    // Without the layout or the field the panel still subscribes and counts, so text shared from
    // elsewhere reaches it; the later methods check m_searchField for null.
    UIElement* field = GetElement() != nullptr ? GetElement()->FindDescendant(kSearchField) : nullptr;
    if (field != nullptr) m_searchField = dynamic_cast<UIElement_Text*>(field->IsA(UIElement_Text::kClassNumber));
    if (m_searchField != nullptr) m_searchField->SetCharacterFilter(&NameCharFilter128);
    ECM_Game05::Subscribe(ECM_Game05::kId_1000047F, this);
    if (g_panelCount++ == 0) SetItemFilterText(&g_searchTextSource);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item search panel: built%s; the item slots read its search text\n",
                     GetElement() == nullptr ? " without its layout" : m_searchField == nullptr ? " without its field" : "");
}

gmItemSearchPanel::~gmItemSearchPanel()
{
    ECM_Game05::Unsubscribe(ECM_Game05::kId_1000047F, this);
    // A panel can be destroyed between opening and its first update, so the pending request is
    // withdrawn here.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
    if (--g_panelCount == 0) SetItemFilterText(nullptr);
}

RefWString gmItemSearchPanel::GetItemSearchText()
{
    return g_itemSearchText;
}

void gmItemSearchPanel::ResetItemSearchText()
{
    g_itemSearchText = RefWString();
}

void gmItemSearchPanel::ShareItemSearchText(const RefWString& text)
{
    // The text is stored before the notice goes out, so a slot that hears the notice before any
    // panel does already reads the new text.
    g_itemSearchText = text;
    // This object lives on the stack, so a listener must copy the text and not keep the pointer.
    StringInfo announced;
    announced.SetLiteral(text, false);
    ECM_Game05::SendNotice_1000047F(&announced);
}

void gmItemSearchPanel::PublishSearchText()
{
    if (m_searchField != nullptr) ShareItemSearchText(m_searchField->GetText());
}

int gmItemSearchPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kTextChanged && message.targetId == kSearchField) PublishSearchText();
    else if (message.type == kClickMessage && message.targetId == kCloseButton) SetState(false);
    return GameUIPanel::HandleMessage(message);
}

void gmItemSearchPanel::SetState(bool shown)
{
    GameUIPanel::SetState(shown);
    if (m_searchField == nullptr) return;
    if (shown) {
        // The trim waits for an update because the opening key's character is not yet in the field
        // at this point.
        if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    } else {
        m_searchField->SetLiteralText(RefWString(u""));
        ShareItemSearchText(RefWString(u""));
    }
}

void gmItemSearchPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != kUpdateKind) return GameUIPanel::OnUpdateRequest(kind, argument);
    // The request serves one update only; left in place, it would drop another character on every
    // later update.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
    if (m_searchField == nullptr) return;
    const RefWString text = m_searchField->GetText();
    // The empty check also keeps size() - 1 below from wrapping around.
    if (text.IsEmpty()) return;
    const auto view = text.GetView();
    // The view points into text, which must stay alive until the copy is made. "isword" becomes
    // "sword", and a lone "i" becomes an empty text that is still shared.
    const RefWString rest = RefWString::FromChars(view.data() + 1, static_cast<std::uint32_t>(view.size() - 1));
    m_searchField->SetLiteralText(rest);
    ShareItemSearchText(rest);
}

// A null notice object clears the shared text. The panel's own field is not touched, so it can
// show something other than the text in force.
void gmItemSearchPanel::RecvNotice_1000047F(NoticeObject* text)
{
    // The raiser hands the text as its StringInfo.
    g_itemSearchText = text != nullptr ? static_cast<const StringInfo*>(text)->GetText(false) : RefWString();
}
