/*
 * Pushes edge points through a frame's forward and inverse, sorts each result by whether both
 * members are finite, and checks it against the context's error code. The point lists are function
 * statics, built on first use and handed out by reference. EXPECT macros let the loops go on past
 * a failing point.
 */
#include "support/hostile_input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn_test {

void expect_value_or_code(vornCtx ctx, VORN P, const std::vector<LP> &lps, const std::vector<XY> &xys) {
    for (const LP p : lps) {
        const XY xy = vorn_fwd(p, P);
        // Read before the next call: a finite point that follows a failed one must show 0 again.
        const int code = vorn_ctx_get_errno(ctx);
        if (std::isfinite(xy.x) && std::isfinite(xy.y))
            EXPECT_EQ(code, 0) << "forward " << p.lam << " " << p.phi;
        else
            EXPECT_TRUE(xy.x == HUGE_VAL && xy.y == HUGE_VAL && code != 0) << "forward " << p.lam << " " << p.phi;
    }
    for (const XY q : xys) {
        const LP lp = vorn_inv(q, P);
        const int code = vorn_ctx_get_errno(ctx);
        if (std::isfinite(lp.lam) && std::isfinite(lp.phi)) {
            EXPECT_EQ(code, 0) << "inverse " << q.x << " " << q.y;
            EXPECT_LE(fabs(lp.phi), M_PI / 2) << "inverse " << q.x << " " << q.y;
        } else {
            // NaN equals nothing, so a NaN or -HUGE_VAL member fails here, as does one finite
            // member beside HUGE_VAL.
            EXPECT_TRUE(lp.lam == HUGE_VAL && lp.phi == HUGE_VAL && code != 0) << "inverse " << q.x << " " << q.y;
        }
    }
}

const std::vector<LP> &edge_lps() {
    const double inf = HUGE_VAL, nan = std::nan("");
    static const std::vector<LP> lps = {{0, M_PI / 2}, {0, -M_PI / 2}, {M_PI, 0}, {-M_PI, 0.5}, {M_PI, -M_PI / 2}, {nan, 0}, {0, nan}, {inf, 0}, {-inf, 0}, {3, -1.5}, {9.9, 1.0}};
    return lps;
}

const std::vector<XY> &edge_xys() {
    const double inf = HUGE_VAL, nan = std::nan("");
    static const std::vector<XY> xys = {{0, 0}, {1e300, 0}, {0, -1e300}, {-1e300, 1e300}, {-inf, 0}, {0, -inf}, {nan, 0}, {4e7, 4e7}, {4e8, 4e7}, {-1e8, 1e7}, {1e-300, -1e-300}};
    return xys;
}

std::vector<XY> every_pair(const std::vector<double> &vals) {
    std::vector<XY> out;
    // x varies slowest: {1, 2} gives (1,1), (1,2), (2,1), (2,2).
    for (double x : vals)
        for (double y : vals) out.push_back(XY{x, y});
    return out;
}

}  // namespace vorn_test
