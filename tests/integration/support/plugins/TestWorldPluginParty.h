// The test plug-in's party file, "Tester/Hello/Party.lua", which its Load handler imports: it
// follows the local player's party. When the player's party changes ("/assist": the walking
// character joins the player's new party, kTestParty, and becomes its assist target) it writes
// the party it finds (kTestPluginPartyLine) and then, from the party's "AssistTargetAdded"
// handler, the new assist target (kTestPluginAssistLine), both through HelloShow.
#pragma once

#include <string>

namespace testworld {

inline constexpr char kTestPluginPartyFile[] = "Party.lua";
inline constexpr char kTestPluginPartyImport[] = "import 'Tester.Hello.Party'";
// The player alone leads its new party.
inline constexpr char kTestPluginPartyLine[] = "party of 1, led by Tester";
// The walker joined, and is the party's one assist target.
inline constexpr char kTestPluginAssistLine[] = "AssistTargetAdded Walker: 1 assist target of 2 members";

inline std::string TestWorldPluginPartyLua()
{
    return "-- Follows the local player's party and tells of its new assist targets.\n"
           "import 'Morvane.Gameplay'\n"
           "HelloPartyWatch = Morvane.Gameplay.LocalPlayer.GetInstance()\n"
           "HelloPartyWatch.PartyChanged = function(sender)\n"
           "    HelloParty = sender:GetParty()\n"
           "    if HelloParty == nil then return end\n"
           "    local leader = HelloParty:GetLeader()\n"
           "    HelloShow('party of ' .. HelloParty:GetMemberCount() .. ', led by ' .. (leader and leader:GetName() or 'nobody'))\n"
           "    HelloParty.AssistTargetAdded = function(party, args)\n"
           "        HelloShow('AssistTargetAdded ' .. args.Player:GetName() .. ': ' .. party:GetAssistTargetCount() ..\n"
           "            ' assist target of ' .. party:GetMemberCount() .. ' members')\n"
           "    end\n"
           "end\n";
}

} // namespace testworld
