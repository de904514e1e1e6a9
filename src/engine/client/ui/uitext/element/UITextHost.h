// What the text elements need of the rest of the client, behind one narrow port: the clock, the
// input manager (typed characters, text input mode, the caret blink period, input maps, the
// action table's answer for a button's click action and the manager's OnGroupValue), the
// clipboard, and the IME edit. The default host reaches CInputManager, the window system and
// the element manager; tests install their own. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/string/RefString.h"

class InputListener;
class UIElement;
class UIElement_Text;
struct IntRect;

class UITextCharacterSink {
public:
    virtual ~UITextCharacterSink() = default;
    virtual void OnTextCharacter(char16_t character) = 0;
};

// The input manager's character listener that hands each typed character to the sink.
std::unique_ptr<InputListener> MakeTextCharacterBridge(UITextCharacterSink& sink);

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
    virtual bool IsWindowsKeyDown() const;
    // True when the action has toggle type 2 and a group entry of category 4; then the element
    // manager is handed the action as if the key map had produced it.
    virtual bool FireUIAction(std::uint32_t action);
    virtual bool SetClipboardText(const RefWString& text);
    virtual bool GetClipboardText(RefWString& text);
    // A press on the element while the pointer hovers it: its top-level window is activated when
    // it wants activation, and the element takes the keyboard focus. True when it did.
    virtual bool TakePressFocus(UIElement& element);
    // The input method's edit of a focused editable element: begun with the element's visible
    // screen rectangle, its composition window moved to the caret (screen coordinates) and ended
    // on focus loss or when the element goes away. The default host hands the element to the
    // input layer's composition code; only one element is edited at a time, and ending or moving
    // for an element that is not the edited one does nothing.
    virtual void BeginImeEdit(UIElement_Text& element, const IntRect& visible);
    virtual void EndImeEdit(const UIElement_Text& element);
    virtual void MoveImeWindow(const UIElement_Text& element, std::int32_t x, std::int32_t y);
    // The element the input method edits now, or null.
    virtual const UIElement_Text* GetImeEditElement() const;
};

// The installed host (the default one when none is installed).
UITextHost& GetUITextHost();
void SetUITextHost(UITextHost* host);
