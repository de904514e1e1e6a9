// QorinWindowNative: the native of Morvane.UI.Qorin's Window and GoldWindow, Morvane.UI's window
// with the game's frame: its close button child (0x10002298) closes it, and it can be kept from
// resizing: SetResizable(false) disables the eight resize handles (0x10002DFC to 0x10002E03)
// its element has. A window is resizable after construction. Its element is the game's frame of the
// class (Window or GoldWindow) from the plug-in control layout. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/ui/LuaWindow.h"

class UIElement_Text;

class QorinWindowNative final : public LuaWindow {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kQorinWindow;
    static constexpr UIElementID kWindowElement = 0x10002294, kGoldWindowElement = 0x10002299, kCloseButton = 0x10002298, kFirstResizeHandle = 0x10002DFC,
                                 kLastResizeHandle = 0x10002E03;
    static constexpr PropertyID kHandleDisabledProperty = 0x381;
    static constexpr std::uint32_t kClickMessage = 53;

    QorinWindowNative(const LuaRef& scriptObject, const LuaValueArray& args, std::uint32_t classKey)
        : LuaWindow(scriptObject, args), m_classKey(classKey)
    {
    }
    std::uint32_t GetClassKey() const override { return m_classKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    bool IsResizable() const noexcept { return m_resizable; }
    void SetResizable(bool resizable);

    int HandleMessage(UIMessage& message) override;
    // The title text goes into the frame's title text child too, which is measured and laid out
    // again: the frame's title follows the text and the window's width.
    void SetText(RefWString text) override;
    void CreateElement() override;
    void OnSizeChanged() override;
    // The game's window frame from the plug-in control layout, top-level; Morvane.UI's window
    // where the game data names none.
    UIElement* MakeOwnElement(UIElementManager& manager) override;

private:
    UIElement_Text* TitleTextElement() const;

    std::uint32_t m_classKey;
    bool m_resizable = true;
    std::int32_t m_titleWidth = 0;
};

struct QorinWindowClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kQorinWindow;
    using Native = QorinWindowNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct GoldWindowClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kGoldWindow;
    using Native = QorinWindowNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
