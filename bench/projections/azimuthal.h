// Benchmark rows of the azimuthal family.
namespace vorn_bench {
namespace azimuthal {

const ProjectionRow rows[] = {
    {"stere", nullptr, "+vorn=stere +ellps=WGS84 +lat_0=90 +lat_ts=70", 180, 33, 87, nullptr, nullptr},
    {"ups", nullptr, "+vorn=ups +ellps=WGS84", 180, 61.5, 88.5, nullptr, nullptr},
    {"sterea", nullptr, "+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079 +x_0=155000 +y_0=463000", 30, 25.2, 79.2, nullptr, nullptr},
    {"rouss", nullptr, "+vorn=rouss +ellps=clrk80 +lat_0=49.5 +lon_0=5", 4, 46.8, 52.2, nullptr, nullptr},
    {"laea", nullptr, "+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000", 80, 20.5, 83.5, nullptr, nullptr},
    {"aeqd", nullptr, "+vorn=aeqd +ellps=WGS84 +lat_0=40 +lon_0=-100", 160, -0.5, 80.5, nullptr, nullptr},
    {"ortho", nullptr, "+vorn=ortho +R=6371000 +lat_0=40 +lon_0=-100", 60, 4, 76, nullptr, nullptr},
    {"gnom", nullptr, "+vorn=gnom +R=6371000 +lat_0=40 +lon_0=-100", 50, 8.5, 71.5, nullptr, nullptr},
    {"nsper", nullptr, "+vorn=nsper +R=6371000 +lat_0=40 +lon_0=-100 +h=3000000", 25, 17.5, 62.5, nullptr, nullptr},
    {"tpers", nullptr, "+vorn=tpers +R=6371000 +lat_0=40 +lon_0=-100 +h=5500000 +tilt=30 +azi=20", 20, 22, 58, nullptr, nullptr},
    {"geos", nullptr, "+vorn=geos +h=35785831 +ellps=WGS84", 60, -54, 54, nullptr, nullptr},
    {"mil_os", nullptr, "+vorn=mil_os +R=6371000", 50, -18, 54, nullptr, nullptr},
    {"lee_os", nullptr, "+vorn=lee_os +R=6371000", 50, -46, 26, nullptr, nullptr},
    {"gs48", nullptr, "+vorn=gs48 +R=6370997", 25, -52.5, -25.5, nullptr, nullptr},
    {"alsk", nullptr, "+vorn=alsk +ellps=clrk66", 25, 55, 73, nullptr, nullptr},
    {"gs50", nullptr, "+vorn=gs50 +ellps=clrk66", 40, 27, 63, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace azimuthal
}  // namespace vorn_bench
