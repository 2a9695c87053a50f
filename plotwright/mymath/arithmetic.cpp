/*
 * Maps each FloatError failure to its message text; None, or a value outside the enumeration,
 * falls through the switch to a null QString.
 */
#include "arithmetic.h"

namespace mymath {

QString floatErrorMessage(FloatError error)
{
    switch (error) {
    case FloatError::DivisionByZero: return QStringLiteral("Floating point division by zero");
    case FloatError::InvalidOperation: return QStringLiteral("Invalid floating point operation");
    case FloatError::Overflow: return QStringLiteral("Floating point overflow");
    case FloatError::None: break;
    }
    return QString();
}

} // namespace mymath
