// Shader text functions: the preprocessor, the disassembler (the listing of the shader
// translator's decoder, headed by the constant table) and the compiler entry points that have
// nothing behind them.
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/d9shader/ShaderDisassembler.h"
#include "platform/d9x/D3DX9.h"
#include "platform/d9x/D3DXObjects.h"

namespace platform::d9x {

namespace {

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// above 127 can have.
bool IdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// For text that is all white space, a runs up to b and the result is empty.
std::string Trim(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Copies a string or character literal starting at `i` (which holds the quote).
std::size_t CopyLiteral(const std::string& in, std::size_t i, std::string& out)
{
    // Appends to out, quotes included, and returns the index after the closing quote, or in.size()
    // when the literal is not closed. Clean, Arguments, Substitute and Expand all use it to step
    // over quoted text unchanged.
    const char quote = in[i];
    out += in[i++];
    while (i < in.size() && in[i] != quote) {
        // A backslash is copied together with the character after it, so an escaped quote does not
        // end the literal.
        if (in[i] == '\\' && i + 1 < in.size()) out += in[i++];
        out += in[i++];
    }
    if (i < in.size()) out += in[i++];
    return i;
}

// Removes comments (keeping the newlines inside block comments) and splices continued lines
// (adding the swallowed newlines after the logical line so that line numbers stay right).
std::string Clean(const std::string& text)
{
    std::string out;
    int pendingNewlines = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Dropping carriage returns turns CR LF line ends into plain newlines, the one line end
        // Run looks for.
        if (c == '\r') {
            ++i;
        } else if (c == '\\' && i + 1 < text.size() &&
                   (text[i + 1] == '\n' || (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n'))) {
            // Skips the backslash and the line end: two characters for LF, three for CR LF.
            i += text[i + 1] == '\n' ? 2 : 3;
            ++pendingNewlines;
        } else if (c == '"' || c == '\'') {
            i = CopyLiteral(text, i, out);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops in front of the newline, which the next turn then handles together with any
            // pending ones.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            out += ' ';
            while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                if (text[i] == '\n') ++pendingNewlines;
                ++i;
            }
            // The limit covers a comment that is not closed, where the loop has already reached
            // the end of the text.
            i = std::min(text.size(), i + 2);
        } else if (c == '\n') {
            out += '\n';
            out.append(static_cast<std::size_t>(pendingNewlines), '\n');
            pendingNewlines = 0;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Call Define for the predefined macros, then Run once, then Error if Run returned false. Run
// cleans the text and takes it line by line: directives go to Directive, which changes the macros
// and the stack of conditions, and other lines go through Expand while the current branch is kept.
// Every input line gives one output newline, even when dropped, so positions in the output match
// the source.
class Preprocessor {
public:
    // The body is stored as given, and a later definition of the same name replaces it. The name
    // is not checked here, unlike in DefineDirective.
    bool Define(const std::string& name, const std::string& body)
    {
        m_macros[name] = Macro{false, {}, body};
        return true;
    }

    bool Run(const std::string& text, std::string& output)
    {
        const std::string clean = Clean(text);
        std::size_t start = 0;
        int line = 0;
        // The <= lets empty text, or the empty piece after a final newline, have one turn; the
        // break below ends the loop at the last line.
        while (start <= clean.size()) {
            std::size_t end = clean.find('\n', start);
            if (end == std::string::npos) end = clean.size();
            ++line;
            // Fail puts this number into its message, so it must be set before the line is
            // handled.
            m_line = line;
            const std::string current = clean.substr(start, end - start);
            const std::string trimmed = Trim(current);
            if (!trimmed.empty() && trimmed[0] == '#') {
                if (!Directive(Trim(trimmed.substr(1)), output)) return false;
                output += '\n';
            } else {
                // Expansion sees one logical line at a time, so the parentheses of a macro call
                // have to close on that line.
                if (Active()) output += Expand(current, 0);
                // Expand returns text and cannot signal failure itself; a non-empty m_error is the
                // sign.
                if (!m_error.empty()) return false;
                output += '\n';
            }
            if (end == clean.size()) break;
            start = end + 1;
        }
        // The message carries the number of the last line, not that of the open #if.
        if (!m_conditions.empty()) return Fail("unterminated #if");
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // A function-like macro may have no parameters, so the flag, not the size of the list, tells
    // F() from a plain F.
    struct Macro {
        bool function = false;
        std::vector<std::string> parameters;
        std::string body;
    };
    // One entry per open #if group. In "#if 1 / #elif 1 / #else" the first branch sets taken,
    // which keeps both later ones out.
    struct Condition {
        bool active;   // this branch's lines are kept
        bool taken;    // a branch of this group was kept
        bool enclosed; // the group itself sits in kept lines
        bool sawElse;
    };

    // Looking at the innermost group is enough, because each entry's active flag already includes
    // the state of the groups around it.
    bool Active() const { return m_conditions.empty() || m_conditions.back().active; }

    // Keeps the first message, since later ones often just follow from it. The false result lets
    // callers write "return Fail(...)".
    bool Fail(const std::string& message)
    {
        if (m_error.empty()) m_error = "(" + std::to_string(m_line) + "): error: " + message;
        return false;
    }

    // Takes the trimmed line without its '#'. Conditionals come before the test for kept lines,
    // because groups inside dropped lines must still be pushed and popped for #endif to match the
    // right #if.
    bool Directive(const std::string& text, std::string& output)
    {
        std::size_t i = 0;
        while (i < text.size() && IdentChar(text[i]))
            ++i;
        const std::string name = text.substr(0, i);
        const std::string rest = Trim(text.substr(i));
        if (name == "ifdef" || name == "ifndef") {
            const bool defined = m_macros.count(Trim(rest)) > 0;
            return Push(name == "ifdef" ? defined : !defined);
        }
        if (name == "if") {
            long long value = 0;
            // In dropped lines the expression is not evaluated, so a malformed one there is no
            // error; the group is pushed with value 0 all the same.
            if (Active() && !Evaluate(rest, value)) return false;
            return Push(value != 0);
        }
        if (name == "elif" || name == "else") {
            // Once #else was seen, a further #elif or #else in the same group is refused with this
            // message too.
            if (m_conditions.empty() || m_conditions.back().sawElse) return Fail("#" + name + " without #if");
            Condition& c = m_conditions.back();
            if (name == "else") {
                c.sawElse = true;
                c.active = c.enclosed && !c.taken;
            } else {
                long long value = 0;
                // Evaluated just when this branch can still be chosen: the group must lie in kept
                // lines and no earlier branch may have been taken.
                if (c.enclosed && !c.taken && !Evaluate(rest, value)) return false;
                c.active = c.enclosed && !c.taken && value != 0;
            }
            c.taken |= c.active;
            return true;
        }
        if (name == "endif") {
            if (m_conditions.empty()) return Fail("#endif without #if");
            m_conditions.pop_back();
            return true;
        }
        // From here on directives count in kept lines alone, so #error, #include or an unknown
        // name in a dropped branch has no effect.
        if (!Active()) return true;
        if (name == "define") return DefineDirective(rest);
        if (name == "undef") {
            // Removing a name that is not defined does nothing.
            m_macros.erase(Trim(rest));
            return true;
        }
        if (name == "include") return Fail("cannot open include file " + rest + ": no include handler");
        if (name == "error") return Fail("#error " + rest);
        if (name == "pragma" || name == "line") {
            // Written out without macro expansion; Run adds the newline. A #line does not change
            // the numbers used in error messages.
            output += "#" + text;
            return true;
        }
        // A '#' alone on its line is accepted and does nothing.
        if (name.empty() && rest.empty()) return true;
        return Fail("unknown directive #" + name);
    }

    bool Push(bool value)
    {
        // Must be read before push_back, as Active looks at the top of the stack. With enclosed
        // false the group can have no active branch, whatever its conditions say.
        const bool enclosed = Active();
        m_conditions.push_back({enclosed && value, enclosed && value, enclosed, false});
        return true;
    }

    bool DefineDirective(const std::string& text)
    {
        std::size_t i = 0;
        if (text.empty() || !IdentStart(text[0])) return Fail("#define needs a macro name");
        while (i < text.size() && IdentChar(text[i]))
            ++i;
        Macro macro;
        const std::string name = text.substr(0, i);
        // The parenthesis has to follow the name directly: "A(x) x" takes a parameter, while "A
        // (x)" is a plain macro with the body "(x)".
        if (i < text.size() && text[i] == '(') {
            macro.function = true;
            const std::size_t close = text.find(')', i);
            if (close == std::string::npos) return Fail("missing ')' in macro parameter list");
            std::string list = text.substr(i + 1, close - i - 1);
            std::size_t p = 0;
            // An empty list skips the loop and leaves a macro without parameters. For "a," the
            // second turn starts at the end of the list, finds an empty name and fails.
            while (p <= list.size() && !Trim(list).empty()) {
                std::size_t comma = list.find(',', p);
                if (comma == std::string::npos) comma = list.size();
                const std::string parameter = Trim(list.substr(p, comma - p));
                if (parameter.empty() || !IdentStart(parameter[0])) return Fail("bad macro parameter list");
                macro.parameters.push_back(parameter);
                p = comma + 1;
                if (comma == list.size()) break;
            }
            i = close + 1;
        }
        macro.body = Trim(text.substr(i));
        // Defining a name again replaces the old macro without a message.
        m_macros[name] = std::move(macro);
        return true;
    }

    // Arguments of a function-like macro call starting at the '(' at `i`; returns the index
    // after the ')' or npos when the call is not closed.
    static std::size_t Arguments(const std::string& in, std::size_t i, std::vector<std::string>& arguments)
    {
        // Counts the parentheses opened inside the call, so that commas within them do not split:
        // F(a, (b, c)) has two arguments, "a" and "(b, c)".
        int depth = 0;
        std::string current;
        for (++i; i < in.size(); ++i) {
            const char c = in[i];
            if (c == '"' || c == '\'') {
                // CopyLiteral returns the index after the literal; the - 1 makes up for the loop's
                // own ++i.
                i = CopyLiteral(in, i, current) - 1;
                continue;
            }
            if (c == '(') ++depth;
            // The decrement happens at every ')', but just the one met at depth 0 closes the call.
            // "F()" therefore yields one empty argument, which Expand deals with.
            if (c == ')' && depth-- == 0) {
                arguments.push_back(Trim(current));
                return i + 1;
            }
            if (c == ',' && depth == 0) {
                arguments.push_back(Trim(current));
                current.clear();
                continue;
            }
            current += c;
        }
        return std::string::npos;
    }

    // Copies the body and puts arguments in place of parameter names. Whole words are compared, so
    // parameter x does not touch "max", and quoted text is left alone.
    std::string Substitute(const Macro& macro, const std::vector<std::string>& arguments, int depth)
    {
        std::string out;
        const std::string& body = macro.body;
        for (std::size_t i = 0; i < body.size();) {
            if (IdentStart(body[i])) {
                std::size_t j = i;
                while (j < body.size() && IdentChar(body[j]))
                    ++j;
                const std::string word = body.substr(i, j - i);
                bool replaced = false;
                for (std::size_t p = 0; p < macro.parameters.size(); ++p)
                    if (macro.parameters[p] == word) {
                        // Arguments are fully expanded before they go in. The macro's own name is
                        // not yet in m_expanding at this point, so in F(F(1)) the inner call
                        // expands as well.
                        out += p < arguments.size() ? Expand(arguments[p], depth + 1) : std::string();
                        replaced = true;
                    }
                if (!replaced) out += word;
                i = j;
            } else if (body[i] == '"' || body[i] == '\'') {
                i = CopyLiteral(body, i, out);
            } else {
                out += body[i++];
            }
        }
        return out;
    }

    // Replaces the macros in one piece of text and calls itself on each replacement, so macros
    // inside macro bodies are resolved too. Errors are left in m_error, which callers must check.
    std::string Expand(const std::string& in, int depth)
    {
        // Bounds the recursion, and with it the stack, for long chains of macros or deeply nested
        // calls.
        if (depth > 64) {
            Fail("macro expansion nested too deeply");
            return {};
        }
        std::string out;
        for (std::size_t i = 0; i < in.size();) {
            const char c = in[i];
            if (c == '"' || c == '\'') {
                i = CopyLiteral(in, i, out);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                // A number is copied with its letters and dots, so in "1.0f" a macro named f is
                // not replaced, nor is x1F in "0x1F".
                while (i < in.size() && (IdentChar(in[i]) || in[i] == '.'))
                    out += in[i++];
            } else if (IdentStart(c)) {
                std::size_t j = i;
                while (j < in.size() && IdentChar(in[j]))
                    ++j;
                const std::string word = in.substr(i, j - i);
                auto it = m_macros.find(word);
                // A name met while its own expansion is running stays as text, which ends
                // self-reference: with "#define A A + 1", A becomes "A + 1".
                if (it == m_macros.end() || m_expanding.count(word)) {
                    out += word;
                    i = j;
                    continue;
                }
                const Macro macro = it->second;
                std::string replacement;
                if (macro.function) {
                    std::size_t k = j;
                    while (k < in.size() && std::isspace(static_cast<unsigned char>(in[k])))
                        ++k;
                    std::vector<std::string> arguments;
                    const std::size_t after =
                        k < in.size() && in[k] == '(' ? Arguments(in, k, arguments) : std::string::npos;
                    // Without an opening parenthesis, or with a call that is not closed, the name
                    // is no call and stays as it stands.
                    if (after == std::string::npos) {
                        out += word;
                        i = j;
                        continue;
                    }
                    // Arguments gives one empty string for "F()"; dropping it makes the count
                    // agree with a macro that takes none. With one parameter the empty argument is
                    // kept.
                    if (arguments.size() == 1 && arguments[0].empty() && macro.parameters.empty()) arguments.clear();
                    if (arguments.size() != macro.parameters.size()) {
                        Fail("macro " + word + " takes " + std::to_string(macro.parameters.size()) + " arguments");
                        return {};
                    }
                    replacement = Substitute(macro, arguments, depth);
                    i = after;
                } else {
                    replacement = macro.body;
                    i = j;
                }
                // The name is blocked during the second pass over the replacement and released
                // right after, so a later use on the same line expands again. Arguments were
                // expanded earlier, in Substitute.
                m_expanding.insert(word);
                out += Expand(replacement, depth + 1);
                m_expanding.erase(word);
            } else {
                out += in[i++];
            }
        }
        return out;
    }

    // ---- #if expressions ----
    bool Evaluate(const std::string& text, long long& value)
    {
        // "defined X" and "defined(X)" are answered before macros expand.
        std::string resolved;
        for (std::size_t i = 0; i < text.size();) {
            if (IdentStart(text[i])) {
                std::size_t j = i;
                while (j < text.size() && IdentChar(text[j]))
                    ++j;
                // Has to happen before Expand, which would otherwise replace X by its body and
                // lose the name to be tested.
                if (text.compare(i, j - i, "defined") == 0) {
                    std::size_t k = j;
                    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
                        ++k;
                    const bool paren = k < text.size() && text[k] == '(';
                    if (paren) ++k;
                    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
                        ++k;
                    std::size_t e = k;
                    while (e < text.size() && IdentChar(text[e]))
                        ++e;
                    if (e == k) return Fail("defined needs a macro name");
                    // The spaces keep the digit from joining the text next to it into another word
                    // or number.
                    resolved += m_macros.count(text.substr(k, e - k)) ? " 1 " : " 0 ";
                    while (paren && e < text.size() && text[e] != ')')
                        ++e;
                    i = paren ? e + 1 : e;
                    continue;
                }
                resolved += text.substr(i, j - i);
                i = j;
            } else {
                resolved += text[i++];
            }
        }
        // m_expr and m_pos are the input and cursor of the recursive parser below. They are set
        // afresh for each expression, after expansion has succeeded.
        m_expr = Expand(resolved, 0);
        if (!m_error.empty()) return false;
        m_pos = 0;
        value = Ternary();
        Skip();
        if (!m_error.empty()) return false;
        // The parser stops at the first thing it cannot use, so leftover text such as the 2 in "1
        // 2" shows up here.
        if (m_pos != m_expr.size()) return Fail("unexpected text in #if expression");
        return true;
    }

    void Skip()
    {
        while (m_pos < m_expr.size() && std::isspace(static_cast<unsigned char>(m_expr[m_pos])))
            ++m_pos;
    }
    // Moves past op when it comes next and returns true; otherwise just white space is skipped and
    // the caller can try another operator.
    bool Accept(const char* op)
    {
        Skip();
        const std::size_t n = std::char_traits<char>::length(op);
        if (m_expr.compare(m_pos, n, op) != 0) return false;
        // Keep "<" from eating "<<" or "<=" and "&" from eating "&&" (and so on).
        if (n == 1 && m_pos + 1 < m_expr.size()) {
            const char next = m_expr[m_pos + 1];
            if ((op[0] == '<' || op[0] == '>') && (next == op[0] || next == '=')) return false;
            if ((op[0] == '&' || op[0] == '|') && next == op[0]) return false;
            if ((op[0] == '!' || op[0] == '=') && next == '=') return false;
        }
        m_pos += n;
        return true;
    }
    // The loosest level, grouping to the right: a ? b : c ? d : e reads as a ? b : (c ? d : e).
    // Both arms are parsed and computed, since the text of each has to be consumed.
    long long Ternary()
    {
        const long long condition = Binary(0);
        if (!Accept("?")) return condition;
        const long long a = Ternary();
        if (!Accept(":")) {
            Fail("missing ':' in #if expression");
            return 0;
        }
        const long long b = Ternary();
        return condition ? a : b;
    }
    // Parses one precedence level: operands come from the next tighter level, and the loop folds
    // them from the left, so 8 - 4 - 2 gives 2. In 1 + 2 * 3 the product is formed one level
    // further down, before the sum.
    long long Binary(int level)
    {
        // Ordered from loosest to tightest binding; the index is the level. Moving a row changes
        // how expressions group.
        static const std::vector<std::vector<const char*>> levels = {
            {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"},
            {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(levels.size())) return Unary();
        long long left = Binary(level + 1);
        for (;;) {
            const char* matched = nullptr;
            for (const char* op : levels[static_cast<std::size_t>(level)])
                if (Accept(op)) {
                    matched = op;
                    break;
                }
            if (!matched) return left;
            // The right side is parsed for || and && too, even when the left side already settles
            // the result, because the cursor has to move past it.
            const long long right = Binary(level + 1);
            // Sums, differences, products and left shifts go through unsigned long long, so
            // overflow wraps instead of being undefined. Shift counts outside 0..62 give 0.
            const std::string op = matched;
            if (op == "||")
                left = left || right;
            else if (op == "&&")
                left = left && right;
            else if (op == "|")
                left |= right;
            else if (op == "^")
                left ^= right;
            else if (op == "&")
                left &= right;
            else if (op == "==")
                left = left == right;
            else if (op == "!=")
                left = left != right;
            else if (op == "<=")
                left = left <= right;
            else if (op == ">=")
                left = left >= right;
            else if (op == "<")
                left = left < right;
            else if (op == ">")
                left = left > right;
            else if (op == "<<")
                left = right >= 0 && right < 63 ? static_cast<long long>(static_cast<unsigned long long>(left) << right)
                                                : 0;
            else if (op == ">>")
                left = right >= 0 && right < 63 ? left >> right : 0;
            else if (op == "+")
                left = static_cast<long long>(static_cast<unsigned long long>(left) +
                                              static_cast<unsigned long long>(right));
            else if (op == "-")
                left = static_cast<long long>(static_cast<unsigned long long>(left) -
                                              static_cast<unsigned long long>(right));
            else if (op == "*")
                left = static_cast<long long>(static_cast<unsigned long long>(left) *
                                              static_cast<unsigned long long>(right));
            else if (right == 0 || (left == INT64_MIN && right == -1)) {
                // Also reached for INT64_MIN divided by -1, whose quotient does not fit and is as
                // undefined in C++ as a division by zero. The same test guards %.
                Fail("division by zero in #if expression");
                return 0;
            } else if (op == "/")
                left /= right;
            else
                left %= right;
        }
    }
    // Prefix operators call Unary again, so chains such as "!!1" work; a parenthesis starts over
    // at the loosest level.
    long long Unary()
    {
        if (Accept("!")) return !Unary();
        if (Accept("~")) return ~Unary();
        // Negated as unsigned, since -INT64_MIN overflows a signed value.
        if (Accept("-")) return static_cast<long long>(0ull - static_cast<unsigned long long>(Unary()));
        if (Accept("+")) return Unary();
        if (Accept("(")) {
            const long long v = Ternary();
            // Parsing goes on with the value after an error; Evaluate sees the message in m_error
            // and discards the result.
            if (!Accept(")")) Fail("missing ')' in #if expression");
            return v;
        }
        Skip();
        if (m_pos < m_expr.size() && std::isdigit(static_cast<unsigned char>(m_expr[m_pos]))) {
            std::size_t end = m_pos;
            // Takes in letters as well, for the hex prefix and suffixes. "0x10UL" is cut to
            // "0x10", and base 0 lets strtoull read it as 16; "010" is read as octal 8.
            while (end < m_expr.size() && IdentChar(m_expr[end]))
                ++end;
            std::string digits = m_expr.substr(m_pos, end - m_pos);
            while (!digits.empty() &&
                   (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' || digits.back() == 'L'))
                digits.pop_back();
            m_pos = end;
            char* stop = nullptr;
            const unsigned long long v = std::strtoull(digits.c_str(), &stop, 0);
            // Characters that strtoull did not use, as in "12ab", make the number invalid.
            if (*stop) Fail("bad number in #if expression");
            return static_cast<long long>(v);
        }
        if (m_pos < m_expr.size() && IdentStart(m_expr[m_pos])) {
            while (m_pos < m_expr.size() && IdentChar(m_expr[m_pos]))
                ++m_pos;
            return 0; // an identifier left after expansion counts as 0
        }
        // Reached when an operand is missing, including an #if with nothing after it.
        Fail("bad #if expression");
        return 0;
    }

    std::map<std::string, Macro> m_macros;
    // Names whose replacement is being scanned right now; Expand adds and removes them in pairs.
    std::set<std::string> m_expanding;
    // Open groups, innermost at the back; it has to be empty when Run ends.
    std::vector<Condition> m_conditions;
    // Empty means no error so far. It is not cleared again, so after a failure the object is not
    // usable for another run.
    std::string m_error;
    int m_line = 0;
    std::string m_expr;
    std::size_t m_pos = 0;
};

// Hands the reference to the caller, or releases it when the caller passed no pointer, so that the
// buffer does not leak.
void SetOut(ID3DXBuffer** out, ID3DXBuffer* value)
{
    if (out)
        *out = value;
    else if (value)
        value->Release();
}

} // namespace

HRESULT D3DXPreprocessShader(const char* source, UINT length, const D3DXMACRO* defines, void* include,
                             ID3DXBuffer** shaderText, ID3DXBuffer** errors)
{
    // Outputs are cleared before any check, so on each failure path the caller finds null or a
    // buffer set by this call, not an old pointer.
    if (shaderText) *shaderText = nullptr;
    if (errors) *errors = nullptr;
    if (!source || !shaderText) return D3DERR_INVALIDCALL;
    (void)include; // no include handler is ever given; #include fails
    // Stops at length or at the first zero byte, whichever comes first, so the source needs no
    // terminator when length is exact.
    std::size_t size = 0;
    while (size < length && source[size] != '\0')
        ++size;
    Preprocessor pre;
    // The list ends at the entry with a null Name, and a null list is allowed. A macro without a
    // definition counts as 1, so "#if NAME" holds for it.
    for (const D3DXMACRO* d = defines; d && d->Name; ++d)
        pre.Define(d->Name, d->Definition ? d->Definition : "1");
    std::string output;
    if (!pre.Run(std::string(source, size), output)) {
        SetOut(errors, MakeTextBuffer(pre.Error() + "\n"));
        return E_FAIL;
    }
    *shaderText = MakeTextBuffer(output);
    return D3D_OK;
}

HRESULT D3DXDisassembleShader(const DWORD* shader, BOOL, const char* comments, ID3DXBuffer** disassembly)
{
    if (disassembly) *disassembly = nullptr;
    if (!shader || !disassembly) return D3DERR_INVALIDCALL;
    std::string listing;
    // The caller gives no length, so kMaxShaderTokens is passed as the upper bound of the stream.
    if (!d9shader::DisassembleTokens({shader, d9shader::kMaxShaderTokens}, listing)) return D3DERR_INVALIDCALL;
    std::string header;
    if (comments) {
        std::string line;
        for (const char* c = comments;; ++c) {
            // The terminating zero flushes the last line as well, so comments ending in a newline
            // add one more, empty comment line.
            if (*c == '\n' || *c == '\0') {
                header += "// " + line + "\n";
                line.clear();
                if (!*c) break;
            } else if (*c != '\r') {
                line += *c;
            }
        }
    }
    // The tokens validated, so their size is known: list the constant table when there is one.
    const std::size_t tokens = d9shader::StreamLength({shader, d9shader::kMaxShaderTokens});
    // The register list is optional: when there is no table, or it cannot be parsed, the listing
    // is still returned without it.
    const std::uint8_t* block = nullptr;
    std::size_t blockSize = 0;
    ParsedConstantTable table;
    if (SUCCEEDED(FindConstantTableBlock(shader, static_cast<UINT>(tokens * 4), &block, &blockSize)) && block &&
        SUCCEEDED(ParseConstantTable(block, blockSize, &table)) && !table.constants.empty()) {
        // Indexed by D3DXREGISTER_SET, so the order must follow that enum; the mask keeps the
        // index within the four entries. A D3DXRS_FLOAT4 constant at register 4 is listed as "c4".
        static const char* const sets[] = {"b", "i", "c", "s"};
        header += "//\n// Registers:\n//\n//   Name Reg Size\n";
        for (const ParsedConstant& c : table.constants)
            header += "//   " + c.name + " " + sets[c.desc.RegisterSet & 3] + std::to_string(c.desc.RegisterIndex) +
                      " " + std::to_string(c.desc.RegisterCount) + "\n";
        header += "//\n";
    }
    *disassembly = MakeTextBuffer(header + listing);
    return D3D_OK;
}

HRESULT D3DXCompileShader(const char* source, UINT, const D3DXMACRO*, void*, const char*, const char*, DWORD,
                          ID3DXBuffer** shader, ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    if (shader) *shader = nullptr;
    if (constantTable) *constantTable = nullptr;
    if (errors) *errors = nullptr;
    // A null source is a wrong call and sets no message, unlike the E_FAIL below.
    if (!source) return D3DERR_INVALIDCALL;
    SetOut(errors, MakeTextBuffer(kNoCompilerMessage));
    return E_FAIL;
}

HRESULT D3DXCompileShaderFromFileA(const char* path, const D3DXMACRO*, void*, const char*, const char*, DWORD,
                                   ID3DXBuffer** shader, ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    if (shader) *shader = nullptr;
    if (constantTable) *constantTable = nullptr;
    if (errors) *errors = nullptr;
    if (!path) return D3DERR_INVALIDCALL;
    // An empty path is not passed to fopen and counts as a file that cannot be opened.
    std::FILE* file = path[0] ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        SetOut(errors, MakeTextBuffer(std::string(path) + ": cannot open file"));
        return E_FAIL;
    }
    // The file is opened just to tell a bad path from the missing compiler; its contents are not
    // read.
    std::fclose(file);
    SetOut(errors, MakeTextBuffer(kNoCompilerMessage));
    return E_FAIL;
}

} // namespace platform::d9x
