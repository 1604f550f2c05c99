// Airy's minimum-error azimuthal: the balance of scale errors inside a circle of latitude lat_b
// about the centre, forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS = 1.e-10;

enum Mode { N_POLE = 0,
            S_POLE = 1,
            EQUIT = 2,
            OBLIQ = 3 };

struct vorn_opaque {
    double p_halfpi;
    double sinph0;
    double cosph0;
    double Cb;
    int mode;
    int no_cut;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double sinlam = sin(lp.lam), coslam = cos(lp.lam);
    switch (Q->mode) {
    case EQUIT:
    case OBLIQ: {
        const double sinphi = sin(lp.phi), cosphi = cos(lp.phi);
        const double cosz = Q->mode == OBLIQ ? Q->sinph0 * sinphi + Q->cosph0 * cosphi * coslam : cosphi * coslam;
        if (!Q->no_cut && cosz < -EPS) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double s = 1. - cosz;
        double Krho;
        if (fabs(s) > EPS) {
            const double t = 0.5 * (1. + cosz);
            Krho = -log(t) / s - Q->Cb / t;
        } else {
            Krho = 0.5 - Q->Cb;
        }
        xy.x = Krho * cosphi * sinlam;
        xy.y = Q->mode == OBLIQ ? Krho * (Q->cosph0 * sinphi - Q->sinph0 * cosphi * coslam) : Krho * sinphi;
        break;
    }
    default: {
        lp.phi = fabs(Q->p_halfpi - lp.phi);
        if (!Q->no_cut && (lp.phi - EPS) > M_HALFPI) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        if ((lp.phi *= 0.5) > EPS) {
            const double t = tan(lp.phi);
            const double Krho = -2. * (log(cos(lp.phi)) / t + t * Q->Cb);
            xy.x = Krho * sinlam;
            xy.y = Krho * coslam;
            if (Q->mode == N_POLE) xy.y = -xy.y;
        } else {
            xy.x = xy.y = 0.;
        }
    }
    }
    return xy;
}
}  // namespace

VORN_PARAMS(airy) = {
    vorn_flag("no_cut", "no cut at the far limit"),
    vorn_angle("lat_b", "0", "latitude of the balance circle"),
    {}};
VORN_FACTS(airy, VORN_FAMILY_AZIMUTHAL, 0, VORN_FORM_SPHERE,
           "+vorn=airy +R=1 +lat_0=45 +lat_b=30");
VORN_PROJECTION(airy, "Airy\n\tMisc Sph, no inv.\n\tno_cut lat_b=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->no_cut = vorn_arg_i(P, "no_cut");
    const double beta = 0.5 * (M_HALFPI - vorn_arg_f(P, "lat_b"));
    if (fabs(beta) < EPS) {
        Q->Cb = -0.5;
    } else {
        const double r = 1. / tan(beta);
        Q->Cb = r * r * log(cos(beta));
    }
    if (fabs(fabs(P->phi0) - M_HALFPI) < EPS) {
        if (P->phi0 < 0.) {
            Q->p_halfpi = -M_HALFPI;
            Q->mode = S_POLE;
        } else {
            Q->p_halfpi = M_HALFPI;
            Q->mode = N_POLE;
        }
    } else if (fabs(P->phi0) < EPS) {
        Q->mode = EQUIT;
    } else {
        Q->mode = OBLIQ;
        Q->sinph0 = sin(P->phi0);
        Q->cosph0 = cos(P->phi0);
    }
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
