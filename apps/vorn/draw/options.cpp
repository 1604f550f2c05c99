// vorn draw, the command line: help, options, where the definition places the map, the region
// drawn.
#include "draw.h"

namespace cli {
namespace drawing {

// The text is a printf format whose two %s take land_resource and reference_help in that order, so
// a literal percent sign added here has to be doubled. Defaults and limits such as 15, 30, 1000 or
// 100 to 20000 are typed into the text and have to be changed together with the code that applies
// them.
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
        "%s"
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
        land_resource, reference_help);
}

// ---- command line

// Reads "A,B" of angles (degrees or angle text) into a and b, in degrees.
bool read_pair(const std::string &text, double &a, double &b) {
    const size_t comma = text.find(',');
    // Exactly one comma is accepted: "6,12" splits into "6" and "12", while "6" and "6,12,18" are
    // both refused.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    const std::string part[2] = {trimmed(text.substr(0, comma)), trimmed(text.substr(comma + 1))};
    double v[2];
    for (int i = 0; i < 2; ++i) {
        if (part[i].empty()) return false;
        char *end = nullptr;
        // dmstor gives radians, hence the division to reach degrees. Text left over after the
        // angle, or a value that is not finite, refuses the whole pair.
        v[i] = dmstor(part[i].c_str(), &end) / rad_per_deg;
        if (*end || !isfinite(v[i])) return false;
    }
    // The results are stored only after both halves have passed, so a refused pair leaves a and b
    // as they were.
    a = v[0];
    b = v[1];
    return true;
}

// Reads a positive number of degrees no larger than most.
bool read_step(const std::string &text, double most, double &out) {
    char *end = nullptr;
    const double v = vorn_strtod(text.c_str(), &end);
    // Writing !(v > 0) instead of v <= 0 also refuses a NaN, for which every comparison is false,
    // and v > most refuses infinity. On refusal out keeps its earlier value.
    if (text.empty() || *end || !(v > 0) || v > most) return false;
    out = v;
    return true;
}

// Reads the options of the command line into o; false with the exit status when it ends there.
bool read_command(Args &args, Options &o, int &status) {
    bool have_output = false;
    // The handler returns true for an option it knows, even when the value is bad, which it
    // reports and passes on through args.fail(); false means the name is unknown. The checks that
    // compare options come after the &&, so they run only once read_options has succeeded and do
    // not depend on the order the options were typed in.
    return read_options(
               args, help, [&](const std::string &opt) {
                   std::string v;
                   if (opt == "o" || opt == "output") {
                       have_output = args.value(o.output);
                       return true;
                   }
                   if (opt == "tissot") {
                       o.tissot = true;
                       // The step is optional: a bare --tissot switches the indicatrices on and
                       // leaves tissot_step at the value it already had.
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
                       // A above B is let through because region_of reads it as a range across the
                       // antimeridian. Equal ends are refused, since 10,10 would leave a range of
                       // no width.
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
                       // Two bounds are enough for four limits: with C at least -90, D at most 90
                       // and C below D, neither can leave -90 to 90. The negated comparison
                       // refuses equal latitudes too.
                       if (!read_pair(v, o.lat_c, o.lat_d) || o.lat_c < -90 || o.lat_d > 90 || !(o.lat_c < o.lat_d)) {
                           error(cmd, "option --lat-range wants latitudes C,D from -90 to 90 with C below D, not '%s'",
                                 escaped(v).c_str());
                           args.fail();
                       }
                       return true;
                   }
                   if (opt == "land") {
                       // An empty name has to be refused here because read_land takes an empty
                       // o.land to mean the default outline, so --land with an empty value would
                       // silently draw that one.
                       if (args.value(o.land) && o.land.empty()) {
                           error(cmd, "option --land wants a file name");
                           args.fail();
                       }
                       return true;
                   }
                   // The assignment is also the return value: it sets the flag and reports the
                   // option as known.
                   if (opt == "no-land") return o.no_land = true;
                   if (opt == "size") {
                       args.int_value(100, 20000, o.size);
                       return true;
                   }
                   return false;
               },
               status) &&
           [&] {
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

// Where P's set-up places the map: its central meridian, centre and, for ob_tran, rotated pole.
Placement placement_of(VORN P) {
    Placement pl;
    VORN_CENTRE c;
    // When the library cannot tell the centre, the Placement goes back just as it was
    // default-constructed.
    if (vorn_get_centre(P, &c) != 0) return pl;
    pl.lon0 = c.lam0 / rad_per_deg;
    pl.centre_lon = c.lam / rad_per_deg;
    pl.lat0 = c.phi / rad_per_deg;
    pl.rotated = c.rotated != 0;
    // The pole's angles are copied as they come, without the division by rad_per_deg that turns
    // the longitudes and latitude above into degrees.
    pl.lamp = c.pole_lam;
    pl.phip = c.pole_phi;
    return pl;
}

// The area to draw (degrees): the ranges given, else the globe round lon0.
Region region_of(const Options &o, double lon0) {
    Region r{};
    r.lon_lo = o.lon_a;
    // A range across the antimeridian is unrolled so that lon_lo stays below lon_hi: 170,-170
    // becomes 170 to 190, 20 degrees wide. Longitudes in a Region may therefore pass 180.
    r.lon_hi = o.lon_b < o.lon_a ? o.lon_b + 360 : o.lon_b;
    // A given range of a full turn is treated like no range and recentred on lon0: -180,180 with
    // lon0 = 10 becomes -170 to 190.
    if (!o.lon_given || r.lon_hi - r.lon_lo >= 360) {
        r.lon_lo = lon0 - 180;
        r.lon_hi = lon0 + 180;
    }
    // After a full turn both ends are the same meridian. Moving each end inwards by seam_inset
    // keeps the two sides apart, so that each can be projected to its own side of the map.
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
    // Gives the scale factor f.a at a point in degrees. It returns false, leaving a alone, when
    // the library fails or the value is infinite, NaN or not positive, so callers must test the
    // result before using a.
    auto scale = [&](double lon, double lat, double &a) {
        FACTORS f{};
        LP lp{lon * rad_per_deg, lat * rad_per_deg};
        if (vorn_factors(lp, P, 0.0, &f) || !isfinite(f.a) || !(f.a > 0)) return false;
        a = f.a;
        return true;
    };
    // A centre on a pole is measured a degree away from it, so lat0 = 90 is sampled at 89, where
    // the meridians are still distinct.
    const double lon_p = pl.centre_lon, lat_p = std::max(-89.0, std::min(89.0, pl.lat0));
    double a_p = 0;
    if (!scale(lon_p, lat_p, a_p)) return;
    // The antipode of the centre, where an azimuthal's scale may grow: its own matter.
    const double alat = -lat_p * rad_per_deg, alon = (lon_p + 180) * rad_per_deg;
    // c is the cosine of the angular distance to the antipode, by the spherical law of cosines, so
    // a value above cos 20 means closer than 20 degrees. For a centre at 0, 0, the point at
    // longitude 165 on the equator is 15 degrees from the antipode and counts as near.
    auto near_antipode = [&](double lon, double lat) {
        const double p = lat * rad_per_deg, l = lon * rad_per_deg;
        const double c = sin(p) * sin(alat) + cos(p) * cos(alat) * cos(l - alon);
        return c > cos(20 * rad_per_deg);
    };
    bool singular = false;
    const double lon_c = lon_p, lat_c = lat_p, a0 = a_p;
    // The scan stops at 80 degrees north and south to leave out the growth next to the poles, and
    // its longitudes start half a step in, so they do not begin on the meridian opposite the
    // centre. One hit ends both loops.
    for (double lat = -80; lat <= 80 && !singular; lat += natural_step)
        for (double lon = lon_p - 180 + natural_step / 2; lon < lon_p + 180 && !singular; lon += natural_step) {
            double a = 0;
            // A point where the scale cannot be had counts as not singular; only a scale that was
            // measured and is too large is evidence. The order matters, because scale() fills a
            // before it is compared.
            singular = scale(lon, lat, a) && a > natural_singular * a0 && !near_antipode(lon, lat);
        }
    if (!singular) return;
    // Tests a grid over the rectangle, both ends included, with samples at most natural_step
    // apart: a width of 2.5 steps gives nl = 3 and a spacing of 5/6 step. Equal ends give a count
    // of 0, which tests a single line and avoids dividing by zero.
    auto fits = [&](double lon_lo, double lon_hi, double lat_lo, double lat_hi) {
        const int nl = static_cast<int>(ceil((lon_hi - lon_lo) / natural_step)), np = static_cast<int>(ceil((lat_hi - lat_lo) / natural_step));
        for (int j = 0; j <= np; ++j)
            for (int i = 0; i <= nl; ++i) {
                const double lat = np ? lat_lo + (lat_hi - lat_lo) * j / np : lat_lo;
                const double lon = nl ? lon_lo + (lon_hi - lon_lo) * i / nl : lon_lo;
                double a = 0;
                // Unlike in the scan for singular points, a failed scale here makes the rectangle
                // unfit. Latitudes are held to 89.9 so that a rectangle reaching a pole can still
                // be measured.
                if (!scale(lon, std::max(-89.9, std::min(89.9, lat)), a) || a > natural_scale * a0) return false;
            }
        return true;
    };
    double w = lon_c - natural_step, e = lon_c + natural_step;
    double so = std::max(-90.0, lat_c - natural_step), no = std::min(90.0, lat_c + natural_step);
    // If even one step round the centre is too much, r keeps the region it came with.
    if (!fits(w, e, so, no)) return;
    // Each pass tries to move each of the four sides out by one step and tests only the new edge,
    // as the inside has already passed. Later sides use the bounds just grown, so corners are
    // covered. The loop ends after a pass in which no side moved, which must come because the
    // width and both latitudes are bounded.
    for (bool grown = true; grown;) {
        grown = false;
        // The limit leaves room for this step and another: a width below 360 less two steps is
        // still below 360 less one after growing, so the rectangle cannot close round the globe.
        if (e - w < 360 - 2 * natural_step && fits(w - natural_step, w - natural_step, so, no)) w -= natural_step, grown = true;
        if (e - w < 360 - 2 * natural_step && fits(e + natural_step, e + natural_step, so, no)) e += natural_step, grown = true;
        // The last step towards a pole is cut short to land exactly on it, after which the so >
        // -90 test stops this side.
        if (so > -90 && fits(w, e, std::max(-90.0, so - natural_step), std::max(-90.0, so - natural_step)))
            so = std::max(-90.0, so - natural_step), grown = true;
        if (no < 90 && fits(w, e, std::min(90.0, no + natural_step), std::min(90.0, no + natural_step)))
            no = std::min(90.0, no + natural_step), grown = true;
    }
    // All of r is replaced, latitudes included, and the options are not consulted here, so the
    // caller must not call this when ranges given by the user are to be kept. The longitudes are
    // not wrapped and may pass 180; seam is false because the two sides are different meridians.
    r = Region{w, e, so, no, false};
}

// The largest round step of at most `most` degrees that divides span into at least `parts`.
double round_step(double span, double most, int parts) {
    static const double steps[] = {30, 15, 10, 5, 2, 1, 0.5, 0.25, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001};
    // The steps run from large to small, so the first that passes is the largest. For span 20,
    // most 15 and parts 4, 15 and 10 give too few parts and 5 gives exactly 4. The span need not
    // be a whole number of steps.
    for (double s : steps)
        if (s <= most && span / s >= parts) return s;
    // When no step passes, the smallest one is returned, even if it is above most or gives fewer
    // than parts.
    return steps[sizeof steps / sizeof *steps - 1];
}

// The multiples of step strictly inside (lo, hi), away from the ends by a hair.
std::vector<double> multiples(double lo, double hi, double step) {
    std::vector<double> v;
    // The margin absorbs rounding at the ends: with lo = 0.3 and step = 0.1, the product 3 * 0.1
    // comes out slightly above 0.3 and would otherwise count as inside.
    const double hair = step * 1e-9;
    // Each value is computed as k * step rather than by repeated addition, so errors do not build
    // up. From -180 to 180 by 30, k starts at -6, both ends are dropped and the 11 values -150 to
    // 150 remain. The step must be positive.
    for (double k = ceil(lo / step); k * step < hi - hair; ++k)
        if (k * step > lo + hair) v.push_back(k * step);
    return v;
}

}  // namespace drawing
}  // namespace cli
