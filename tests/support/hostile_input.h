// The one check the family suites run on input at the edges of every domain: poles, antimeridians,
// non-finite, huge and tiny values, given to the frame's forward and inverse.
#ifndef VORN_TEST_HOSTILE_INPUT_H
#define VORN_TEST_HOSTILE_INPUT_H

#include "vorn4/vorn4.h"

#include <vector>

namespace vorn_test {

// Each forward of lps and each inverse of xys on P (built on ctx) either gives a finite point and
// leaves no code on ctx, or gives HUGE_VAL in both members and leaves a code; a finite inverse
// has a latitude within +-pi/2. Nothing may hang or crash.
void expect_value_or_code(vornCtx ctx, VORN P, const std::vector<LP> &lps, const std::vector<XY> &xys);

// Longitudes and latitudes (radians) at the poles and antimeridians, non-finite and far beyond
// the sphere; and planar points (metres or unit-sphere lengths) at the origin, far out, non-finite
// and tiny.
const std::vector<LP> &edge_lps();
const std::vector<XY> &edge_xys();

// Every (x, y) with x and y taken from vals, for an inverse swept over a square of values.
std::vector<XY> every_pair(const std::vector<double> &vals);

}  // namespace vorn_test

#endif
