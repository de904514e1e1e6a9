// The test plug-in's party file, "Tester/Hello/Party.lua", which its Load handler imports: it
// follows the local player's party. When the player's party changes ("/assist": the walking
// character joins the player's new party, kTestParty, and becomes its assist target) it writes
// the party it finds (kTestPluginPartyLine) and then, from the party's "AssistTargetAdded"
// handler, the new assist target with its level and class (kTestPluginAssistLine), both through
// HelloShow.
#pragma once

#include <cstdint>
#include <string>

namespace testworld {

inline constexpr char kTestPluginPartyFile[] = "Party.lua";
inline constexpr char kTestPluginPartyImport[] = "import 'Tester.Hello.Party'";
// The player alone leads its new party.
inline constexpr char kTestPluginPartyLine[] = "party of 1, led by Tester";
// The level and the class the walker's group entry carries (its first and second words): apart,
// so a member read from the wrong word shows in the line below.
inline constexpr std::int32_t kTestPluginWalkerLevel = 17, kTestPluginWalkerClass = 23;
// The walker joined, with its entry's level and class, and is the party's one assist target.
inline constexpr char kTestPluginAssistLine[] = "AssistTargetAdded Walker, level 17 class 23: 1 assist target of 2 members";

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
           "        local member = args.Player\n"
           "        HelloShow('AssistTargetAdded ' .. member:GetName() .. ', level ' .. member:GetLevel() .. ' class ' ..\n"
           "            member:GetClass() .. ': ' .. party:GetAssistTargetCount() ..\n"
           "            ' assist target of ' .. party:GetMemberCount() .. ' members')\n"
           "    end\n"
           "end\n";
}

} // namespace testworld
