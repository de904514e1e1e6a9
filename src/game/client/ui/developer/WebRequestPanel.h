// WebRequestPanel (0x10000198): the developer panel that exercises the store and web services.
// Its buttons send fixed requests, show texts the game scripts return, and keep two request texts
// (GET and POST) as account properties that the developer extends with percent-encoded
// parameters through a text prompt and sends. The game scripts decide whether the buttons are
// usable. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"
#include "game/client/ui/blocks/services/PropertyListenerRegistrations.h"

class PropertyCollection;
class UIElement_Text;

class WebRequestPanel : public PanelPropertyObserver, public UIElement_Type14, public ECM_Session, public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x10000198;
    static constexpr UIElementID kLinked = 0x10002330, kStatusText = 0x100025B8, kStatusLine = 0x1000232E;
    static constexpr UIElementID kGetText = 0x10002D1B, kPostText = 0x10002D1A;
    static constexpr UIElementID kTokenButton = 0x10001FCB, kPurchaseButton = 0x10001FF4, kGrantButton = 0x100025B5;
    static constexpr UIElementID kBalanceButton = 0x100025BA, kInfoButton = 0x10002878, kLinkButton = 0x100025BB;
    static constexpr UIElementID kSendGet = 0x10002D15, kSendPost = 0x10002D19, kAddGet = 0x10002D16,
                                 kAddPost = 0x10002D17;
    static constexpr PropertyID kGetRequest = 0x10003E8B, kPostRequest = 0x10003E8A, kStatus = 0x10003866;
    static constexpr PropertyID kLinkedMarker = 897;
    static constexpr std::uint32_t kStatusMapperKey = 0x100000C7;
    static constexpr std::uint32_t kPromptKind = 4;
    static constexpr std::uint32_t kClick = 53, kLinkedChange = 2, kLinkedChoice = 56;
    static constexpr const char16_t* kGrantCommand = u"/webstore grantpoints 10000";
    enum class Kind : std::uint8_t { None, Get, Post };

    WebRequestPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~WebRequestPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void OnPropertyChanged(void* source, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void OnPromptClosed(std::uint32_t request, const PropertyCollection& reply);

    // The request text with the entered parameters appended ("&"-separated, each name and value
    // percent-encoded); stored and sent as the kind's account property.
    void AppendParameters(Kind kind, const RefWString& entered);
    // The new text the entered parameters add, with the separator rules against current.
    static RefWString JoinParameters(const RefWString& current, const RefWString& entered);

    std::uint32_t GetPendingRequest() const { return m_request; }
    Kind GetPendingKind() const { return m_kind; }
    std::size_t GetListenerCount() const { return m_listeners.Count(); }

private:
    void RefreshStatusLine();
    void RefreshRequestText(Kind kind);
    void SendRequest(Kind kind);
    void OpenPrompt(Kind kind, const char16_t* prompt);
    void ShowStatusText(const RefWString& text);
    void ApplyPlayerRule();

    UIElement* m_linked = nullptr;
    UIElement_Text* m_statusText = nullptr;
    UIElement_Text* m_getText = nullptr;
    UIElement_Text* m_postText = nullptr;
    std::uint32_t m_request = 0;
    Kind m_kind = Kind::None;
    bool m_allowed = false;
    PropertyListenerRegistrations m_listeners{this};
};
