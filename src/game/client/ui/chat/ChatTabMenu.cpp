/*
 * Builds the tab menus as plain ChatMenuItem trees, converts them to the engine's ContextMenu, and
 * fills and reads the name dialog. The two Build functions decide from a state struct which items
 * appear and which are enabled; ToContextMenu and Convert call each other to carry submenus over.
 * A channel item's command is an index into the channelItems list filled by the same
 * BuildChatTabMenu call, so menu and list have to be kept together until a command comes back.
 */
#include "game/client/ui/chat/ChatTabMenu.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/TellConversations.h"

namespace chatui {

namespace {

ChatMenuItem Item(std::uint32_t token, std::uint32_t command, bool enabled)
{
    ChatMenuItem item;
    item.captionToken = token;
    item.command = command;
    item.enabled = enabled;
    return item;
}

// The channels the tab may show, by name; each item's command is its place in that order.
std::optional<ChatMenuItem> ChannelSubmenu(const ChatTabMenuState& state, std::vector<ChatChannelMask>& channelItems)
{
    if (!state.available) return std::nullopt;
    ChatChannelMask available = *state.available;
    // One of two bits is masked out in either case: 0x800 in play mode 3, 0x80000000 otherwise.
    available &= ~(state.playMode3 ? ChatChannelMask{0x800} : ChatChannelMask{0x80000000});
    std::vector<std::pair<std::u16string, ChatChannelMask>> named;
    // Bits 0 to channelCount - 2 are tried, so a count of 5 tries bits 0 to 3. The zero test keeps
    // the unsigned subtraction from wrapping, and the cap of 64 keeps the shift below within the
    // mask's width.
    const std::uint32_t positions = std::min<std::uint32_t>(state.channelCount > 0 ? state.channelCount - 1 : 0, 64);
    std::u16string name;
    for (std::uint32_t p = 0; p < positions; ++p) {
        const ChatChannelMask channel = ChatChannelMask{1} << p;
        if ((available & channel) != 0 && state.namer && state.namer(channel, name)) named.emplace_back(name, channel);
    }
    // Compares UTF-16 code units, so ASCII capitals sort before small letters; channels with equal
    // names keep their bit order.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ChatMenuItem submenu;
    submenu.captionToken = kTabChannelsToken;
    for (const auto& [label, channel] : named) {
        ChatMenuItem item;
        item.label = label;
        // Read before the push_back, so it equals the index this channel is about to get: the
        // first sorted name has command 0.
        item.command = static_cast<std::uint32_t>(channelItems.size());
        item.checkable = true;
        item.checked = (state.filter & channel) == channel;
        channelItems.push_back(channel);
        submenu.submenu.push_back(std::move(item));
    }
    return submenu;
}

void Convert(const ChatMenuItem& from, ContextMenuItem& to)
{
    // A literal label wins over the caption token. The partner name fills a variable of the
    // caption, which the log items of the tells tab rely on.
    if (!from.label.empty())
        to.label.SetRawLiteral(ToRefText(from.label));
    else
        to.label.SetTokenAndTable(from.captionToken, kChatTabTexts);
    if (!from.captionName.empty()) to.label.SetStringVariable(kPartnerNameVariable, ToRefText(from.captionName));
    to.commandId = from.command;
    to.data = from.data;
    to.enabled = from.enabled ? 1 : 0;
    if (!from.submenu.empty()) {
        ContextMenu sub;
        ToContextMenu(from.submenu, sub);
        to.SetSubMenu(sub);
        to.kind = ContextMenuItem::kSubMenu;
    } else {
        to.kind = ContextMenuItem::kPlain;
    }
    if (from.checkable) to.SetActionState(from.checked);
}

} // namespace

std::vector<ChatMenuItem> BuildChatTabMenu(const ChatTabMenuState& state, std::vector<ChatChannelMask>& channelItems)
{
    // Cleared first because the channel commands are counted from the list's size; leftovers would
    // shift the ids.
    channelItems.clear();
    std::vector<ChatMenuItem> menu;
    menu.push_back(Item(kTabRenameToken, kTabRenameCommand, true));
    menu.push_back(Item(kTabNewToken, kTabNewCommand, state.canAddTab));
    menu.push_back(Item(kTabCloseToken, kTabCloseCommand, !state.firstOfPrimary));
    if (std::optional<ChatMenuItem> channels = ChannelSubmenu(state, channelItems)) menu.push_back(std::move(*channels));
    menu.push_back(Item(kTabChatOptionsToken, kTabChatOptionsCommand, true));
    // The item appears for an option that exists and is false; a missing option leaves it out just
    // as true does.
    if (state.tellsOption && !*state.tellsOption) menu.push_back(Item(kTabShowTellsToken, kTabShowTellsCommand, true));
    ChatMenuItem log;
    log.captionToken = kTabLogToken;
    log.submenu.push_back(Item(kTabStartLogToken, kTabStartLogCommand, !state.logging));
    log.submenu.push_back(Item(kTabStopLogToken, kTabStopLogCommand, state.logging));
    log.submenu.push_back(Item(kTabSaveLogToken, kTabSaveLogCommand, true));
    menu.push_back(std::move(log));
    return menu;
}

std::vector<ChatMenuItem> BuildTellsTabMenu(const TellsTabMenuState& state)
{
    std::vector<ChatMenuItem> menu;
    menu.push_back(Item(kTellsNewTellToken, kTellsNewTellCommand, state.canAddConversation));
    if (!state.conversations.empty()) {
        ChatMenuItem list;
        list.captionToken = kTellsConversationsToken;
        for (std::size_t i = 0; i < state.conversations.size(); ++i) {
            ChatMenuItem item;
            item.label = state.conversations[i];
            // The conversations share one command, so data carries the index into
            // state.conversations that tells them apart.
            item.command = kTellsSelectCommand;
            item.data = static_cast<std::uint32_t>(i);
            list.submenu.push_back(std::move(item));
        }
        menu.push_back(std::move(list));
    }
    // The player's tell names, each enabled while no conversation has it.
    if (!state.tellNames.empty()) {
        ChatMenuItem names;
        names.captionToken = kTellsNamesToken;
        for (std::size_t i = 0; i < state.tellNames.size(); ++i) {
            ChatMenuItem item;
            item.label = state.tellNames[i];
            item.command = kTellsOpenNameCommand;
            item.data = static_cast<std::uint32_t>(i);
            // Letter case is ignored, so "anna" is disabled while a conversation with "Anna" is
            // listed.
            item.enabled = std::none_of(state.conversations.begin(), state.conversations.end(),
                                        [&](const std::u16string& partner) { return ChatNamesEqualNoCase(partner, state.tellNames[i]); });
            names.submenu.push_back(std::move(item));
        }
        menu.push_back(std::move(names));
    }
    menu.push_back(Item(kTellsCloseToken, kTellsCloseCommand, true));
    // Each conversation's log: start and stop it, then save the selected one's.
    if (!state.conversations.empty()) {
        ChatMenuItem log;
        log.captionToken = kTabLogToken;
        for (std::size_t i = 0; i < state.conversations.size(); ++i) {
            // The logging list may be shorter than the conversations; one without an entry counts
            // as not logging.
            const bool logging = i < state.logging.size() && state.logging[i];
            // Two items per conversation, one of them enabled. They reuse the chat tab's start and
            // stop commands, so data is needed to know whose log is meant; two conversations give
            // data 0, 0, 1, 1.
            for (const auto& [token, command, enabled] :
                 {std::tuple{kTellsStartLogToken, kTabStartLogCommand, !logging},
                  std::tuple{kTellsStopLogToken, kTabStopLogCommand, logging}}) {
                ChatMenuItem item = Item(token, command, enabled);
                item.captionName = state.conversations[i];
                item.data = static_cast<std::uint32_t>(i);
                log.submenu.push_back(std::move(item));
            }
        }
        log.submenu.push_back(Item(kTabSaveLogToken, kTabSaveLogCommand, true));
        menu.push_back(std::move(log));
    }
    return menu;
}

void ToContextMenu(const std::vector<ChatMenuItem>& items, ContextMenu& menu)
{
    for (const ChatMenuItem& item : items) {
        ContextMenuItem converted;
        Convert(item, converted);
        menu.AddItem(converted);
    }
}

void MakeRenameDialogRequest(const StringInfo& currentName, PropertyCollection& request)
{
    request.SetEnum(dialogprop::kKind, kNameDialogKind);
    StringInfo title;
    title.SetTokenAndTable(kRenameDialogTitleToken, kChatTabTexts);
    request.SetStringInfo(dialogprop::kPromptText7, title);
    // The property that carries the current name in is the one ReadNameDialogAnswer later takes
    // the answer from.
    request.SetStringInfo(dialogprop::kPromptAnswer, currentName);
    request.SetBool(dialogprop::kPromptFocus, true);
    request.SetInt(dialogprop::kPromptMaxLength, static_cast<std::int32_t>(kNameDialogMaxLength));
}

// Same dialog kind and length limit as renaming, but kPromptAnswer is left unset, so the request
// suggests no name.
void MakeNewTellDialogRequest(PropertyCollection& request)
{
    request.SetEnum(dialogprop::kKind, kNameDialogKind);
    StringInfo title;
    title.SetTokenAndTable(kNewTellDialogTitleToken, kChatTabTexts);
    request.SetStringInfo(dialogprop::kPromptText7, title);
    request.SetBool(dialogprop::kPromptFocus, true);
    request.SetInt(dialogprop::kPromptMaxLength, static_cast<std::int32_t>(kNameDialogMaxLength));
}

// The name is written only after both the property and its text were obtained, so a false result
// leaves the caller's string as it was.
bool ReadNameDialogAnswer(const PropertyCollection& result, std::u16string& name)
{
    StringInfo answer;
    RefWString text;
    if (!result.GetStringInfo(dialogprop::kPromptAnswer, answer) || !answer.GetText(text, true)) return false;
    name = ToWideText(text);
    return true;
}

} // namespace chatui
