-- Greeter: a window with a label and a button. The label shows the last chat line the player
-- hears; "/greet NAME" greets NAME there; the button counts its presses, and the count is kept
-- for the character from one session to the next.
import "Morvane.UI"

local UI, Shell = Morvane.UI, Morvane.Shell

-- What must live as long as the plug-in is kept in one global table: a window or a command that
-- nothing refers to any more is taken by the collector, and it goes from the screen. The globals
-- are shared with every plug-in of the apartment, so the table has the plug-in's name.
Greeter = {}

local window = UI.Window()
Greeter.window = window
window:SetPosition(420, 300)
window:SetSize(240, 90)
window:SetBackColor(UI.Color.Teal)
window:SetVisible(true)

local label = UI.Label()
label:SetParent(window)
label:SetPosition(8, 8)
label:SetSize(224, 36)
label:SetText("Nothing heard yet")
Greeter.label = label

local button = UI.Button()
button:SetParent(window)
button:SetPosition(8, 52)
button:SetSize(104, 30)
button:SetBackColor(UI.Color.Crimson)
button:SetText("Wave")
Greeter.button = button

-- Plug-in data is filed by key alone: a key of its own keeps it from another plug-in's.
local wavesKey = "GreeterWaves"
local waves = 0

button.Click = function(sender, args)
    waves = waves + 1
    label:SetText("Waved " .. waves .. " times")
    Morvane.PluginData.Save(Morvane.DataScope.Character, wavesKey, waves)
    Shell.WriteLine("Greeter: waved " .. waves .. " times")
end

-- Every chat line the player hears (a line of another player is text, never code).
Morvane.Chat.Received = function(sender, args)
    if args.Message == nil then return end
    local from = args.Sender or "someone"
    label:SetText(from .. ": " .. args.Message)
    Shell.WriteLine("Greeter heard " .. from .. ": " .. args.Message)
end

-- "/greet NAME": the chat window hands the command's name and the rest of the line over.
local greetCommand = Morvane.ShellCommand()
Greeter.command = greetCommand
greetCommand.Execute = function(self, command, text)
    label:SetText("Hello, " .. text)
    Shell.WriteLine("Greeter: hello, " .. text)
end
greetCommand.GetShortHelp = function(self) return "greets someone in the Greeter window" end
greetCommand.GetHelp = function(self) return "/greet NAME: shows a greeting for NAME in the Greeter window." end

plugin.Load = function(sender, args)
    Shell.AddCommand("greet", greetCommand)
    waves = Morvane.PluginData.Load(Morvane.DataScope.Character, wavesKey) or 0
    Shell.WriteLine("Greeter: loaded, " .. waves .. " waves so far")
end

plugin.Unload = function(sender, args)
    Shell.RemoveCommand(greetCommand)
end
