// pi, 2 pi and 4 pi as the single-precision values the profile formulas and
// the ring angles use, widened to double.
#pragma once

constexpr double kPi = 3.1415927f;
constexpr double kTwoPi = 6.2831855f;
constexpr double kFourPi = 12.566371f;
