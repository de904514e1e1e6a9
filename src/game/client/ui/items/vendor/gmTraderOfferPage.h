// gmTraderOfferPage: the trader window's second page. It steps through the candidates the
// scripts give (wrapping both ways; one candidate disables both step buttons, none shows the
// empty note), shows the current one with its prices and sends it to the target with two option
// flags and a text: the text is trimmed of surrounding whitespace, and left at the candidate's
// own name it is sent empty. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/items/vendor/gmVendorPage.h"

class gmTraderOfferPage : public UIMessageHandler, public gmVendorPage {
public:
    static constexpr UIElementID kPage = 0x1000171E, kEmptyMark = 0x10001C5F, kEmptyNote = 0x10001CAF,
                                 kCandidateSlot = 0x10001C52, kPriceView = 0x10001743, kAltPriceText = 0x1000285F,
                                 kSendButton = 0x10001740, kTextBox = 0x10001C4F, kOptionA = 0x10001C4C,
                                 kOptionB = 0x10001E93, kNextButton = 0x10001C54, kPrevButton = 0x10001C53,
                                 kTextFrame = 0x10001C51, kSelectedMark = 0x10002AF4;
    static constexpr PropertyID kTextLimit = 758, kOfferShown = 0x10002AB8;

    gmTraderOfferPage(UIMessageHandlerBase* window, UIElement* panel);
    ~gmTraderOfferPage() override;

    int HandleMessage(UIMessage& message) override;
    void Refresh() override { Show(); }
    UIElement* GetPageElement() const override { return m_page; }

    void SetTarget(InstanceID id);
    void Reset();
    void Show();
    void Next();
    void Previous();
    void OptionB();
    bool Send();
    // The text Send hands over for the typed text: trimmed, and empty when it is the default.
    static std::u16string TextToSend(const std::u16string& typed, const std::u16string& defaultText, std::uint32_t limit);

    InstanceID CurrentCandidate() const;
    std::size_t GetIndex() const { return m_index; }
    const std::u16string& GetDefaultText() const { return m_defaultText; }
    const std::vector<InstanceID>& GetCandidates() const { return m_candidates; }

private:
    UIElement* m_page = nullptr;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::vector<InstanceID> m_candidates;
    std::size_t m_index = 0;
    std::u16string m_defaultText;
};
