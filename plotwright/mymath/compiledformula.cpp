/*
 * Turns a formula's text once into a list of instructions and then evaluates that list for one x
 * or for many. The text is prepared, cut into tokens and reduced group by group; each reduction
 * appends an instruction whose operands are constants, x, earlier results or pieces of text.
 * Evaluation runs the instructions in order and rounds each result to 15 digits, as if it had
 * passed through text, before a later one reads it. Many x go through blocks on several threads
 * and, where the operands allow it, through groups of lanes, with the one-by-one evaluation
 * deciding every failure.
 */
#include "compiledformula.h"

#include "arithmetic.h"
#include "numberformat.h"
#include "numbertext.h"
#include "parallelfor.h"
#include "preparation.h"
#include "roundlanes.h"
#include "textreducer.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <tuple>

namespace mymath {

using preparation::isNumberChar;
using preparation::kNegatedXPlaceholder;
using preparation::kXPlaceholder;
using Piece = CompiledFormula::Piece;
using PieceKind = CompiledFormula::PieceKind;
using PieceList = CompiledFormula::PieceList;
using Operand = CompiledFormula::Operand;
using OperandKind = CompiledFormula::OperandKind;

namespace {

// One character of the reduced text, or a maximal run of number characters.
// Runs next to each other are always merged, as they are one text.
struct Token {
    // Selects the member that counts: run when true, ch when false.
    bool isRun = false;
    char32_t ch = 0;
    PieceList run;
};

// Only neighbouring Chars pieces fuse, so a run of plain digits stays a single piece, which
// operandFor can read as a constant at compile time.
void appendPiece(PieceList &run, Piece piece)
{
    if (piece.kind == PieceKind::Chars && !run.empty() && run.back().kind == PieceKind::Chars)
        run.back().chars += piece.chars;
    else
        run.push_back(std::move(piece));
}

// Keeps two runs from ever standing side by side. Tokens for "~(x+1)" show why: the group's result
// lands behind the run "~" and joins it as the pieces "~" and Result, which directOperand
// recognises as a negated result.
void push(std::vector<Token> &tokens, Token token)
{
    if (token.isRun && !tokens.empty() && tokens.back().isRun) {
        for (Piece &piece : token.run)
            appendPiece(tokens.back().run, std::move(piece));
    } else {
        tokens.push_back(std::move(token));
    }
}

Token runToken(Piece piece)
{
    Token token;
    token.isRun = true;
    token.run.push_back(std::move(piece));
    return token;
}

std::vector<Token> tokenize(const std::u32string &text)
{
    std::vector<Token> tokens;
    // Each number character arrives as a run of its own and push() joins it to the run before, so
    // "12" ends as one run with one Chars piece.
    for (const char32_t c : text) {
        if (!isNumberChar(c)) {
            Token token;
            token.ch = c;
            tokens.push_back(std::move(token));
            continue;
        }
        Piece piece{PieceKind::Chars, 0, std::string()};
        if (c == kXPlaceholder)
            piece.kind = PieceKind::X;
        else if (c == kNegatedXPlaceholder)
            piece.kind = PieceKind::NegatedX;
        else
            piece.chars.push_back(char(c));
        push(tokens, runToken(std::move(piece)));
    }
    return tokens;
}

// A lower number binds tighter; 0 means no operator. The gap at 3 belongs to the functions, which
// reduce() applies between 2 and 4: in "sin 2&x" the product comes first, in "sin 2*x" the sine of
// 2 does.
int priorityOf(char32_t c)
{
    switch (c) {
    case U'^': return 1;
    case U'&': case U'\\': return 2;
    case U'*': case U'/': return 4;
    case U'+': case U'-': return 5;
    default: return 0;
    }
}

Operation operationOf(char32_t c)
{
    switch (c) {
    case U'^': return Operation::Power;
    case U'&': case U'*': return Operation::Product;
    case U'\\': case U'/': return Operation::Quotient;
    case U'+': return Operation::Sum;
    default: return Operation::Difference;
    }
}

struct FunctionName {
    std::u32string_view text;   // with its blank
    Function function;
};
// applyFunctions takes the length of the first name for the whole table, so all names in one table
// must be equally long. The blank also keeps "cos " from matching the start of "cosh ".
constexpr FunctionName kShortNames[] = {
    {U"cos ", Function::Cos}, {U"sin ", Function::Sin}, {U"tan ", Function::Tan},
    {U"ctg ", Function::Ctg}, {U"log ", Function::Log},
};
constexpr FunctionName kLongNames[] = {
    {U"cosh ", Function::Cosh}, {U"sinh ", Function::Sinh},
};

// The reading of the reducer's final text: "~" at its start is a minus, any
// other "~" is not part of a number.
std::optional<double> readFinalText(std::string text, QString *error)
{
    // The parentheses go first so that a "~" behind the opening one becomes the first character
    // and is turned into the minus: "(~5)" is read as "-5".
    if (!text.empty() && text.front() == '(')
        text.erase(0, 1);
    if (!text.empty() && text.back() == ')')
        text.pop_back();
    if (!text.empty() && text.front() == '~')
        text.front() = '-';
    return readNumberText(text, error);
}

// A partial result as the reducer writes it back as text: 15 digits, 0
// below 1E-30; false for the overflow from 1E31.
inline bool writeBack(double &value)
{
    if (value == 0.0) {
        value = 0.0;   // the text "0" reads back without a sign
        return true;
    }
    // The limits are tested on the rounded value, so a number that rounds up to 1E31 fails as
    // well. At the other end 5E-31 has the exponent -31 and becomes 0.
    const Rounded15 rounded = roundTo15Digits(value);
    if (rounded.exponent >= 31)
        return false;
    value = rounded.exponent <= -31 ? 0.0 : rounded.value;
    return true;
}

} // namespace

// Runs the reducer's steps on tokens: groups innermost and leftmost first,
// priorities 1 to 5 within a group, leftmost first within a priority. Applying
// an operation changes nothing to its left that could match again, so each
// priority is one left-to-right sweep and the whole text one pass with a
// stack of open groups.
class FormulaCompiler
{
public:
    explicit FormulaCompiler(CompiledFormula &formula) : m_formula(formula) {}

    // Reduces a group as soon as its ")" arrives, so inner groups are recorded before outer ones.
    // The tokens "(x^2+1)" give instruction 0, x to the power 2, and instruction 1, result 0 plus
    // 1; the stack then holds a single run and the final operand is result 1.
    void compile(const std::u32string &text)
    {
        std::vector<Token> stack;
        std::vector<size_t> opens;
        for (Token &token : tokenize(text)) {
            if (!token.isRun && token.ch == U')' && !opens.empty()) {
                const size_t open = opens.back();
                opens.pop_back();
                // The index of "(" stays valid while its group is open: a parenthesis is never a
                // run, so nothing pushed later can merge into it or below it. Resizing to open
                // then drops the parenthesis together with the moved-out tokens.
                std::vector<Token> group(std::make_move_iterator(stack.begin() + long(open) + 1),
                                         std::make_move_iterator(stack.end()));
                stack.resize(open);
                for (Token &reduced : reduce(std::move(group), true))
                    push(stack, std::move(reduced));
                continue;
            }
            // A ")" without an open partner gets here too and stays on the stack as an ordinary
            // token, which leads to the leftover text below.
            if (!token.isRun && token.ch == U'(')
                opens.push_back(stack.size());
            push(stack, std::move(token));
        }

        if (stack.empty()) {
            m_formula.m_final = finalOperandFor(PieceList());
            return;
        }
        if (stack.size() == 1 && stack.front().isRun) {
            m_formula.m_final = finalOperandFor(stack.front().run);
            return;
        }
        // Nothing is left to reduce: the reducer gives the text reduced once
        // more, followed by the text itself, which is never a number.
        std::vector<Token> group = reduce(stack, false);
        if (!group.empty() && !group.front().isRun && group.front().ch == U'(')
            group.erase(group.begin());
        if (!group.empty() && !group.back().isRun && group.back().ch == U')')
            group.pop_back();
        PieceList leftover;
        for (const std::vector<Token> *part : {&group, &stack}) {
            for (const Token &token : *part) {
                if (token.isRun) {
                    for (const Piece &piece : token.run)
                        appendPiece(leftover, piece);
                } else {
                    appendPiece(leftover, Piece{PieceKind::Chars, 0, std::string(1, char(token.ch))});
                }
            }
        }
        m_formula.m_texts.push_back(std::move(leftover));
        m_formula.m_final = {OperandKind::Text, uint32_t(m_formula.m_texts.size() - 1)};
    }

private:
    // The order of the calls is the precedence. Each pass sees the results of the passes before it
    // as runs, and short names are applied throughout the group before long ones: in "cosh sin x"
    // the sine is recorded first.
    std::vector<Token> reduce(std::vector<Token> group, bool closed)
    {
        group = applyOperators(std::move(group), 1);
        group = applyOperators(std::move(group), 2);
        group = applyFunctions(std::move(group), kShortNames, closed);
        group = applyFunctions(std::move(group), kLongNames, closed);
        group = applyOperators(std::move(group), 4);
        return applyOperators(std::move(group), 5);
    }

    // The left operand is taken from the output, not the input, so it may be the result just
    // recorded. That makes every priority left-associative: "8-3-2" is 5-2 = 3, and "2^3^2" is 8^2
    // = 64. An operator with no run beside it gets an empty operand, which operandFor reads as
    // empty text.
    std::vector<Token> applyOperators(std::vector<Token> in, int priority)
    {
        std::vector<Token> out;
        out.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            if (in[i].isRun || priorityOf(in[i].ch) != priority) {
                push(out, std::move(in[i]));
                continue;
            }
            const Operation operation = operationOf(in[i].ch);
            PieceList left;
            if (!out.empty() && out.back().isRun) {
                left = std::move(out.back().run);
                out.pop_back();
            }
            PieceList right;
            if (i + 1 < in.size() && in[i + 1].isRun)
                right = std::move(in[++i].run);
            const uint32_t result = record(false, uint8_t(operation), left, right);
            push(out, runToken(Piece{PieceKind::Result, result, std::string()}));
        }
        return out;
    }

    template<size_t N>
    std::vector<Token> applyFunctions(std::vector<Token> in, const FunctionName (&names)[N], bool closed)
    {
        // One length serves the whole table, so a name of another length needs a table of its own.
        const size_t length = names[0].text.size();
        std::vector<Token> out;
        out.reserve(in.size());
        size_t i = 0;
        while (i < in.size()) {
            const FunctionName *match = nullptr;
            // The reducer needs one more character after the name and blank.
            if (i + length < in.size() || (closed && i + length == in.size())) {
                for (const FunctionName &name : names) {
                    bool same = true;
                    for (size_t k = 0; k < length && same; ++k)
                        same = !in[i + k].isRun && in[i + k].ch == name.text[k];
                    if (same) {
                        match = &name;
                        break;
                    }
                }
            }
            if (!match) {
                push(out, std::move(in[i++]));
                continue;
            }
            i += length;
            PieceList argument;
            if (i < in.size() && in[i].isRun)
                argument = std::move(in[i++].run);
            const uint32_t result = record(true, uint8_t(match->function), argument, PieceList());
            // If a run stands directly before the name, the result joins it here and both are
            // later read as one text.
            push(out, runToken(Piece{PieceKind::Result, result, std::string()}));
        }
        return out;
    }

    // Returns the index of the instruction that yields the value, new or earlier. A function has
    // no right operand; the Failure stored in its place is never fetched, and being the same for
    // all functions it does not keep equal calls apart.
    uint32_t record(bool isFunction, uint8_t code, const PieceList &left, const PieceList &right)
    {
        CompiledFormula::Instruction instruction{isFunction, code, operandFor(left),
                                                 isFunction ? Operand{OperandKind::Failure, 0} : operandFor(right)};
        // An operation on the same operands as an earlier one ("x^2" twice)
        // gives its value, or its error, which then came first: it is not
        // applied again. An operand is one value by its kind and index, as
        // equal constants share one index.
        const InstructionKey key{isFunction, code, uint8_t(instruction.left.kind), instruction.left.index,
                                 uint8_t(instruction.right.kind), instruction.right.index};
        const auto [earlier, added] = m_recorded.try_emplace(key, uint32_t(m_formula.m_instructions.size()));
        if (added)
            m_formula.m_instructions.push_back(instruction);
        return earlier->second;
    }

    // A text that is no number does not stop the compilation. Its message is stored and comes out
    // only when evaluation reaches the operand, so an error in an earlier instruction is still
    // reported first.
    Operand constantOrFailure(const std::optional<double> &value, const QString &error)
    {
        if (value) {
            // Keyed by the bits because 0 and -0 compare equal as doubles but would have to remain
            // two constants.
            const auto [earlier, added] = m_constantIndex.try_emplace(std::bit_cast<uint64_t>(*value),
                                                                      uint32_t(m_formula.m_constants.size()));
            if (added)
                m_formula.m_constants.push_back(*value);
            return {OperandKind::Constant, earlier->second};
        }
        m_formula.m_failures.push_back(error);
        return {OperandKind::Failure, uint32_t(m_formula.m_failures.size() - 1)};
    }

    // Every call makes a new entry, so instructions with a text operand are never shared by
    // record(). The text is built and read at each evaluation.
    Operand textOperand(const PieceList &run)
    {
        m_formula.m_texts.push_back(run);
        return {OperandKind::Text, uint32_t(m_formula.m_texts.size() - 1)};
    }

    // The shapes that need no text at evaluation; anything else is read
    // through its text.
    std::optional<Operand> directOperand(const PieceList &run)
    {
        if (run.size() == 1) {
            switch (run[0].kind) {
            case PieceKind::X: return Operand{OperandKind::X, 0};
            case PieceKind::NegatedX: return Operand{OperandKind::NegatedX, 0};
            case PieceKind::Result: return Operand{OperandKind::Result, run[0].result};
            case PieceKind::Chars: break;
            }
        }
        // Only a lone "~" before a single result qualifies; with further pieces the digits run
        // together and must be read as text.
        if (run.size() == 2 && run[0].kind == PieceKind::Chars && run[0].chars == "~"
            && run[1].kind == PieceKind::Result)
            return Operand{OperandKind::NegatedResult, run[1].result};
        return std::nullopt;
    }

    // The error is passed on by reference, so constantOrFailure sees the message that readOperand
    // wrote, whichever argument is evaluated first.
    Operand operandFor(const PieceList &run)
    {
        QString error;
        if (run.empty())
            return constantOrFailure(readOperand("", &error), error);
        if (run.size() == 1 && run[0].kind == PieceKind::Chars)
            return constantOrFailure(readOperand(run[0].chars, &error), error);
        if (const std::optional<Operand> direct = directOperand(run))
            return *direct;
        return textOperand(run);
    }

    // Knows the same shapes as operandFor but reads plain characters with readFinalText, whose
    // rules for "~" and the outer parentheses are those of the last step. A text stored here is
    // read the same way in fetchFinal.
    Operand finalOperandFor(const PieceList &run)
    {
        QString error;
        if (run.empty())
            return constantOrFailure(readFinalText(std::string(), &error), error);
        if (run.size() == 1 && run[0].kind == PieceKind::Chars)
            return constantOrFailure(readFinalText(run[0].chars, &error), error);
        if (const std::optional<Operand> direct = directOperand(run))
            return *direct;
        return textOperand(run);
    }

    using InstructionKey = std::tuple<bool, uint8_t, uint8_t, uint32_t, uint8_t, uint32_t>;

    CompiledFormula &m_formula;
    std::map<InstructionKey, uint32_t> m_recorded;
    std::map<uint64_t, uint32_t> m_constantIndex;   // a constant's bits: its index
};

// What one evaluation at one x carries along. The results belong to the caller, and only those of
// instructions already run are valid.
struct CompiledFormula::Context {
    double x;
    double roundedX;            // x as read back from its text
    // Empty means not made yet; textOf fills it once and reuses it for every later piece.
    std::string xText;          // made when a text needs it
    const double *results;
};

// Fails only for a formula that is too long or that PrepareFormula rejects. A malformed number
// inside an accepted formula becomes a Failure or Text operand, so its error appears on
// evaluation.
std::optional<CompiledFormula> CompiledFormula::compile(const QString &formula, QString *error)
{
    if (formula.size() > kMaxFormulaLength) {
        if (error)
            *error = formulaTooLongMessage();
        return std::nullopt;
    }
    const QByteArray utf8 = formula.toUtf8();
    const PreparedFormula prepared = PrepareFormula(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!prepared.error.isEmpty()) {
        if (error)
            *error = prepared.error;
        return std::nullopt;
    }

    std::u32string written;
    preparation::substituteX(prepared.text, written, [](std::u32string &out, bool negated) {
        out.push_back(negated ? kNegatedXPlaceholder : kXPlaceholder);
    });
    // The added parentheses make the whole formula a group, so its last ")" triggers the outermost
    // reduction like any other.
    std::u32string text = U"(" + written + U")";
    preparation::insertImplicitOperators(text);

    CompiledFormula compiled;
    FormulaCompiler compiler(compiled);
    compiler.compile(text);
    compiled.m_results.resize(compiled.m_instructions.size());
    // Lanes need operands whose value takes no look at text or sign. A negated result is out
    // because a negative one must be read through text, and one unsuitable operand anywhere, the
    // final one included, sends the whole formula to the one-by-one evaluation.
    auto laneOperand = [](const Operand &operand) {
        return operand.kind == OperandKind::Constant || operand.kind == OperandKind::X
            || operand.kind == OperandKind::NegatedX || operand.kind == OperandKind::Result;
    };
    compiled.m_lanesUsable = laneOperand(compiled.m_final);
    for (const Instruction &instruction : compiled.m_instructions) {
        if (!laneOperand(instruction.left) || (!instruction.isFunction && !laneOperand(instruction.right)))
            compiled.m_lanesUsable = false;
    }
    if (compiled.m_lanesUsable) {
        // Repeats each constant kLanes times in a row, so that a constant is addressed like a
        // result, at index * kLanes, and the lane loops need no special case for it.
        for (const double constant : compiled.m_constants)
            compiled.m_laneConstants.insert(compiled.m_laneConstants.end(), kLanes, constant);
    }
    return compiled;
}

std::string CompiledFormula::textOf(const PieceList &pieces, Context &context) const
{
    std::string text;
    for (const Piece &piece : pieces) {
        switch (piece.kind) {
        case PieceKind::Chars:
            text += piece.chars;
            break;
        case PieceKind::X:
        case PieceKind::NegatedX: {
            if (context.xText.empty())
                context.xText = operandText(context.x);
            // Negates a copy: the cached text must stay that of x itself for the next piece.
            std::string xText = context.xText;
            if (piece.kind == PieceKind::NegatedX)
                negateOperandText(xText);
            text += xText;
            break;
        }
        case PieceKind::Result:
            // Every stored result was accepted when it was written.
            text += resultText(context.results[piece.result]).value_or(std::string());
            break;
        }
    }
    return text;
}

// Works in two stages: the first switch returns the value directly where it can, and every break
// in it means that the operand has to be spelled out and read by readOperand. A failure returns
// false with the message in error and leaves value alone.
bool CompiledFormula::fetchOperand(const Operand &operand, Context &context, double &value, QString &error) const
{
    switch (operand.kind) {
    case OperandKind::Constant:
        value = m_constants[operand.index];
        return true;
    case OperandKind::X:
        if (!std::isfinite(context.roundedX))
            break;
        value = context.roundedX;
        return true;
    case OperandKind::NegatedX:
        if (!std::isfinite(context.roundedX))
            break;
        value = -context.roundedX;
        return true;
    case OperandKind::Result:
        value = context.results[operand.index];
        return true;
    case OperandKind::NegatedResult:
        // "~" before a negative result is a double sign, read through text.
        if (context.results[operand.index] < 0.0)
            break;
        value = -context.results[operand.index];
        return true;
    case OperandKind::Text:
        break;
    case OperandKind::Failure:
        error = m_failures[operand.index];
        return false;
    }

    // Spells out the operand from the pieces it came from, so a result of -2 behind "~" reaches
    // the reader as both signs and the reader decides what that means.
    PieceList pieces;
    switch (operand.kind) {
    case OperandKind::X: pieces = {Piece{PieceKind::X, 0, {}}}; break;
    case OperandKind::NegatedX: pieces = {Piece{PieceKind::NegatedX, 0, {}}}; break;
    case OperandKind::NegatedResult:
        pieces = {Piece{PieceKind::Chars, 0, "~"}, Piece{PieceKind::Result, operand.index, {}}};
        break;
    default: pieces = m_texts[operand.index]; break;
    }
    const std::optional<double> read = readOperand(textOf(pieces, context), &error);
    if (!read)
        return false;
    value = *read;
    return true;
}

// Runs after the last instruction, so a Failure here is reported only if none of the instructions
// failed. The remaining shapes follow fetchOperand, except that the text goes through
// readFinalText.
FormulaValue CompiledFormula::fetchFinal(Context &context) const
{
    switch (m_final.kind) {
    case OperandKind::Constant: return {m_constants[m_final.index], QString()};
    case OperandKind::Failure: return {0.0, m_failures[m_final.index]};
    case OperandKind::Result: return {context.results[m_final.index], QString()};
    default: break;
    }
    if (m_final.kind == OperandKind::X && std::isfinite(context.roundedX))
        return {context.roundedX, QString()};
    if (m_final.kind == OperandKind::NegatedX && std::isfinite(context.roundedX))
        return {-context.roundedX, QString()};
    if (m_final.kind == OperandKind::NegatedResult && context.results[m_final.index] >= 0.0)
        return {-context.results[m_final.index], QString()};

    PieceList pieces;
    switch (m_final.kind) {
    case OperandKind::X: pieces = {Piece{PieceKind::X, 0, {}}}; break;
    case OperandKind::NegatedX: pieces = {Piece{PieceKind::NegatedX, 0, {}}}; break;
    case OperandKind::NegatedResult:
        pieces = {Piece{PieceKind::Chars, 0, "~"}, Piece{PieceKind::Result, m_final.index, {}}};
        break;
    default: pieces = m_texts[m_final.index]; break;
    }
    QString error;
    const std::optional<double> read = readFinalText(textOf(pieces, context), &error);
    if (!read)
        return {0.0, error};
    return {*read, QString()};
}

// Uses the object's own m_results as working space, so two threads must not call this on the same
// object at once. evaluateWith takes the space from its caller instead.
FormulaValue CompiledFormula::evaluate(double x)
{
    return evaluateWith(x, m_results.data());
}

// results needs room for one double per instruction. An operand can only refer to a result
// recorded before it, so one pass in order finds every value ready. The first failure ends the
// evaluation: left operand, right operand, the operation, then the limit on its result.
FormulaValue CompiledFormula::evaluateWith(double x, double *results) const
{
    // x is rounded to 15 digits but not held to the limits of writeBack: 1E40 is accepted as x,
    // while a partial result of that size is an overflow. The test for zero also turns -0 into 0.
    Context context{x, x == 0.0 ? 0.0 : roundTo15Digits(x).value, std::string(), results};
    const bool xIsFinite = std::isfinite(context.roundedX);
    // The shapes of nearly every operand, without a call.
    auto fetch = [&](const Operand &operand, double &value, QString &error) {
        switch (operand.kind) {
        case OperandKind::Result: value = results[operand.index]; return true;
        case OperandKind::Constant: value = m_constants[operand.index]; return true;
        case OperandKind::X:
            if (!xIsFinite)
                break;
            value = context.roundedX;
            return true;
        default: break;
        }
        return fetchOperand(operand, context, value, error);
    };

    QString error;
    for (size_t i = 0; i < m_instructions.size(); ++i) {
        const Instruction &instruction = m_instructions[i];
        double left = 0.0;
        if (!fetch(instruction.left, left, error))
            return {0.0, error};
        Outcome outcome;
        if (instruction.isFunction) {
            outcome = apply(Function(instruction.code), left);
        } else {
            double right = 0.0;
            if (!fetch(instruction.right, right, error))
                return {0.0, error};
            outcome = apply(Operation(instruction.code), left, right);
        }
        if (outcome.error != FloatError::None)
            return {0.0, floatErrorMessage(outcome.error)};
        results[i] = outcome.value;
        // The rounded value is what later instructions read: 1/3*3 goes on from 0.333333333333333
        // and gives 0.999999999999999, not 1.
        if (!writeBack(results[i]))
            return {0.0, floatErrorMessage(FloatError::Overflow)};
    }
    return fetchFinal(context);
}


namespace {

// writeBack of each lane's value of an operation, rounded into rounded;
// false where any lane fails, as writeBack or as the operation did: the
// arithmetic fails exactly where it gives no finite value. Most lanes are
// rounded side by side, the others one by one afterwards.
template<size_t Lanes>
bool writeBackLanes(const double *values, double *rounded)
{
    // Each set bit names a lane still to be rounded, so a uint32_t allows at most 32 lanes. Only
    // these lanes are tested for failure below.
    uint32_t leftOver = roundTo15DigitsMostly(values, rounded, Lanes);
    while (leftOver != 0) [[unlikely]] {
        const int lane = std::countr_zero(leftOver);
        // Clears the lowest set bit: 1010 in binary gives lane 1, becomes 1000, gives lane 3 and
        // ends.
        leftOver &= leftOver - 1;
        double value = values[lane];
        // The test for a finite value comes first because writeBack is otherwise called only on
        // results whose operation succeeded.
        if (!std::isfinite(value) || !writeBack(value))
            return false;
        rounded[lane] = value;
    }
    return true;
}

// detail::integralPower of each lane's base, the squarings of every lane in
// one loop: the same operations in the same order for each lane.
template<size_t Lanes>
void integralPowerLanes(const double *bases, uint32_t count, double *powers)
{
    // The squares live in an array of their own, and powers must not be the same array as bases,
    // because it is set to 1 before each base is read. For count 5, binary 101, the result takes
    // base, skips base^2 and takes base^4.
    double squares[Lanes];
    for (size_t lane = 0; lane < Lanes; ++lane) {
        powers[lane] = 1.0;
        squares[lane] = bases[lane];
    }
    while (count != 0) {
        if (count & 1u) {
            for (size_t lane = 0; lane < Lanes; ++lane)
                powers[lane] *= squares[lane];
        }
        count >>= 1;
        if (count != 0) {
            for (size_t lane = 0; lane < Lanes; ++lane)
                squares[lane] *= squares[lane];
        }
    }
}

} // namespace

// May be called only when m_lanesUsable is set, with room for kLanes doubles per instruction in
// laneResults. False means that at least one lane could not be finished, without saying which;
// values is written only at the very end, so it is then unchanged.
bool CompiledFormula::evaluateLanes(const double *xs, double *values, double *laneResults) const
{
    double roundedX[kLanes];
    double negatedX[kLanes];
    uint32_t leftOver = roundTo15DigitsMostly(xs, roundedX, kLanes);
    while (leftOver != 0) [[unlikely]] {
        const int lane = std::countr_zero(leftOver);
        leftOver &= leftOver - 1;
        // The same expression as in evaluateWith, so that a lane sees the same x as the one-by-one
        // evaluation.
        roundedX[lane] = xs[lane] == 0.0 ? 0.0 : roundTo15Digits(xs[lane]).value;
        if (!std::isfinite(roundedX[lane]))
            return false;
    }
    for (size_t lane = 0; lane < kLanes; ++lane)
        negatedX[lane] = -roundedX[lane];
    double *results = laneResults;
    // Gives the first of kLanes neighbouring values; those of instruction 2 start at 2 * kLanes.
    // The default can stand for NegatedX alone because compile() clears m_lanesUsable for every
    // other kind.
    auto lanesOf = [&](const Operand &operand) -> const double * {
        switch (operand.kind) {
        case OperandKind::Result: return results + operand.index * kLanes;
        case OperandKind::Constant: return m_laneConstants.data() + operand.index * kLanes;
        case OperandKind::X: return roundedX;
        default: return negatedX;
        }
    };

    // Each step for all lanes in a loop of its own: the lanes' operations
    // and roundings are independent, and a small loop body lets the
    // processor overlap them.
    double value[kLanes];
    for (size_t i = 0; i < m_instructions.size(); ++i) {
        const Instruction &instruction = m_instructions[i];
        const double *left = lanesOf(instruction.left);
        if (instruction.isFunction) {
            const Function function = Function(instruction.code);
            // The sine and the cosine never fail: their lanes call the library
            // alone, without apply()'s choice of function and outcome.
            if (function == Function::Sin) {
                for (size_t lane = 0; lane < kLanes; ++lane)
                    value[lane] = std::sin(left[lane]);
            } else if (function == Function::Cos) {
                for (size_t lane = 0; lane < kLanes; ++lane)
                    value[lane] = std::cos(left[lane]);
            } else {
                bool failed = false;
                // Collects the errors instead of leaving at the first one, as the message is found
                // later by evaluating the group one by one.
                for (size_t lane = 0; lane < kLanes; ++lane) {
                    const Outcome outcome = apply(function, left[lane]);
                    value[lane] = outcome.value;
                    failed |= outcome.error != FloatError::None;
                }
                if (failed)
                    return false;
            }
        } else {
            const double *right = lanesOf(instruction.right);
            switch (Operation(instruction.code)) {
            // Products, sums and differences need no check of their own: an infinite value is
            // turned down by writeBackLanes below.
            case Operation::Product:
                for (size_t lane = 0; lane < kLanes; ++lane)
                    value[lane] = left[lane] * right[lane];
                break;
            case Operation::Sum:
                for (size_t lane = 0; lane < kLanes; ++lane)
                    value[lane] = left[lane] + right[lane];
                break;
            case Operation::Difference:
                for (size_t lane = 0; lane < kLanes; ++lane)
                    value[lane] = left[lane] - right[lane];
                break;
            case Operation::Quotient:
                // A zero divisor gives no finite quotient, and fails.
                for (size_t lane = 0; lane < kLanes; ++lane)
                    value[lane] = left[lane] / right[lane];
                break;
            case Operation::Power:
                if (instruction.right.kind == OperandKind::Constant
                    && detail::isIntegralExponent(m_constants[instruction.right.index])) {
                    // The same exponent in every lane, as detail::power takes
                    // it: a power of 0 or beyond the range fails as 1 / 0.
                    const double exponent = m_constants[instruction.right.index];
                    integralPowerLanes<kLanes>(left, static_cast<uint32_t>(std::fabs(exponent)), value);
                    // A power that ran to infinity becomes 1 / infinity = 0, just as in
                    // detail::power: 10^-400 is 0 and not an error.
                    if (exponent < 0.0) {
                        for (size_t lane = 0; lane < kLanes; ++lane)
                            value[lane] = 1.0 / value[lane];
                    }
                    break;
                }
                // Here the exponent may differ from lane to lane or not be integral, so each lane
                // takes the full choice of cases in detail::power.
                for (size_t lane = 0; lane < kLanes; ++lane) {
                    const Outcome outcome = apply(Operation::Power, left[lane], right[lane]);
                    if (outcome.error != FloatError::None)
                        return false;
                    value[lane] = outcome.value;
                }
                break;
            }
        }
        if (!writeBackLanes<kLanes>(value, results + i * kLanes))
            return false;
    }
    // The final operand need not be the last instruction's result: the formula "x" has no
    // instructions and copies the rounded x.
    const double *finalValues = lanesOf(m_final);
    std::copy(finalValues, finalValues + kLanes, values);
    return true;
}

// Returns how many values were made: count on success, otherwise the index of the first failing x,
// with the values before it filled in and its message in error. The working space is local, so
// several threads can run this on one object.
size_t CompiledFormula::evaluateBlock(const double *xs, size_t count, double *values, QString *error) const
{
    std::vector<double> results(m_instructions.size());
    std::vector<double> laneResults(m_lanesUsable ? m_instructions.size() * kLanes : 0);
    size_t done = 0;
    // Goes on from done up to end and leaves done at the failing x, which is why callers can
    // return done as the answer.
    auto evaluateOneByOne = [&](size_t end) {
        for (; done < end; ++done) {
            const FormulaValue value = evaluateWith(xs[done], results.data());
            if (!value.ok()) {
                if (error)
                    *error = value.error;
                return false;
            }
            values[done] = value.value;
        }
        return true;
    };
    if (m_lanesUsable) {
        // A group with any failure is evaluated again one x at a time, which
        // finds the first failing x and its error in order.
        while (done + kLanes <= count) {
            // The second branch passes the end of the group before done moves. If every x of the
            // group succeeds one by one after all, done stands at the next group and the lanes go
            // on from there.
            if (evaluateLanes(xs + done, values + done, laneResults.data()))
                done += kLanes;
            else if (!evaluateOneByOne(done + kLanes))
                return done;
        }
    }
    // Takes the x left over after the last full group, or all of them if lanes cannot be used.
    if (!evaluateOneByOne(count))
        return done;
    return count;
}

size_t CompiledFormula::evaluateAll(const double *xs, size_t count, double *values, QString *error)
{
    // Each x is its own: blocks of x go to every core, each block with
    // partial results of its own. A block finds its first failing x as one
    // x at a time would, and the lowest such x is the answer; blocks that
    // start after a failure found already are not evaluated.
    constexpr size_t kBlockX = 1024; // a multiple of kLanes
    // Rounds up: 2500 values make 3 blocks, the last starting at 2048 with 452 values. A count of
    // 0 makes no block and returns 0.
    const size_t blocks = (count + kBlockX - 1) / kBlockX;
    // One slot per block, written only by the thread that runs the block, so neither vector needs
    // a lock. A slot still equal to count means no failure, or a block that was skipped.
    std::vector<size_t> failedAt(blocks, count);
    std::vector<QString> errors(blocks);
    std::atomic<size_t> firstFailure{count};
    parallelFor(std::ptrdiff_t(blocks), [&](std::ptrdiff_t b) {
        const size_t begin = size_t(b) * kBlockX;
        // After a failure at 1500 the block from 2048 is skipped, but the one from 0 still runs,
        // as it may fail earlier. An outdated value read here costs only needless work, so relaxed
        // order is enough.
        if (begin > firstFailure.load(std::memory_order_relaxed))
            return;
        const size_t length = std::min(kBlockX, count - begin);
        const size_t stop = evaluateBlock(xs + begin, length, values + begin, &errors[size_t(b)]);
        if (stop == length)
            return;
        failedAt[size_t(b)] = begin + stop;
        size_t earlier = firstFailure.load(std::memory_order_relaxed);
        // Lowers firstFailure and never raises it. A failed exchange reloads earlier, so if
        // another thread has stored 1200 in the meantime, a block that stopped at 1500 leaves the
        // loop without writing.
        while (begin + stop < earlier && !firstFailure.compare_exchange_weak(earlier, begin + stop)) {
        }
    });
    // The first block with a failure holds the lowest failing x, since blocks are in order of x
    // and none before it was skipped. Values from that index on may or may not have been written.
    for (size_t b = 0; b < blocks; ++b) {
        if (failedAt[b] < count) {
            if (error)
                *error = errors[b];
            return failedAt[b];
        }
    }
    return count;
}

} // namespace mymath
