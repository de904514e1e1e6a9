// The chat command registry's view of the running client: the local player, the texts of the
// string table (table key 2), the category names of the enum mapper and the game scripts'
// chat functions.
#include <memory>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"

namespace chat {

namespace {

constexpr std::uint32_t kChatTableKey = 2;
constexpr std::uint32_t kDefaultChannelToken = 81414537;
constexpr std::uint32_t kChannelTemplateToken = 65476708;
constexpr std::uint32_t kHelpListToken = 72733068;
constexpr std::uint32_t kChannelVariable = 18452;
constexpr std::uint32_t kTextVariable = 22996;
constexpr std::uint32_t kExtraVariable = 5531229;
constexpr std::uint32_t kPrefixVariable = 89561832;
constexpr std::uint32_t kCategoryMapperKey = 194;

// Only names the text by token and table; the words are fetched when GetText is called, after any
// variables have been set.
StringInfo TableText(std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, kChatTableKey);
    return info;
}

// Filler that PushContainer is given in RunScriptCommand. A token whose string object could not be
// made is left out, so the script's list can be shorter than the tokens and later entries move up.
bool FillTokens(const std::vector<RefWString>& tokens, InterpHandleList& list)
{
    for (const RefWString& token : tokens) {
        const ScriptHandle handle = interp_natives::NewStringObject(token);
        if (handle != kNullScriptHandle) list.PushBack(handle);
    }
    return true;
}

class GameEnvironment final : public ChatCommandEnvironment {
public:
    WorldEntity* LocalPlayer() override { return GetLocalPlayerEntity(); }
    RefWString TokenText(std::uint32_t token) override { return TableText(token).GetText(); }
    StringInfo DefaultChannel() override { return TableText(kDefaultChannelToken); }
    bool ChannelResolves(const StringInfo& channel) override { return channel.Resolve(false, false); }
    // Fills the channel template with the channel, the typed text and the extra part, and returns
    // the finished line, which the registry then runs as a command.
    RefWString RenderChannelLine(const StringInfo& channel, const RefWString& text, const StringInfo& extra) override
    {
        StringInfo line = TableText(kChannelTemplateToken);
        line.SetVariableStringInfo(kChannelVariable, channel);
        line.SetStringVariable(kTextVariable, text);
        // The extra variable is set in both cases; an empty extra becomes an empty string, so the
        // template has no variable left unset.
        if (extra.IsEmpty())
            line.SetStringVariable(kExtraVariable, RefWString());
        else
            line.SetVariableStringInfo(kExtraVariable, extra);
        return line.GetText();
    }
    RefWString RenderHelpList(const RefWString& prefix, const RefWString& list) override
    {
        StringInfo wrapper = TableText(kHelpListToken);
        wrapper.SetStringVariable(kPrefixVariable, prefix);
        wrapper.SetStringVariable(kTextVariable, list);
        return wrapper.GetText();
    }
    // The value goes both ways: the registry puts the variable's own name in it first, and that is
    // what remains if the script does not change it.
    void ResolveVariable(WorldEntity* context, const RefWString& name, RefWString& value) override
    {
        InvokeScript_00F5_0007(context, name, value);
    }
    // The two scripts run in this order, after the line has been executed.
    void AfterLine(WorldEntity* context) override
    {
        InvokeScript_00F5_0005(context);
        InvokeScript_00F5_0006(context);
    }
    // Calling Mapper first makes the test load the mapper if it is not there yet.
    bool HasCategoryNames() override
    {
        Mapper();
        return m_mapper != nullptr;
    }
    // On false the output is left untouched, so a caller has to rely on the result and not on the
    // text.
    bool CategoryName(int category, RefWString& out) override
    {
        if (Mapper() == nullptr) return false;
        StringInfo info;
        if (!m_mapper->LookupStringInfoInChain(static_cast<std::uint32_t>(category), info)) return false;
        out = info.GetText();
        return true;
    }
    // The execute member's parameters are (argument text, token list), pushed last first; the
    // command word is the list's first element.
    void RunScriptCommand(WorldEntity* context, std::uint32_t executeId, const RefWString& arguments,
                          const std::vector<RefWString>& tokens) override
    {
        ScriptStub stub(executeId, context);
        stub.PushContainer<InterpHandleList, std::vector<RefWString>>(interp_natives::kHandleListType, tokens,
                                                                      &FillTokens);
        stub.PushString(arguments);
        stub.PushSelf();
        stub.Run();
    }
    // Pushes the flag as 1 or 0, then the object itself, and runs the help function.
    RefWString RunScriptHelp(WorldEntity* context, std::uint32_t helpId, bool shortHelp) override
    {
        ScriptStub stub(helpId, context);
        stub.PushWord(shortHelp ? 1u : 0u);
        stub.PushSelf();
        stub.Run();
        RefWString text;
        // The string is taken only from a script that ran to its end; otherwise there is no result
        // to pop and the help text is empty.
        if (stub.Finished()) stub.PopString(text);
        return text;
    }

private:
    // Loads the mapper on first use and keeps it. A failed load leaves the pointer null, so the
    // next call tries again.
    EnumMapper* Mapper()
    {
        if (m_mapper == nullptr) {
            DBObject* object = GetMappedDBObject(kCategoryMapperKey, EnumMapper::kMapSelector, EnumMapper::kDataType);
            m_mapper.reset(static_cast<EnumMapper*>(object));
        }
        return m_mapper.get();
    }
    // The mapper came from the database with a reference to give back, so it is released and not
    // deleted.
    struct Releaser {
        void operator()(EnumMapper* m) const { m->Release(); }
    };
    std::unique_ptr<EnumMapper, Releaser> m_mapper;
};

} // namespace

std::unique_ptr<ChatCommandEnvironment> MakeGameChatCommandEnvironment()
{
    return std::make_unique<GameEnvironment>();
}

} // namespace chat
