/*
 * Answers scripts' requests for the local date, the locale and a call stack, and passes their log
 * text to the host log. Each native works from its arguments and the process environment. The one
 * value kept between calls is the hashed log channel. Failures come back as an empty reference or
 * an empty string, not as a raise made here.
 */
#include "plugin/bindings/host/EngineServices.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "core/time/CalendarTime.h"
#include "plugin/runtime/ScriptState.h"

std::uint32_t GetLuaScriptLogChannel()
{
    // Hashed on the first call and kept, so later log lines skip the hashing.
    static const std::uint32_t channel = NameHash("LuaScriptLog");
    return channel;
}

RefString GetEnvironmentLanguage()
{
    // A variable that is unset or empty passes the search on to the next. One that names no
    // language ends it: LC_ALL=C with LANG=de_DE gives "en".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == 0) continue;
        std::string language;
        for (const char* p = value; *p != 0 && *p != '_' && *p != '.' && *p != '@' && *p != '-'; ++p)
            language.push_back(*p);
        // The "C" and "POSIX" locales name no language; the runtime's buffer holds nine letters.
        if (language.empty() || language == "C" || language == "POSIX") break;
        if (language.size() > 9) language.resize(9);
        return RefString(language.c_str());
    }
    return RefString("en");
}

LuaRef plugin_host::EngineGetDate(ScriptState* state)
{
    TimeFields fields;
    std::int32_t now = GetTime32();
    if (!LocalTimeFields(&fields, &now)) return LuaRef();
    const LuaRef date = state->NewTable();
    // The time fields count years from 1900 and months and days from zero, while scripts get
    // calendar numbers: year 124, month 0 becomes 2024, 1.
    date.Index(LuaValue("Year")).SetInt(fields.year + 1900);
    date.Index(LuaValue("Month")).SetInt(fields.month + 1);
    date.Index(LuaValue("Day")).SetInt(fields.dayOfMonth);
    date.Index(LuaValue("Hour")).SetInt(fields.hour);
    date.Index(LuaValue("Minute")).SetInt(fields.minute);
    date.Index(LuaValue("Second")).SetInt(fields.second);
    date.Index(LuaValue("IsDST")).SetBoolean(fields.daylightSaving);
    date.Index(LuaValue("DayOfWeek")).SetInt(fields.weekday + 1);
    date.Index(LuaValue("DayOfYear")).SetInt(fields.dayOfYear + 1);
    return date;
}

RefString plugin_host::EngineGetLocale()
{
    return GetEnvironmentLanguage();
}

namespace {

constexpr double kMaxCallStackLevel = 1000.0;

} // namespace

RefString plugin_host::EngineGetCallStack(ScriptState* state, LuaValueArray arguments)
{
    const LuaRef debug = state->GetRegistry().Index(LuaValue("debug")).GetRef();
    if (!debug.IsTable()) return RefString();
    const LuaRef traceback = debug.Index(LuaValue("traceback")).GetRef();
    if (!traceback.IsFunction()) return RefString();
    // At most three arguments are passed on, as the traceback takes a thread, a message and a
    // level.
    const int count = arguments.GetCount() < 3 ? static_cast<int>(arguments.GetCount()) : 3;
    // The level follows the message (and the thread, when one comes first). A negative level
    // makes the library add a line for every level below zero, so it is held to the range a
    // stack can have.
    const std::uint32_t levelAt = count > 0 && arguments[0].GetType() == LUA_TTHREAD ? 2u : 1u;
    // For ("msg", 2) the level is at index 1, for (thread, "msg", 2) at index 2. The test against
    // count keeps the index inside the passed arguments.
    if (levelAt < static_cast<std::uint32_t>(count) && arguments[levelAt].GetType() == LUA_TNUMBER) {
        const double level = arguments[levelAt].ToNumber();
        // 2.7 becomes 2, 5000 becomes 1000, and -5 or NaN becomes 0, since NaN fails both
        // comparisons.
        arguments[levelAt] = LuaValue(level >= 0 && level <= kMaxCallStackLevel ? std::floor(level)
                                                                                : (level > 0 ? kMaxCallStackLevel : 0.0));
    }
    const LuaValueArray results = traceback.CallWith(arguments.Data(), count, 1);
    if (results.GetCount() == 0) return RefString();
    std::string text;
    const RefString raw = results[0].ToString();
    for (const char* p = raw.CStr(); *p != 0; ++p) {
        if (*p == '\t')
            text.append("    ");
        else
            text.push_back(*p);
    }
    return RefString(text.c_str());
}

void plugin_host::EngineScriptLog(RefString text)
{
    // The text goes through "%s", so a percent sign in it is printed and not read as a format.
    LogPrintfChannel(kLogLevelInfo, GetLuaScriptLogChannel(), "%s", text.CStr());
}
