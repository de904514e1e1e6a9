// The game-styled controls of Morvane.UI.Qorin (Button, GoldButton, CheckBox, ScrollBar, TextBox):
// Morvane.UI's controls whose element is the game's own, taken from the plug-in control layout
// by the class's element id (a scroll bar's by its orientation). Where the game data names no
// such layout the control keeps Morvane.UI's element, so a plug-in's control still shows. Every
// method is Morvane.UI's, reached through the class table. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/ui/LuaButton.h"
#include "plugin/bindings/ui/LuaCheckBox.h"
#include "plugin/bindings/ui/lists/LuaScrollBar.h"
#include "plugin/bindings/ui/LuaTextBox.h"

// The element of a game-styled control; null when the layout gives none.
UIElement* MakeStyledControlElement(UIElementManager& manager, UIElementID id);

inline constexpr UIElementID kStyledButtonElement = 0x100022A7, kStyledGoldButtonElement = 0x100022A8,
                             kStyledCheckBoxElement = 0x100025AF, kStyledCheckMark = 0x100025B0,
                             kStyledCheckBoxLabel = 0x100025B1, kStyledTextBoxElement = 0x100022A9,
                             kStyledTextBoxText = 0x100022AA, kStyledScrollBarElement = 0x1000239E,
                             kStyledVerticalScrollBarElement = 0x1000239F;

class StyledButtonNative final : public LuaButton {
public:
    StyledButtonNative(const LuaRef& scriptObject, const LuaValueArray& args, std::uint32_t classKey, UIElementID id)
        : LuaButton(scriptObject, args), m_classKey(classKey), m_styledId(id)
    {
    }
    std::uint32_t GetClassKey() const override { return m_classKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }
    UIElement* MakeOwnElement(UIElementManager& manager) override;

private:
    std::uint32_t m_classKey;
    UIElementID m_styledId;
};

// Its check mark is the element's child 0x100025B0.
class StyledCheckBoxNative final : public LuaCheckBox {
public:
    StyledCheckBoxNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaCheckBox(scriptObject, args) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kQorinCheckBox; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }
    UIElement* MakeOwnElement(UIElementManager& manager) override;
    UIElement* GetCheckElement() const override;
    // The game's element holds its label in the child 0x100025B1.
    UIElement_Text* GetTextElement() const override;
};

class StyledTextBoxNative final : public LuaTextBox {
public:
    StyledTextBoxNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaTextBox(scriptObject, args) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kQorinTextBox; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }
    UIElement* MakeOwnElement(UIElementManager& manager) override;
    // The game's element holds its text in the child 0x100022AA.
    UIElement_Text* GetTextElement() const override;
    // A text set by the script is the box's own text: its text element shows it as such (content
    // source 3).
    void SetText(RefWString text) override;
    static constexpr std::uint32_t kOwnTextSource = 3;
};

// A non-zero orientation takes the vertical bar's element.
class StyledScrollBarNative final : public LuaScrollBar {
public:
    StyledScrollBarNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaScrollBar(scriptObject, args) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kQorinScrollBar; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }
    UIElement* MakeOwnElement(UIElementManager& manager) override;
    // The game's two bars are two elements: a new orientation builds the other one first.
    void OnOrientationChanged() override;
};

struct StyledButtonClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kQorinButton;
    using Native = StyledButtonNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct StyledGoldButtonClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kGoldButton;
    using Native = StyledButtonNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct StyledCheckBoxClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kQorinCheckBox;
    using Native = StyledCheckBoxNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct StyledTextBoxClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kQorinTextBox;
    using Native = StyledTextBoxNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct StyledScrollBarClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kQorinScrollBar;
    using Native = StyledScrollBarNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
