// vorn draw, the edge of the globe's image: the seam, the interruptions, the limb, and the points
// that map to curves.
#include "draw.h"

namespace cli {
namespace drawing {

// Whether the two sides of lon_0 +/- 180 part in the image at lat (degrees): their images lie
// apart, or only one exists.
bool seam_apart(const Map &m, double lat) {
    Pt a{}, b{};
    const bool va = project(m, LL{m.r.lon_lo, lat}, a), vb = project(m, LL{m.r.lon_hi, lat}, b);
    return va != vb || (va && dist(a, b) > jump_px);
}

// The intervals of lo to hi (degrees) where apart holds, sampled at step, their ends found by
// bisection.
template <class Apart>
std::vector<std::pair<double, double>> cuts_where(double lo, double hi, double step, Apart apart_at) {
    std::vector<std::pair<double, double>> cuts;
    const int n = std::max(2, static_cast<int>(ceil((hi - lo) / step)));
    double prev = lo, start = lo;
    bool apart = apart_at(lo);
    for (int i = 1; i <= n; ++i) {
        const double lat = i == n ? hi : lo + (hi - lo) * i / n;
        const bool now = apart_at(lat);
        if (now != apart) {
            double a = prev, b = lat;
            for (int k = 0; k < boundary_steps; ++k) {
                const double c = (a + b) / 2;
                (apart_at(c) == apart ? a : b) = c;
            }
            if (apart) cuts.emplace_back(start, a);
            start = b;
            apart = now;
        }
        prev = lat;
    }
    if (apart) cuts.emplace_back(start, hi);
    return cuts;
}

// The latitude intervals (degrees) where the sides of lon_0 +/- 180 part: a cut of the map, drawn
// as its edge; elsewhere they meet (a polar azimuthal's meridian).
std::vector<std::pair<double, double>> seam_cuts(const Map &m) {
    return cuts_where(m.r.lat_lo, m.r.lat_hi, m.step, [&](double lat) { return seam_apart(m, lat); });
}

// The sides of ob_tran's rotated seam (the inner projection's meridian 180) where they part in the
// map, as lines of the edge; on a map of the whole globe only.
std::vector<Curve> rotated_seam(const Map &m, const Placement &pl) {
    std::vector<Curve> out;
    if (!pl.rotated || !m.r.seam || m.r.lat_lo > -90 || m.r.lat_hi < 90) return out;
    const double side[2] = {180 - seam_inset, -180 + seam_inset};
    auto apart = [&](double lat) {
        Pt a{}, b{};
        const bool va = project(m, unrotated(pl, side[0], lat), a), vb = project(m, unrotated(pl, side[1], lat), b);
        return va != vb || (va && dist(a, b) > jump_px);
    };
    for (const auto &cut : cuts_where(-90 + rotated_pole_gap, 90 - rotated_pole_gap, m.step, apart))
        for (double lam : side) out.push_back(Curve{Singular{LL{0, 0}, 0}, 0, &pl, lam, cut.first, cut.second});
    return out;
}

// Whether the images of the parallel lat between longitudes a and b (both with images far apart)
// stay apart however close the longitudes come: a cut of the map between them, whose sides are
// a and b on return.
bool cut_between(const Map &m, double lat, double &a, double &b) {
    Pt qa{}, qb{};
    if (!project(m, LL{a, lat}, qa) || !project(m, LL{b, lat}, qb)) return false;
    for (int i = 0; i < 2 * boundary_steps && b - a > 1e-12; ++i) {
        const double c = (a + b) / 2;
        Pt qc{};
        if (!project(m, LL{c, lat}, qc)) return false;  // a limb, not a cut
        if (dist(qa, qc) >= dist(qc, qb)) {
            b = c;
            qb = qc;
        } else {
            a = c;
            qa = qc;
        }
    }
    return dist(qa, qb) > jump_px;
}

// The interruptions inside the region (the cuts between the lobes of igh or isea): the places
// where neighbouring points of a parallel lie apart in the image however close they come, found
// on parallels a degree apart (or closer on a small region) and joined from parallel to parallel
// into the lines of each cut's two sides, a hair off the cut, ends settled by bisection.
std::vector<std::vector<LL>> interruption_sides(const Map &m) {
    struct Chain {
        std::vector<double> left, right, lat;
        bool open;
        Pt end;  // the image of the last point's left side
    };
    std::vector<Chain> chains;
    const double lat_span = m.r.lat_hi - m.r.lat_lo, lon_span = m.r.lon_hi - m.r.lon_lo;
    const int rows = std::max(8, static_cast<int>(ceil(std::min(180.0, lat_span / 1.0))));
    const int cols = std::max(64, static_cast<int>(ceil(lon_span / 0.5)));
    const double dlon = lon_span / cols, hair = std::min(1e-4, dlon / 100);
    const double match_px = side_join_fraction * std::max(m.width, m.height);
    std::vector<Pt> q(static_cast<size_t>(cols) + 1);
    std::vector<char> ok(q.size());
    std::vector<double> d;
    for (int j = 0; j <= rows; ++j) {
        // The rows start and end a hair inside the region, where a pole may be a line or a point.
        const double lat = m.r.lat_lo + lat_span * (j == 0 ? 1e-6 : j == rows ? 1 - 1e-6
                                                                              : double(j) / rows);
        for (int i = 0; i <= cols; ++i) ok[size_t(i)] = project(m, LL{m.r.lon_lo + i * dlon, lat}, q[size_t(i)]);
        d.clear();
        for (int i = 0; i < cols; ++i)
            if (ok[size_t(i)] && ok[size_t(i) + 1]) d.push_back(dist(q[size_t(i)], q[size_t(i) + 1]));
        if (d.empty()) continue;
        std::vector<double> sorted = d;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        for (Chain &c : chains)
            if (c.open && c.lat.back() < lat - lat_span / rows * 1.5) c.open = false;
        for (int i = 0; i < cols; ++i) {
            if (!ok[size_t(i)] || !ok[size_t(i) + 1]) continue;
            const double gap = dist(q[size_t(i)], q[size_t(i) + 1]);
            if (gap <= 3 || gap <= 4 * typical) continue;
            double a = m.r.lon_lo + i * dlon, b = a + dlon;
            if (!cut_between(m, lat, a, b)) continue;
            // The cut goes on from the nearest end of the previous parallel's, in the picture: a
            // cut that leans far over crosses many degrees of longitude per parallel.
            Pt qa{};
            project(m, LL{a, lat}, qa);
            Chain *best = nullptr;
            for (Chain &c : chains)
                if (c.open && c.lat.back() < lat && dist(c.end, qa) <= match_px &&
                    (!best || dist(c.end, qa) < dist(best->end, qa)))
                    best = &c;
            if (!best) {
                chains.push_back(Chain{{}, {}, {}, true, qa});
                best = &chains.back();
            }
            best->left.push_back(a - hair);
            best->right.push_back(b + hair);
            best->lat.push_back(lat);
            best->end = qa;
        }
    }
    // Where the gap narrows below what the scan sees (the lobes of igh touching at the equator),
    // each end is followed on from row to row, and then settled by bisection.
    const double row = lat_span / rows, lat_min = m.r.lat_lo + lat_span * 1e-6, lat_max = m.r.lat_hi - lat_span * 1e-6;
    auto cut_near = [&](double lat, double lon, double &a, double &b) {
        a = lon - dlon;
        b = lon + dlon;
        return lat >= lat_min && lat <= lat_max && cut_between(m, lat, a, b);
    };
    for (Chain &c : chains) {
        for (int dir : {-1, 1}) {
            std::vector<double> left, right, lats;
            double lat = dir < 0 ? c.lat.front() : c.lat.back(), lon = dir < 0 ? c.left.front() : c.left.back();
            double a = 0, b = 0;
            while (cut_near(lat + dir * row, lon, a, b)) {
                lat += dir * row;
                lon = a;
                left.push_back(a - hair), right.push_back(b + hair), lats.push_back(lat);
            }
            double in = lat, out = std::min(lat_max, std::max(lat_min, lat + dir * row));
            for (int k = 0; k < boundary_steps && in != out; ++k) {
                const double mid_lat = (in + out) / 2;
                (cut_near(mid_lat, lon, a, b) ? in : out) = mid_lat;
            }
            if (in != lat && cut_near(in, lon, a, b)) left.push_back(a - hair), right.push_back(b + hair), lats.push_back(in);
            if (dir < 0) {
                c.left.insert(c.left.begin(), left.rbegin(), left.rend());
                c.right.insert(c.right.begin(), right.rbegin(), right.rend());
                c.lat.insert(c.lat.begin(), lats.rbegin(), lats.rend());
            } else {
                c.left.insert(c.left.end(), left.begin(), left.end());
                c.right.insert(c.right.end(), right.begin(), right.end());
                c.lat.insert(c.lat.end(), lats.begin(), lats.end());
            }
        }
    }
    std::vector<std::vector<LL>> sides;
    for (const Chain &c : chains) {
        if (c.lat.size() < 2) continue;
        std::vector<LL> left, right;
        for (size_t k = 0; k < c.lat.size(); ++k) {
            left.push_back(LL{c.left[k], c.lat[k]});
            right.push_back(LL{c.right[k], c.lat[k]});
        }
        sides.push_back(left);
        sides.push_back(right);
    }
    return sides;
}

// Where the projection stops converting inside the region (an orthographic's horizon): the
// boundary between grid nodes with and without an image, by marching squares, each crossing
// bisected to the last point with one; runs of those points, cut where they lie far apart.
std::vector<Run> limb(const Map &m, double max_gap) {
    const double lon_span = m.r.lon_hi - m.r.lon_lo, lat_span = m.r.lat_hi - m.r.lat_lo;
    const int ni = std::max(64, static_cast<int>(ceil(lon_span))), nj = std::max(64, static_cast<int>(ceil(lat_span)));
    auto node = [&](int i, int j) {
        return LL{m.r.lon_lo + lon_span * i / ni, m.r.lat_lo + lat_span * j / nj};
    };
    std::vector<char> valid(static_cast<size_t>(ni + 1) * (nj + 1));
    bool any_valid = false, any_failed = false;
    for (int j = 0; j <= nj; ++j)
        for (int i = 0; i <= ni; ++i) {
            Pt q;
            const bool v = project(m, node(i, j), q);
            valid[static_cast<size_t>(j) * (ni + 1) + i] = v;
            (v ? any_valid : any_failed) = true;
        }
    std::vector<Run> runs;
    if (!any_valid || !any_failed) return runs;
    auto ok = [&](int i, int j) { return valid[static_cast<size_t>(j) * (ni + 1) + i] != 0; };
    // Edges: 2 k for (i, j)-(i+1, j), 2 k + 1 for (i, j)-(i, j+1), k = j (ni + 1) + i.
    auto edge_id = [&](int i, int j, bool up) { return 2 * (static_cast<long>(j) * (ni + 1) + i) + (up ? 1 : 0); };
    std::vector<Pt> crossing(static_cast<size_t>(2) * (ni + 1) * (nj + 1));
    auto cross = [&](int i, int j, bool up) {
        const int i2 = up ? i : i + 1, j2 = up ? j + 1 : j;
        const bool first = ok(i, j);
        LL a = first ? node(i, j) : node(i2, j2), b = first ? node(i2, j2) : node(i, j);
        Pt qa;
        project(m, a, qa);
        last_valid(m, a, qa, b);
        crossing[static_cast<size_t>(edge_id(i, j, up))] = qa;
        return edge_id(i, j, up);
    };
    std::vector<std::vector<long>> links(crossing.size());
    for (int j = 0; j < nj; ++j)
        for (int i = 0; i < ni; ++i) {
            const bool c[4] = {ok(i, j), ok(i + 1, j), ok(i + 1, j + 1), ok(i, j + 1)};
            // The cell's sides in order bottom, right, top, left, with a crossing where the ends differ.
            long e[4];
            int n = 0;
            if (c[0] != c[1]) e[n++] = cross(i, j, false);
            if (c[1] != c[2]) e[n++] = cross(i + 1, j, true);
            if (c[3] != c[2]) e[n++] = cross(i, j + 1, false);
            if (c[0] != c[3]) e[n++] = cross(i, j, true);
            if (n == 2 || n == 4) {
                // Four crossings (a saddle): pair each with its neighbour round the cell; which
                // pairing is right does not matter at this grid's fineness.
                for (int k = 0; k < n; k += 2) {
                    links[static_cast<size_t>(e[k])].push_back(e[k + 1]);
                    links[static_cast<size_t>(e[k + 1])].push_back(e[k]);
                }
            }
        }
    // Chains of linked crossings, from their open ends first, then the closed loops.
    std::vector<char> used(crossing.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t s = 0; s < links.size(); ++s) {
            if (used[s] || links[s].empty() || (pass == 0 && links[s].size() != 1)) continue;
            Run run;
            long at = static_cast<long>(s), from = -1;
            while (at >= 0 && !used[static_cast<size_t>(at)]) {
                used[static_cast<size_t>(at)] = 1;
                const Pt q = crossing[static_cast<size_t>(at)];
                if (!run.empty() && dist(run.back(), q) > max_gap) {
                    if (run.size() > 1) runs.push_back(run);
                    run.clear();
                }
                run.push_back(q);
                long next = -1;
                for (long l : links[static_cast<size_t>(at)])
                    if (l != from && !used[static_cast<size_t>(l)]) next = l;
                if (next < 0 && pass == 1 && links[static_cast<size_t>(at)].size() == 2 && run.size() > 2) {
                    const Pt first = crossing[s];
                    if (dist(run.back(), first) <= max_gap) run.push_back(first);  // the loop closes
                }
                from = at;
                at = next;
            }
            if (run.size() > 1) runs.push_back(run);
        }
    return runs;
}

// ---- points that map to curves

// The points of the area that may map to curves: the poles it reaches, the antipode of the map's
// centre and, on ob_tran's rotated globe, its poles and the antipode of the inner projection's centre.
std::vector<Singular> singular_points(const Map &m, const Placement &pl) {
    std::vector<LL> pts = {LL{0, 90}, LL{0, -90}, LL{pl.centre_lon + 180, -pl.lat0}};
    if (pl.rotated) {
        pts.push_back(unrotated(pl, 0, 90));
        pts.push_back(unrotated(pl, 0, -90));
        pts.push_back(unrotated(pl, 180, -pl.lat0));
    }
    const Region &r = m.r;
    const double centre = (r.lon_lo + r.lon_hi) / 2;
    std::vector<Singular> out;
    for (LL p : pts) {
        Singular s{p, p.lat > 90 - 1e-9 ? 1 : p.lat < -90 + 1e-9 ? -1
                                                                 : 0};
        bool inside;
        if (s.pole) {
            s.c = LL{0, 90.0 * s.pole};
            inside = s.pole > 0 ? r.lat_hi >= 90 : r.lat_lo <= -90;
        } else {
            s.c.lon -= 360 * floor((s.c.lon - centre) / 360 + 0.5);
            inside = s.c.lat - circle_start >= r.lat_lo && s.c.lat + circle_start <= r.lat_hi &&
                     (r.seam || (s.c.lon - circle_start >= r.lon_lo && s.c.lon + circle_start <= r.lon_hi));
        }
        for (const Singular &o : out)
            if (o.pole == s.pole && fabs(o.c.lat - s.c.lat) < 1e-9 &&
                fabs(remainder(o.c.lon - s.c.lon, 360)) < 1e-9)
                inside = false;  // already there
        if (inside) out.push_back(s);
    }
    return out;
}

// Images (map units) of circle_samples places spread round the circle k, and which have one.
void circle_images(const Map &m, const Curve &k, std::vector<XY> &q, std::vector<char> &ok) {
    q.assign(circle_samples, XY{0, 0});
    ok.assign(circle_samples, 0);
    for (int i = 0; i < circle_samples; ++i) ok[i] = forward(m, on_curve(m, k, 360.0 * (i + 0.5) / circle_samples), q[i]);
}

// The circle round s whose image lies within circle_settled_px of the image of the circle twice its
// size, halving from circle_start, with that image (map units): the image of s itself, as near as
// the picture shows; false when it does not settle (it grows without bound, or fails).
bool settled_circle(const Map &m, Singular s, Curve &k, std::vector<XY> &q, std::vector<char> &ok) {
    k = Curve{s, circle_start, nullptr, 0, 0, 0};
    circle_images(m, k, q, ok);
    std::vector<XY> q2;
    std::vector<char> ok2;
    for (int h = 0; h < circle_halvings; ++h) {
        const Curve k2{s, k.radius / 2, nullptr, 0, 0, 0};
        circle_images(m, k2, q2, ok2);
        const bool same = ok == ok2;
        bool any = false;
        double worst = 0;
        for (int i = 0; same && i < circle_samples; ++i)
            if (ok[i]) {
                any = true;
                worst = std::max(worst, hypot(q2[i].x - q[i].x, q2[i].y - q[i].y) * m.s);
            }
        k = k2;
        q.swap(q2);
        ok.swap(ok2);
        if (same && any && worst <= circle_settled_px) return true;
    }
    return false;
}

// The image of the line k as runs of pixels, cut where it fails or jumps.
std::vector<Run> curve_runs(const Map &m, const Curve &k) {
    Map mc = m;
    mc.curve = &k;
    Tracer t{mc, {}, {}};
    trace(t, {LL{0, 0}, LL{360, 0}});
    return t.runs;
}

// Whether the projection spreads the pole (+1 north, -1 south) itself over a curve longer than
// circle_edge_px: then the area's limit there is that curve, drawn already.
bool pole_spread(const Map &m, int pole) {
    XY prev{0, 0};
    bool have = false;
    double len = 0;
    for (int i = 0; i <= circle_samples; ++i) {
        XY q;
        if (!forward(m, LL{m.r.lon_lo + (m.r.lon_hi - m.r.lon_lo) * i / circle_samples, 90.0 * pole}, q)) {
            have = false;
            continue;
        }
        if (have) len += hypot(q.x - prev.x, q.y - prev.y) * m.s;
        prev = q;
        have = true;
    }
    return len > circle_edge_px;
}

// The settled circles round the points whose images are curves longer than circle_edge_px, to be
// drawn as edge; box (map units) grows to hold each such image, so that a bounded map shows its
// whole edge. A pole that the projection spreads itself only widens the box.
std::vector<Curve> edge_circles(const Map &m, const std::vector<Singular> &points, double box[4]) {
    std::vector<Curve> out;
    for (const Singular &s : points) {
        Curve k;
        std::vector<XY> q;
        std::vector<char> ok;
        if (!settled_circle(m, s, k, q, ok)) continue;
        double len = 0;
        for (const Run &r : curve_runs(m, k))
            for (size_t i = 1; i < r.size(); ++i) len += dist(r[i - 1], r[i]);
        if (len < circle_edge_px) continue;
        for (int i = 0; i < circle_samples; ++i)
            if (ok[i]) {
                box[0] = std::min(box[0], q[i].x);
                box[1] = std::min(box[1], q[i].y);
                box[2] = std::max(box[2], q[i].x);
                box[3] = std::max(box[3], q[i].y);
            }
        if (!s.pole || !pole_spread(m, s.pole)) out.push_back(k);
    }
    return out;
}

}  // namespace drawing
}  // namespace cli
