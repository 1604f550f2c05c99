// vorn draw: a map of a coordinate system as a standalone SVG picture: graticule, land outline,
// the edge of the globe's image and Tissot indicatrices.
#include "cli.h"

#include "vorn4/resources.h"
#include "vorn4/tools.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cli {

namespace {
const char *const cmd = "draw";
const char *const land_resource = "land_110m.txt";

constexpr double rad_per_deg = 0.017453292519943295;
// Longitudes kept off lon_0 +/- 180 on a world map, so that each side of the seam stays on its own.
constexpr double seam_inset = 1e-6;
constexpr double margin_px = 10;
constexpr double line_tolerance_px = 0.2;  // how far a drawn line may leave the true image
constexpr double simplify_px = 0.15;       // points dropped where the line stays this straight
constexpr double refined_fraction = 0.02;  // refined segments are at most this part of the width
constexpr double kept_fraction = 0.05;     // simplified segments are at most this part of the width
constexpr double jump_px = 1;              // an unresolved step this long after bisection is a jump
constexpr int max_depth = 30;              // bisections of one sample step
constexpr int boundary_steps = 30;         // bisections towards the last point with an image
constexpr double scale_limit = 12;         // the map stops where the scale exceeds this many medians
constexpr int ellipse_vertices = 36;
constexpr double tissot_fraction = 0.1;    // indicatrix radius as a part of the grid step
constexpr long max_lines = 3600;           // graticule lines per direction
constexpr long max_indicatrices = 20000;
constexpr long max_land_points = 10000000;
constexpr double circle_start = 0.5;       // first radius of the circles round points that map to curves, degrees
constexpr int circle_halvings = 30;        // halvings of that radius before the image counts as unsettled
constexpr double circle_settled_px = 0.1;  // a circle's image this close to the next smaller one's is the limit
constexpr double circle_edge_px = 2;       // a settled image this long is a curve: part of the edge
constexpr int circle_samples = 720;
constexpr double natural_step = 2;         // degrees between the samples of a natural region
constexpr double natural_singular = 50;    // a scale this many times the centre's marks a regional system
constexpr double natural_scale = 1.2;      // a natural region keeps its scale within this factor of the centre's
constexpr double side_join_fraction = 0.04; // points of an interruption's side this part of the picture apart are no line
constexpr double rotated_pole_gap = 1e-3;  // the rotated seam stops this short of its poles (degrees),
                                           // where rounding loses its longitude

struct LL {
    double lon, lat;  // degrees
};
struct Pt {
    double x, y;  // picture pixels, y downwards
};
using Run = std::vector<Pt>;

struct Region {
    double lon_lo, lon_hi, lat_lo, lat_hi;  // degrees; lon_hi - lon_lo at most 360
    bool seam;                              // the longitudes span the whole globe
};

struct Options {
    std::string output;
    std::string land;
    bool no_land = false;
    bool tissot = false;
    double graticule = 0;  // 0: chosen from the region
    double tissot_step = 0;
    bool lon_given = false, lat_given = false;
    double lon_a = 0, lon_b = 0, lat_c = 0, lat_d = 0;
    int size = 1000;
};

// Where the definition places the map, in degrees: the keys that set its centre and rotation.
struct Placement {
    double lon0 = 0;           // central meridian (utm: its zone's)
    double centre_lon = 0;     // the centre's longitude: lon_0, or omerc's lonc
    double lat0 = 0;           // latitude of origin
    bool rotated = false;      // ob_tran: the inner projection works on a globe with a new pole
    double lamp = 0, phip = 0; // its rotation, radians as the transformation keeps them
};

// A point of the globe whose image may be a curve rather than a point: the antipode of an
// azimuthal's centre, a pole.
struct Singular {
    LL c;      // degrees
    int pole;  // +1 or -1 at the north or south pole, else 0
};

// A line traced by the place on it from 0 to 360: a small circle round a point (the bearing), round
// a pole (the longitude across the drawn area), or a meridian of ob_tran's rotated globe (its
// latitude from a to b).
struct Curve {
    Singular s;
    double radius;         // of the circle, degrees of arc
    const Placement *rot;  // set for the rotated meridian
    double lam, a, b;      // that meridian and its ends, degrees of the rotated globe
};

// The picture: map units to pixels, and the tolerances of tracing in pixels.
struct Map {
    VORN P;
    Region r;
    double xmin, ymax, s;   // pixel = (x - xmin) s + margin, (ymax - y) s + margin
    double width, height;   // pixels
    double seg_max;         // longest refined segment, pixels
    double step;            // sampling step along lines, degrees
    bool three_d;           // convert through vorn_fwd3d (a system without a plane forward)
    const Curve *curve;    // when set, the points traced are places on this line (in LL::lon)
};

void help() {
    printf(
        "Usage: vorn draw [options] DEFINITION... -o FILE.svg\n"
        "\n"
        "Draws a map in the coordinate system DEFINITION (+key=value tokens, or EPSG:CODE for\n"
        "+init=epsg:CODE) as a standalone SVG picture: the graticule, the land outline, the\n"
        "map's edge and, with --tissot, Tissot indicatrices.\n"
        "The edge is the image of the globe's boundary: the meridians lon_0 +/- 180 where their\n"
        "two sides part in the map (a polar azimuthal's meridian is no edge), the poles, each point\n"
        "that the map spreads into a curve (the outer circle of a whole-globe azimuthal, which is\n"
        "the image of the point opposite its centre lat_0, lon_0 or lonc; the poles of ob_tran's\n"
        "rotated globe), drawn as the image of a small circle round it, both sides of each\n"
        "interruption (the cuts between the lobes of igh or isea, found where neighbouring points\n"
        "of a parallel stay apart in the map), or the limits of the ranges below. The map is scaled so that its longer side is 1000 pixels (--size), north of\n"
        "the map up. Lines are split where the projection fails a point or its image jumps (an\n"
        "interruption, the antimeridian), so no line runs across the map. Where the image grows\n"
        "without bound (Mercator near the poles) the map stops where the scale reaches 12 times\n"
        "its median over the drawn area; an edge that stays bounded is always in the picture.\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE    the picture to write (required); '-' writes to standard output\n"
        "      --graticule DEG  meridians and parallels every DEG degrees (default 15, finer when a\n"
        "                       range spans fewer than 4 steps)\n"
        "      --tissot[=DEG]   Tissot indicatrices every DEG degrees (default 30, finer for a small\n"
        "                       range): the images of circles of one radius on the globe, a tenth of\n"
        "                       the step (stated in the picture), from the scale factors and the\n"
        "                       derivatives of the projection\n"
        "      --lon-range A,B  draw longitudes A to B only (degrees from -180 to 180, or angle text;\n"
        "                       A above B spans the antimeridian: 170,-170 covers 20 degrees); by\n"
        "                       default (and for A,B 360 degrees apart) the whole globe, lon_0 - 180\n"
        "                       to lon_0 + 180\n"
        "      --lat-range C,D  draw latitudes C to D only (from -90 to 90, C below D)\n"
        "                       Without either range, a regional system (one whose scale grows\n"
        "                       without bound away from its poles and the point opposite its\n"
        "                       centre: a transverse Mercator, an oblique or national grid) is\n"
        "                       drawn over its natural region: the rectangle round its centre\n"
        "                       (lon_0 or lonc, lat_0) where its scale stays within 1.2 times\n"
        "                       the centre's\n"
        "      --land FILE      the land outline to draw (default %s, found as the library\n"
        "                       finds its data files: VORN_LIB, then the data directory)\n"
        "      --no-land        draw no land outline\n"
        "      --size PX        pixels of the picture's longer side, 100 to 20000 (default 1000)\n"
        "      --strict         a definition with any warning (such as a key no part of it\n"
        "                       declares) does not initialise (exit status 3)\n"
        "  -h, --help           show this help\n"
        "\n"
        "Projection ids with their keys and properties: vorn params ID, and docs/projections.md\n"
        "(installed with the documentation).\n"
        "\n"
        "The land outline is text: lines starting with '#' are comments; each ring is a line\n"
        "\"ring K\" followed by K lines \"lon lat\" in decimal degrees, its last point equal to its\n"
        "first. Each kind of line is a <path> with its id and class: graticule, land, edge; each\n"
        "indicatrix a <path> of class tissot inside <g id=\"tissot\">. Points where the scale factors\n"
        "fail, or disagree with the image of the projection (a seam between their samples), get no\n"
        "indicatrix. The <svg> element states the picture's scale: data-scale=\"S\" pixels per map\n"
        "unit and data-origin=\"X Y\" the pixel of the map's origin, so that the map point x, y is\n"
        "the pixel X + S x, Y - S y.\n"
        "\n"
        "The picture is written to a temporary file beside FILE and renamed to FILE when complete,\n"
        "so a failed run leaves no partial file. Exit status: 0 when the picture was written; 1\n"
        "when the land outline cannot be read, nothing of the area can be drawn or the picture\n"
        "cannot be written; 2 for a bad command line; 3 when the definition does not initialise or\n"
        "is geocentric.\n"
        "\n"
        "Examples:\n"
        "  vorn draw +vorn=robin +ellps=WGS84 --tissot -o robin.svg\n"
        "  vorn draw +vorn=utm +zone=32 +ellps=WGS84 --lon-range 6,12 --lat-range 0,84 -o utm32.svg\n",
        land_resource);
}

// ---- command line

// Reads "A,B" of angles (degrees or angle text) into a and b, in degrees.
bool read_pair(const std::string &text, double &a, double &b) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    const std::string part[2] = {trimmed(text.substr(0, comma)), trimmed(text.substr(comma + 1))};
    double v[2];
    for (int i = 0; i < 2; ++i) {
        if (part[i].empty()) return false;
        char *end = nullptr;
        v[i] = dmstor(part[i].c_str(), &end) / rad_per_deg;
        if (*end || !isfinite(v[i])) return false;
    }
    a = v[0];
    b = v[1];
    return true;
}

// Reads a positive number of degrees no larger than most.
bool read_step(const std::string &text, double most, double &out) {
    char *end = nullptr;
    const double v = vorn_strtod(text.c_str(), &end);
    if (text.empty() || *end || !(v > 0) || v > most) return false;
    out = v;
    return true;
}

// Reads the options of the command line into o; false with the exit status when it ends there.
bool read_command(Args &args, Options &o, int &status) {
    bool have_output = false;
    return read_options(args, help, [&](const std::string &opt) {
        std::string v;
        if (opt == "o" || opt == "output") {
            have_output = args.value(o.output);
            return true;
        }
        if (opt == "tissot") {
            o.tissot = true;
            if (args.optional_value(v) && !read_step(v, 90, o.tissot_step)) {
                error(cmd, "option --tissot wants a step in degrees above 0 and at most 90, not '%s'",
                      escaped(v).c_str());
                args.fail();
            }
            return true;
        }
        if (opt == "graticule") {
            if (args.value(v) && !read_step(v, 90, o.graticule)) {
                error(cmd, "option --graticule wants a step in degrees above 0 and at most 90, not '%s'",
                      escaped(v).c_str());
                args.fail();
            }
            return true;
        }
        if (opt == "lon-range") {
            if (!args.value(v)) return true;
            o.lon_given = true;
            if (!read_pair(v, o.lon_a, o.lon_b) || fabs(o.lon_a) > 180 || fabs(o.lon_b) > 180 || o.lon_a == o.lon_b) {
                error(cmd, "option --lon-range wants two different longitudes A,B from -180 to 180, not '%s'",
                      escaped(v).c_str());
                args.fail();
            }
            return true;
        }
        if (opt == "lat-range") {
            if (!args.value(v)) return true;
            o.lat_given = true;
            if (!read_pair(v, o.lat_c, o.lat_d) || o.lat_c < -90 || o.lat_d > 90 || !(o.lat_c < o.lat_d)) {
                error(cmd, "option --lat-range wants latitudes C,D from -90 to 90 with C below D, not '%s'",
                      escaped(v).c_str());
                args.fail();
            }
            return true;
        }
        if (opt == "land") {
            if (args.value(o.land) && o.land.empty()) {
                error(cmd, "option --land wants a file name");
                args.fail();
            }
            return true;
        }
        if (opt == "no-land") return o.no_land = true;
        if (opt == "size") {
            args.int_value(100, 20000, o.size);
            return true;
        }
        return false;
    }, status) && [&] {
        if (!have_output) {
            error(cmd, "the picture to write is required: -o FILE.svg (see vorn draw --help)");
            return false;
        }
        if (o.no_land && !o.land.empty()) {
            error(cmd, "--land and --no-land exclude each other");
            return false;
        }
        if (!args.operands().empty()) {
            error(cmd, "unexpected argument '%s' (see vorn draw --help)", shown_input(args.operands()[0]).c_str());
            return false;
        }
        return true;
    }();
}

// The keys of P's definition text that place the map; an angle that does not read counts as 0.
Placement placement_of(VORN P) {
    Placement pl;
    char *def = vorn_get_def(P, 0);
    if (!def) return pl;
    std::vector<std::pair<std::string, std::string>> keys;
    for (char *tok = strtok(def, " "); tok; tok = strtok(nullptr, " ")) {
        if (*tok == '+') ++tok;
        char *eq = strchr(tok, '=');
        keys.emplace_back(eq ? std::string(tok, eq) : std::string(tok), eq ? std::string(eq + 1) : std::string());
    }
    vorn_dalloc(def);
    auto text = [&](const char *key) -> const std::string * {
        for (const auto &k : keys)
            if (k.first == key) return &k.second;
        return nullptr;
    };
    auto angle = [&](const char *key) {  // radians
        const std::string *t = text(key);
        if (!t) return 0.0;
        char *end = nullptr;
        const double v = dmstor(t->c_str(), &end);
        return isfinite(v) ? v : 0.0;
    };
    const std::string *id = text("vorn"), *zone = text("zone");
    pl.lon0 = angle("lon_0") / rad_per_deg;
    if (id && *id == "utm" && zone) {
        const long z = strtol(zone->c_str(), nullptr, 10);
        if (z >= 1 && z <= 60) pl.lon0 = 6.0 * z - 183;
    }
    pl.centre_lon = text("lonc") ? angle("lonc") / rad_per_deg : pl.lon0;
    pl.lat0 = angle("lat_0") / rad_per_deg;
    if (id && *id == "ob_tran") {
        // The new pole by the first form present, as the transformation reads it.
        pl.rotated = true;
        if (text("o_alpha")) {
            const double lamc = angle("o_lon_c"), phic = angle("o_lat_c"), alpha = angle("o_alpha");
            pl.lamp = lamc + atan2(-cos(alpha), -sin(alpha) * sin(phic));
            pl.phip = asin(std::max(-1.0, std::min(1.0, cos(phic) * sin(alpha))));
        } else if (text("o_lat_p")) {
            pl.lamp = angle("o_lon_p");
            pl.phip = angle("o_lat_p");
        } else {
            const double lam1 = angle("o_lon_1"), phi1 = angle("o_lat_1");
            const double lam2 = angle("o_lon_2"), phi2 = angle("o_lat_2");
            pl.lamp = atan2(cos(phi1) * sin(phi2) * cos(lam1) - sin(phi1) * cos(phi2) * cos(lam2),
                            sin(phi1) * cos(phi2) * sin(lam2) - cos(phi1) * sin(phi2) * sin(lam1));
            pl.phip = atan(-cos(pl.lamp - lam1) / tan(phi1));
        }
    }
    return pl;
}

// The area to draw (degrees): the ranges given, else the globe round lon0.
Region region_of(const Options &o, double lon0) {
    Region r{};
    r.lon_lo = o.lon_a;
    r.lon_hi = o.lon_b < o.lon_a ? o.lon_b + 360 : o.lon_b;
    if (!o.lon_given || r.lon_hi - r.lon_lo >= 360) {
        r.lon_lo = lon0 - 180;
        r.lon_hi = lon0 + 180;
    }
    r.seam = r.lon_hi - r.lon_lo >= 360;
    if (r.seam) {
        r.lon_lo += seam_inset;
        r.lon_hi -= seam_inset;
    }
    r.lat_lo = o.lat_given ? o.lat_c : -90;
    r.lat_hi = o.lat_given ? o.lat_d : 90;
    return r;
}

// The natural region of a regional system drawn without ranges. A system whose scale grows
// without bound at points of the globe away from its poles and from the point opposite its centre
// (a transverse Mercator 90 degrees from its meridian, an oblique or national grid) is made for
// the area round its centre: the rectangle of longitudes and latitudes round the centre, grown a
// step at a time on each side while its largest scale stays within natural_scale of the centre's.
// Other systems (world maps, a Mercator, a whole-globe azimuthal) keep the globe; so does r when
// the scale cannot be had at the centre.
void natural_region(VORN P, const Placement &pl, Region &r) {
    auto scale = [&](double lon, double lat, double &a) {
        FACTORS f{};
        LP lp{lon * rad_per_deg, lat * rad_per_deg};
        if (vorn_factors(lp, P, 0.0, &f) || !isfinite(f.a) || !(f.a > 0)) return false;
        a = f.a;
        return true;
    };
    const double lon_p = pl.centre_lon, lat_p = std::max(-89.0, std::min(89.0, pl.lat0));
    double a_p = 0;
    if (!scale(lon_p, lat_p, a_p)) return;
    // The antipode of the centre, where an azimuthal's scale may grow: its own matter.
    const double alat = -lat_p * rad_per_deg, alon = (lon_p + 180) * rad_per_deg;
    auto near_antipode = [&](double lon, double lat) {
        const double p = lat * rad_per_deg, l = lon * rad_per_deg;
        const double c = sin(p) * sin(alat) + cos(p) * cos(alat) * cos(l - alon);
        return c > cos(20 * rad_per_deg);
    };
    bool singular = false;
    const double lon_c = lon_p, lat_c = lat_p, a0 = a_p;
    for (double lat = -80; lat <= 80 && !singular; lat += natural_step)
        for (double lon = lon_p - 180 + natural_step / 2; lon < lon_p + 180 && !singular; lon += natural_step) {
            double a = 0;
            singular = scale(lon, lat, a) && a > natural_singular * a0 && !near_antipode(lon, lat);
        }
    if (!singular) return;
    auto fits = [&](double lon_lo, double lon_hi, double lat_lo, double lat_hi) {
        const int nl = static_cast<int>(ceil((lon_hi - lon_lo) / natural_step)), np = static_cast<int>(ceil((lat_hi - lat_lo) / natural_step));
        for (int j = 0; j <= np; ++j)
            for (int i = 0; i <= nl; ++i) {
                const double lat = np ? lat_lo + (lat_hi - lat_lo) * j / np : lat_lo;
                const double lon = nl ? lon_lo + (lon_hi - lon_lo) * i / nl : lon_lo;
                double a = 0;
                if (!scale(lon, std::max(-89.9, std::min(89.9, lat)), a) || a > natural_scale * a0) return false;
            }
        return true;
    };
    double w = lon_c - natural_step, e = lon_c + natural_step;
    double so = std::max(-90.0, lat_c - natural_step), no = std::min(90.0, lat_c + natural_step);
    if (!fits(w, e, so, no)) return;
    for (bool grown = true; grown;) {
        grown = false;
        if (e - w < 360 - 2 * natural_step && fits(w - natural_step, w - natural_step, so, no)) w -= natural_step, grown = true;
        if (e - w < 360 - 2 * natural_step && fits(e + natural_step, e + natural_step, so, no)) e += natural_step, grown = true;
        if (so > -90 && fits(w, e, std::max(-90.0, so - natural_step), std::max(-90.0, so - natural_step)))
            so = std::max(-90.0, so - natural_step), grown = true;
        if (no < 90 && fits(w, e, std::min(90.0, no + natural_step), std::min(90.0, no + natural_step)))
            no = std::min(90.0, no + natural_step), grown = true;
    }
    r = Region{w, e, so, no, false};
}

// The largest round step of at most `most` degrees that divides span into at least `parts`.
double round_step(double span, double most, int parts) {
    static const double steps[] = {30, 15, 10, 5, 2, 1, 0.5, 0.25, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001};
    for (double s : steps)
        if (s <= most && span / s >= parts) return s;
    return steps[sizeof steps / sizeof *steps - 1];
}

// The multiples of step strictly inside (lo, hi), away from the ends by a hair.
std::vector<double> multiples(double lo, double hi, double step) {
    std::vector<double> v;
    const double hair = step * 1e-9;
    for (double k = ceil(lo / step); k * step < hi - hair; ++k)
        if (k * step > lo + hair) v.push_back(k * step);
    return v;
}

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

// Lines in pixels, cut where the projection fails or jumps.
struct Tracer {
    const Map &m;
    std::vector<Run> runs;
    Run run;
    void put(Pt q) { run.push_back(q); }
    void cut() {
        if (run.size() > 1) runs.push_back(run);
        run.clear();
    }
};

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
        const double lat = m.r.lat_lo + lat_span * (j == 0 ? 1e-6 : j == rows ? 1 - 1e-6 : double(j) / rows);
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
        Singular s{p, p.lat > 90 - 1e-9 ? 1 : p.lat < -90 + 1e-9 ? -1 : 0};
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

// ---- SVG text

// v units of 1/10^digits pixel (digits 1 or 2) as a decimal number, trailing zeros dropped.
void put_fixed(std::string &s, long v, int digits) {
    const long unit = digits == 2 ? 100 : 10;
    if (v < 0) {
        s += '-';
        v = -v;
    }
    s += std::to_string(v / unit);
    long frac = v % unit;
    if (!frac) return;
    s += '.';
    if (digits == 2 && frac < 10) s += '0';
    if (digits == 2 && frac % 10 == 0) frac /= 10;
    s += std::to_string(frac);
}

// The run as path data: an absolute move, then relative lines, all rounded to 1/10^digits of a
// pixel; nothing when it rounds to one point.
void put_run(std::string &d, const Run &run, bool closed, int digits = 1) {
    const double unit = digits == 2 ? 100 : 10;
    long x = lround(run[0].x * unit), y = lround(run[0].y * unit);
    std::string s = "M";
    put_fixed(s, x, digits);
    s += ' ';
    put_fixed(s, y, digits);
    s += 'l';
    bool moved = false;
    for (size_t i = 1; i < run.size(); ++i) {
        const long nx = lround(run[i].x * unit), ny = lround(run[i].y * unit);
        if (nx == x && ny == y) continue;
        if (moved) s += ' ';
        put_fixed(s, nx - x, digits);
        s += ' ';
        put_fixed(s, ny - y, digits);
        x = nx;
        y = ny;
        moved = true;
    }
    if (!moved) return;
    if (closed) s += 'z';
    d += s;
}

// s as XML character data, with control characters and invalid UTF-8 escaped.
std::string xml_text(const std::string &s) {
    std::string out;
    for (char c : escaped(s)) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += c;
        }
    }
    return out;
}

// A <path> of the simplified runs, with id and class name.
std::string path_element(const char *name, const char *style, const std::vector<Run> &runs, double max_len) {
    std::string d;
    for (const Run &r : runs) put_run(d, simplified(r, simplify_px, max_len), false);
    return std::string("<path id=\"") + name + "\" class=\"" + name + "\" " + style + " d=\"" + d + "\"/>\n";
}

// ---- the picture

// The median of v (not empty).
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The box of the region's image in map units, from a grid of samples whose scale stays within
// scale_limit medians (a sample whose scale cannot be had, next to a horizon, counts only when
// none can); false when no sample has an image.
bool map_box(const Map &m, double box[4]) {
    const VORN P = m.P;
    const Region &r = m.r;
    const int nl = 180, np = 90;
    struct Sample {
        XY q;
        double a;  // largest scale, NaN where the factors fail
    };
    std::vector<Sample> samples;
    std::vector<double> scales;
    for (int i = 0; i <= nl; ++i)
        for (int j = 0; j <= np; ++j) {
            const LL p{r.lon_lo + (r.lon_hi - r.lon_lo) * i / nl, r.lat_lo + (r.lat_hi - r.lat_lo) * j / np};
            XY q;
            if (!forward(m, p, q)) continue;
            FACTORS f{};
            const bool ok = !vorn_factors(LP{p.lon * rad_per_deg, p.lat * rad_per_deg}, P, 0, &f) && isfinite(f.a);
            samples.push_back(Sample{q, ok ? f.a : NAN});
            if (ok) scales.push_back(f.a);
        }
    vorn_ctx_set_errno(vorn_get_ctx(P), 0);
    if (samples.empty()) return false;
    double limit = INFINITY;
    if (!scales.empty()) limit = scale_limit * median(scales);
    box[0] = box[1] = INFINITY;
    box[2] = box[3] = -INFINITY;
    for (const Sample &s : samples) {
        if (!scales.empty() && !(s.a <= limit)) continue;
        box[0] = std::min(box[0], s.q.x);
        box[1] = std::min(box[1], s.q.y);
        box[2] = std::max(box[2], s.q.x);
        box[3] = std::max(box[3], s.q.y);
    }
    return box[0] <= box[2];
}

// Map units per unit-earth unit at p from the image of steps of h radians along the meridian and
// the parallel against the derivatives there; false where a step has no image or no length.
bool gains_at(const Map &m, LL p, const DERIVS &d, double g[2]) {
    const double h = 1e-5, hd = h / rad_per_deg;
    XY q[4];
    if (!forward(m, LL{p.lon, p.lat + hd}, q[0]) || !forward(m, LL{p.lon, p.lat - hd}, q[1]) ||
        !forward(m, LL{p.lon + hd, p.lat}, q[2]) || !forward(m, LL{p.lon - hd, p.lat}, q[3]))
        return false;
    g[0] = hypot(q[0].x - q[1].x, q[0].y - q[1].y) / (2 * h) / hypot(d.x_p, d.y_p);
    g[1] = hypot(q[2].x - q[3].x, q[2].y - q[3].y) / (2 * h) / hypot(d.x_l, d.y_l);
    return isfinite(g[0]) && isfinite(g[1]) && g[0] > 0 && g[1] > 0;
}

// Tissot indicatrices at the grid points of the region: <path> elements, and the common radius of
// their circles on the globe in degrees (0 when none could be drawn). A point whose derivatives
// disagree with the image of the forward itself (a seam between the samples) is skipped.
std::string tissot_paths(const Map &m, double step, double &radius_deg) {
    double a = 0, es = 0;
    vorn_get_spheroid_defn(m.P, &a, &es);
    struct Ellipse {
        Pt c;
        double j[4];  // images of the tangent plane's east and north unit vectors (unit earth)
        double g[2];  // map units per unit-earth unit along the meridian and the parallel
    };
    std::vector<Ellipse> found;
    std::vector<double> gains;
    for (double lat : multiples(m.r.lat_lo, m.r.lat_hi, step))
        for (double lon : multiples(m.r.lon_lo, m.r.lon_hi, step)) {
            Pt c;
            if (!project(m, LL{lon, lat}, c) || c.x < 0 || c.y < 0 || c.x > m.width || c.y > m.height) continue;
            const LP lp{lon * rad_per_deg, lat * rad_per_deg};
            FACTORS f{};
            if (vorn_factors(lp, m.P, 0, &f) || !isfinite(f.a) || !isfinite(f.b)) continue;
            const double sp = sin(lp.phi), cp = cos(lp.phi);
            const double n = sqrt(1 - es * sp * sp);
            const double east = n / cp, north = n * n * n / (1 - es);  // 1/(N cos phi) and 1/M
            Ellipse e{c, {f.der.x_l * east, -f.der.x_p * north, -f.der.y_l * east, f.der.y_p * north}, {0, 0}};
            if (!(isfinite(e.j[0]) && isfinite(e.j[1]) && isfinite(e.j[2]) && isfinite(e.j[3])) ||
                !gains_at(m, LL{lon, lat}, f.der, e.g))
                continue;
            gains.push_back(e.g[0]);
            found.push_back(e);
        }
    vorn_ctx_set_errno(vorn_get_ctx(m.P), 0);
    radius_deg = 0;
    if (found.empty()) return std::string();
    const double gain = median(gains);
    // One radius for all: a round number near tissot_fraction of the step.
    double r = tissot_fraction * step;
    const double p10 = pow(10, floor(log10(r)) - 1);
    r = floor(r / p10 + 1e-9) * p10;
    radius_deg = r;
    const double k = r * rad_per_deg * gain * m.s;  // pixels per unit-earth unit
    std::string out;
    for (const Ellipse &e : found) {
        if (fabs(e.g[0] / gain - 1) > 1e-3 || fabs(e.g[1] / gain - 1) > 1e-3) continue;
        Run ring;
        for (int i = 0; i < ellipse_vertices; ++i) {
            const double t = 6.283185307179586 * i / ellipse_vertices;
            const double u = cos(t), v = sin(t);
            ring.push_back(Pt{e.c.x + k * (e.j[0] * u + e.j[1] * v), e.c.y - k * (e.j[2] * u + e.j[3] * v)});
        }
        std::string d;
        put_run(d, ring, true, 2);  // hundredths: the shapes are read back as evidence
        if (!d.empty()) out += "<path class=\"tissot\" d=\"" + d + "\"/>\n";
    }
    return out;
}

// Writes text to path through a temporary file beside it, renamed when complete ('-': standard
// output); false with the reason reported.
bool write_picture(const std::string &path, const std::string &text) {
    if (path == "-") {
        put(text);
        return true;
    }
    std::string tmpl = path + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error(cmd, "cannot write %s: %s", escaped(path).c_str(), strerror(errno));
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    int err = fchmod(fd, 0666 & ~mask) ? errno : 0;
    for (size_t done = 0; !err && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) && !err) err = errno;
    if (!err && rename(name.data(), path.c_str())) err = errno;
    if (err) {
        unlink(name.data());
        error(cmd, "cannot write %s: %s", escaped(path).c_str(), strerror(err));
        return false;
    }
    return true;
}

// Scales the map so that the box (map units) fills the picture, whose longer side is size pixels
// with the margins; a box of no width (or height) gets a hundredth of the other, so that a line-like
// image still has a picture.
void fit(Map &m, double box[4], int size) {
    double w = box[2] - box[0], h = box[3] - box[1];
    if (!(w > 0)) w = h / 100, box[0] -= w / 2, box[2] = box[0] + w;
    if (!(h > 0)) h = w / 100, box[1] -= h / 2, box[3] = box[1] + h;
    m.s = (size - 2 * margin_px) / std::max(w, h);
    m.xmin = box[0];
    m.ymax = box[3];
    // The longer side is size as asked: its product above may round a hair past the whole number.
    m.width = std::min<double>(size, ceil(w * m.s + 2 * margin_px - 1e-9 * size));
    m.height = std::min<double>(size, ceil(h * m.s + 2 * margin_px - 1e-9 * size));
    m.seg_max = std::max(2.0, refined_fraction * m.width);
}

// Draws the map of P as the options ask and writes it; gives the exit status.
int draw(const Options &o, const Args &args, VORN P, vornCtx ctx) {
    if (vorn_is_geocent(P)) {
        error(cmd, "a geocentric system has no map to draw");
        return EXIT_DEFINITION;
    }
    Map m{};
    m.P = P;
    const Placement pl = placement_of(P);
    m.r = region_of(o, pl.lon0);
    if (!o.lon_given && !o.lat_given) natural_region(P, pl, m.r);
    const double lon_span = m.r.lon_hi - m.r.lon_lo, lat_span = m.r.lat_hi - m.r.lat_lo;
    const double lon_step = o.graticule > 0 ? o.graticule : round_step(lon_span, 15, 4);
    const double lat_step = o.graticule > 0 ? o.graticule : round_step(lat_span, 15, 4);
    if (lon_span / lon_step > max_lines || lat_span / lat_step > max_lines) {
        error(cmd, "a graticule every %g degrees draws more than %ld lines across the area; take a larger step "
              "(--graticule DEG)", std::min(lon_step, lat_step), max_lines);
        return EXIT_USAGE;
    }
    const double tissot_step =
        o.tissot_step > 0 ? o.tissot_step : round_step(std::min(lon_span, lat_span), 30, 2);
    if (o.tissot && (lon_span / tissot_step) * (lat_span / tissot_step) > max_indicatrices) {
        error(cmd, "indicatrices every %g degrees are more than %ld over the area; take a larger step "
              "(--tissot=DEG)", tissot_step, max_indicatrices);
        return EXIT_USAGE;
    }

    std::vector<std::vector<LL>> rings;
    if (!o.no_land && !read_land(ctx, o, rings)) return EXIT_POINTS;

    double box[4];
    m.three_d = needs_three_d(m);
    if (!map_box(m, box)) {
        error(cmd, "nothing of the area can be drawn: the projection fails at every point of it");
        return EXIT_POINTS;
    }
    if (!(box[2] > box[0]) && !(box[3] > box[1])) {
        error(cmd, "nothing of the area can be drawn: its image is a single point");
        return EXIT_POINTS;
    }
    m.step = std::min(0.5, std::max(lon_span, lat_span) / 256);
    fit(m, box, o.size);
    const std::vector<Curve> circles = edge_circles(m, singular_points(m, pl), box);
    fit(m, box, o.size);
    const double kept_max = std::max(4.0, kept_fraction * m.width);

    Tracer grat{m, {}, {}};
    for (double lon : multiples(m.r.lon_lo, m.r.lon_hi, lon_step))
        trace(grat, {LL{lon, m.r.lat_lo}, LL{lon, m.r.lat_hi}});
    for (double lat : multiples(m.r.lat_lo, m.r.lat_hi, lat_step))
        trace(grat, {LL{m.r.lon_lo, lat}, LL{m.r.lon_hi, lat}});

    Tracer land{m, {}, {}};
    for (const std::vector<LL> &line : land_lines(rings, m.r)) trace(land, line);

    Tracer edge{m, {}, {}};
    if (!m.r.seam) {
        trace(edge, {LL{m.r.lon_lo, m.r.lat_lo}, LL{m.r.lon_lo, m.r.lat_hi}});
        trace(edge, {LL{m.r.lon_hi, m.r.lat_lo}, LL{m.r.lon_hi, m.r.lat_hi}});
    } else {
        // The seam where its sides part; where they meet, the meridian of the graticule it is.
        const bool on_graticule = fabs(remainder(m.r.lon_hi + seam_inset, lon_step)) < 1e-9;
        double from = m.r.lat_lo;
        for (const auto &cut : seam_cuts(m)) {
            trace(edge, {LL{m.r.lon_lo, cut.first}, LL{m.r.lon_lo, cut.second}});
            trace(edge, {LL{m.r.lon_hi, cut.first}, LL{m.r.lon_hi, cut.second}});
            if (on_graticule && cut.first > from) trace(grat, {LL{m.r.lon_hi, from}, LL{m.r.lon_hi, cut.first}});
            from = cut.second;
        }
        if (on_graticule && from < m.r.lat_hi) trace(grat, {LL{m.r.lon_hi, from}, LL{m.r.lon_hi, m.r.lat_hi}});
    }
    trace(edge, {LL{m.r.lon_lo, m.r.lat_lo}, LL{m.r.lon_hi, m.r.lat_lo}});
    trace(edge, {LL{m.r.lon_lo, m.r.lat_hi}, LL{m.r.lon_hi, m.r.lat_hi}});
    for (Run &r : limb(m, m.seg_max)) edge.runs.push_back(r);
    // A side is drawn through the images of its points: between them the cut, and so the side's
    // own line, may lean across the parallels.
    for (const std::vector<LL> &side : interruption_sides(m)) {
        Pt q{};
        for (const LL &p : side) {
            if (!project(m, p, q)) {
                edge.cut();
                continue;
            }
            if (!edge.run.empty() && dist(edge.run.back(), q) > side_join_fraction * std::max(m.width, m.height))
                edge.cut();
            edge.put(q);
        }
        edge.cut();
    }
    for (const Curve &k : circles)
        for (Run &r : curve_runs(m, k)) edge.runs.push_back(r);
    for (const Curve &k : rotated_seam(m, pl))
        for (Run &r : curve_runs(m, k)) edge.runs.push_back(r);
    vorn_ctx_set_errno(ctx, 0);

    const std::string def = xml_text(join_definition(args.definition()));
    const std::string wide = std::to_string(static_cast<long>(m.width));
    const std::string high = std::to_string(static_cast<long>(m.height));
    char frame[160];
    snprintf(frame, sizeof frame, " data-scale=\"%.17g\" data-origin=\"%.17g %.17g\"", m.s,
             (0 - m.xmin) * m.s + margin_px, m.ymax * m.s + margin_px);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + wide + "\" height=\"" + high +
                      "\" viewBox=\"0 0 " + wide + " " + high + "\"" + frame + ">\n"
                      "<title>" + def + "</title>\n"
                      "<desc>vorn draw " + def + "</desc>\n"
                      "<rect width=\"" + wide + "\" height=\"" + high + "\" fill=\"#fff\"/>\n"
                      "<g fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
    svg += path_element("graticule", "stroke=\"#aab\" stroke-width=\"0.6\"", clipped(grat.runs, m.width, m.height),
                        kept_max);
    svg += path_element("land", "stroke=\"#264\" stroke-width=\"0.9\"", clipped(land.runs, m.width, m.height),
                        kept_max);
    svg += path_element("edge", "stroke=\"#000\" stroke-width=\"1.2\"", clipped(edge.runs, m.width, m.height),
                        kept_max);
    svg += "</g>\n";
    if (o.tissot) {
        double radius = 0;
        const std::string paths = tissot_paths(m, tissot_step, radius);
        if (paths.empty())
            error(cmd, "note: no Tissot indicatrix drawn: the scale factors fail at every grid point in the picture");
        char head[512];
        snprintf(head, sizeof head,
                 "<!-- Tissot indicatrices every %g degrees: images of circles of radius %g degrees of arc on the "
                 "globe, all at one scale -->\n"
                 "<g id=\"tissot\" class=\"tissot\" data-step-degrees=\"%g\" data-radius-degrees=\"%g\" "
                 "fill=\"#d43\" fill-opacity=\"0.35\" stroke=\"#a21\" stroke-width=\"0.6\">\n",
                 tissot_step, radius, tissot_step, radius);
        svg += head + paths + "</g>\n";
    }
    svg += "</svg>\n";
    return write_picture(o.output, svg) ? EXIT_OK : EXIT_POINTS;
}
}  // namespace

int cmd_draw(int argc, char **argv) {
    Args args(cmd, argc, argv);
    Options o;
    int status = EXIT_OK;
    if (!read_command(args, o, status)) return status;
    vornCtx ctx = nullptr;
    VORN P = nullptr;
    if (!open_command_definition(args, ctx, P, status)) return status;
    status = draw(o, args, P, ctx);
    vorn_free(P);
    vorn_ctx_free(ctx);
    return status;
}

}  // namespace cli
