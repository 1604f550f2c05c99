// vorn draw: the picture (its box, the indicatrices, the fit to the page, the output) and the
// command.
#include "draw.h"

namespace cli {
namespace drawing {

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
        error(cmd,
              "a graticule every %g degrees draws more than %ld lines across the area; take a larger step "
              "(--graticule DEG)",
              std::min(lon_step, lat_step), max_lines);
        return EXIT_USAGE;
    }
    const double tissot_step =
        o.tissot_step > 0 ? o.tissot_step : round_step(std::min(lon_span, lat_span), 30, 2);
    if (o.tissot && (lon_span / tissot_step) * (lat_span / tissot_step) > max_indicatrices) {
        error(cmd,
              "indicatrices every %g degrees are more than %ld over the area; take a larger step "
              "(--tissot=DEG)",
              tissot_step, max_indicatrices);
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
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        wide + "\" height=\"" + high +
        "\" viewBox=\"0 0 " + wide + " " + high + "\"" + frame +
        ">\n"
        "<title>" +
        def +
        "</title>\n"
        "<desc>vorn draw " +
        def +
        "</desc>\n"
        "<rect width=\"" +
        wide + "\" height=\"" + high +
        "\" fill=\"#fff\"/>\n"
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

}  // namespace drawing

int cmd_draw(int argc, char **argv) {
    using namespace drawing;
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
