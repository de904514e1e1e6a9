// The bridge's calls through the game's script call stubs. Where a stub takes fewer arguments
// than the bridge hands over, the trailing ones are not passed; a stub's flags that the bridge
// has no value for are passed as false.
#include <utility>

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/chat/bridge/GameChatBridge.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

// Arguments are fetched by position and exact type. std::get does not convert: asking for a 32-bit
// number where the call holds a 64-bit one throws, so whoever fills a call and the matching case
// in Run must agree on each type.
template <class T> const T& At(const GameChatCall& call, std::size_t i)
{
    return std::get<T>(call.args[i]);
}
std::int32_t N(const GameChatCall& c, std::size_t i)
{
    return At<std::int32_t>(c, i);
}
std::uint64_t W(const GameChatCall& c, std::size_t i)
{
    return At<std::uint64_t>(c, i);
}
const RefWString& T(const GameChatCall& c, std::size_t i)
{
    return At<RefWString>(c, i);
}
const StringInfo& S(const GameChatCall& c, std::size_t i)
{
    return At<StringInfo>(c, i);
}
const PlayerPropertyRecord& R(const GameChatCall& c, std::size_t i)
{
    return At<PlayerPropertyRecord>(c, i);
}

// The call holds a std::vector while the list stubs are handed a Buffer, so the records are copied
// one by one in the same order. The call itself is left unchanged.
Buffer<PlayerPropertyRecord> L(const GameChatCall& c, std::size_t i)
{
    Buffer<PlayerPropertyRecord> list;
    for (const PlayerPropertyRecord& record : At<std::vector<PlayerPropertyRecord>>(c, i))
        list.PushBack(record);
    return list;
}

// Keeps no state: what a script call needs comes in with the entity and the call.
class StubScripts final : public GameChatScripts {
public:
    WorldEntity* LocalPlayer() override { return GetLocalPlayerEntity(); }

    // Picks the stub by function id and unpacks the arguments by position. A new case must read
    // exactly the types its sender stores, since neither the argument count nor the types are
    // tested here first.
    void Run(WorldEntity* p, const GameChatCall& c) override
    {
        switch (c.function) {
        case 0x01020013: InvokeEntityScript_0102_0013(p, N(c, 0), T(c, 1), W(c, 2), T(c, 3)); break;
        case 0x0102001B: InvokeEntityScript_0102_001B(p, T(c, 0), W(c, 1), N(c, 2), N(c, 3)); break;
        case 0x01020014: InvokeEntityScript_0102_0014(p, R(c, 0)); break;
        case 0x01020021: InvokeEntityScript_0102_0021(p, T(c, 0)); break;
        case 0x01020005: InvokeEntityScript_0102_0005(p, N(c, 0), N(c, 1)); break;
        case 0x01020006: InvokeEntityScript_0102_0006(p, N(c, 0), T(c, 1)); break;
        case 0x01020007: InvokeEntityScript_0102_0007(p, N(c, 0), T(c, 1)); break;
        case 0x01020008: InvokeEntityScript_0102_0008(p, N(c, 0), T(c, 1), R(c, 2)); break;
        case 0x01020009: InvokeEntityScript_0102_0009(p, N(c, 0), T(c, 1), W(c, 2)); break;
        case 0x0102000A: InvokeEntityScript_0102_000A(p, N(c, 0), T(c, 1), L(c, 2)); break;
        case 0x0102000B: InvokeEntityScript_0102_000B(p, N(c, 0), N(c, 1), L(c, 2)); break;
        case 0x0102000C: InvokeEntityScript_0102_000C(p, N(c, 0), W(c, 1), N(c, 2), N(c, 3)); break;
        case 0x0102000D: InvokeEntityScript_0102_000D(p, N(c, 0), N(c, 1)); break;
        case 0x0102000E: InvokeEntityScript_0102_000E(p, N(c, 0), T(c, 1)); break;
        case 0x0102000F: InvokeEntityScript_0102_000F(p, N(c, 0), T(c, 1)); break;
        case 0x01020010: InvokeEntityScript_0102_0010(p, N(c, 0), L(c, 1)); break;
        case 0x01020011: InvokeEntityScript_0102_0011(p, N(c, 0), N(c, 1), N(c, 2)); break;
        case 0x01020012: InvokeEntityScript_0102_0012(p, N(c, 0), N(c, 1)); break;
        case 0x01020015: InvokeEntityScript_0102_0015(p, N(c, 0), R(c, 1)); break;
        case 0x01020016: InvokeEntityScript_0102_0016(p, N(c, 0), R(c, 1), N(c, 2)); break;
        case 0x0102001F: InvokeEntityScript_0102_001F(p); break;
        case 0x01020020: InvokeEntityScript_0102_0020(p); break;
        case 0x01020063: InvokeEntityScript_0102_0063(p, N(c, 0), R(c, 1)); break;
        // The two literal flags take no place in the call, so the argument after the first false
        // is still number 2.
        case 0x01020022: InvokeEntityScript_0102_0022(p, W(c, 0), S(c, 1), false, S(c, 2), false); break;
        // This case and the next differ in argument 4, a 32-bit number here and a 64-bit one
        // there, so their argument lists cannot be swapped.
        case 0x0102004A:
            InvokeEntityScript_0102_004A(p, W(c, 0), S(c, 1), W(c, 2), S(c, 3), N(c, 4), S(c, 5), S(c, 6));
            break;
        case 0x01020042:
            InvokeEntityScript_0102_0042(p, W(c, 0), S(c, 1), W(c, 2), S(c, 3), W(c, 4), S(c, 5), S(c, 6));
            break;
        // An id without a case is ignored without a word.
        default: break;
        }
    }
};

} // namespace

GameChatScripts& ProgramGameChatScripts()
{
    // Created on the first call and shared by all callers, so the reference stays good until the
    // program shuts down.
    static StubScripts scripts;
    return scripts;
}
