// SPDX-License-Identifier: MIT
// Products and sums rounded to double, for the game's fractional formulas.
#pragma once

namespace goblins {

// x87 keeps intermediates in 80-bit registers at any optimisation level: a store through
// a volatile double rounds each to binary64, exact in 80 bits for the game's small
// operands, so rounded once. Elsewhere the store changes nothing.
inline double roundedToDouble(double value) {
    volatile double stored = value;
    return stored;
}

inline double times(double a, double b) {
    return roundedToDouble(a * b);
}

inline double plus(double a, double b) {
    return roundedToDouble(a + b);
}

inline double minus(double a, double b) {
    return roundedToDouble(a - b);
}

} // namespace goblins
