// LuaWindow: the native of the script class Window, a top-level control. Its element is made as
// a root element of the element manager, carries the window flags and starts hidden: a script
// shows it with SetVisible. The window keeps its text (shown by nothing here; derived window
// classes do) and the last rotation that reached its surface's render object. Activation is
// the element manager's: Activate only asks, and messages 61 and 47 to the element become
// "Activated" and "Deactivated". Close asks "Closing" (a handler sets args.Cancel) and then
// hides the window and raises "Closed"; the window itself stays. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/IntPair.h"
#include "core/string/RefString.h"
#include "plugin/bindings/glue/MemberCallThunk.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/runtime/NativeTextCharge.h"

class LuaWindow : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUIWindow;
    // Integer properties of the element the size limits are kept in.
    static constexpr std::uint32_t kMinimumWidth = 196, kMinimumHeight = 1538;
    static constexpr std::uint32_t kMaximumWidth = 1766, kMaximumHeight = 840;

    LuaWindow(const LuaRef& scriptObject, const LuaValueArray& args);
    ~LuaWindow() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void CreateElement() override;
    int HandleMessage(UIMessage& message) override;

    virtual void SetText(RefWString text);
    virtual void Activate();
    virtual void Close();
    virtual void OnActivated();
    virtual void OnDeactivated();
    // True when the window may close: no script object, or no "Closing" handler set Cancel.
    virtual bool OnClosing();
    virtual void OnClosed();

    RefWString GetText() const { return m_text; }
    std::int32_t GetMinimumWidth() const { return ReadLimit(kMinimumWidth); }
    void SetMinimumWidth(std::int32_t width) { WriteLimit(kMinimumWidth, width); }
    std::int32_t GetMinimumHeight() const { return ReadLimit(kMinimumHeight); }
    void SetMinimumHeight(std::int32_t height) { WriteLimit(kMinimumHeight, height); }
    IntPair GetMinimumSize() const { return IntPair(GetMinimumWidth(), GetMinimumHeight()); }
    void SetMinimumSize(std::int32_t width, std::int32_t height);
    std::int32_t GetMaximumWidth() const { return ReadLimit(kMaximumWidth); }
    void SetMaximumWidth(std::int32_t width) { WriteLimit(kMaximumWidth, width); }
    std::int32_t GetMaximumHeight() const { return ReadLimit(kMaximumHeight); }
    void SetMaximumHeight(std::int32_t height) { WriteLimit(kMaximumHeight, height); }
    IntPair GetMaximumSize() const { return IntPair(GetMaximumWidth(), GetMaximumHeight()); }
    void SetMaximumSize(std::int32_t width, std::int32_t height);
    // (0, 0, 0) until a rotation reached the render object.
    Float3 GetRotation() const { return m_rotation; }
    // A table's "x", "y" and "z" (missing ones 0) go to the render object of the surface that
    // draws the window; anything but a table, or no surface or render object, changes nothing.
    void SetRotation(LuaValue rotation);

    // The live windows whose element is visible.
    static std::uint32_t CountShownWindows();

protected:
    // The title, counted against the state's text limits; false when refused.
    bool TakeText(const RefWString& text);

private:
    NativeTextCharge m_textCharge;
    std::int32_t ReadLimit(std::uint32_t property) const;
    void WriteLimit(std::uint32_t property, std::int32_t value);

    RefWString m_text;
    Float3 m_rotation;
    bool m_activating = false;
};

// The construction traits of Window: the script's arguments are not read.
struct WindowClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kUIWindow;
    using Native = LuaWindow;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
