// vorn draw: a map of a coordinate system as a standalone SVG picture: graticule, land outline,
// the edge of the globe's image and Tissot indicatrices.
// Shared by the files of draw/: the types, constants and functions of the drawing.
#ifndef VORN_CLI_DRAW_H
#define VORN_CLI_DRAW_H

#include "../cli.h"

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
namespace drawing {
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
constexpr double tissot_fraction = 0.1;  // indicatrix radius as a part of the grid step
constexpr long max_lines = 3600;         // graticule lines per direction
constexpr long max_indicatrices = 20000;
constexpr long max_land_points = 10000000;
constexpr double circle_start = 0.5;       // first radius of the circles round points that map to curves, degrees
constexpr int circle_halvings = 30;        // halvings of that radius before the image counts as unsettled
constexpr double circle_settled_px = 0.1;  // a circle's image this close to the next smaller one's is the limit
constexpr double circle_edge_px = 2;       // a settled image this long is a curve: part of the edge
constexpr int circle_samples = 720;
constexpr double natural_step = 2;           // degrees between the samples of a natural region
constexpr double natural_singular = 50;      // a scale this many times the centre's marks a regional system
constexpr double natural_scale = 1.2;        // a natural region keeps its scale within this factor of the centre's
constexpr double side_join_fraction = 0.04;  // points of an interruption's side this part of the picture apart are no line
constexpr double rotated_pole_gap = 1e-3;    // the rotated seam stops this short of its poles (degrees),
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

// Where the object's set-up places the map (vorn_get_centre), in degrees.
struct Placement {
    double lon0 = 0;            // central meridian the frame works about (utm: its zone's)
    double centre_lon = 0;      // the centre's longitude: lon_0, or omerc's lonc
    double lat0 = 0;            // latitude of origin
    bool rotated = false;       // ob_tran: the inner projection works on a globe with a new pole
    double lamp = 0, phip = 0;  // its rotation, radians as the transformation keeps them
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
    double xmin, ymax, s;  // pixel = (x - xmin) s + margin, (ymax - y) s + margin
    double width, height;  // pixels
    double seg_max;        // longest refined segment, pixels
    double step;           // sampling step along lines, degrees
    bool three_d;          // convert through vorn_fwd3d (a system without a plane forward)
    const Curve *curve;    // when set, the points traced are places on this line (in LL::lon)
};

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

// options.cpp
void help();
bool read_pair(const std::string &text, double &a, double &b);
bool read_step(const std::string &text, double most, double &out);
bool read_command(Args &args, Options &o, int &status);
Placement placement_of(VORN P);
Region region_of(const Options &o, double lon0);
void natural_region(VORN P, const Placement &pl, Region &r);
double round_step(double span, double most, int parts);
std::vector<double> multiples(double lo, double hi, double step);

// land.cpp
bool read_land(vornCtx ctx, const Options &o, std::vector<std::vector<LL>> &rings);
bool clip_box(const double d[2], const double lo[2], const double hi[2], double &t0, double &t1);
bool clip_ll(LL a, LL b, const Region &r, double &t0, double &t1);
std::vector<std::vector<LL>> land_lines(const std::vector<std::vector<LL>> &rings, const Region &r);

// tracing.cpp
bool forward(const Map &m, LL p, XY &q);
bool needs_three_d(Map m);
LL displaced(LL c, double d, double az);
LL unrotated(const Placement &pl, double lam, double phi);
LL on_curve(const Map &m, const Curve &k, double u);
bool project(const Map &m, LL p, Pt &q);
LL mid(LL a, LL b);
double dist(Pt a, Pt b);
LL last_valid(const Map &m, LL a, Pt &qa, LL b);
bool outside_together(const Map &m, Pt a, Pt b, Pt c);
void refine(Tracer &t, LL p0, Pt q0, LL p1, Pt q1, int depth);
void trace(Tracer &t, const std::vector<LL> &line);
bool clip_px(Pt a, Pt b, double w, double h, double &t0, double &t1);
std::vector<Run> clipped(const std::vector<Run> &runs, double w, double h);
double off_line(Pt p, Pt a, Pt b);
Run simplified(const Run &r, double tol, double max_len);

// edges.cpp
bool seam_apart(const Map &m, double lat);
std::vector<std::pair<double, double>> seam_cuts(const Map &m);
std::vector<Curve> rotated_seam(const Map &m, const Placement &pl);
bool cut_between(const Map &m, double lat, double &a, double &b);
std::vector<std::vector<LL>> interruption_sides(const Map &m);
std::vector<Run> limb(const Map &m, double max_gap);
std::vector<Singular> singular_points(const Map &m, const Placement &pl);
void circle_images(const Map &m, const Curve &k, std::vector<XY> &q, std::vector<char> &ok);
bool settled_circle(const Map &m, Singular s, Curve &k, std::vector<XY> &q, std::vector<char> &ok);
std::vector<Run> curve_runs(const Map &m, const Curve &k);
bool pole_spread(const Map &m, int pole);
std::vector<Curve> edge_circles(const Map &m, const std::vector<Singular> &points, double box[4]);

// svg.cpp
void put_fixed(std::string &s, long v, int digits);
void put_run(std::string &d, const Run &run, bool closed, int digits = 1);
std::string xml_text(const std::string &s);
std::string path_element(const char *name, const char *style, const std::vector<Run> &runs, double max_len);

// draw.cpp
double median(std::vector<double> v);
bool map_box(const Map &m, double box[4]);
bool gains_at(const Map &m, LL p, const DERIVS &d, double g[2]);
std::string tissot_paths(const Map &m, double step, double &radius_deg);
bool write_picture(const std::string &path, const std::string &text);
void fit(Map &m, double box[4], int size);
int draw(const Options &o, const Args &args, VORN P, vornCtx ctx);

}  // namespace drawing
}  // namespace cli

#endif
