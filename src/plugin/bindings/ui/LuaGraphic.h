// LuaGraphic: the native of the script class Graphic, the image source a control's background
// is made from. It owns one UI image or none. Made from script with one argument (the image is
// loaded from it; no argument or more than one gives a Graphic without image) or natively by
// Control.SetBackground from a plain value.
//
// Loading: a number names the image resource of its low 32 bits (an id of another data type
// shows the placeholder picture); a non-empty string names an image file, relative to the
// plug-in's folder: "\" counts as "/", and empty, "." and ".." components and a drive or a
// leading "/" are dropped, so a script never reaches outside that folder; the state's package
// resolver makes the full path. Loading never raises: it reports its error text, and the caller
// raises once nothing it made is left unowned. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class ScriptState;
class UIImage;

class LuaGraphic final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kGraphic;
    static constexpr const char* kLoadFailedMessage = "Failed to load background image.";
    static constexpr const char* kUnsupportedFormatMessage = "Background image has an unsupported format!";

    explicit LuaGraphic(const LuaRef& scriptObject = LuaRef());
    ~LuaGraphic() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    // Replaces the image by one loaded from the value; false with the error text when a file
    // name names nothing readable (the Graphic then has no image) or when the loaded picture
    // is of a format the UI cannot draw (the Graphic keeps it).
    bool LoadImage(ScriptState* state, const LuaValue& value, RefString& error);
    UIImage* GetImage() const { return m_image.get(); }

private:
    bool CheckImageFormat(RefString& error) const;

    std::unique_ptr<UIImage> m_image;
};

// The relative path a script's image name stands for ("" when nothing is left of it).
RefString NormaliseScriptImageName(const RefString& name);

struct GraphicClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kGraphic;
    using Native = LuaGraphic;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args, RefString& error);
};
