// General oblique transformation: any projection of the registry applied on a sphere whose pole
// has been moved to (lamp, phip).
#include "core/vorn_internal.h"

#include <cmath>
#include <string.h>

namespace {
constexpr double TOL = 1e-10;

// The new pole's latitude is kept only as its cosine and sine, and only for the o_ pair of
// functions; the t_ pair does not read them.
struct vorn_opaque {
    VORN link;  // the inner projection, owned
    double lamp;
    double cphip, sphip;
};

// Turns the point into the rotated frame and hands it to the inner forward. With o_lat_p=37.5 and
// o_lon_p=20, the geographic north pole goes in as latitude 37.5, longitude 20. The sines and
// cosines are taken first because lam is overwritten before phi is computed.
XY o_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double coslam = cos(lp.lam);
    const double sinphi = sin(lp.phi);
    const double cosphi = cos(lp.phi);
    // Adding lamp can carry the angle past half a turn, so it is wrapped again before the inner
    // projection sees it.
    lp.lam = adjlon(aatan2(cosphi * sin(lp.lam), Q->sphip * cosphi * coslam + Q->cphip * sinphi) + Q->lamp);
    lp.phi = aasin(P->ctx, Q->sphip * sinphi - Q->cphip * cosphi * coslam);
    return Q->link->fwd(lp, Q->link);
}

// The case phip = 0 of o_forward: sphip is 0 and cphip is 1, so half of the terms drop out.
XY t_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double cosphi = cos(lp.phi);
    const double coslam = cos(lp.lam);
    lp.lam = adjlon(aatan2(cosphi * sin(lp.lam), sin(lp.phi)) + Q->lamp);
    lp.phi = aasin(P->ctx, -cosphi * coslam);
    return Q->link->fwd(lp, Q->link);
}

LP o_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = Q->link->inv(xy, Q->link);
    // A HUGE_VAL longitude marks a point the inner inverse refused. It is passed on unchanged,
    // since the trigonometry would turn it into NaN.
    if (lp.lam != HUGE_VAL) {
        lp.lam -= Q->lamp;
        const double coslam = cos(lp.lam);
        const double sinphi = sin(lp.phi);
        const double cosphi = cos(lp.phi);
        lp.phi = aasin(P->ctx, Q->sphip * sinphi + Q->cphip * cosphi * coslam);
        lp.lam = aatan2(cosphi * sin(lp.lam), Q->sphip * cosphi * coslam - Q->cphip * sinphi);
    }
    return lp;
}

LP t_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = Q->link->inv(xy, Q->link);
    if (lp.lam != HUGE_VAL) {
        const double cosphi = cos(lp.phi);
        const double t = lp.lam - Q->lamp;
        lp.lam = aatan2(cosphi * sin(t), -sin(lp.phi));
        lp.phi = aasin(P->ctx, cosphi * cos(t));
    }
    return lp;
}

// The inner object through its own release (the parameter list belongs to the outer one).
void freeup(VORN P) {
    if (!P) return;
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    // The link is null when the set-up stopped before the inner object was made. It has to go
    // before the record that holds its pointer.
    if (Q && Q->link) Q->link->pfree(Q->link);
    vorn_freeup_plain(P);
}
}  // namespace

VORN_PARAMS(ob_tran) = {
    vorn_text("o_vorn", nullptr, "projection id of the rotated map"),
    vorn_angle("o_alpha", nullptr, "azimuth of the new pole's direction at o_lon_c, o_lat_c"),
    vorn_angle("o_lon_c", "0", "longitude of the point the new pole is given from"),
    vorn_angle("o_lat_c", "0", "latitude of the point the new pole is given from"),
    vorn_angle("o_lon_p", nullptr, "longitude of the new pole"),
    vorn_angle("o_lat_p", nullptr, "latitude of the new pole"),
    vorn_angle("o_lon_1", "0", "longitude of the first point on the new equator"),
    vorn_angle("o_lat_1", "0", "latitude of the first point on the new equator"),
    vorn_angle("o_lon_2", "0", "longitude of the second point on the new equator"),
    vorn_angle("o_lat_2", "0", "latitude of the second point on the new equator"),
    {}};
VORN_FACTS(ob_tran, VORN_FAMILY_OBLIQUE, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=ob_tran +o_vorn=eqc +o_lat_p=37.5 +o_lon_p=20 +R=6371000");
VORN_PROJECTION_FREE(ob_tran,
                     "General Oblique Transformation\n\tMisc Sph\n\to_vorn= plus parameters for projection\n"
                     "\to_lat_p= o_lon_p= (new pole) or\n\to_alpha= o_lon_c= o_lat_c= or\n"
                     "\to_lon_1= o_lat_1= o_lon_2= o_lat_2=",
                     freeup) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    const char *name = vorn_arg_s(P, "o_vorn");
    if (!name) return vorn_setup_failed(P, VORN_ERR_NOT_ROTATED);
    // The inner object reads the same list, so rotating ob_tran would nest without end.
    const VORN_LIST *row = strcmp(name, "ob_tran") ? vorn_find_id(vorn_get_list_ref(), name) : nullptr;
    if (!row) return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);
    // The entry is called twice: with null it returns a bare record, and with that record it runs
    // the set-up. The fields below must be filled in between, because the inner set-up reads them.
    VORN L = row->vorn(nullptr);
    if (!L) return vorn_setup_failed(P, 0);  // only the bare record's allocation fails here
    P->inner_declared = L->declared;
    P->es = 0.;
    // The list is shared, not copied, so the inner projection finds its own parameters in the
    // outer definition.
    L->params = P->params;
    L->ctx = P->ctx;
    L->over = P->over;
    L->geoc = P->geoc;
    L->a = P->a;
    L->ra = P->ra;
    L->lam0 = P->lam0;
    L->phi0 = P->phi0;
    L->x0 = P->x0;
    L->y0 = P->y0;
    L->k0 = P->k0;
    L->es = L->e = 0.;
    L->one_es = L->rone_es = 1.;
    L->to_meter = L->fr_meter = 1.;
    // A failed inner set-up has released the inner object and left its own code.
    Q->link = row->vorn(L);
    if (!Q->link) return vorn_setup_failed(P, 0);
    // A projection with no two-coordinate forward (one that maps heights) cannot be turned.
    if (!Q->link->fwd) return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);

    double phip;
    // Of the three ways to give the pole, o_alpha wins over o_lat_p, and the two points come last.
    // When none is given, the point latitudes default to 0 and the check below refuses them.
    if (vorn_given(P, "o_alpha")) {
        const double lamc = vorn_arg_f(P, "o_lon_c");
        const double phic = vorn_arg_f(P, "o_lat_c");
        const double alpha = vorn_arg_f(P, "o_alpha");
        // At a pole every direction is north or south, so an azimuth fixes no new pole.
        if (fabs(fabs(phic) - M_HALFPI) <= TOL) return vorn_setup_failed(P, VORN_ERR_LAT0_ALPHA_BAD);
        // For o_alpha=30 from longitude 0, latitude 0, lamp is -90 degrees and phip is 30.
        Q->lamp = lamc + aatan2(-cos(alpha), -sin(alpha) * sin(phic));
        phip = aasin(P->ctx, cos(phic) * sin(alpha));
    } else if (vorn_given(P, "o_lat_p")) {
        Q->lamp = vorn_arg_f(P, "o_lon_p");
        phip = vorn_arg_f(P, "o_lat_p");
    } else {
        const double lam1 = vorn_arg_f(P, "o_lon_1");
        const double phi1 = vorn_arg_f(P, "o_lat_1");
        const double lam2 = vorn_arg_f(P, "o_lon_2");
        const double phi2 = vorn_arg_f(P, "o_lat_2");
        // The formulas need distinct latitudes and points off the poles, and phi1 must not be zero
        // because its tangent is a divisor below. A zero phi2 is accepted.
        if (fabs(phi1 - phi2) <= TOL || fabs(phi1) <= TOL || fabs(fabs(phi1) - M_HALFPI) <= TOL ||
            fabs(fabs(phi2) - M_HALFPI) <= TOL)
            return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_BAD);
        Q->lamp = atan2(cos(phi1) * sin(phi2) * cos(lam1) - sin(phi1) * cos(phi2) * cos(lam2),
                        sin(phi1) * cos(phi2) * sin(lam2) - cos(phi1) * sin(phi2) * sin(lam1));
        // The pole lies 90 degrees from both points: longitude 0, latitude 45 with longitude 90,
        // latitude 0 gives lamp 0 and phip -45.
        phip = atan(-cos(Q->lamp - lam1) / tan(phi1));
    }
    P->rotated = 1;
    P->pole_lam = Q->lamp;
    P->pole_phi = phip;
    // Within TOL of the equator phip is treated as exactly zero and the shorter transverse pair is
    // used.
    if (fabs(phip) > TOL) {
        Q->cphip = cos(phip);
        Q->sphip = sin(phip);
        P->fwd = o_forward;
        // The inverse is offered only when the inner projection has one, as o_inverse calls it
        // without a check.
        P->inv = Q->link->inv ? o_inverse : nullptr;
    } else {
        P->fwd = t_forward;
        P->inv = Q->link->inv ? t_inverse : nullptr;
    }
    return P;
}
