// Console command lines: every line of the input run as typed, against variables of every
// value type, a named value list, an object and the general commands (all but "Exec",
// which reads files and has its own reader).
#include <cstdint>
#include <string>

#include "core/console/Console.h"
#include "core/console/ConsoleBuiltinCommands.h"
#include "engine/shared/gametime/Waveform.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

struct Variables {
    std::uint32_t hex = 0;
    std::uint8_t flag = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    float f = 0.0f;
    double d = 0.0;
    float vector[3] = {};
    float color[4] = {};
    RefString text;
    Waveform wave;
    std::uint32_t named = 0;
};

bool Echo(const ConsoleArgumentList& args)
{
    return args.Count() < 5;
}

bool Fail()
{
    return false;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(console)(const uint8_t* data, size_t size)
{
    Console::ResetForTesting();
    RegisterWaveformConsoleText();
    Variables v;
    Console::RegisterVariable(&v.hex, ConsoleValueType::Hex32, "Fuzz.Hex", "hex");
    Console::RegisterVariable(&v.flag, ConsoleValueType::Bool, "Fuzz.Flag", "flag");
    Console::RegisterVariable(&v.i32, ConsoleValueType::Int32, "Fuzz.Int", "int");
    Console::RegisterVariable(&v.u32, ConsoleValueType::UInt32, "Fuzz.UInt", "uint");
    Console::RegisterVariable(&v.i16, ConsoleValueType::Int16, "Fuzz.Short", "short");
    Console::RegisterVariable(&v.u16, ConsoleValueType::UInt16, "Fuzz.UShort", "ushort");
    Console::RegisterVariable(&v.i8, ConsoleValueType::Int8, "Fuzz.Byte", "byte");
    Console::RegisterVariable(&v.u8, ConsoleValueType::UInt8, "Fuzz.UByte", "ubyte");
    Console::RegisterVariable(&v.f, ConsoleValueType::Float, "Fuzz.Float", "float");
    Console::RegisterVariable(&v.d, ConsoleValueType::Double, "Fuzz.Double", "double");
    Console::RegisterVariable(v.vector, ConsoleValueType::Vector3, "Fuzz.Vector", "vector");
    Console::RegisterVariable(v.color, ConsoleValueType::Color, "Fuzz.Color", "color");
    Console::RegisterVariable(&v.text, ConsoleValueType::String, "Fuzz.Text", "text");
    Console::RegisterVariable(&v.wave, ConsoleValueType::Waveform, "Fuzz.Wave", "wave");
    static const RefString names[] = {"Low", "Medium", "High"};
    static const std::uint32_t values[] = {1, 5, 9};
    Console::RegisterVariable(&v.named, "Fuzz.Named", "named", nullptr, 3, names, values, true);
    Console::RegisterCommand(&Echo, "Echo", "echo", "Echo <words>");
    Console::RegisterSimpleCommand(&Fail, "Fail", "fails");
    auto* builtins = new ConsoleBuiltinCommands();
    Console::UnregisterCommand("Exec");

    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            Console::ExecuteCommand(RefString(line.c_str()));
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    builtins->Release();
    Console::ResetForTesting();
    return 0;
}
