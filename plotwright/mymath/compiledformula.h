#pragma once
#include "formula.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mymath {

// A formula compiled once for evaluation at many x. Compiling runs the text
// reduction on the prepared formula with x kept as a placeholder, recording
// each operation it applies in that order. Evaluating replays them on numbers,
// rounding every partial result to 15 significant digits exactly as writing it
// back as text would, so values and errors (which one, and its text) are those
// of evaluateByTextReduction at every x.
//
// Evaluation keeps no stack and takes time in proportion to the operations.
// evaluate() is not for use from two threads at once (it keeps its partial
// results in the formula); evaluateAll() runs on every core by itself.
class CompiledFormula
{
public:
    // Fails, with the message, for a formula longer than kMaxFormulaLength
    // or with unbalanced parentheses.
    static std::optional<CompiledFormula> compile(const QString &formula, QString *error);

    FormulaValue evaluate(double x);

    // Evaluates at count x, writing values, and finds the first x that
    // fails: returns its index (count when none failed) and sets error; the
    // values before it are written, those after it may be. The same values
    // and errors as evaluate(), several x at a time, in fixed blocks of x on
    // every core (parallelfor.h): the same for any number of threads.
    size_t evaluateAll(const double *xs, size_t count, double *values, QString *error);

    // Operations applied per evaluation.
    size_t operationCount() const { return m_instructions.size(); }

    // A number text as it stands in the reduced formula, made of pieces that
    // are known only at evaluation.
    enum class PieceKind : uint8_t { Chars, X, NegatedX, Result };
    struct Piece {
        PieceKind kind;
        uint32_t result;     // instruction index, for Result
        std::string chars;   // for Chars
    };
    using PieceList = std::vector<Piece>;

    enum class OperandKind : uint8_t {
        Constant,         // a number written in the formula
        X,
        NegatedX,
        Result,           // a partial result
        NegatedResult,    // "~" just before a partial result
        Text,             // any other joined text: read through text
        Failure,          // a text that is never a number
    };
    struct Operand {
        OperandKind kind;
        uint32_t index;   // into constants, failures, texts or results
    };
    struct Instruction {
        bool isFunction;
        uint8_t code;   // Function or Operation
        Operand left;   // the argument, for a function
        Operand right;
    };

private:
    friend class FormulaCompiler;
    struct Context;

    static constexpr size_t kLanes = 32;   // at most roundTo15DigitsMostly's 32
    // evaluate() with its partial results in results (one per instruction).
    FormulaValue evaluateWith(double x, double *results) const;
    // kLanes x at once, their partial results in laneResults (kLanes per
    // instruction); false when any of them fails.
    bool evaluateLanes(const double *xs, double *values, double *laneResults) const;
    // evaluateAll() for one block of x.
    size_t evaluateBlock(const double *xs, size_t count, double *values, QString *error) const;
    bool fetchOperand(const Operand &operand, Context &context, double &value, QString &error) const;
    FormulaValue fetchFinal(Context &context) const;
    std::string textOf(const PieceList &pieces, Context &context) const;

    std::vector<Instruction> m_instructions;
    std::vector<double> m_constants;
    std::vector<QString> m_failures;
    std::vector<PieceList> m_texts;
    Operand m_final{OperandKind::Failure, 0};   // read as the caller reads the result
    std::vector<double> m_results;   // evaluate()'s partial results
    // Every operand is a constant, x, -x or a partial result: several x can
    // be evaluated side by side, each operation for all of them in turn.
    bool m_lanesUsable = false;
    std::vector<double> m_laneConstants;   // each constant kLanes times
};

} // namespace mymath
