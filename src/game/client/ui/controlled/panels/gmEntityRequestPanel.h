// gmEntityRequestPanel: an entity's request to the player (a request value naming what is
// asked): the request notice fills its texts from the scripts and watches the entity's range.
// Accepting tells the scripts; declining, walking out of range or a second request (which
// replaces the first) resets it. The close-window notice only hides it. Main thread only.
#pragma once

#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmEntityRequestPanel : public ScriptPanelHandler, public RoleNoticeListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000AC;
    static constexpr UIElementID kRoot = 0x1000187E, kTitle = 0x1000188A, kBody = 0x10001884, kNote = 0x1000189D,
                                 kAccept = 0x1000189F, kDecline = 0x10001886;

    class Scripts {
    public:
        virtual ~Scripts() = default;
        virtual StringInfo Title(std::uint32_t value);  // 0x08CC0004
        virtual StringInfo Body(std::uint32_t value);   // 0x08CC0005
        virtual StringInfo Note(std::uint32_t value);   // 0x08CC0003
        virtual StringInfo Accept(std::uint32_t value); // 0x08CC0007
        virtual void Accepted(std::uint32_t value, InstanceID entity); // 0x08CC0008
    };
    static void SetScripts(Scripts* scripts);
    // Whether the game scripts answer (nothing else was set).
    static bool HasBuiltInScripts();

    explicit gmEntityRequestPanel(UIMessageHandlerBase* host);

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    void Open(InstanceID entity, std::uint32_t value);
    // The opening notice.
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;
    void Reset() { Close("reset"); }
    InstanceID GetEntity() const { return m_entity; }
    std::uint32_t GetValue() const { return m_value; }
    int GetFills() const { return m_fills; }

protected:
    void OnClose() override;

private:
    void FillTexts(std::uint32_t value);

    UIElement* m_texts[3] = {};
    UIElement* m_accept = nullptr;
    InstanceID m_entity = kInvalidEntityInstanceID;
    std::uint32_t m_value = 0;
    int m_fills = 0;
};
