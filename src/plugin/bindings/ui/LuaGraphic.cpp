/*
 * Turns a script value into the UI image a Graphic owns. LoadImage drops the old image, then
 * builds one from a resource number or from a file name that NormaliseScriptImageName has reduced
 * to a relative path and a package resolver has completed. Both routes end in CheckImageFormat,
 * and failures travel back as text in the error argument.
 */
#include "plugin/bindings/ui/LuaGraphic.h"

#include <cmath>
#include <string>

#include "core/file/FileSystem.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "plugin/runtime/ScriptPackage.h"
#include "plugin/runtime/ScriptState.h"

LuaGraphic::LuaGraphic(const LuaRef& scriptObject) : LuaObject(scriptObject) {}

LuaGraphic::~LuaGraphic() = default;

RefString NormaliseScriptImageName(const RefString& name)
{
    // Dot components are dropped, not resolved: "C:\art\..\bg.tga" becomes "/art/../bg.tga" once
    // the drive is gone, and then "art/bg.tga".
    std::string text(name.CStr());
    for (char& c : text)
        if (c == '\\') c = '/';
    // A drive names another disk: only what follows it counts.
    if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) text.erase(0, colon + 1);
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return RefString(out.c_str());
}

bool LuaGraphic::LoadImage(ScriptState* state, const LuaValue& value, RefString& error)
{
    // Dropped before anything is tried, so a failed file lookup leaves no image instead of the
    // previous one.
    m_image.reset();
    if (value.GetTag() == LuaValue::kNumber) {
        // Truncated to 64 bits, of which the low 32 name the resource; values outside the
        // 64-bit range (and NaN) name nothing.
        const double number = std::trunc(value.ToNumber());
        // The range test precedes the cast because converting an out-of-range double is undefined;
        // NaN fails both comparisons and keeps 0. As examples, -1 gives 0xFFFFFFFF and 4294967297
        // gives 1.
        std::uint32_t id = 0;
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
            id = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
        m_image = std::make_unique<UIImage>(static_cast<DID>(id));
        return CheckImageFormat(error);
    }
    // Any other type, like an empty string, counts as success without an image.
    if (value.GetTag() != LuaValue::kString || value.ToString().IsEmpty()) return true;
    const RefString relative = NormaliseScriptImageName(value.ToString());
    // The state's own resolver goes first; the engine's is asked only when the state has none.
    PackageResolver* resolver = state != nullptr ? state->GetPackageResolver() : nullptr;
    if (resolver == nullptr && state != nullptr && state->GetEngine() != nullptr)
        resolver = state->GetEngine()->GetPackageResolver();
    const RefString path = relative.IsEmpty() || resolver == nullptr ? RefString() : resolver->GetFullPath(relative);
    if (path.IsEmpty() || !CheckFileAccess(path, 4)) {
        error = RefString(kLoadFailedMessage);
        return false;
    }
    m_image = std::make_unique<UIImage>(InvalidDID, path.CStr());
    return CheckImageFormat(error);
}

bool LuaGraphic::CheckImageFormat(RefString& error) const
{
    if (m_image == nullptr || (m_image->GetFormatFlags() & UIImage::kUnsupportedFormat) == 0) return true;
    error = RefString(kUnsupportedFormatMessage);
    return false;
}

LuaObject* GraphicClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args, RefString& error)
{
    auto* graphic = new LuaGraphic(object);
    // The result is not needed here: the error text carries a failure out, and the object is
    // returned either way so that the caller owns it.
    if (args.GetCount() == 1) graphic->LoadImage(GetScriptStateOf(object), args[0], error);
    return graphic;
}
