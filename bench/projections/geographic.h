// Benchmark rows of the geographic family.
namespace vorn_bench {
namespace geographic {

// The lat/long projection only undoes the radius the frame applies.
void latlong_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const double a = P->a;
    for (size_t i = 0; i < n; ++i) out[i] = XY{in[i].lam / a, in[i].phi / a};
}

void latlong_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double a = P->a;
    for (size_t i = 0; i < n; ++i) out[i] = LP{in[i].x * a, in[i].y * a};
}

const ProjectionRow rows[] = {
    {"latlong", nullptr, "+vorn=latlong +ellps=WGS84", 180, -60, 70, latlong_fwd, latlong_inv},
};
const bool added = add_rows(rows);

}  // namespace geographic
}  // namespace vorn_bench
