// Benchmark rows of the oblique family.
namespace vorn_bench {
namespace oblique {

const ProjectionRow rows[] = {
    {"krovak", nullptr, "+vorn=krovak +ellps=bessel", 12, 40.5, 58.5, nullptr, nullptr},
    {"labrd", nullptr, "+vorn=labrd +ellps=intl +lon_0=46.4372291 +lat_0=-18.9 +azi=18.9 +k_0=0.9995 +x_0=400000 +y_0=800000", 4, -25.3, -12.7, nullptr, nullptr},
    {"nzmg", nullptr, "+vorn=nzmg +ellps=intl", 7, -47.3, -34.7, nullptr, nullptr},
    {"ob_tran", nullptr, "+vorn=ob_tran +o_vorn=eqc +o_lat_p=37.5 +o_lon_p=20 +R=6371000", 180, -72, 72, nullptr, nullptr},
    {"omerc", nullptr, "+vorn=omerc +ellps=WGS84 +lat_0=4 +lonc=115 +alpha=53.31582047 +k=0.99984 +x_0=590476.87 +y_0=442857.65", 30, -23, 31, nullptr, nullptr},
    {"somerc", nullptr, "+vorn=somerc +ellps=bessel +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=600000 +y_0=200000", 60, 11, 83, nullptr, nullptr},
    {"tpeqd", nullptr, "+vorn=tpeqd +ellps=WGS84 +lat_1=40 +lon_1=-10 +lat_2=50 +lon_2=20", 60, 9, 81, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace oblique
}  // namespace vorn_bench
