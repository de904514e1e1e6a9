// TextPromptWatcher: not an element but a watcher of one context element (a panel's, or a
// plug-in's). Of the element's context-menu commands (message 56) it acts on two: 0x1000008A
// runs the choice's game script for the local player, 0x1000008B opens a text-entry prompt whose
// entered text, when not empty, goes to another game script; after any command it stops
// watching. Each watcher keeps its own request number and closes only its own prompt, so one
// watcher's end never takes another's reply away; while any watcher's prompt is open no other
// opens, as one prompt at a time shows. The answer arrives by the dialog-closed client notice
// (0x15) and is read from the closed dialog's properties. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"

class TextPromptWatcher : public UIElementObserver, public ECM_Client {
public:
    static constexpr std::uint32_t kContextCommand = 56;
    static constexpr std::uint32_t kChoiceScript = 0x1000008A, kChoicePrompt = 0x1000008B;
    static constexpr std::uint32_t kPromptToken = 0x0325CEC4, kPromptTable = 0x1000007E;
    static constexpr std::uint32_t kTextEntryKind = 4;

    TextPromptWatcher() = default;
    ~TextPromptWatcher() override;

    // Starts watching the element (a second call replaces the first); null stops.
    void Watch(UIElement* element);
    int HandleMessage(UIMessage& message) override;
    // False when a prompt (this watcher's or another's) is open already or no dialog was made.
    bool OpenPrompt();
    void OnDialogReply(std::uint32_t request, const PropertyCollection& reply);
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    UIElement* GetWatchedElement() const { return m_watched; }
    std::uint32_t GetRequest() const { return m_request; }
    // Prompts of all watchers that are open now.
    static std::uint32_t OpenPromptCount();

private:
    void StopWatching();

    UIElement* m_watched = nullptr;
    std::uint32_t m_request = 0;
};
