// MountNameDisplay: the name of the mount a plug-in follows, shown in the element that hosts what
// the plug-in shows. The display owns one text element under its host, made on the first name it
// shows and destroyed with the display; an empty name hides it. A host that destroys the text
// element (the UI torn down) leaves the display empty, and the next name makes a new one.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"

class UIElement;
class UIElement_Text;

class MountNameDisplay final : public UIElementObserver {
public:
    static constexpr std::int32_t kWidth = 240, kHeight = 20;

    MountNameDisplay() = default;
    ~MountNameDisplay() override;

    // Shows name in host (nothing without a host or an element manager); the text element moves
    // to a new host.
    void ShowMountName(UIElement* host, const RefWString& name);

    // The text element while it exists, and the name last shown.
    UIElement_Text* GetTextElement() const;
    const RefWString& GetShownName() const noexcept { return m_name; }

private:
    UIElement_Text* MakeTextElement(UIElement* host);

    RefWString m_name;
};
