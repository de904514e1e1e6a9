// The program the saved-state fuzz target loads graphs into, shared with its seed writer:
// class 1 (x int, y float, when time in two slots, next handle), class 2 (one int), classes
// 223 and 224 (224 derives from 223), and member tables for both name-based forms.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/NameHash.h"
#include "support/script/ScriptAssembler.h"

namespace fuzzsupport {

inline const testsupport::ScriptAssembler& SavedStateProgram()
{
    static testsupport::ScriptAssembler* as = [] {
        auto* a = new testsupport::ScriptAssembler();
        const std::uint32_t init = a->Here();
        a->Enter(0, 1).Op(69).Op(17);
        const std::vector<InterpValue> defaults = {InterpValue::MakeInt(1),
                                                   InterpValue::MakeFloat(0.5f),
                                                   {0, 195},
                                                   {0xBFF00000u, 195},
                                                   InterpValue::MakeHandle(-1)};
        a->SetClass(1, {1, defaults, {4}, {init}, {}});
        a->SetClass(2, {2, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        a->SetClass(223, {223, {}, {}, {init}, {}});
        a->SetClass(224, {224, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        std::vector<std::int32_t> chain(225, -1);
        chain[224] = 223;
        a->SetChain(chain);
        const std::vector<testsupport::ScriptAssembler::MemberSpec> members = {
            {NameHash("x"), 0, 2}, {NameHash("y"), 1, 3}, {NameHash("when"), 2, 195}, {NameHash("next"), 4, 1}};
        a->SetMemberTable(0, 1, members);
        a->SetMemberTable(1, 1, members);
        a->SetMemberTable(1, 224, {{NameHash("x"), 0, 2}});
        a->SetTypedMembers(1, {{4, 1, 1}});
        return a;
    }();
    return *as;
}

// The archive flags of the three saved-state forms, chosen by a byte.
inline std::uint32_t SavedStateForm(std::uint8_t choice)
{
    switch (choice % 3) {
    case 1: return 0x2000;
    case 2: return 0x4000;
    default: return 0;
    }
}

} // namespace fuzzsupport
