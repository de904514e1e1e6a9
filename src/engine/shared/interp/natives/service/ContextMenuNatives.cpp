// Classes 2 and 3 fill in context menus and their items; class 10 opens a menu and resolves
// layout file names.
#include <cstdio>
#include <string>

#include "core/file/FileSystem.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/service/ContextMenuHost.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/ContextMenu.h"

namespace {

// Not owned: nothing here deletes the host, so whoever installs one must keep it alive until it is
// cleared or replaced. Null means no host, which the class 10 natives report to the script as
// false.
ContextMenuHost* g_contextMenuHost = nullptr;
RefString g_layoutBase;
// Kept apart from the string so that an empty directory set on purpose is not mistaken for one
// that was never set.
bool g_layoutBaseSet = false;

} // namespace

ContextMenuHost* GetContextMenuHost() noexcept
{
    return g_contextMenuHost;
}

void SetContextMenuHost(ContextMenuHost* host) noexcept
{
    g_contextMenuHost = host;
}

void ClearContextMenuHost(const ContextMenuHost* host) noexcept
{
    // The comparison lets a host that goes away late withdraw itself without removing a successor
    // installed in the meantime.
    if (g_contextMenuHost == host) g_contextMenuHost = nullptr;
}

// The wide name passes through a narrow string and back because the resolver works on single
// chars. This default always reports success; only an override can return false.
bool ContextMenuHost::ExpandLayoutFileName(RefWString& path)
{
    const RefString resolved =
        ResolveLayoutFileName(RefString::FromWideAnsi(path.CStr()), GetScreenWidth(), GetScreenHeight());
    path = RefWString::FromAnsi(resolved.CStr());
    return true;
}

RefString GetLayoutBaseDirectory()
{
    if (g_layoutBaseSet) return g_layoutBase;
    RefString cwd;
    // With no readable working directory, "./" still yields a usable relative path and keeps the
    // promised trailing slash.
    if (!GetCurrentDirectoryPath(cwd, true)) return RefString("./");
    std::string text = cwd.CStr();
    if (text.empty() || text.back() != '/') text += '/';
    return RefString(text.c_str());
}

void SetLayoutBaseDirectory(const RefString& directory)
{
    std::string text = directory.CStr();
    // An empty directory stays empty: adding a slash would turn it into "/" and move every
    // relative name to the file system root.
    if (!text.empty() && text.back() != '/') text += '/';
    g_layoutBase = RefString(text.c_str());
    g_layoutBaseSet = true;
}

RefString ResolveLayoutFileName(const RefString& name, int width, int height)
{
    std::string text = name.CStr();
    for (char& ch : text)
        if (ch == '\\') ch = '/';
    // An absolute path plays the role of a drive.
    if (text.empty() || text.front() != '/') text = std::string(GetLayoutBaseDirectory().CStr()) + "ui/layouts/" + text;
    // A dot counts as an extension only after the last slash. For "/a.b/main" the slash is at 4
    // and the dot at 2, so ".layout" is added; "/a.b/main.xml" is left alone.
    const std::size_t slash = text.rfind('/');
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) text += ".layout";
    // Two 32-bit ints of at most 11 characters each, the underscore and the terminator need 24
    // bytes, so the text is never cut.
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%d_%d", width, height);
    std::string out;
    // One pass over the whole path, base directory included; inserted text is not scanned again.
    // At 1024 by 768, "/ui/main_%r" has already become "/ui/main_%r.layout" and comes out as
    // "/ui/main_1024_768.layout". A '%' at the very end or before another character is copied as
    // it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'r') {
            out += resolution;
            ++i;
        } else {
            out += text[i];
        }
    }
    return RefString(out.c_str());
}

namespace context_menu_natives {

using container_natives::Receiver;
using interp_natives::Checked;
using interp_natives::kStringInfoType;
using interp_natives::NativeRow;
using interp_natives::ResolveStringArg;

constexpr std::uint32_t kMenuType = 2;
constexpr std::uint32_t kItemType = 3;

NativeStatus AddItem(InterpCallContext* c)
{
    ContextMenu* menu = Receiver<ContextMenu, kMenuType>(c, 2);
    const ContextMenuItem* item = ResolveArgumentHandleAs<ContextMenuItem>(c, 2, kItemType);
    // A handle that does not resolve is a native error, while a refusal by the menu itself reaches
    // the script as false.
    if (menu == nullptr || item == nullptr) return NativeStatus::Error;
    return ReturnBool(c, menu->AddItem(*item));
}

NativeStatus OffersChoice(InterpCallContext* c)
{
    const ContextMenu* menu = Receiver<ContextMenu, kMenuType>(c, 1);
    return menu == nullptr ? NativeStatus::Error : ReturnBool(c, menu->OffersChoice());
}

// A StringInfo member of "this" (of value type kType) becomes a copy of the one in slot 2.
template <class T, std::uint32_t kType, StringInfo T::*kMember> NativeStatus SetText(InterpCallContext* c)
{
    T* self = Receiver<T, kType>(c, 2);
    const StringInfo* text = ResolveArgumentHandleAs<StringInfo>(c, 2, kStringInfoType);
    if (self == nullptr || text == nullptr) return NativeStatus::Error;
    self->*kMember = *text;
    return ReturnFromNative(c);
}

NativeStatus SetMenuId(InterpCallContext* c)
{
    // Three slots here, not two: "this" takes the first and the 64-bit id the two after it, read
    // starting at slot 2.
    ContextMenu* menu = Receiver<ContextMenu, kMenuType>(c, 3);
    if (menu == nullptr) return NativeStatus::Error;
    menu->id = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetMenuFlag(InterpCallContext* c)
{
    ContextMenu* menu = Receiver<ContextMenu, kMenuType>(c, 2);
    if (menu == nullptr) return NativeStatus::Error;
    menu->flag = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

// The member pointer is a template argument, so each table row gets its own plain handler while
// the check and the store are written once.
template <std::uint32_t ContextMenuItem::*kMember> NativeStatus SetItemWord(InterpCallContext* c)
{
    ContextMenuItem* item = Receiver<ContextMenuItem, kItemType>(c, 2);
    if (item == nullptr) return NativeStatus::Error;
    item->*kMember = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetSubMenu(InterpCallContext* c)
{
    ContextMenuItem* item = Receiver<ContextMenuItem, kItemType>(c, 2);
    const ContextMenu* menu = ResolveArgumentHandleAs<ContextMenu>(c, 2, kMenuType);
    // Both handles are checked before the item is touched, so a failed call leaves its submenu as
    // it was.
    if (item == nullptr || menu == nullptr) return NativeStatus::Error;
    item->SetSubMenu(*menu);
    return ReturnFromNative(c);
}

NativeStatus SetEnabled(InterpCallContext* c)
{
    ContextMenuItem* item = Receiver<ContextMenuItem, kItemType>(c, 2);
    if (item == nullptr) return NativeStatus::Error;
    item->enabled = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

NativeStatus SetActionState(InterpCallContext* c)
{
    ContextMenuItem* item = Receiver<ContextMenuItem, kItemType>(c, 2);
    if (item == nullptr) return NativeStatus::Error;
    item->SetActionState(InterpArgBool(c, 2));
    return ReturnFromNative(c);
}

NativeStatus ShowMenu(InterpCallContext* c)
{
    // The menu is itself the argument in slot 1, not a receiver, so it is resolved directly.
    const ContextMenu* menu = ResolveArgumentHandleAs<ContextMenu>(c, 1, kMenuType);
    if (menu == nullptr) return NativeStatus::Error;
    ContextMenuHost* host = GetContextMenuHost();
    // Without a host the call is not an error: the script gets false, just as when opening fails.
    return ReturnBool(c, host != nullptr && host->ShowContextMenu(*menu));
}

NativeStatus ResolveLayoutName(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    ContextMenuHost* host = GetContextMenuHost();
    // The completed name is written into the string itself; the returned bool only tells whether
    // that happened.
    return ReturnBool(c, host != nullptr && host->ExpandLayoutFileName(*text));
}

// The upper 16 bits of a key are the class and the lower 16 the member: 0x000A0006 is member 6 of
// class 10. The class 10 handlers read slot 1 without Receiver, hence the Checked wrapper.
const NativeRow kMenuRows[] = {
    {0x00020001, &AddItem},
    {0x00020002, &OffersChoice},
    {0x00020003, &SetText<ContextMenu, kMenuType, &ContextMenu::title>},
    {0x00020005, &SetMenuId},
    {0x00020006, &SetMenuFlag},
    {0x00030002, &SetText<ContextMenuItem, kItemType, &ContextMenuItem::label>},
    {0x00030003, &SetItemWord<&ContextMenuItem::commandId>},
    {0x00030004, &SetSubMenu},
    {0x00030005, &SetEnabled},
    {0x00030006, &SetActionState},
    {0x00030007, &SetItemWord<&ContextMenuItem::secondId>},
    {0x00030008, &SetText<ContextMenuItem, kItemType, &ContextMenuItem::secondText>},
    {0x00030009, &SetItemWord<&ContextMenuItem::data>},
    {0x000A0001, &Checked<1, &ShowMenu>},
    {0x000A0006, &Checked<1, &ResolveLayoutName>},
};

} // namespace context_menu_natives

namespace interp_natives {

std::vector<NativeRow> ContextMenuNativeRows()
{
    return {std::begin(context_menu_natives::kMenuRows), std::end(context_menu_natives::kMenuRows)};
}

} // namespace interp_natives
