// What the text elements need of the rest of the client, behind one narrow port: the clock, the
// input manager (typed characters, text input mode, the caret blink period, input maps, the
// action table's answer for a button's click action and the manager's OnGroupValue), the
// clipboard, and the IME edit. The default host reaches CInputManager, the window system and
// the element manager; tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class UIElement;
struct IntRect;

class UITextCharacterSink {
public:
    virtual ~UITextCharacterSink() = default;
    virtual void OnTextCharacter(char16_t character) = 0;
};

class UITextHost {
public:
    virtual ~UITextHost() = default;
    virtual double Now() const;
    virtual bool HasInputManager() const;
    virtual double CaretBlinkTime() const;
    virtual void SetTextInputMode(bool on);
    virtual void AddCharacterListener(UITextCharacterSink& sink);
    virtual void RemoveCharacterListener(UITextCharacterSink& sink);
    virtual void ActivateInputMap(std::uint32_t map, const void* owner, std::int32_t priority);
    virtual void DeactivateInputMap(std::uint32_t map, const void* owner);
    virtual bool IsShiftDown() const;
    virtual bool IsControlDown() const;
    // True when the action has toggle type 2 and a group entry of category 4; then the element
    // manager is handed the action as if the key map had produced it.
    virtual bool FireUIAction(std::uint32_t action);
    virtual bool SetClipboardText(const RefWString& text);
    virtual bool GetClipboardText(RefWString& text);
    // The IME composition window of the element being edited (screen coordinates).
    virtual void BeginImeEdit(const UIElement&, const IntRect&) {}
    virtual void EndImeEdit(const UIElement&) {}
    virtual void MoveImeWindow(const UIElement&, std::int32_t, std::int32_t) {}
};

// The installed host (the default one when none is installed).
UITextHost& GetUITextHost();
void SetUITextHost(UITextHost* host);
