// posfmt: parses a position text the way the console does and prints it back in its debug
// and command forms, so the text forms can be checked by hand:
//     posfmt "r1 lx81 ly162 h90"
// Exit code 0 when the text parsed, 1 (with the parser's message on stderr) when not.
#include <cstdio>

#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: posfmt \"<position text>\"\n%s\n", Position::GetUsageText().CStr());
        return 1;
    }
    RefString text(argv[1]);
    for (int i = 2; i < argc; ++i) {
        text.Append(" ");
        text.Append(argv[i]);
    }
    Position position;
    RefString error;
    if (!Position::ParseText(text, position, &error)) {
        std::fprintf(stderr, "%s\n", error.CStr());
        return 1;
    }
    RefString command;
    if (!Position::FormatCommand(position, command)) command = RefString("<no command form>");
    std::printf("debug:   %s\ncommand: %s\n", position.ToString().CStr(), command.CStr());
    return 0;
}
