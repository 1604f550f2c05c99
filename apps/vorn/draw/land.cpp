// vorn draw, the land outline: reading it and clipping its rings to the region.
#include "draw.h"

namespace cli {
namespace drawing {

// ---- land outline

// Reads the rings of a land outline file (through the context's file access) into rings; false
// with the reason reported.
bool read_land(vornCtx ctx, const Options &o, std::vector<std::vector<LL>> &rings) {
    PAFile f = nullptr;
    std::string shown;
    if (o.land.empty()) {
        f = vorn_open_lib(ctx, land_resource, "rb");
        shown = land_resource;
        if (!f) {
            std::string dirs;
            for (const std::string &d : data_dirs()) dirs += (dirs.empty() ? "" : ", ") + escaped(d);
            error(cmd, "cannot find the land outline %s (searched %s); give --land FILE, or --no-land",
                  land_resource, dirs.empty() ? "no data directory" : dirs.c_str());
            vorn_ctx_set_errno(ctx, 0);
            return false;
        }
    } else {
        shown = escaped(o.land);
        errno = 0;
        f = vorn_ctx_fopen(ctx, o.land.c_str(), "rb");
        if (!f) {
            error(cmd, "cannot open the land outline %s: %s", shown.c_str(), strerror(errno ? errno : ENOENT));
            return false;
        }
    }
    char buf[512];
    long lineno = 0;
    long left = 0;  // points still due in the current ring
    long total = 0;
    std::string why;
    while (why.empty() && vorn_ctx_fgets(ctx, buf, sizeof buf, f)) {
        ++lineno;
        size_t n = strlen(buf);
        if (n && buf[n - 1] == '\n') {
            buf[--n] = '\0';
        } else if (n == sizeof buf - 1) {
            why = "line longer than " + std::to_string(sizeof buf - 2) + " bytes";
            break;
        }
        const std::string line = trimmed(std::string(buf, n));
        if (line.empty() || line[0] == '#') continue;
        if (left == 0) {
            char *end = nullptr;
            const long k = line.compare(0, 5, "ring ") == 0 ? strtol(line.c_str() + 5, &end, 10) : 0;
            if (!end || *end || k < 2 || total + k > max_land_points) {
                why = "expected \"ring K\" with K from 2 on, not '" + shown_input(line) + "'";
                break;
            }
            rings.emplace_back();
            rings.back().reserve(static_cast<size_t>(k));
            left = k;
            total += k;
            continue;
        }
        size_t pos = 0;
        LL p{};
        if (!read_number(line, pos, p.lon) || !read_number(line, pos, p.lat) || pos < line.size() ||
            fabs(p.lon) > 180 || fabs(p.lat) > 90) {
            why = "expected \"lon lat\" in degrees, not '" + shown_input(line) + "'";
            break;
        }
        rings.back().push_back(p);
        --left;
    }
    vorn_ctx_fclose(ctx, f);
    if (why.empty() && left) why = "the file ends " + std::to_string(left) + " points before its last ring does";
    if (!why.empty()) {
        error(cmd, "%s:%ld: %s", shown.c_str(), lineno, why.c_str());
        return false;
    }
    return true;
}

// Cuts the segment a + t d, t in [0, 1], to the box lo <= t d <= hi (both axes, offsets from a):
// t0 and t1 bound the part inside; false when an axis the segment does not move along is outside.
bool clip_box(const double d[2], const double lo[2], const double hi[2], double &t0, double &t1) {
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 2; ++i) {
        if (d[i] == 0) {
            if (lo[i] > 0 || hi[i] < 0) return false;
            continue;
        }
        double u = lo[i] / d[i], v = hi[i] / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
    }
    return true;
}

// Cuts a segment a-b (degrees, b within 180 degrees of longitude of a) to the region: the
// parameters t0 <= t1 of the part inside; false when none is.
bool clip_ll(LL a, LL b, const Region &r, double &t0, double &t1) {
    const double d[2] = {b.lon - a.lon, b.lat - a.lat};
    const double lo[2] = {r.lon_lo - a.lon, r.lat_lo - a.lat};
    const double hi[2] = {r.lon_hi - a.lon, r.lat_hi - a.lat};
    return clip_box(d, lo, hi, t0, t1) && t0 < t1;
}

// The parts of the rings inside the region, as lines in degrees: each segment is taken the short
// way round, and pieces of it are shifted by whole turns into the region.
std::vector<std::vector<LL>> land_lines(const std::vector<std::vector<LL>> &rings, const Region &r) {
    std::vector<std::vector<LL>> lines;
    const double centre = (r.lon_lo + r.lon_hi) / 2;
    for (const std::vector<LL> &ring : rings) {
        std::vector<LL> cur;
        auto flush = [&] {
            if (cur.size() > 1) lines.push_back(cur);
            cur.clear();
        };
        for (size_t i = 1; i < ring.size(); ++i) {
            double dl = ring[i].lon - ring[i - 1].lon;
            dl -= 360 * floor(dl / 360 + 0.5);  // the short way: (-180, 180]
            LL a = ring[i - 1];
            a.lon -= 360 * floor((a.lon - centre) / 360 + 0.5);
            const LL b{a.lon + dl, ring[i].lat};
            for (int turn = -1; turn <= 1; ++turn) {
                const LL as{a.lon + 360 * turn, a.lat}, bs{b.lon + 360 * turn, b.lat};
                double t0, t1;
                if (!clip_ll(as, bs, r, t0, t1)) continue;
                const LL p{as.lon + t0 * (bs.lon - as.lon), as.lat + t0 * (bs.lat - as.lat)};
                const LL q{as.lon + t1 * (bs.lon - as.lon), as.lat + t1 * (bs.lat - as.lat)};
                if (cur.empty() || t0 > 0 || cur.back().lon != p.lon || cur.back().lat != p.lat) {
                    flush();
                    cur.push_back(p);
                }
                cur.push_back(q);
                if (t1 < 1) flush();
            }
        }
        flush();
    }
    return lines;
}

}  // namespace drawing
}  // namespace cli
