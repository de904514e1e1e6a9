// gmEntityChoiceHandler: the player picks one entry of a list a world object offers and confirms
// or cancels. Notice 0x100003DB opens it for a live object (it watches the object's range and its
// leaving the world); with more than one entry the scripts name the preferred one. OK without a
// choice only closes; every close tells the scripts the object's id. Main thread only.
#pragma once

#include <vector>

#include "game/client/ui/blocks/shortcuts/ShortcutPickerListElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmEntityChoiceHandler : public ScriptPanelHandler,
                              public ECM_Game99,
                              public ECM_Game101,
                              public ECM_Game13,
                              public ECM_Physics,
                              public ShortcutPickerOwner {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000069, kListClass = 0x100001A2;
    static constexpr UIElementID kRoot = 0x10002821, kList = 0x10002822, kCloseButton = 0x10002824,
                                 kOkButton = 0x10002825;
    static constexpr PropertyID kChoiceProperty = 0x10003C9E, kOkDisabled = 1311;
    static constexpr std::uint32_t kInvalidChoice = 0;

    explicit gmEntityChoiceHandler(UIMessageHandlerBase* host);
    ~gmEntityChoiceHandler() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100003DB(std::uint64_t object) override;
    void RecvNotice_100002F4(std::uint64_t) override;
    void RecvNotice_10000172(Entity*, std::uint32_t argument, NoticeObjectList*) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnShortcutPicked(std::uint32_t choice) override;

    void Open(InstanceID object);
    void Confirm();
    void ChooseDefault();
    std::uint32_t GetSelected() const { return m_selected; }
    InstanceID GetObject() const { return m_object; }

protected:
    void OnClose() override;
    // The list's entries in list order, its selection, and selecting one (the list element's).
    virtual std::vector<std::uint32_t> ListChoices() const;
    virtual std::uint32_t ListSelection() const;
    virtual void SelectInList(std::uint32_t choice);
    bool IsBuilt() const { return m_list != nullptr && m_ok != nullptr; }
    void MarkBuilt() { m_built = true; }

private:
    void SetOkDisabled(bool disabled);

    ShortcutPickerListElement* m_list = nullptr;
    UIElement* m_ok = nullptr;
    bool m_built = false;
    std::uint32_t m_selected = kInvalidChoice;
    InstanceID m_object = kInvalidEntityInstanceID;
    Entity* m_watchedSource = nullptr;
};
