/*
 * Checks that a script host is the registered context-menu host only while it is alive, and that
 * layout names expand against the program's folder and the current screen size.
 */
#include "game/client/program/scripts/UIScriptHost.h"

#include <gtest/gtest.h>

#include <string>

#include "core/file/FileSystem.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/interp/values/ContextMenu.h"

TEST(UIScriptHost, layoutNamesCompleteBelowTheProgramFolderWhileItIsInstalled)
{
    uitest::UIWorld world;
    {
        UIScriptHost host;
        ASSERT_EQ(GetContextMenuHost(), &host);
        EXPECT_EQ(host.GetScreenWidth(), static_cast<int>(world.Manager().GetScreenWidth()));
        EXPECT_FALSE(host.ShowContextMenu(ContextMenu())) << "no context-menu windows are made yet";

        std::string folder(GetModulePath().CStr());
        // Keeps the last slash, so /games/bin/client becomes /games/bin/ and a relative path can
        // be appended directly.
        folder.erase(folder.find_last_of('/') + 1);
        EXPECT_EQ(std::string(GetLayoutBaseDirectory().CStr()), folder) << "the natives' own base is the UI's";
        // The backslash must come out as a slash and %r as width_height: a 1024 by 768 screen
        // gives ui/layouts/chat/box1024_768.layout.
        RefWString name(u"chat\\box%r");
        ASSERT_TRUE(GetContextMenuHost()->ExpandLayoutFileName(name));
        RefString narrow;
        RefString::ConvertFromWide(name.CStr(), narrow, 65001);
        EXPECT_EQ(std::string(narrow.CStr()), folder + "ui/layouts/chat/box" +
                                                  std::to_string(world.Manager().GetScreenWidth()) + "_" +
                                                  std::to_string(world.Manager().GetScreenHeight()) + ".layout");
    }
    EXPECT_EQ(GetContextMenuHost(), nullptr);
}
