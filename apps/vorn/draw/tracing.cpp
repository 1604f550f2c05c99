// vorn draw, tracing lines through the projection: sampling, bisection at failures and jumps,
// clipping and simplifying in pixels.
#include "draw.h"

namespace cli {
namespace drawing {

// ---- tracing lines through the projection

// The map coordinates of p (degrees) through the object's forward (on the ellipsoid's surface for
// a system with a three-dimensional forward only); false where it fails.
bool forward(const Map &m, LL p, XY &q) {
    const LP lp{p.lon * rad_per_deg, p.lat * rad_per_deg};
    if (m.three_d) {
        const XYZ r = vorn_fwd3d(LPZ{lp.lam, lp.phi, 0}, m.P);
        q = XY{r.x, r.y};
    } else {
        q = vorn_fwd(lp, m.P);
    }
    return isfinite(q.x) && isfinite(q.y);
}

// Whether P converts points of the region only through its three-dimensional forward.
bool needs_three_d(Map m) {
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            const LL p{m.r.lon_lo + (m.r.lon_hi - m.r.lon_lo) * i / 4, m.r.lat_lo + (m.r.lat_hi - m.r.lat_lo) * j / 4};
            XY q;
            m.three_d = false;
            if (forward(m, p, q)) return false;
            m.three_d = true;
            if (forward(m, p, q)) return true;
        }
    return false;
}

// The point at an angular distance d from c in the direction of bearing az, on the sphere (degrees).
LL displaced(LL c, double d, double az) {
    const double f = c.lat * rad_per_deg, dr = d * rad_per_deg, t = az * rad_per_deg;
    const double s2 = std::max(-1.0, std::min(1.0, sin(f) * cos(dr) + cos(f) * sin(dr) * cos(t)));
    const double dl = atan2(sin(t) * sin(dr) * cos(f), cos(dr) - sin(f) * s2);
    return LL{c.lon + dl / rad_per_deg, asin(s2) / rad_per_deg};
}

// The geographic point (degrees) of the point (lam, phi) (degrees) of ob_tran's rotated globe.
LL unrotated(const Placement &pl, double lam, double phi) {
    const double sp = sin(pl.phip), cp = cos(pl.phip);
    const double l = lam * rad_per_deg - pl.lamp, f = phi * rad_per_deg;
    const double s = std::max(-1.0, std::min(1.0, sp * sin(f) + cp * cos(f) * cos(l)));
    const double lon = atan2(cos(f) * sin(l), sp * cos(f) * cos(l) - cp * sin(f));
    return LL{lon / rad_per_deg + pl.lon0, asin(s) / rad_per_deg};
}

// The point of the line k at the place u (0 to 360), degrees.
LL on_curve(const Map &m, const Curve &k, double u) {
    if (k.rot) return unrotated(*k.rot, k.lam, k.a + (k.b - k.a) * u / 360);
    if (k.s.pole) return LL{m.r.lon_lo + (m.r.lon_hi - m.r.lon_lo) * u / 360, k.s.pole * (90 - k.radius)};
    return displaced(k.s.c, k.radius, u);
}

// The picture position of p (degrees; the place p.lon on the map's line when it has one); false
// where the projection fails.
bool project(const Map &m, LL p, Pt &q) {
    XY xy;
    if (!forward(m, m.curve ? on_curve(m, *m.curve, p.lon) : p, xy)) return false;
    q = Pt{(xy.x - m.xmin) * m.s + margin_px, (m.ymax - xy.y) * m.s + margin_px};
    return isfinite(q.x) && isfinite(q.y);
}

LL mid(LL a, LL b) { return LL{(a.lon + b.lon) / 2, (a.lat + b.lat) / 2}; }
double dist(Pt a, Pt b) { return hypot(b.x - a.x, b.y - a.y); }

// From a (with image qa) towards b (without one): the last point with an image, by bisection.
LL last_valid(const Map &m, LL a, Pt &qa, LL b) {
    for (int i = 0; i < boundary_steps; ++i) {
        const LL c = mid(a, b);
        Pt qc;
        if (project(m, c, qc)) {
            a = c;
            qa = qc;
        } else {
            b = c;
        }
    }
    return a;
}

// True when the three points lie beyond one side of the picture (with a margin of its size).
bool outside_together(const Map &m, Pt a, Pt b, Pt c) {
    const double mx = m.width, my = m.height;
    return (a.x < -mx && b.x < -mx && c.x < -mx) || (a.y < -my && b.y < -my && c.y < -my) ||
           (a.x > 2 * mx && b.x > 2 * mx && c.x > 2 * mx) || (a.y > 2 * my && b.y > 2 * my && c.y > 2 * my);
}

// Adds the image of the segment p0-p1 (images q0, q1; q0 already added): bisects where the image
// bends or its chord is long, and cuts the line where a point fails or the image jumps.
void refine(Tracer &t, LL p0, Pt q0, LL p1, Pt q1, int depth) {
    const double len = dist(q0, q1);
    if (len <= line_tolerance_px) {
        t.put(q1);
        return;
    }
    if (depth >= max_depth) {
        if (len > jump_px) t.cut();  // still long after all bisections: a jump
        t.put(q1);
        return;
    }
    const LL pm = mid(p0, p1);
    Pt qm;
    if (!project(t.m, pm, qm)) {
        Pt qa = q0;
        const LL a = last_valid(t.m, p0, qa, pm);
        refine(t, p0, q0, a, qa, depth + 1);
        t.cut();
        Pt qb = q1;
        const LL b = last_valid(t.m, p1, qb, pm);
        t.put(qb);
        refine(t, b, qb, p1, q1, depth + 1);
        return;
    }
    if (outside_together(t.m, q0, qm, q1)) {
        t.put(q1);  // off the picture: the cut to the picture removes it
        return;
    }
    const Pt chord_mid{(q0.x + q1.x) / 2, (q0.y + q1.y) / 2};
    if (dist(qm, chord_mid) <= line_tolerance_px && len <= t.m.seg_max) {
        t.put(q1);
        return;
    }
    refine(t, p0, q0, pm, qm, depth + 1);
    refine(t, pm, qm, p1, q1, depth + 1);
}

// Traces the line through the vertices (degrees), sampled at the map's step.
void trace(Tracer &t, const std::vector<LL> &line) {
    if (line.empty()) return;
    LL pa = line[0];
    Pt qa{};
    bool va = project(t.m, pa, qa);
    if (va) t.put(qa);
    for (size_t i = 1; i < line.size(); ++i) {
        const LL from = line[i - 1], to = line[i];
        const double len = hypot(to.lon - from.lon, to.lat - from.lat);
        const int n = std::max(1, static_cast<int>(ceil(len / t.m.step)));
        for (int k = 1; k <= n; ++k) {
            const double f = static_cast<double>(k) / n;
            const LL pb = k == n ? to : LL{from.lon + f * (to.lon - from.lon), from.lat + f * (to.lat - from.lat)};
            Pt qb{};
            const bool vb = project(t.m, pb, qb);
            if (va && vb) {
                refine(t, pa, qa, pb, qb, 0);
            } else if (va) {
                Pt ql = qa;
                const LL l = last_valid(t.m, pa, ql, pb);
                refine(t, pa, qa, l, ql, 0);
                t.cut();
            } else if (vb) {
                Pt qf = qb;
                const LL f0 = last_valid(t.m, pb, qf, pa);
                t.put(qf);
                refine(t, f0, qf, pb, qb, 0);
            }
            pa = pb;
            qa = qb;
            va = vb;
        }
    }
    t.cut();
}

// Cuts a segment to the picture: parameters t0 <= t1 of the part inside; false when none is.
bool clip_px(Pt a, Pt b, double w, double h, double &t0, double &t1) {
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double lo[2] = {-a.x, -a.y};
    const double hi[2] = {w - a.x, h - a.y};
    return clip_box(d, lo, hi, t0, t1) && t0 <= t1;
}

// The parts of the runs inside the picture.
std::vector<Run> clipped(const std::vector<Run> &runs, double w, double h) {
    std::vector<Run> out;
    for (const Run &r : runs) {
        Run cur;
        for (size_t i = 1; i < r.size(); ++i) {
            double t0, t1;
            const Pt a = r[i - 1], b = r[i];
            if (!clip_px(a, b, w, h, t0, t1)) {
                if (cur.size() > 1) out.push_back(cur);
                cur.clear();
                continue;
            }
            const Pt p{a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)};
            const Pt q{a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)};
            if (t0 > 0 || cur.empty()) {
                if (cur.size() > 1) out.push_back(cur);
                cur.assign(1, p);
            }
            cur.push_back(q);
            if (t1 < 1) {
                if (cur.size() > 1) out.push_back(cur);
                cur.clear();
            }
        }
        if (cur.size() > 1) out.push_back(cur);
    }
    return out;
}

// Distance of p from the line through a and b (pixels).
double off_line(Pt p, Pt a, Pt b) {
    const double len = dist(a, b);
    if (len == 0) return dist(p, a);
    return fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
}

// r with the points dropped that lie within tol of a chord no longer than max_len.
Run simplified(const Run &r, double tol, double max_len) {
    Run out(1, r[0]);
    size_t anchor = 0;
    while (anchor + 1 < r.size()) {
        size_t j = anchor + 1;
        while (j + 1 < r.size() && j + 1 - anchor <= 256 && dist(r[anchor], r[j + 1]) <= max_len) {
            bool straight = true;
            for (size_t k = anchor + 1; k <= j && straight; ++k) straight = off_line(r[k], r[anchor], r[j + 1]) <= tol;
            if (!straight) break;
            ++j;
        }
        out.push_back(r[j]);
        anchor = j;
    }
    return out;
}

}  // namespace drawing
}  // namespace cli
