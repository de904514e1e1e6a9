/*
 * Builds the text of two crash report sections, a C++ stack trace and a version listing, and
 * registers the report sections. A trace runs in stages: StackTraceSection::Body picks a saved or
 * a fresh context, WalkFrames collects raw addresses into a WalkState, LookUpFrame turns each
 * address into names and a source line, and FormatStackFrame prints it. The walk and the lookups
 * run under RunGuarded, so they take one untyped argument and leave partial results in the struct
 * behind it. One Symbolizer serves a whole trace and must outlive its lookups, since module names
 * point into its session.
 */
#include "core/crash/StackTrace.h"

#include <cstdlib>
#include <cstring>

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <ucontext.h>
#include <unistd.h>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include "core/crash/CrashReporter.h"
#include "core/crash/FaultGuard.h"
#include "core/crash/ScriptStackReportSection.h"
#include "core/file/ProcessEnv.h"
#include "core/log/RedactSecrets.h"
#include "core/settings/Registry.h"
#include "core/version/VersionInfo.h"
#include "platform/crt/Format.h"

namespace stack_trace_detail {

constexpr std::uint32_t kMaxWalkFrames = 512;
constexpr std::size_t kMaxSymbolName = 260;
constexpr std::uint64_t kLineSearchBytes = 99;
constexpr int kRawStackWords = 40;

const char* const kVersionKeys[] = {
    "CompanyName",     "FileDescription", "FileVersion",  "InternalName",        "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion",      "Comments",
    "PrivateBuild",    "SpecialBuild",    "MorvaneBuildVersion", "MorvaneType", "NetVersion",
};

void AppendFormat(RefString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(RefString& out, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // MsFormat gets one byte less than the buffer, so the terminator has a place even when the
    // text fills the space. A negative result ends the text at index 1023, so one call appends at
    // most 1023 characters.
    const int n = platform::MsFormat(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    buffer[n >= 0 ? n : static_cast<int>(sizeof buffer - 1)] = '\0';
    out.Append(buffer);
}

// In and out block for WalkFrames. The addresses array holds kMaxWalkFrames entries, so maxFrames
// must not exceed that; WriteStackTrace clamps it. count moves along with each stored address, so
// frames gathered before a fault remain for the caller.
struct WalkState {
    const ucontext_t* context = nullptr;
    bool signalFrame = false;
    std::uint32_t skip = 0;
    std::uint32_t maxFrames = 0;
    std::uint64_t addresses[kMaxWalkFrames] = {};
    std::uint32_t count = 0;
};

void WalkFrames(void* argument)
{
    auto* state = static_cast<WalkState*>(argument);
    unw_context_t context;
    // Relies on libunwind's local context having the layout of ucontext_t on this platform.
    std::memcpy(&context, state->context, sizeof context);
    unw_cursor_t cursor;
    // The flag tells libunwind that the first instruction pointer is an interrupted instruction
    // and not a return address, which affects the unwind entry it picks for that frame.
    if (unw_init_local2(&cursor, &context, state->signalFrame ? UNW_INIT_SIGNAL_FRAME : 0) != 0)
        return;
    std::uint32_t index = 0;
    do {
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0)
            break;
        // index counts each visited frame, even one with a zero address, while count covers the
        // stored ones. With skip 5, indexes 0 to 4 are passed over without using up maxFrames.
        if (index++ >= state->skip && ip != 0)
            state->addresses[state->count++] = ip;
    } while (state->count < state->maxFrames && unw_step(&cursor) > 0);
}

// Symbol names and source lines from the binaries' own DWARF, for this process.
class Symbolizer {
public:
    Symbolizer()
    {
        m_callbacks.find_elf = dwfl_linux_proc_find_elf;
        m_callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        m_callbacks.debuginfo_path = &m_debuginfoPath;
        m_dwfl = dwfl_begin(&m_callbacks);
        if (m_dwfl == nullptr)
            return;
        dwfl_report_begin(m_dwfl);
        // Reporting must be closed by dwfl_report_end before addresses can be looked up. A failure
        // in either call ends the session, and the null m_dwfl then makes IsReady false and
        // ModuleOf give null.
        if (dwfl_linux_proc_report(m_dwfl, getpid()) != 0 || dwfl_report_end(m_dwfl, nullptr, nullptr) != 0) {
            dwfl_end(m_dwfl);
            m_dwfl = nullptr;
        }
    }
    ~Symbolizer()
    {
        if (m_dwfl != nullptr)
            dwfl_end(m_dwfl);
    }
    // A copy would end the same session twice.
    Symbolizer(const Symbolizer&) = delete;
    Symbolizer& operator=(const Symbolizer&) = delete;

    bool IsReady() const { return m_dwfl != nullptr; }
    Dwfl_Module* ModuleOf(std::uint64_t address) const
    {
        return m_dwfl != nullptr ? dwfl_addrmodule(m_dwfl, address) : nullptr;
    }

private:
    // libdwfl keeps a pointer to this table for the life of the session, so it is a member and not
    // a local of the constructor.
    Dwfl_Callbacks m_callbacks{};
    char* m_debuginfoPath = nullptr;
    Dwfl* m_dwfl = nullptr;
};

// After a successful lookup info.symbolName may point into symbol of the same object, so the
// object must live until its frame has been printed.
struct FrameLookup {
    Symbolizer* symbolizer = nullptr;
    std::uint64_t address = 0;
    bool caller = false; // a return address: look up the call instruction before it
    StackFrameInfo info;
    char symbol[kMaxSymbolName + 1] = "";
};

// libdw finds an address's compilation unit through the table of address ranges; clang writes
// one entry there only for the few functions its line-tables-only information describes. The
// units' own ranges list every function: searched when the table has no answer.
Dwarf_Die* FindUnitByRanges(Dwfl_Module* module, Dwarf_Addr address, Dwarf_Addr& bias)
{
    Dwarf_Die* unit = nullptr;
    while ((unit = dwfl_module_nextcu(module, unit, &bias)) != nullptr) {
        // dwarf_haspc wants the address as the debug data has it, so the unit's load bias comes
        // off first: with bias 0x555555554000, address 0x555555555234 is tested as 0x1234. Errors
        // give -1, which the comparison with 1 keeps from counting as a match.
        if (dwarf_haspc(unit, address - bias) == 1)
            return unit;
    }
    return nullptr;
}

void LookUpFrame(void* argument)
{
    auto* lookup = static_cast<FrameLookup*>(argument);
    lookup->info.address = lookup->address;
    // A return address may already belong to the next line or even the next function when the call
    // was the last instruction. One byte less lands inside the call: 0x401005 is probed as
    // 0x401004.
    const std::uint64_t probe = lookup->caller ? lookup->address - 1 : lookup->address;
    Dwfl_Module* module = lookup->symbolizer->ModuleOf(probe);
    if (module == nullptr)
        return;
    lookup->info.moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    GElf_Off offset = 0;
    GElf_Sym sym{};
    const char* name = dwfl_module_addrinfo(module, probe, &offset, &sym, nullptr, nullptr, nullptr);
    if (name != nullptr) {
        int status = -1;
        // Names that are not mangled, such as those of C functions, give a nonzero status and are
        // shown as they stand. A demangled name is heap memory owned here, so it is copied, cut at
        // 260 characters, before it is freed.
        char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        const char* shown = status == 0 && demangled != nullptr ? demangled : name;
        std::strncpy(lookup->symbol, shown, kMaxSymbolName);
        lookup->symbol[kMaxSymbolName] = '\0';
        std::free(demangled);
        lookup->info.symbolName = lookup->symbol;
        // Adds back the byte taken off for the probe. With a function at 0x401000 and a return
        // address of 0x401005, the probe's offset is 4 and the displacement becomes 5.
        lookup->info.symbolDisplacement = offset + (lookup->address - probe);
    }
    Dwarf_Die* unit = nullptr;
    Dwarf_Addr bias = 0;
    // FindSourceLine may call the lambda up to 100 times for one frame. The unit scan therefore
    // runs once, and this flag also remembers a scan that found nothing, when unit is still null.
    bool unitSearched = false;
    FindSourceLine(
        [module, probe, &unit, &bias, &unitSearched](std::uint64_t address, const char*& file, std::int32_t& line,
                                                     std::uint64_t& lineStart) {
            Dwarf_Addr start = 0;
            int number = 0;
            const char* source = nullptr;
            if (Dwfl_Line* found = dwfl_module_getsrc(module, address); found != nullptr) {
                source = dwfl_lineinfo(found, &start, &number, nullptr, nullptr, nullptr);
            } else {
                if (!unitSearched) {
                    unit = FindUnitByRanges(module, probe, bias);
                    unitSearched = true;
                }
                // dwarf_getsrc_die works without the load bias, so it is subtracted here and added
                // back to start below. The start from dwfl_lineinfo already includes it.
                Dwarf_Line* row = unit != nullptr ? dwarf_getsrc_die(unit, address - bias) : nullptr;
                if (row != nullptr && dwarf_lineaddr(row, &start) == 0 && dwarf_lineno(row, &number) == 0) {
                    source = dwarf_linesrc(row, nullptr, nullptr);
                    start += bias;
                }
            }
            // A line starting above the address would make the unsigned subtraction in
            // FindSourceLine wrap, so it counts as a miss.
            if (source == nullptr || start > address)
                return false;
            file = source;
            line = number;
            lineStart = start;
            return true;
        },
        probe, lookup->info.sourceFile, lookup->info.sourceLine, lookup->info.lineDisplacement);
}

void AppendVersionListing(RefString& out, VersionInfo& info)
{
    const std::uint32_t count = info.GetTranslationCount();
    const VersionTranslation* translations = info.GetTranslations();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i != 0)
            out.Append("\n");
        // The translation is selected before its strings are read. Keys that GetString does not
        // find leave no line in the listing.
        info.SelectTranslation(translations[i]);
        RefString language;
        if (GetLanguageName(translations[i].language, language))
            AppendFormat(out, "  Language: %s\n", language.CStr());
        for (const char* key : kVersionKeys) {
            RefString value;
            if (info.GetString(key, value))
                AppendFormat(out, "  %s : %s\n", key, value.CStr());
        }
    }
}

} // namespace stack_trace_detail

using namespace stack_trace_detail;

void FormatStackFrame(RefString& out, const StackFrameInfo& frame)
{
    AppendFormat(out, "0x%p ", reinterpret_cast<const void*>(frame.address));
    if (frame.moduleName != nullptr && frame.moduleName[0] != '\0') {
        // Prints what follows the last slash: /usr/lib/libm.so.6 becomes libm.so.6, and a name
        // without a slash is printed whole.
        const char* slash = std::strrchr(frame.moduleName, '/');
        AppendFormat(out, "%s: ", slash != nullptr ? slash + 1 : frame.moduleName);
    } else {
        out.Append("<unknown module>: ");
    }
    if (frame.symbolName != nullptr) {
        if (frame.symbolDisplacement != 0)
            AppendFormat(out, "%s + %llu bytes ", frame.symbolName,
                         static_cast<unsigned long long>(frame.symbolDisplacement));
        else
            AppendFormat(out, "%s ", frame.symbolName);
        // The source line is printed only beneath a symbol name; a frame without a symbol shows
        // none.
        if (frame.sourceFile != nullptr) {
            AppendFormat(out, "\n\t\t%s, Line %d", frame.sourceFile, frame.sourceLine);
            if (frame.lineDisplacement != 0)
                AppendFormat(out, " + %llu bytes", static_cast<unsigned long long>(frame.lineDisplacement));
        }
    } else {
        out.Append("<unknown symbol> ");
    }
    out.Append("\n");
}

bool FindSourceLine(const SourceLineLookup& lookup, std::uint64_t address, const char*& file, std::int32_t& line,
                    std::uint64_t& displacement)
{
    std::uint64_t lineStart = 0;
    if (lookup(address, file, line, lineStart)) {
        displacement = address - lineStart;
        return true;
    }
    // Walks down one byte at a time and takes the first hit. The second bound stops the
    // subtraction at zero: for address 3 the tries are 2, 1 and 0.
    for (std::uint64_t back = 1; back <= kLineSearchBytes && back <= address; ++back) {
        if (lookup(address - back, file, line, lineStart)) {
            displacement = back;
            return true;
        }
    }
    // A null file is what FormatStackFrame tests to leave the source line out, so the outputs are
    // cleared whatever the lookup left in them.
    file = nullptr;
    line = 0;
    displacement = 0;
    return false;
}

void FormatRegisterDump(RefString& out, const void* rawContext)
{
    const auto* context = static_cast<const ucontext_t*>(rawContext);
    const auto reg = [context](int index) {
        return static_cast<unsigned long long>(static_cast<std::uint64_t>(context->uc_mcontext.gregs[index]));
    };
    AppendFormat(out,
                 "\nCPU register values:\n  rip: 0x%016llX\n  rsp: 0x%016llX\n  rbp: 0x%016llX\n  rdi: 0x%016llX\n"
                 "  rsi: 0x%016llX\n  rbx: 0x%016llX\n  rdx: 0x%016llX\n  rcx: 0x%016llX\n  rax: 0x%016llX\n\n"
                 "Raw stack",
                 reg(REG_RIP), reg(REG_RSP), reg(REG_RBP), reg(REG_RDI), reg(REG_RSI), reg(REG_RBX), reg(REG_RDX),
                 reg(REG_RCX), reg(REG_RAX));
    const std::uint64_t rsp = reg(REG_RSP);
    // Starts eight words below the stack pointer, so the first two rows show memory under it. With
    // rsp 0x7FFE0040 the rows begin at 0x7FFE0000, and the third, at i = 8, gets the dash. The 40
    // words make ten rows and end with the one at rsp + 248.
    const std::uint64_t first = rsp - 8 * 8;
    for (int i = 0; i < kRawStackWords; ++i) {
        const std::uint64_t address = first + static_cast<std::uint64_t>(i) * 8;
        if (i % 4 == 0)
            AppendFormat(out, "\n%c 0x%016llX :", address == rsp ? '-' : ' ', static_cast<unsigned long long>(address));
        std::uint64_t word = 0;
        // rsp may itself be damaged after a fault, so each word goes through ReadMemory; a failed
        // read prints question marks and the dump goes on.
        if (ReadMemory(address, &word, sizeof word))
            AppendFormat(out, " 0x%016llX", static_cast<unsigned long long>(word));
        else
            out.Append(" 0x????????????????");
    }
    out.Append("\n");
}

// With a context the walk starts at the frame it describes and skip is ignored. Without one the
// function captures its own registers, so its own frame is the first that skip counts; inlining it
// into its caller would shift that count. The register dump is added just for a context passed in.
__attribute__((noinline)) void WriteStackTrace(const void* context, bool signalContext, RefString& out,
                                               std::uint32_t skip, std::uint32_t maxFrames)
{
    Symbolizer symbolizer;
    if (!symbolizer.IsReady()) {
        out.Append("(Symbol Engine Could Not Be Initialized!)\n");
        return;
    }
    WalkState walkState;
    // Declared outside the branch because walkState keeps a pointer to it until the walk is done.
    ucontext_t own;
    if (context != nullptr) {
        walkState.context = static_cast<const ucontext_t*>(context);
        walkState.signalFrame = signalContext;
        walkState.skip = 0;
    } else {
        std::memset(&own, 0, sizeof own);
        getcontext(&own);
        walkState.context = &own;
        walkState.skip = skip;
    }
    walkState.maxFrames = maxFrames < kMaxWalkFrames ? maxFrames : kMaxWalkFrames;
    // A fault costs the remaining frames only; those already collected are printed below the note.
    if (!RunGuarded(WalkFrames, &walkState))
        out.Append("(The stack walk stopped at unreadable memory.)\n");

    for (std::uint32_t i = 0; i < walkState.count; ++i) {
        FrameLookup lookup;
        lookup.symbolizer = &symbolizer;
        lookup.address = walkState.addresses[i];
        // After a signal the first address is the interrupted instruction and is looked up
        // unchanged. The others, and the first one of a walk without a signal, are treated as
        // return addresses.
        lookup.caller = i != 0 || !walkState.signalFrame;
        if (!RunGuarded(LookUpFrame, &lookup)) {
            // A lookup that faulted may have left info half filled. Starting over with the bare
            // address prints the frame with unknown module and symbol.
            lookup.info = StackFrameInfo{};
            lookup.info.address = walkState.addresses[i];
        }
        FormatStackFrame(out, lookup.info);
    }
    if (context != nullptr)
        FormatRegisterDump(out, context);
}

bool IsCppStackTraceEnabled()
{
    std::uint32_t value = 1;
    // Traces are on unless the value can be read and is 0, so a missing value leaves them on.
    if (!ReadRegistryValueA("SOFTWARE\\Morvane", "EnableCppStackTrace", &value, sizeof value, HKEY_LOCAL_MACHINE))
        return true;
    return value != 0;
}

RefString StackTraceSection::Body(FaultReport& report, const ThreadSnapshot& snapshot, std::uint32_t timeLimitMs)
{
    (void)timeLimitMs;
    RefString out;
    // The one place a report prints the command line: secret option values never reach it.
    const RefString commandLine = GetCommandLineText();
    const std::string shown = RedactCommandLine(std::string_view(commandLine.CStr(), commandLine.Length()));
    out.Append("Command Line: ");
    out.Append(shown.c_str());
    out.Append("\n");
    AppendFormat(out, "Thread ID: 0x%08X\n", snapshot.threadId);
    if (!IsCppStackTraceEnabled()) {
        out.Append("(C++ Stack Trace is disabled because HKLM\\SOFTWARE\\Morvane\\EnableCppStackTrace=0)");
        return out;
    }
    // Without a saved context the walk begins in the reporting code itself, so skip 5 drops the
    // five innermost frames, counted from WriteStackTrace outward.
    const ExceptionPointers* exception = report.exception;
    if (exception != nullptr && exception->context != nullptr)
        WriteStackTrace(exception->context, exception->signal != 0, out, 0, kMaxWalkFrames);
    else
        WriteStackTrace(nullptr, false, out, 5, kMaxWalkFrames);
    return out;
}

bool StackTraceSection::IsIncluded(const FaultReport& report, const ThreadSnapshot& snapshot)
{
    // The debug flag can drop a section the base class would include, but not bring back one it
    // refused.
    return ReportSection::IsIncluded(report, snapshot) && (DebugFlags & kDebugFlagNoStackSections) == 0;
}

RefString StackTraceSection::Title()
{
    return RefString("C++ Stack Trace");
}

RefString VersionReportSection::Body(FaultReport& report, const ThreadSnapshot& snapshot, std::uint32_t timeLimitMs)
{
    (void)timeLimitMs;
    RefString out;
    HMODULE program = platform::GetModuleHandle(nullptr);
    VersionInfo programInfo(program);
    // Ends the whole section: without version data for the program, the faulting module is not
    // listed either.
    if (programInfo.GetTranslationCount() == 0) {
        out.Append("  (No version resource available.)\n");
        return out;
    }
    AppendVersionListing(out, programInfo);

    HMODULE faultModule = snapshot.module;
    // A saved instruction pointer overrides the snapshot's module, even if its lookup gives null;
    // then no second listing follows. The program itself is also passed over below, being listed
    // already.
    if (report.exception != nullptr && report.exception->context != nullptr) {
        const auto* context = static_cast<const ucontext_t*>(report.exception->context);
        faultModule = GetModuleOfAddress(reinterpret_cast<const void*>(context->uc_mcontext.gregs[REG_RIP]));
    }
    if (faultModule != nullptr && faultModule != program) {
        VersionInfo moduleInfo(faultModule);
        if (moduleInfo.GetTranslationCount() != 0) {
            AppendFormat(out, "\nVersion information for error module %s:\n", moduleInfo.GetFileName().CStr());
            AppendVersionListing(out, moduleInfo);
        }
    }
    return out;
}

RefString VersionReportSection::Title()
{
    return RefString::FromFormat("Version Report generated by CoreVersion : %d.%d.%d.%d (0x%08X)", 2, 0, 143, 1,
                                 0x0200008Fu);
}

// Constructing the statics is all the work here. The first call builds them in the order written,
// later calls do nothing, and they live until the program exits.
void RegisterCoreReportSections()
{
    static VersionReportSection versionSection;
    static StackTraceSection stackSection;
    // The script system's section belongs to it, but is registered with the others: it shows
    // only while a script call-stack source is installed.
    static ScriptStackReportSection scriptSection;
}
