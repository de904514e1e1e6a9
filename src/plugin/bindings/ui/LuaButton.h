// LuaButton: the native of the script class Button, a Label over the framework's button element
// (class 9) whose text starts centred. A click on its element (message 53) raises "Click" with an
// empty argument table, enabled or not: the element itself is told the disabled state (property
// 1311) and decides whether it reports clicks. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/ui/LuaLabel.h"

class LuaButton : public LuaLabel {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUIButton;
    static constexpr std::uint32_t kElementClass = 9, kClickMessage = 53;
    static constexpr std::uint32_t kAutoRepeatProperty = 113, kDisabledProperty = 1311;

    LuaButton(const LuaRef& scriptObject, const LuaValueArray& args);
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    void CreateElement() override;
    void OnEnabledChanged() override;
    virtual void OnClick();
    int HandleMessage(UIMessage& message) override;
};

struct ButtonClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kUIButton;
    using Native = LuaButton;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
