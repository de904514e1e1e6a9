// Console command lines: every line of the input run as typed, against variables of every
// value type, a named value list, an object whose members are reached every way a class binds
// them (their address, a getter, a reader, a setter) and the general commands (all but "Exec",
// which reads files and has its own reader).
#include <cstdint>
#include <cstring>
#include <string>

#include "core/console/Console.h"
#include "core/console/ConsoleBuiltinCommands.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/gametime/Waveform.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// Targets of the "Fuzz." variables. The console is given the address of each field, so an instance
// has to outlive its registrations; the entry point resets the console before its instance goes
// out of scope.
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
    // This array and the next reach the console as bare float pointers, which carry no length.
    // Their sizes of 3 and 4 have to stay in step with the Vector3 and Color types they are
    // registered under.
    float vector[3] = {};
    float color[4] = {};
    RefString text;
    Waveform wave;
    std::uint32_t named = 0;
};

// The object "Obj": one member of each kind by address, and the accessor forms a class may
// bind instead; "Locked" has a getter only and "Hidden" no accessor at all.
struct Members {
    std::uint32_t hex = 0x10;
    std::uint8_t flag = 1;
    std::int32_t i32 = -4;
    std::uint32_t u32 = 4;
    std::int16_t i16 = -2;
    std::uint16_t u16 = 2;
    std::int8_t i8 = -1;
    std::uint8_t u8 = 1;
    float f = 0.5f;
    double d = 0.25;
    float vector[3] = {1, 2, 3};
    float color[4] = {1, 1, 1, 1};
    Waveform wave;
    std::int32_t counted = 3;
    float scale = 2.0f;
    std::uint8_t shown = 0;
    float place[3] = {};
    std::int32_t locked = 9;

    std::int32_t GetCounted() const { return counted; }
    // The value is stored before it is judged: setting -3 leaves counted at -3 and still returns
    // false, so a refused set is not undone.
    bool SetCounted(std::int32_t value)
    {
        counted = value;
        return value >= 0;
    }
    void ReadScale(float& out) const { out = scale; }
    void SetScale(float value) { scale = value; }
    std::uint8_t GetShown() const { return shown; }
    void SetShown(std::uint8_t value) { shown = value; }
    const float (&GetPlace() const)[3] { return place; }
    // Copies only the 12 bytes of the three floats; whatever else the 16-byte value holds is
    // ignored.
    void SetPlace(ReflectValue16 value) { std::memcpy(place, &value, sizeof place); }
    std::int32_t GetLocked() const { return locked; }
};

// Returns the new field with no accessor bound, so the caller can bind by address, bind accessors
// or leave it bare. The kind is a plain number that the compiler does not check against the bound
// member: 12, for example, goes with the three-float Vector and Place.
ReflectedField* AddMember(ReflectedClass& description, const char* name, std::uint32_t kind)
{
    ReflectedField* field = description.NewField();
    field->SetName(name);
    field->SetMemberKind(kind);
    return field;
}

// The description is static and filled on the first call only; later inputs get the same finished
// one. Without the IsFinalized test, each input would add all the fields again.
const ReflectedClass* DescribeMembers()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName("Members");
        BindMemberAddress(*AddMember(description, "Hex", 2), &Members::hex);
        BindMemberAddress(*AddMember(description, "Flag", 3), &Members::flag);
        BindMemberAddress(*AddMember(description, "Int", 4), &Members::i32);
        BindMemberAddress(*AddMember(description, "UInt", 5), &Members::u32);
        BindMemberAddress(*AddMember(description, "Short", 6), &Members::i16);
        BindMemberAddress(*AddMember(description, "UShort", 7), &Members::u16);
        BindMemberAddress(*AddMember(description, "Byte", 8), &Members::i8);
        BindMemberAddress(*AddMember(description, "UByte", 9), &Members::u8);
        BindMemberAddress(*AddMember(description, "Float", 10), &Members::f);
        BindMemberAddress(*AddMember(description, "Double", 11), &Members::d);
        BindMemberAddress(*AddMember(description, "Vector", 12), &Members::vector);
        BindMemberAddress(*AddMember(description, "Color", 13), &Members::color);
        BindMemberAddress(*AddMember(description, "Wave", 16), &Members::wave);
        ReflectedField* counted = AddMember(description, "Counted", 4);
        BindGetter<std::int32_t>(*counted, &Members::GetCounted);
        BindSetter<std::int32_t>(*counted, &Members::SetCounted, 1);
        ReflectedField* scale = AddMember(description, "Scale", 10);
        BindOutGetter<float>(*scale, &Members::ReadScale);
        BindSetter<float>(*scale, &Members::SetScale);
        ReflectedField* shown = AddMember(description, "Shown", 3);
        BindGetter<std::uint8_t>(*shown, &Members::GetShown);
        BindSetter<std::uint8_t>(*shown, &Members::SetShown);
        ReflectedField* place = AddMember(description, "Place", 12);
        BindValue16Getter(*place, &Members::GetPlace);
        BindSetter<ReflectValue16>(*place, &Members::SetPlace);
        BindGetter<std::int32_t>(*AddMember(description, "Locked", 5), &Members::GetLocked);
        AddMember(description, "Hidden", 4);
        // Has to come after the last member, since it ends the building that the test above
        // guards.
        description.Finalize();
    }
    return &description;
}

// Gives both outcomes from one command: a count of 4 succeeds, a count of 5 fails.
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
    // Repeated for each input and placed after the reset, like the registrations below.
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
    // The two arrays run in parallel: Low is 1, Medium 5, High 9. The count of 3 passed below has
    // to match both. The variable itself starts at 0, which is none of the listed values.
    static const RefString names[] = {"Low", "Medium", "High"};
    static const std::uint32_t values[] = {1, 5, 9};
    Console::RegisterVariable(&v.named, "Fuzz.Named", "named", nullptr, 3, names, values, true);
    Console::RegisterCommand(&Echo, "Echo", "echo", "Echo <words>");
    Console::RegisterSimpleCommand(&Fail, "Fail", "fails");
    // Fresh for each input, so a member set by one input does not carry into the next; only the
    // class description is shared.
    Members members;
    Console::RegisterObject(&members, DescribeMembers(), "Obj", "members");
    auto* builtins = new ConsoleBuiltinCommands();
    // Has to follow the construction of the built-in commands, which brings "Exec" in. Left
    // registered, it would let an input line open files.
    Console::UnregisterCommand("Exec");

    std::string line;
    // Runs one step past the end so that a last line without a newline is executed too. The test
    // for i == size comes first, which keeps data[size] from being read. "a\nb" runs "a", then
    // "b"; an empty input runs one empty line.
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            // Passed as a C string, so a zero byte cuts the line short: "ab", zero, "cd" runs as
            // "ab".
            Console::ExecuteCommand(RefString(line.c_str()));
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    builtins->Release();
    // The console still knows the addresses of v and members, which are locals, so they have to be
    // dropped before the return ends their lifetime.
    Console::ResetForTesting();
    return 0;
}
