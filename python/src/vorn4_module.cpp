// The extension module vorn4._vorn4: coordinate-system objects, transformers and geodesics over
// contiguous float64 buffers, on the library's public C interface. The Python layer (vorn4/*.py)
// takes care of shapes, dtypes, broadcasting and the error modes; here every loop runs without the
// interpreter's lock, each object on a context of its own behind a mutex of its own.
#include <pybind11/pybind11.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "vorn4/vorn4.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

typedef py::array_t<double, py::array::c_style> f64;
typedef py::array_t<int32_t, py::array::c_style> i32;

constexpr double radians_per_degree = 0.017453292519943295;
constexpr double degrees_per_radian = 180. / M_PI;

// Points are converted in blocks: small enough to stay in cache between the copy, the library's
// passes and the scan for failures.
constexpr long block_points = 1024;

// vorn4.Error, handed over by the Python layer when it has defined it.
py::object error_class;

// vorn_strerrno formats some texts in one shared buffer.
std::mutex strerrno_mutex;

std::string message_of(int code) {
    std::string s;
    {
        std::lock_guard<std::mutex> lock(strerrno_mutex);
        const char *m = vorn_strerrno(code);
        s = m ? m : "no error";
    }
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    if (code > 0) s += std::string(" (") + strerror(code) + ")";
    return s;
}

[[noreturn]] void raise_error(int code, const std::string &text) {
    if (!error_class) throw std::runtime_error(text);
    py::object e = error_class(code, message_of(code), text);
    PyErr_SetObject(error_class.ptr(), e.ptr());
    throw py::error_already_set();
}

// The debug level VORN_DEBUG asks for, as the library reads it.
int asked_debug_level() {
    const char *env = getenv("VORN_DEBUG");
    if (!env) return LOG_LEVEL_NONE;
    const int level = atoi(env);
    return level > 0 ? level : LOG_LEVEL_DEBUG_MINOR;
}

// A context of one object: it keeps the library's last error-level message, which names what a
// failure was about, and shows on standard error what VORN_DEBUG asks for.
struct Context {
    vornCtx ctx = nullptr;
    std::string last_message;
    Context() {
        ctx = vorn_ctx_alloc();
        if (!ctx) throw std::bad_alloc();
        vorn_ctx_set_app_data(ctx, this);
        vorn_ctx_set_logger(ctx, keep);
        const int asked = asked_debug_level();
        vorn_ctx_set_debug(ctx, asked > LOG_LEVEL_ERROR ? asked : LOG_LEVEL_ERROR);
    }
    ~Context() { vorn_ctx_free(ctx); }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    static void keep(void *app_data, int level, const char *msg) {
        static const int shown = asked_debug_level();
        if (level <= shown) vorn_stderr_logger(nullptr, level, msg);
        if (level == LOG_LEVEL_ERROR && app_data) {
            std::string &m = static_cast<Context *>(app_data)->last_message;
            m = msg;
            while (!m.empty() && m.back() == '\n') m.pop_back();
        }
    }
    // "error CODE: message", with the library's own message of the failure in place of the fixed
    // text when it starts with it, else after it.
    std::string error_with_code(int code) {
        const std::string fixed = message_of(code);
        std::string detail;
        detail.swap(last_message);
        std::string s = "error " + std::to_string(code) + ": ";
        if (detail.empty()) return s + fixed;
        if (detail.compare(0, fixed.size(), fixed) == 0) return s + detail;
        return s + fixed + ": " + detail;
    }
};

struct Owned {
    VORN P = nullptr;
    ~Owned() { vorn_free(P); }
};

// A definition as the user gave it: one text, or a list of tokens (each may hold blanks).
struct Definition {
    bool tokens = false;
    std::string text;
    std::vector<std::string> list;
};

Definition definition_of(py::handle h) {
    Definition d;
    if (py::isinstance<py::str>(h)) {
        d.text = h.cast<std::string>();
        return d;
    }
    d.tokens = true;
    for (py::handle t : h) {
        if (!py::isinstance<py::str>(t)) throw py::type_error("a definition is a text or a sequence of texts");
        d.list.push_back(t.cast<std::string>());
        if (!d.text.empty()) d.text += ' ';
        d.text += d.list.back();
    }
    return d;
}

// Builds the object of d on ctx without the interpreter's lock; null with the code on ctx.
VORN build(Context &c, const Definition &d) {
    py::gil_scoped_release nogil;
    vornCtx ctx = c.ctx;
    c.last_message.clear();
    if (!d.tokens) return vorn_init_plus_ctx(ctx, d.text.c_str());
    std::vector<std::vector<char>> store;
    std::vector<char *> argv;
    for (const std::string &t : d.list) {
        store.emplace_back(t.begin(), t.end());
        store.back().push_back('\0');
    }
    for (auto &s : store) argv.push_back(s.data());
    return vorn_init_ctx(ctx, static_cast<int>(argv.size()), argv.data());
}

[[noreturn]] void raise_init_error(Context &c, const Definition &d) {
    int code = vorn_ctx_get_errno(c.ctx);
    if (!code) code = ENOMEM;
    raise_error(code, "cannot initialise '" + d.text + "': " + c.error_with_code(code));
}

std::string definition_text(VORN P) {
    char *def = vorn_get_def(P, 0);
    if (!def) throw std::bad_alloc();
    std::string s(def);
    vorn_dalloc(def);
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

// The warnings initialisation left on P (keys no part of the definition declares, and others).
py::list warnings_of(VORN P) {
    py::list out;
    const int n = vorn_get_warning_count(P);
    for (int i = 0; i < n; ++i) {
        const char *w = vorn_get_warning(P, i);
        if (w) out.append(std::string(w));
    }
    return out;
}

// Whether P has an inverse: a transformation out of it stops at once with -17 when it has none.
bool invertible(VORN P, vornCtx ctx) {
    if (vorn_is_latlong(P) || vorn_is_geocent(P)) return true;
    Owned geo;
    geo.P = vorn_latlong_from_vorn(P);
    if (!geo.P) return true;
    double x = HUGE_VAL, y = HUGE_VAL, z = 0;
    const int code = vorn_transform(P, geo.P, 1, 1, &x, &y, &z);
    vorn_ctx_set_errno(ctx, 0);
    return code != VORN_ERR_INV_MLFN_DIVERGED;
}

// Whether P converts only with heights at one end of a transformation (geocentric, or a
// three-dimensional inverse or forward): such a transformation without z stops at once with -45.
bool needs_heights(VORN P, vornCtx ctx, bool as_source) {
    if (vorn_is_geocent(P)) return true;
    if (vorn_is_latlong(P)) return false;
    Owned geo;
    geo.P = vorn_latlong_from_vorn(P);
    if (!geo.P) return false;
    double x = HUGE_VAL, y = HUGE_VAL;
    const int code = as_source ? vorn_transform(P, geo.P, 1, 1, &x, &y, nullptr)
                               : vorn_transform(geo.P, P, 1, 1, &x, &y, nullptr);
    vorn_ctx_set_errno(ctx, 0);
    return code == VORN_ERR_GEOCENTRIC_Z_ELLPS;
}

// What every converting object offers the Python layer: its kind, figure and definition.
struct System {
    Context context;
    Owned object;
    std::mutex busy;  // one conversion at a time on this object's context
    bool has_inverse = true;
    bool only_3d_forward = false, only_3d_inverse = false;  // converts only with heights (sch)

    explicit System(py::handle definition) {
        const Definition d = definition_of(definition);
        object.P = build(context, d);
        if (!object.P) raise_init_error(context, d);
        has_inverse = invertible(object.P, context.ctx);
        if (!vorn_is_geocent(object.P)) {
            only_3d_forward = needs_heights(object.P, context.ctx, false);
            only_3d_inverse = needs_heights(object.P, context.ctx, true);
        }
    }
    py::dict facts() const {
        double a = 0, es = 0;
        vorn_get_spheroid_defn(object.P, &a, &es);
        py::dict f;
        f["definition"] = definition_text(object.P);
        f["a"] = a;
        f["es"] = es;
        f["latlong"] = static_cast<bool>(vorn_is_latlong(object.P));
        f["geocent"] = static_cast<bool>(vorn_is_geocent(object.P));
        f["inverse"] = has_inverse;
        f["warnings"] = warnings_of(object.P);
        return f;
    }
};

void check_same_size(std::initializer_list<py::ssize_t> sizes) {
    const py::ssize_t n = *sizes.begin();
    for (py::ssize_t s : sizes)
        if (s != n) throw py::value_error("buffers of different sizes");
}

// Outcome of a conversion: how many points failed, and the first of them with its code.
struct Outcome {
    long failed = 0;
    long first = -1;
    int first_code = 0;
    void fail(long i, int code, int32_t *codes) {
        if (codes) codes[i] = code;
        if (failed++ == 0) {
            first = i;
            first_code = code;
        }
    }
    py::tuple result() const { return py::make_tuple(failed, first, first_code); }
};

inline bool finite_point(double a, double b) { return isfinite(a) && isfinite(b); }

// Forward (inverse when inverse is set) of every point of (u, v) into (ox, oy); angles in degrees
// unless radians. A failed point gives NaN and its code (the frame's, else -14 forward, -15
// inverse for a point that the frame refused without one).
py::tuple convert(System &s, bool inverse, f64 u, f64 v, f64 ox, f64 oy, py::object codes_obj, bool radians) {
    check_same_size({u.size(), v.size(), ox.size(), oy.size()});
    i32 codes_arr;
    int32_t *codes = nullptr;
    if (!codes_obj.is_none()) {
        codes_arr = codes_obj.cast<i32>();
        check_same_size({u.size(), codes_arr.size()});
        codes = codes_arr.mutable_data();
    }
    if (inverse && !s.has_inverse)
        raise_error(VORN_ERR_INV_MLFN_DIVERGED, "'" + definition_text(s.object.P) + "' has no inverse");
    if (inverse ? s.only_3d_inverse : s.only_3d_forward)
        raise_error(VORN_ERR_GEOCENTRIC_Z_ELLPS, "'" + definition_text(s.object.P) +
                                                     "' converts only in three dimensions: use a Transformer with heights");
    const double *pu = u.data(), *pv = v.data();
    double *px = ox.mutable_data(), *py_ = oy.mutable_data();
    const long n = static_cast<long>(u.size());
    Outcome out;
    {
        py::gil_scoped_release nogil;
        std::lock_guard<std::mutex> lock(s.busy);
        VORN P = s.object.P;
        vornCtx ctx = s.context.ctx;
        const int refused = inverse ? VORN_ERR_INVALID_XY : VORN_ERR_LATLON_LIMITS;
        const double in = (!inverse && !radians) ? radians_per_degree : 1.0;
        const double back = (inverse && !radians) ? degrees_per_radian : 1.0;
        for (long i = 0; i < n; ++i) {
            if (codes) codes[i] = 0;
            double a, b;
            int code = 0;
            if (!finite_point(pu[i], pv[i])) {
                code = refused;
            } else if (inverse) {
                XY xy = {pu[i], pv[i]};
                LP lp = vorn_inv(xy, P);
                a = lp.lam * back;
                b = lp.phi * back;
                if (!finite_point(lp.lam, lp.phi)) code = vorn_ctx_get_errno(ctx) ? vorn_ctx_get_errno(ctx) : refused;
            } else {
                LP lp = {pu[i] * in, pv[i] * in};
                XY xy = vorn_fwd(lp, P);
                a = xy.x;
                b = xy.y;
                if (!finite_point(xy.x, xy.y)) code = vorn_ctx_get_errno(ctx) ? vorn_ctx_get_errno(ctx) : refused;
            }
            if (code) {
                px[i] = py_[i] = NAN;
                out.fail(i, code, codes);
            } else {
                px[i] = a;
                py_[i] = b;
            }
        }
    }
    return out.result();
}

// Scale factors of every point into the rows of out (h k s omega thetap conv a b); the three
// angles in degrees unless radians.
py::tuple factors(System &s, f64 lon, f64 lat, f64 out_arr, py::object codes_obj, bool radians) {
    const long n = static_cast<long>(lon.size());
    check_same_size({lon.size(), lat.size(), out_arr.size() / 8});
    if (out_arr.size() != 8 * lon.size()) throw py::value_error("factors need 8 rows of output");
    i32 codes_arr;
    int32_t *codes = nullptr;
    if (!codes_obj.is_none()) {
        codes_arr = codes_obj.cast<i32>();
        check_same_size({lon.size(), codes_arr.size()});
        codes = codes_arr.mutable_data();
    }
    const double *pl = lon.data(), *pp = lat.data();
    double *o = out_arr.mutable_data();
    Outcome res;
    {
        py::gil_scoped_release nogil;
        std::lock_guard<std::mutex> lock(s.busy);
        const double in = radians ? 1.0 : radians_per_degree;
        const double back = radians ? 1.0 : degrees_per_radian;
        for (long i = 0; i < n; ++i) {
            if (codes) codes[i] = 0;
            FACTORS f{};
            int code = 0;
            if (!finite_point(pl[i], pp[i])) {
                code = VORN_ERR_LATLON_LIMITS;
            } else {
                LP lp = {pl[i] * in, pp[i] * in};
                if (vorn_factors(lp, s.object.P, 0.0, &f)) {
                    code = vorn_ctx_get_errno(s.context.ctx);
                    if (!code) code = VORN_ERR_TOLERANCE;
                }
            }
            const double v[8] = {f.h, f.k, f.s, f.omega * back, f.thetap * back, f.conv * back, f.a, f.b};
            for (int r = 0; r < 8; ++r) o[r * n + i] = code ? NAN : v[r];
            if (code) res.fail(i, code, codes);
        }
    }
    return res.result();
}

// A source and a destination system on one context of their own.
struct Pair {
    Context context;
    Owned src, dst;
    std::mutex busy;
    bool need_z = false;       // an end that needs heights even when none are given
    bool dst_heights = false;  // the destination gives heights of its own (geocentric, 3-D)
    bool src_latlong = false, dst_latlong = false;
    std::string src_text, dst_text;

    Pair(py::handle s, py::handle d) {
        const Definition ds = definition_of(s), dd = definition_of(d);
        src_text = ds.text;
        dst_text = dd.text;
        src.P = build(context, ds);
        if (!src.P) raise_init_error(context, ds);
        dst.P = build(context, dd);
        if (!dst.P) raise_init_error(context, dd);
        dst_heights = needs_heights(dst.P, context.ctx, false);
        need_z = dst_heights || needs_heights(src.P, context.ctx, true);
        src_latlong = vorn_is_latlong(src.P);
        dst_latlong = vorn_is_latlong(dst.P);
    }
    py::dict facts() const {
        py::dict f;
        f["source"] = definition_text(src.P);
        f["destination"] = definition_text(dst.P);
        f["source_latlong"] = src_latlong;
        f["destination_latlong"] = dst_latlong;
        f["source_geocent"] = static_cast<bool>(vorn_is_geocent(src.P));
        f["destination_geocent"] = static_cast<bool>(vorn_is_geocent(dst.P));
        f["destination_heights"] = dst_heights;
        f["source_warnings"] = warnings_of(src.P);
        f["destination_warnings"] = warnings_of(dst.P);
        return f;
    }
};

// The code of one failed point, from a transformation of that point alone (which ends with any
// error), or the error left in the context (EDOM, ERANGE); -14 when neither says.
int point_code(Pair &p, double in_scale, double x, double y, const double *z) {
    double px = x * in_scale, py_ = y * in_scale, pz = z ? *z : 0;
    int code = vorn_transform(p.src.P, p.dst.P, 1, 1, &px, &py_, (z || p.need_z) ? &pz : nullptr);
    if (!code) code = vorn_ctx_get_errno(p.context.ctx);
    return code ? code : VORN_ERR_LATLON_LIMITS;
}

// Transforms (x, y[, z]) into (ox, oy[, oz]) block by block; a failed point gives NaN in every
// output and its code. A failure of the whole call (a code that is not one point's) raises.
py::tuple transform(Pair &p, f64 x, f64 y, py::object z_obj, f64 ox, f64 oy, py::object oz_obj, py::object codes_obj,
                    bool radians) {
    const double in_scale = (p.src_latlong && !radians) ? radians_per_degree : 1.0;
    const double out_scale = (p.dst_latlong && !radians) ? degrees_per_radian : 1.0;
    check_same_size({x.size(), y.size(), ox.size(), oy.size()});
    f64 z_arr, oz_arr;
    const double *pz = nullptr;
    double *poz = nullptr;
    if (!z_obj.is_none()) {
        z_arr = z_obj.cast<f64>();
        check_same_size({x.size(), z_arr.size()});
        pz = z_arr.data();
    }
    if (!oz_obj.is_none()) {
        oz_arr = oz_obj.cast<f64>();
        check_same_size({x.size(), oz_arr.size()});
        poz = oz_arr.mutable_data();
    }
    if ((pz || p.need_z) && !poz) throw py::value_error("heights need an output");
    i32 codes_arr;
    int32_t *codes = nullptr;
    if (!codes_obj.is_none()) {
        codes_arr = codes_obj.cast<i32>();
        check_same_size({x.size(), codes_arr.size()});
        codes = codes_arr.mutable_data();
    }
    const double *px = x.data(), *py_ = y.data();
    double *qx = ox.mutable_data(), *qy = oy.mutable_data();
    const long n = static_cast<long>(x.size());
    // Outputs may be the inputs (in place, even crosswise): each block's inputs are then kept
    // aside, for the codes of its failed points and to restore it when the whole call fails.
    auto overlaps = [n](const double *a, const double *b) { return a && b && a < b + n && b < a + n; };
    const bool aliased = overlaps(qx, px) || overlaps(qx, py_) || overlaps(qx, pz) || overlaps(qy, px) ||
                         overlaps(qy, py_) || overlaps(qy, pz) || overlaps(poz, px) || overlaps(poz, py_) ||
                         overlaps(poz, pz);
    std::vector<double> kept(aliased ? 3 * block_points : 0);
    Outcome out;
    int whole = 0;
    std::string why;
    {
        py::gil_scoped_release nogil;
        std::lock_guard<std::mutex> lock(p.busy);
        p.context.last_message.clear();
        const int refused = p.src_latlong ? VORN_ERR_LATLON_LIMITS : VORN_ERR_INVALID_XY;
        for (long b = 0; b < n && !whole; b += block_points) {
            const long m = n - b < block_points ? n - b : block_points;
            double *bx = qx + b, *by = qy + b;
            double *bz = poz ? poz + b : nullptr;
            // The block's inputs: kept aside when the outputs overwrite them, else read in place.
            const double *ix = px + b, *iy = py_ + b, *iz = pz ? pz + b : nullptr;
            if (aliased) {
                double *kx = kept.data(), *ky = kx + block_points, *kz = ky + block_points;
                for (long i = 0; i < m; ++i) {
                    kx[i] = ix[i];
                    ky[i] = iy[i];
                    kz[i] = iz ? iz[i] : 0.0;
                }
                ix = kx;
                iy = ky;
                iz = pz ? kz : nullptr;
            }
            for (long i = 0; i < m; ++i) {
                const bool ok = finite_point(ix[i], iy[i]) && (!iz || isfinite(iz[i]));
                // A failed point is one whose x is HUGE_VAL: every stage passes over it.
                bx[i] = ok ? ix[i] * in_scale : HUGE_VAL;
                by[i] = ok ? iy[i] * in_scale : HUGE_VAL;
                if (bz) bz[i] = iz ? iz[i] : 0.0;
            }
            // A lone point ends the call with any error; in company only with one of its own.
            double lone_x[2], lone_y[2], lone_z[2];
            int code;
            if (m == 1) {
                lone_x[0] = lone_x[1] = bx[0];
                lone_y[0] = lone_y[1] = by[0];
                lone_z[0] = lone_z[1] = bz ? bz[0] : 0.0;
                code = vorn_transform(p.src.P, p.dst.P, 2, 1, lone_x, lone_y, bz ? lone_z : nullptr);
                bx[0] = lone_x[0];
                by[0] = lone_y[0];
                if (bz) bz[0] = lone_z[0];
            } else {
                code = vorn_transform(p.src.P, p.dst.P, m, 1, bx, by, bz);
            }
            if (code) {
                whole = code;
                why = p.context.error_with_code(code);
                if (aliased) {
                    // Outputs first, so that inputs they share memory with get their own values.
                    for (long i = 0; i < m; ++i) {
                        bx[i] = by[i] = NAN;
                        if (bz) bz[i] = NAN;
                    }
                    double *wx = const_cast<double *>(px) + b, *wy = const_cast<double *>(py_) + b;
                    double *wz = pz ? const_cast<double *>(pz) + b : nullptr;
                    for (long i = 0; i < m; ++i) {
                        wx[i] = ix[i];
                        wy[i] = iy[i];
                        if (wz) wz[i] = iz[i];
                    }
                }
                break;
            }
            for (long i = 0; i < m; ++i) {
                const long k = b + i;
                if (codes) codes[k] = 0;
                if (finite_point(bx[i], by[i]) && (!bz || isfinite(bz[i]))) {
                    bx[i] *= out_scale;
                    by[i] *= out_scale;
                    continue;
                }
                const bool ok = finite_point(ix[i], iy[i]) && (!iz || isfinite(iz[i]));
                out.fail(k, ok ? point_code(p, in_scale, ix[i], iy[i], iz ? iz + i : nullptr) : refused, codes);
                bx[i] = by[i] = NAN;
                if (bz) bz[i] = NAN;
            }
        }
    }
    if (whole)
        raise_error(whole, "cannot transform from '" + p.src_text + "' to '" + p.dst_text + "': " + why);
    return out.result();
}

// Geodesics on one ellipsoid; the records are read-only once set up.
struct Geodesic {
    geod_geodesic g;
    Geodesic(double a, double f) {
        if (!(a > 0) || !isfinite(a) || !(f < 1) || !isfinite(f))
            throw py::value_error("the equatorial radius must be positive and finite and the flattening below 1");
        geod_init(&g, a, f);
    }
};

// Rows of out: 3 outputs per point of four inputs; direct (lat1 lon1 azi1 s12 -> lat2 lon2 azi2)
// or inverse (lat1 lon1 lat2 lon2 -> s12 azi1 azi2).
void geodesic_problem(const Geodesic &G, bool inverse, f64 a, f64 b, f64 c, f64 d, f64 out_arr) {
    check_same_size({a.size(), b.size(), c.size(), d.size(), out_arr.size() / 3});
    const long n = static_cast<long>(a.size());
    const double *pa = a.data(), *pb = b.data(), *pc = c.data(), *pd = d.data();
    double *o = out_arr.mutable_data();
    py::gil_scoped_release nogil;
    for (long i = 0; i < n; ++i) {
        if (inverse)
            geod_inverse(&G.g, pa[i], pb[i], pc[i], pd[i], o + i, o + n + i, o + 2 * n + i);
        else
            geod_direct(&G.g, pa[i], pb[i], pc[i], pd[i], o + i, o + n + i, o + 2 * n + i);
    }
}

struct Line {
    geod_geodesicline l;
};

Line make_line(const Geodesic &G, double lat1, double lon1, double azi1) {
    Line L;
    geod_lineinit(&L.l, &G.g, lat1, lon1, azi1, GEOD_LATITUDE | GEOD_LONGITUDE | GEOD_AZIMUTH | GEOD_DISTANCE_IN);
    return L;
}

Line make_inverse_line(const Geodesic &G, double lat1, double lon1, double lat2, double lon2) {
    Line L;
    geod_inverseline(&L.l, &G.g, lat1, lon1, lat2, lon2,
                     GEOD_LATITUDE | GEOD_LONGITUDE | GEOD_AZIMUTH | GEOD_DISTANCE_IN);
    return L;
}

// Points at distances s (unit of a) along the line into the rows of out (lat lon azi).
void line_positions(const Line &L, f64 s, f64 out_arr) {
    check_same_size({s.size(), out_arr.size() / 3});
    const long n = static_cast<long>(s.size());
    const double *ps = s.data();
    double *o = out_arr.mutable_data();
    py::gil_scoped_release nogil;
    for (long i = 0; i < n; ++i) geod_position(&L.l, ps[i], o + i, o + n + i, o + 2 * n + i);
}

// Area (counter-clockwise positive) and perimeter of the polygon (polyline: length only, area NaN).
py::tuple polygon(const Geodesic &G, f64 lats, f64 lons, bool polyline) {
    check_same_size({lats.size(), lons.size()});
    const long n = static_cast<long>(lats.size());
    const double *pa = lats.data(), *pb = lons.data();
    double area = NAN, perimeter = 0;
    {
        py::gil_scoped_release nogil;
        geod_polygon p;
        geod_polygon_init(&p, polyline);
        for (long i = 0; i < n; ++i) geod_polygon_addpoint(&G.g, &p, pa[i], pb[i]);
        geod_polygon_compute(&G.g, &p, 0, 1, polyline ? nullptr : &area, &perimeter);
    }
    return py::make_tuple(area, perimeter);
}

py::list registry() {
    py::list out;
    for (const VORN_LIST *l = vorn_get_list_ref(); l->id; ++l)
        out.append(py::make_tuple(l->id, l->descr && *l->descr ? *l->descr : ""));
    return out;
}

// The whole of a resource file found by the library's rules, or None when it is not found.
py::object read_resource(const std::string &name) {
    Context c;
    PAFile f = vorn_open_lib(c.ctx, name.c_str(), "rb");
    if (!f) return py::none();
    std::string data;
    char buf[65536];
    for (size_t got; (got = vorn_ctx_fread(c.ctx, buf, 1, sizeof buf, f)) > 0;) data.append(buf, got);
    vorn_ctx_fclose(c.ctx, f);
    return py::bytes(data);
}

void set_search_path(const std::vector<std::string> &dirs) {
    std::vector<const char *> p;
    for (const std::string &d : dirs) p.push_back(d.c_str());
    vorn_set_searchpath(static_cast<int>(p.size()), p.empty() ? nullptr : p.data());
}

}  // namespace

PYBIND11_MODULE(_vorn4, m) {
    m.doc() = "The compiled core of vorn4; use the package vorn4.";
    // The first set-up of an ellipsoid fixes the module's constants; make it here, under the
    // interpreter's lock, before threads can race to it.
    {
        geod_geodesic g;
        geod_init(&g, 6378137, 1 / 298.257223563);
    }
    m.def("_set_error_class", [](py::object cls) { error_class = cls; });
    m.def("set_search_path", &set_search_path);
    m.def("registry", &registry);
    m.def("read_resource", &read_resource);
    m.def("release", []() { return std::string(vorn_get_release()); });
    m.def("message", &message_of);

    py::class_<System>(m, "System")
        .def(py::init<py::handle>())
        .def("facts", &System::facts)
        .def("forward", [](System &s, f64 u, f64 v, f64 ox, f64 oy, py::object c, bool r) {
            return convert(s, false, u, v, ox, oy, c, r);
        })
        .def("inverse", [](System &s, f64 u, f64 v, f64 ox, f64 oy, py::object c, bool r) {
            return convert(s, true, u, v, ox, oy, c, r);
        })
        .def("factors", &factors);

    py::class_<Pair>(m, "Pair")
        .def(py::init<py::handle, py::handle>())
        .def_readonly("need_z", &Pair::need_z)
        .def("facts", &Pair::facts)
        .def("transform", &transform);

    py::class_<Geodesic>(m, "Geodesic")
        .def(py::init<double, double>())
        .def_property_readonly("a", [](const Geodesic &G) { return G.g.a; })
        .def_property_readonly("f", [](const Geodesic &G) { return G.g.f; })
        .def("inverse", [](const Geodesic &G, f64 a, f64 b, f64 c, f64 d, f64 o) { geodesic_problem(G, true, a, b, c, d, o); })
        .def("direct", [](const Geodesic &G, f64 a, f64 b, f64 c, f64 d, f64 o) { geodesic_problem(G, false, a, b, c, d, o); })
        .def("line", &make_line)
        .def("inverse_line", &make_inverse_line)
        .def("polygon", &polygon);

    py::class_<Line>(m, "Line")
        .def_property_readonly("lat1", [](const Line &L) { return L.l.lat1; })
        .def_property_readonly("lon1", [](const Line &L) { return L.l.lon1; })
        .def_property_readonly("azi1", [](const Line &L) { return L.l.azi1; })
        .def_property_readonly("distance", [](const Line &L) { return L.l.s13; })
        .def("positions", &line_positions);
}
