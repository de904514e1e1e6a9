// The test world's plug-in: "Plugins/Tester/Hello.plugin" with its package "Tester/Hello/Main.lua"
// below the client's data folder, and "PluginOptions.xml" that loads it for every character of
// the account. Its Load handler writes "hello from Hello" to the shell, then runs its own lines
// (TestWorldPlugin::loadLines, which a test may extend); further lines may be added at the file's end
// (mainLines) or as other files of the package folder (files).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "integration/support/TestWorldServer.h"
#include "integration/support/plugins/TestWorldPluginParty.h"

namespace testworld {

inline constexpr char kTestPluginName[] = "Hello";
inline constexpr char kTestPluginLine[] = "hello from Hello";
inline constexpr char kTestPluginUpdatesLine[] = "10 updates";
inline constexpr char kTestPluginPlayerLine[] = "the local player is Tester";
inline constexpr char kTestPluginWindowLine[] = "window 200x100";
inline constexpr char kTestPluginScrollBarLine[] = "scroll bar at 100 of 0 to 100, bound";
inline constexpr char kTestPluginListLine[] = "list sorted: apple, banana, cherry";
inline constexpr char kTestPluginLabelLine[] = "label 'Hello, world' (12 units), button 'Press' centred";
inline constexpr char kTestPluginTreeMenuLine[] = "tree of 3 nodes, a under b; menu of 2 items shown";
// What the plug-in's backpack handler writes when the server's item arrives in slot 1.
inline constexpr char kTestPluginItemAddedLine[] = "ItemAdded 1";
// What that handler writes of the item's name (the name the server gives it).
inline constexpr char kTestPluginItemNameLine[] = "item named Brass Lantern";
// What the Load handler writes of the money split: both character attribute classes offer it,
// and the test character (a free peoples player) splits the purse its script answers
// (kPlayerPurse, 123456789) into its three coins.
inline constexpr char kTestPluginMoneyLine[] =
    "money components: free peoples function, monster play function, this character 89 567 1234";
// What the Load handler writes of the local player's class attributes: the most derived attributes
// class the object answers "IsA" for, and the character class by its Class name.
inline constexpr char kTestPluginClassAttributesLine[] = "class attributes: Attributes for class 0 (Undefined)";
// What the plug-in's wallet "ItemAdded" handler writes for the first balance the chat server
// reports: its position, quantity and cap, and the whole-account answer.
inline constexpr char kTestPluginWalletLine[] = "wallet item 1: 120 of 1000, account false";
// What its backpack's "SizeChanged" handler writes when the server gives the backpack its slots.
inline constexpr char kTestPluginBackpackSizeLine[] = "backpack of 9 slots";
// What that handler writes while it holds the game's first backpack switched off.
inline constexpr char kTestPluginBagSwitchedLine[] = "backpack 1 enabled: false";
// What that handler writes when its drop past the last slot is refused.
inline constexpr char kTestPluginDropRefusedLine[] =
    "drop refused: Drag and Drop failed! Trying to place item out of bounds!";
// What the plug-in's chat handler writes for a line: "Chat <type> <sender>: <message>"; the test
// world's chat server speaks its channel line as a standard (type 4) line of its speaker.
inline constexpr char kTestPluginChatPrefix[] = "Chat 4 Guide: ";
// Where the plug-in's window stands: top right, clear of the first screen's panel and the chat
// windows, over the sky. Its back colour is the ready-made CornflowerBlue (100, 149, 237).
struct TestPluginWindowPlace {
    static constexpr int kX = 800, kY = 16, kWidth = 200, kHeight = 100;
    static constexpr int kRed = 100, kGreen = 149, kBlue = 237;
};
// The label and the button inside the window (places relative to it): the label's back colour is
// the ready-made Gold (255, 215, 0), the button's DarkRed (139, 0, 0).
struct TestPluginLabelPlace {
    static constexpr int kX = 8, kY = 8, kWidth = 184, kHeight = 24;
    static constexpr std::uint32_t kColour = 0xFFD700;
};
struct TestPluginButtonPlace {
    static constexpr int kX = 8, kY = 56, kWidth = 96, kHeight = 32;
    static constexpr std::uint32_t kColour = 0x8B0000;
};
// The tree view in a second window left of the first (places within it): its three nodes are
// rows of kNodeWidth x kNodeHeight in their own back colours, node b, then node a (moved under
// b, so indented by kIndent), then node c. The window shows Silver (192, 192, 192) around them.
struct TestPluginTreePlace {
    static constexpr int kWindowX = 664, kWindowY = 16, kWindowWidth = 120, kWindowHeight = 72;
    static constexpr std::uint32_t kWindowColour = 0xC0C0C0;
    static constexpr int kX = 4, kY = 4, kWidth = 112, kHeight = 64;
    static constexpr int kNodeWidth = 88, kNodeHeight = 16, kIndent = 20;
    // Rows in order: b (Orange), a (Fuchsia), c (Aqua).
    static constexpr std::uint32_t kRowColours[3] = {0xFFA500, 0xFF00FF, 0x00FFFF};
    static constexpr int kRowIndents[3] = {0, kIndent, 0};
};
// The button's "Click" shows the context menu again at kX, kY (below the first window) and
// writes kTestPluginMenuShownLine; its two entries are "Hello" and "Quiet" (disabled).
inline constexpr char kTestPluginMenuShownLine[] = "button pressed, menu shown";
struct TestPluginMenuPlace {
    static constexpr int kX = 800, kY = 124;
};

// The game's quick slot the plug-in shows on the first screen, in a window of its own (Indigo,
// 75, 0, 130) at the place kept for it: the slot's element draws the game's quick-slot picture
// (kColour) at kSlotX, kSlotY within the window. The plug-in gives it an alias shortcut and reads
// it back, and makes an equipment slot for slot 3 (kTestPluginQuickslotLine).
struct TestPluginQuickslotPlace {
    static constexpr int kX = 16, kY = 382, kWidth = 150, kHeight = 18;
    static constexpr int kRed = 75, kGreen = 0, kBlue = 130;
    static constexpr int kSlotX = 4, kSlotY = 2, kSlotWidth = 40, kSlotHeight = 14;
    static constexpr std::uint32_t kColour = 0xFFC020;
};
inline constexpr char kTestPluginQuickslotLine[] = "quickslot shortcut 4 /wave, 1 change; equipment slot 3";
// The game's effect display the plug-in shows at the right end of the same window: its element
// from the game's effect layout (kLayout, mapped under the effect display's layout key) draws the
// effect entry's picture (kColour) while no effect is shown on it; the plug-in reads its empty
// effect back (kTestPluginEffectDisplayLine).
struct TestPluginEffectDisplayPlace {
    static constexpr int kX = 130, kY = 2, kSize = 14;
    static constexpr std::uint32_t kLayout = 0x220002F0, kPicture = 0x410002F1;
    static constexpr std::uint32_t kColour = 0x20C0A0;
};
inline constexpr char kTestPluginEffectDisplayLine[] = "effect display shown, effect nil";
// What the plug-in writes of the local player's effect list and two enumerations as it loads; its
// list's "EffectAdded" handler writes "EffectAdded <name>" for every effect the player gains.
inline constexpr char kTestPluginEffectsLine[] = "effects 0, dispellable categories 1226, gambit skill type 2";
// What that handler writes when the game puts its effect on the player (kPlayerEffectName).
inline constexpr char kTestPluginEffectAddedLine[] = "EffectAdded Steadfast";

// The plug-in's output window in the left column below its quick slot: Navy (0, 0, 128) with a
// white multi-line label (places within it) that shows the last kLines lines the plug-in wrote
// through its HelloShow function (a long line wraps over several rows), which also writes each
// to the shell (so to Script.log). The
// greeting, the trained skills, the enumerations read and every chat line heard go there.
struct TestPluginOutputPlace {
    static constexpr int kX = 16, kY = 404, kWidth = 300, kHeight = 200;
    static constexpr std::uint32_t kWindowColour = 0x000080;
    static constexpr int kLabelX = 4, kLabelY = 4, kLabelWidth = 292, kLabelHeight = 192;
    static constexpr std::uint32_t kTextColour = 0xFFFFFF;
    static constexpr int kLines = 4;
};

// What the Load handler writes of the class attributes' stance and gambit enumerations: each with
// its rows in the order of their values.
inline constexpr char kTestPluginAttributeEnumsLine[] =
    "attribute enumerations: BurglarStance None=0; ChampionStance None=0; GuardianStance None=0; "
    "HunterStance None=0 Precision=1 Strength=2 Endurance=3; MinstrelStance None=0 WarSpeech=1 Harmony=2; "
    "WardenGambit Spear=1 Shield=2 Fist=3 Javelin=4; WardenStance None=0 Determination=2 Assailment=3";
// The package's picture of block-compressed pixels (kTestPluginPackedPicture, made by
// TestWorldPackedPicture) as a background: the UI cannot draw it, and the Graphic says so.
inline constexpr char kTestPluginPackedPicture[] = "Packed.dds";
inline constexpr char kTestPluginPackedBackgroundLine[] =
    "packed background refused: Background image has an unsupported format!";
// What the Load handler writes of a warden's class attributes (a character of another class
// writes nothing): the gambit limit its game scripts answer and its stance.
inline constexpr char kTestPluginWardenPrefix[] = "warden attributes: max gambits ";
// What the Load handler writes of the local player's trained skills, as the game's scripts answer
// them (the action package's skill list, kinds, usability and cooldowns, TestWorldScripts.h): each
// skill's place in the list, whether it is usable and its cooldown (-1.0 when it has none).
inline constexpr char kTestPluginTrainedSkillsLine[] =
    "trained skills 3: 1 usable true cooldown 1.5; 2 usable false cooldown 30.0; 3 usable true cooldown -1.0";

// The form window beside the tree window's column (places within it): a text box (LightGreen,
// 144, 238, 144) above a check box (Yellow, 255, 255, 0) on Teal (0, 128, 128). The plug-in writes
// kTestPluginFormLine once both are in place, kTestPluginCheckedPrefix with "true" or "false" on
// every "CheckedChanged" and kTestPluginTextPrefix with the text on every "TextChanged"; it writes
// the display's size as Display.GetSize reads it (kTestPluginDisplayPrefix, then "<width>x<height>").
struct TestPluginFormPlace {
    static constexpr int kX = 664, kY = 96, kWidth = 120, kHeight = 56;
    static constexpr std::uint32_t kWindowColour = 0x008080;
    static constexpr int kEntryX = 4, kEntryY = 4, kCheckX = 4, kCheckY = 30;
    static constexpr int kControlWidth = 112, kControlHeight = 22;
    static constexpr std::uint32_t kEntryColour = 0x90EE90, kCheckColour = 0xFFFF00;
};
inline constexpr char kTestPluginFormLine[] = "form shown: text box '', check box 'Loud' unchecked";
inline constexpr char kTestPluginCheckedPrefix[] = "check box checked ";
inline constexpr char kTestPluginTextPrefix[] = "text box reads ";
inline constexpr char kTestPluginDisplayPrefix[] = "display ";

// What the Load handler writes to Script.log alone (not to the chat window) of every enumeration
// of the API: for each table of the namespaces Morvane, Morvane.UI, Morvane.UI.Qorin,
// Morvane.Gameplay and Morvane.Gameplay.Attributes that holds numbers only (beside the
// registrar's IsA), one line "enumeration <namespace>.<name>: <member>=<value> ..." with the
// members sorted by name; then kTestPluginEnumerationsPrefix with the counts on the shell.
inline constexpr char kTestPluginEnumerationPrefix[] = "enumeration ";
inline constexpr char kTestPluginEnumerationsPrefix[] = "enumerations read: ";

// What the plug-in's shared storage handler ("ItemsRefreshed") writes, and shows in its output
// window, when the player opens the account storage ("/bank"): the count and capacity the storage
// notices give, whether it is open and its first item's quantity.
inline constexpr char kTestPluginSharedStoragePrefix[] = "shared storage ";

// A 4 x 4 picture of one "DXT1" block in the DDS file form.
std::string TestWorldPackedPicture();
// An uncompressed 24-bit TGA picture of one colour (0xRRGGBB).
std::string TestWorldSolidPicture(int width, int height, std::uint32_t colour);

struct TestWorldPlugin {
    std::string name = kTestPluginName;
    std::string author = "Tester";
    std::string version = "1.0";
    std::string description = "The test world's plug-in.";
    std::string package = "Tester.Hello.Main";
    // The description's picture, relative to the plug-in folder (none when empty).
    std::string image;
    // Lua lines run by the Load handler, after the greeting: the local player's name is written,
    // its backpack's items are named as they arrive (kTestPluginItemNameLine), the money split
    // is looked up (kTestPluginMoneyLine), the class attributes named (kTestPluginClassAttributesLine),
    // and its wallet's new entries as they
    // arrive (kTestPluginWalletLine), then a control that wants updates writes kTestPluginUpdatesLine after its tenth (a second
    // control holds it in its list); a window of 200 x 100 (TestPluginWindowPlace) is shown and
    // its size read back (kTestPluginWindowLine); a scroll bar keeps a value past its end at its
    // maximum and refuses its range once a scrollable control binds it (kTestPluginScrollBarLine);
    // the window holds a label and a button (TestPluginLabelPlace, TestPluginButtonPlace), whose
    // text and alignment are read back (kTestPluginLabelLine), and a list box of three labels that
    // a Lua comparison sorts by their texts (kTestPluginListLine).
    // a tree view (TestPluginTreePlace) gets three nodes, one moved under another, and a context
    // menu is shown below the window and left open for the unload to close
    // (kTestPluginTreeMenuLine); the button shows it again (kTestPluginMenuShownLine). Its
    // backpack's "ItemAdded" handler writes the slot of every item that arrives
    // (kTestPluginItemAddedLine) and its "SizeChanged" handler the size (kTestPluginBackpackSizeLine)
    // and the refusal of an item shortcut dropped past the last slot (kTestPluginDropRefusedLine),
    // and its handler of Morvane.Chat's "Received" every chat line it
    // hears (kTestPluginChatPrefix). A game quick slot shows in a window of its own
    // (TestPluginQuickslotPlace, kTestPluginQuickslotLine), with a game effect display beside it
    // (TestPluginEffectDisplayPlace, kTestPluginEffectDisplayLine). It follows the local player's
    // effect list (kTestPluginEffectsLine) and writes "EffectAdded <name>" for each new effect.
    std::vector<std::string> loadLines = {
        "import 'Morvane.Gameplay'",
        "Morvane.Shell.WriteLine('the local player is ' .. Morvane.Gameplay.LocalPlayer.GetInstance():GetName())",
        "HelloBackpack = Morvane.Gameplay.LocalPlayer.GetInstance():GetBackpack()",
        "HelloBackpack.ItemAdded = function(sender, args)",
        "    Morvane.Shell.WriteLine('ItemAdded ' .. args.Index)",
        "    Morvane.Shell.WriteLine('item named ' .. args.Item:GetName())",
        "end",
        "do",
        "    local A, own = Morvane.Gameplay.Attributes, Morvane.Gameplay.LocalPlayer.GetInstance():GetAttributes()",
        "    Morvane.Shell.WriteLine('money components: free peoples ' .. type(A.FreePeopleAttributes.GetMoneyComponents) ..",
        "        ', monster play ' .. type(A.MonsterPlayerAttributes.GetMoneyComponents) .. ', this character ' ..",
        "        (own.GetMoneyComponents and table.concat({own:GetMoneyComponents()}, ' ') or 'none'))",
        "end",
        "do",
        "    local G = Morvane.Gameplay",
        "    local me = G.LocalPlayer.GetInstance()",
        "    local attributes, name, class = me:GetClassAttributes(), 'none', 'unnamed'",
        "    if attributes:IsA(G.Attributes) then name = 'Attributes' end",
        "    if attributes:IsA(G.ClassAttributes) then name = 'ClassAttributes' end",
        "    for n, t in pairs(G.Attributes) do",
        "        if type(t) == 'table' and type(t.IsA) == 'function' and n:match('Attributes$') and attributes:IsA(t) then name = n end",
        "    end",
        "    for n, v in pairs(G.Class) do if v == me:GetClass() then class = n end end",
        "    Morvane.Shell.WriteLine('class attributes: ' .. name .. ' for class ' .. me:GetClass() .. ' (' .. class .. ')')",
        "end",
        "HelloWallet = Morvane.Gameplay.LocalPlayer.GetInstance():GetWallet()",
        "HelloWallet.ItemAdded = function(sender, args)",
        "    local item = args.Item",
        "    Morvane.Shell.WriteLine('wallet item ' .. args.Index .. ': ' .. item:GetQuantity() .. ' of ' ..",
        "        item:GetMaxQuantity() .. ', account ' .. tostring(item:IsAccountItem()))",
        "end",
        "HelloBackpack.SizeChanged = function(sender)",
        "    Morvane.Shell.WriteLine('backpack of ' .. sender:GetSize() .. ' slots')",
        "    import 'Morvane.UI.Qorin'",
        // Switches the game's first backpack off and on again: the game keeps it closed (and
        // says so) until the player opens it.
        "    local Q = Morvane.UI.Qorin",
        "    if not HelloBagSwitched then",
        "        HelloBagSwitched = true",
        "        Q.QorinUI.SetEnabled(Q.QorinUIElement.Backpack1, false)",
        "        Morvane.Shell.WriteLine('backpack 1 enabled: ' .. tostring(Q.QorinUI.IsEnabled(Q.QorinUIElement.Backpack1)))",
        "        Q.QorinUI.SetEnabled(Q.QorinUIElement.Backpack1, true)",
        "    end",
        "    local shortcut = Morvane.UI.Qorin.Shortcut(2, '0x0000000000000001,0x00000000')",
        "    local ok, refusal = pcall(sender.PerformShortcutDrop, sender, shortcut, sender:GetSize() + 1, false)",
        "    if not ok then Morvane.Shell.WriteLine('drop refused: ' .. tostring(refusal):match('Drag and Drop.*')) end",
        "end",
        "import 'Morvane.UI'",
        "import 'Morvane.UI.Qorin'",
        "HelloSlotWindow = Morvane.UI.Window()",
        "HelloSlotWindow:SetPosition(" + std::to_string(TestPluginQuickslotPlace::kX) + ", " +
            std::to_string(TestPluginQuickslotPlace::kY) + ")",
        "HelloSlotWindow:SetSize(" + std::to_string(TestPluginQuickslotPlace::kWidth) + ", " +
            std::to_string(TestPluginQuickslotPlace::kHeight) + ")",
        "HelloSlotWindow:SetBackColor(Morvane.UI.Color.Indigo)",
        "HelloSlotWindow:SetVisible(true)",
        "HelloQuickslot = Morvane.UI.Qorin.Quickslot()",
        "HelloQuickslot:SetParent(HelloSlotWindow)",
        "HelloQuickslot:SetPosition(" + std::to_string(TestPluginQuickslotPlace::kSlotX) + ", " +
            std::to_string(TestPluginQuickslotPlace::kSlotY) + ")",
        "HelloQuickslot:SetSize(" + std::to_string(TestPluginQuickslotPlace::kSlotWidth) + ", " +
            std::to_string(TestPluginQuickslotPlace::kSlotHeight) + ")",
        "local slotChanges = 0",
        "HelloQuickslot.ShortcutChanged = function() slotChanges = slotChanges + 1 end",
        "HelloQuickslot:SetShortcut(Morvane.UI.Qorin.Shortcut(4, '/wave'))",
        "HelloQuickslot:SetShortcut(Morvane.UI.Qorin.Shortcut(4, '/wave'))",
        "HelloEquipmentSlot = Morvane.UI.Qorin.EquipmentSlot()",
        "HelloEquipmentSlot:SetEquipmentSlot(3)",
        "HelloEffectDisplay = Morvane.UI.Qorin.EffectDisplay()",
        "HelloEffectDisplay:SetParent(HelloSlotWindow)",
        "HelloEffectDisplay:SetPosition(" + std::to_string(TestPluginEffectDisplayPlace::kX) + ", " +
            std::to_string(TestPluginEffectDisplayPlace::kY) + ")",
        "HelloEffectDisplay:SetSize(" + std::to_string(TestPluginEffectDisplayPlace::kSize) + ", " +
            std::to_string(TestPluginEffectDisplayPlace::kSize) + ")",
        "HelloEffectDisplay:SetEffect(nil)",
        "Morvane.Shell.WriteLine('effect display shown, effect ' .. tostring(HelloEffectDisplay:GetEffect()))",
        "HelloEffects = Morvane.Gameplay.LocalPlayer.GetInstance():GetEffects()",
        "HelloEffects.EffectAdded = function(sender, args) Morvane.Shell.WriteLine('EffectAdded ' .. sender:Get(args.Index):GetName()) end",
        "Morvane.Shell.WriteLine('effects ' .. HelloEffects:GetCount() .. ', dispellable categories ' ..",
        "    Morvane.Gameplay.EffectCategory.Dispellable .. ', gambit skill type ' .. Morvane.Gameplay.SkillType.Gambit)",
        "local shown = HelloQuickslot:GetShortcut()",
        "Morvane.Shell.WriteLine('quickslot shortcut ' .. shown:GetType() .. ' ' .. shown:GetData() .. ', ' .. slotChanges ..",
        "    ' change; equipment slot ' .. HelloEquipmentSlot:GetEquipmentSlot())",
        // A plug-in's own lines come back as standard chat without a sender: showing them
        // would write them again, for ever.
        "Morvane.Chat.Received = function(sender, args)",
        "    if args.ChatType == Morvane.ChatType.Standard and args.Sender == nil then return end",
        "    HelloShow('Chat ' .. args.ChatType .. ' ' .. (args.Sender or '') .. ': ' .. (args.Message or ''))",
        "end",
        "import 'Morvane.UI'",
        "local updates = 0",
        "local control = Morvane.UI.Control()",
        "control.Update = function(sender, args)",
        "    updates = updates + 1",
        "    if updates == 10 then Morvane.Shell.WriteLine(updates .. ' updates') sender:SetWantsUpdates(false) end",
        "end",
        "control:SetWantsUpdates(true)",
        "HelloControls = Morvane.UI.Control()",
        "control:SetParent(HelloControls)",
        "HelloWindow = Morvane.UI.Window()",
        "HelloWindow:SetPosition(" + std::to_string(TestPluginWindowPlace::kX) + ", " +
            std::to_string(TestPluginWindowPlace::kY) + ")",
        "HelloWindow:SetSize(" + std::to_string(TestPluginWindowPlace::kWidth) + ", " +
            std::to_string(TestPluginWindowPlace::kHeight) + ")",
        "HelloWindow:SetBackColor(Morvane.UI.Color.CornflowerBlue)",
        "HelloWindow:SetVisible(true)",
        "local windowWidth, windowHeight = HelloWindow:GetSize()",
        "Morvane.Shell.WriteLine('window ' .. windowWidth .. 'x' .. windowHeight)",
        "local bar = Morvane.UI.ScrollBar()",
        "bar:SetValue(150)",
        "local at, low, high = bar:GetValue(), bar:GetMinimum(), bar:GetMaximum()",
        "HelloList = Morvane.UI.ScrollableControl()",
        "HelloList:SetVerticalScrollBar(bar)",
        "local bound = not pcall(bar.GetValue, bar)",
        "Morvane.Shell.WriteLine('scroll bar at ' .. at .. ' of ' .. low .. ' to ' .. high .. (bound and ', bound' or ''))",
        "HelloLabel = Morvane.UI.Label()",
        "HelloLabel:SetParent(HelloWindow)",
        "HelloLabel:SetPosition(" + std::to_string(TestPluginLabelPlace::kX) + ", " + std::to_string(TestPluginLabelPlace::kY) + ")",
        "HelloLabel:SetSize(" + std::to_string(TestPluginLabelPlace::kWidth) + ", " + std::to_string(TestPluginLabelPlace::kHeight) + ")",
        "HelloLabel:SetBackColor(Morvane.UI.Color.Gold)",
        "HelloLabel:SetText('Hello, world')",
        "HelloButton = Morvane.UI.Button()",
        "HelloButton:SetParent(HelloWindow)",
        "HelloButton:SetPosition(" + std::to_string(TestPluginButtonPlace::kX) + ", " + std::to_string(TestPluginButtonPlace::kY) + ")",
        "HelloButton:SetSize(" + std::to_string(TestPluginButtonPlace::kWidth) + ", " + std::to_string(TestPluginButtonPlace::kHeight) + ")",
        "HelloButton:SetBackColor(Morvane.UI.Color.DarkRed)",
        "HelloButton:SetText('Press')",
        "HelloButton.Click = function()",
        "    HelloMenu:ShowMenuAt(" + std::to_string(TestPluginMenuPlace::kX) + ", " + std::to_string(TestPluginMenuPlace::kY) + ")",
        "    Morvane.Shell.WriteLine('" + std::string(kTestPluginMenuShownLine) + "')",
        "end",
        "Morvane.Shell.WriteLine(\"label '\" .. HelloLabel:GetText() .. \"' (\" .. HelloLabel:GetTextLength() .. \" units), button '\" .. "
        "HelloButton:GetText() .. \"'\" .. (HelloButton:GetTextAlignment() == 5 and ' centred' or ''))",
        "HelloItems = Morvane.UI.ListBox()",
        "HelloItems:SetParent(HelloWindow)",
        "HelloItems:SetPosition(112, 40)",
        "HelloItems:SetSize(80, 56)",
        "for _, word in ipairs({'cherry', 'apple', 'banana'}) do",
        "    local item = Morvane.UI.Label() item:SetSize(80, 16) item:SetText(word) HelloItems:AddItem(item)",
        "end",
        "HelloItems:Sort(function(a, b) return a:GetText() < b:GetText() end)",
        "local words = {}",
        "for i = 1, HelloItems:GetItemCount() do words[i] = HelloItems:GetItem(i):GetText() end",
        "Morvane.Shell.WriteLine('list sorted: ' .. table.concat(words, ', '))",
        "HelloTreeWindow = Morvane.UI.Window()",
        "HelloTreeWindow:SetPosition(" + std::to_string(TestPluginTreePlace::kWindowX) + ", " +
            std::to_string(TestPluginTreePlace::kWindowY) + ")",
        "HelloTreeWindow:SetSize(" + std::to_string(TestPluginTreePlace::kWindowWidth) + ", " +
            std::to_string(TestPluginTreePlace::kWindowHeight) + ")",
        "HelloTreeWindow:SetBackColor(Morvane.UI.Color.Silver)",
        "HelloTreeWindow:SetVisible(true)",
        "HelloTree = Morvane.UI.TreeView()",
        "HelloTree:SetParent(HelloTreeWindow)",
        "HelloTree:SetPosition(" + std::to_string(TestPluginTreePlace::kX) + ", " + std::to_string(TestPluginTreePlace::kY) + ")",
        "HelloTree:SetSize(" + std::to_string(TestPluginTreePlace::kWidth) + ", " + std::to_string(TestPluginTreePlace::kHeight) + ")",
        "HelloTree:SetIndentationWidth(" + std::to_string(TestPluginTreePlace::kIndent) + ")",
        "local a, b, c = Morvane.UI.TreeNode(), Morvane.UI.TreeNode(), Morvane.UI.TreeNode()",
        "for node, colour in pairs({[a] = 'Fuchsia', [b] = 'Orange', [c] = 'Aqua'}) do",
        "    node:SetSize(" + std::to_string(TestPluginTreePlace::kNodeWidth) + ", " +
            std::to_string(TestPluginTreePlace::kNodeHeight) + ") node:SetBackColor(Morvane.UI.Color[colour])",
        "end",
        "HelloTree:GetNodes():Add(a) HelloTree:GetNodes():Add(b) HelloTree:GetNodes():Add(c)",
        "b:GetChildNodes():Add(a) HelloTree:ExpandAll()",
        "HelloMenu = Morvane.UI.ContextMenu()",
        "HelloMenu:GetItems():Add(Morvane.UI.MenuItem('Hello')) HelloMenu:GetItems():Add(Morvane.UI.MenuItem('Quiet', false))",
        "HelloMenu:ShowMenuAt(" + std::to_string(TestPluginMenuPlace::kX) + ", " + std::to_string(TestPluginMenuPlace::kY) + ")",
        "Morvane.Shell.WriteLine('tree of ' .. (HelloTree:GetNodes():GetCount() + b:GetChildNodes():GetCount()) .. ' nodes, '"
        " .. (a:GetParentNode() == b and 'a under b' or 'a lost') .. '; menu of ' .. HelloMenu:GetItems():GetCount() .. ' items shown')",
        // The stance and gambit enumerations (kTestPluginAttributeEnumsLine), the packed picture
        // as a background (kTestPluginPackedBackgroundLine) and a warden's gambit limit
        // (kTestPluginWardenPrefix).
        "do",
        "    local A, parts = Morvane.Gameplay.Attributes, {}",
        "    for _, name in ipairs({'BurglarStance', 'ChampionStance', 'GuardianStance', 'HunterStance', 'MinstrelStance',",
        "                           'WardenGambit', 'WardenStance'}) do",
        "        local rows, text = {}, {}",
        "        for k, v in pairs(A[name]) do if type(v) == 'number' then rows[#rows + 1] = {k, v} end end",
        "        table.sort(rows, function(x, y) return x[2] < y[2] end)",
        "        for i, row in ipairs(rows) do text[i] = row[1] .. '=' .. row[2] end",
        "        parts[#parts + 1] = name .. ' ' .. table.concat(text, ' ')",
        "    end",
        "    Morvane.Shell.WriteLine('attribute enumerations: ' .. table.concat(parts, '; '))",
        "    local ok, refusal = pcall(Morvane.UI.Graphic, 'Tester/Hello/" + std::string(kTestPluginPackedPicture) + "')",
        "    Morvane.Shell.WriteLine('packed background ' .. (ok and 'taken' or ('refused: ' .. tostring(refusal):match('Background.*'))))",
        "    local class = Morvane.Gameplay.LocalPlayer.GetInstance():GetClassAttributes()",
        "    if class:IsA(A.WardenAttributes) then",
        "        Morvane.Shell.WriteLine('" + std::string(kTestPluginWardenPrefix) + "' .. class:GetMaxGambitCount() .. ', stance ' .. class:GetStance())",
        "    end",
        "end",
        // The trained skills with their usability and cooldowns (kTestPluginTrainedSkillsLine).
        "do",
        "    local skills, parts = Morvane.Gameplay.LocalPlayer.GetInstance():GetTrainedSkills(), {}",
        "    for i = 1, skills:GetCount() do",
        "        local skill = skills:GetItem(i)",
        "        parts[i] = i .. ' usable ' .. tostring(skill:IsUsable()) .. ' cooldown ' .. string.format('%.1f', skill:GetCooldown())",
        "    end",
        "    HelloShow('trained skills ' .. skills:GetCount() .. ': ' .. table.concat(parts, '; '))",
        "end",
        // The form window (TestPluginFormPlace): a text box and a check box that tell their changes,
        // and the display's size (kTestPluginDisplayPrefix).
        "HelloFormWindow = Morvane.UI.Window()",
        "HelloFormWindow:SetPosition(" + std::to_string(TestPluginFormPlace::kX) + ", " +
            std::to_string(TestPluginFormPlace::kY) + ")",
        "HelloFormWindow:SetSize(" + std::to_string(TestPluginFormPlace::kWidth) + ", " +
            std::to_string(TestPluginFormPlace::kHeight) + ")",
        "HelloFormWindow:SetBackColor(Morvane.UI.Color.Teal)",
        "HelloFormWindow:SetVisible(true)",
        "HelloEntry = Morvane.UI.TextBox()",
        "HelloEntry:SetParent(HelloFormWindow)",
        "HelloEntry:SetPosition(" + std::to_string(TestPluginFormPlace::kEntryX) + ", " +
            std::to_string(TestPluginFormPlace::kEntryY) + ")",
        "HelloEntry:SetSize(" + std::to_string(TestPluginFormPlace::kControlWidth) + ", " +
            std::to_string(TestPluginFormPlace::kControlHeight) + ")",
        "HelloEntry:SetBackColor(Morvane.UI.Color.LightGreen)",
        "HelloEntry.TextChanged = function(sender) Morvane.Shell.WriteLine('" + std::string(kTestPluginTextPrefix) +
            "' .. sender:GetText()) end",
        "HelloCheck = Morvane.UI.CheckBox()",
        "HelloCheck:SetParent(HelloFormWindow)",
        "HelloCheck:SetPosition(" + std::to_string(TestPluginFormPlace::kCheckX) + ", " +
            std::to_string(TestPluginFormPlace::kCheckY) + ")",
        "HelloCheck:SetSize(" + std::to_string(TestPluginFormPlace::kControlWidth) + ", " +
            std::to_string(TestPluginFormPlace::kControlHeight) + ")",
        "HelloCheck:SetBackColor(Morvane.UI.Color.Yellow)",
        "HelloCheck:SetText('Loud')",
        "HelloCheck.CheckedChanged = function(sender) Morvane.Shell.WriteLine('" +
            std::string(kTestPluginCheckedPrefix) + "' .. tostring(sender:IsChecked())) end",
        "Morvane.Shell.WriteLine(\"form shown: text box '\" .. HelloEntry:GetText() .. \"', check box '\" .. "
        "HelloCheck:GetText() .. \"' \" .. (HelloCheck:IsChecked() and 'checked' or 'unchecked'))",
        // Every enumeration with its values (kTestPluginEnumerationPrefix).
        "do",
        "    local function members(t)",
        "        if type(t) ~= 'table' or getmetatable(t) ~= nil then return nil end",
        "        local rows = {}",
        "        for k, v in pairs(t) do",
        "            if type(v) == 'number' then rows[#rows + 1] = k .. '=' .. string.format('%.0f', v)",
        "            elseif k ~= 'IsA' then return nil end",
        "        end",
        "        if #rows == 0 then return nil end",
        "        table.sort(rows)",
        "        return rows",
        "    end",
        "    local tables, total = 0, 0",
        "    for _, space in ipairs({'Morvane', 'Morvane.UI', 'Morvane.UI.Qorin', 'Morvane.Gameplay', 'Morvane.Gameplay.Attributes'}) do",
        "        local ns = Morvane",
        "        for part in space:gmatch('[^.]+') do if part ~= 'Morvane' and ns then ns = ns[part] end end",
        "        local names = {}",
        "        for name in pairs(ns or {}) do if type(name) == 'string' then names[#names + 1] = name end end",
        "        table.sort(names)",
        "        for _, name in ipairs(names) do",
        "            local rows = members(ns[name])",
        "            if rows then",
        "                tables, total = tables + 1, total + #rows",
        "                Morvane.Engine.ScriptLog('" + std::string(kTestPluginEnumerationPrefix) +
            "' .. space .. '.' .. name .. ': ' .. table.concat(rows, ' ') .. '\\n')",
        "            end",
        "        end",
        "    end",
        "    HelloShow('" + std::string(kTestPluginEnumerationsPrefix) + "' .. tables .. ' with ' .. total .. ' members')",
        "end",
        // The account's shared storage, as the player opens it (kTestPluginSharedStoragePrefix).
        "HelloShared = Morvane.Gameplay.LocalPlayer.GetInstance():GetSharedStorage()",
        "HelloShared.ItemsRefreshed = function(sender)",
        "    local first = sender:GetItem(1)",
        "    HelloShow('" + std::string(kTestPluginSharedStoragePrefix) + "' .. sender:GetCount() .. ' of ' .. sender:GetCapacity() ..",
        "        ', available ' .. tostring(sender:IsAvailable()) .. ', first of ' .. (first and first:GetQuantity() or 'none'))",
        "end",
        "do",
        "    local width, height = Morvane.UI.Display.GetSize()",
        "    Morvane.Shell.WriteLine('" + std::string(kTestPluginDisplayPrefix) + "' .. width .. 'x' .. height)",
        "end",
        // The party file (TestWorldPluginParty.h).
        kTestPluginPartyImport,
    };
    // Lua lines after the handler, at the package's top level.
    std::vector<std::string> mainLines;
    // More files of the package folder "Tester/Hello" (name, text).
    std::vector<std::pair<std::string, std::string>> files = {{kTestPluginPackedPicture, TestWorldPackedPicture()},
                                                              {kTestPluginPartyFile, TestWorldPluginPartyLua()}};
};

// server: the session's, which then holds the items it gives the player until the plug-in has
// loaded (HoldGivenItemsForPlugins); dataFolder: the client's own folder in the user's data (the
// one that holds "UserPreferences.ini"); account: the name the client logs on with, which also
// names the world the options file lives under. False when a file could not be written.
bool WriteTestWorldPlugins(testsupport::TestWorldServer& server, const std::string& dataFolder,
                           const std::string& account, const TestWorldPlugin& plugin = TestWorldPlugin());

// The text of the package's Main.lua.
std::string TestWorldPluginMain(const TestWorldPlugin& plugin);

} // namespace testworld

