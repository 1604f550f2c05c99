// Benchmark rows of the satellite-track family.
namespace vorn_bench {
namespace satellite {

const ProjectionRow rows[] = {
    {"lsat", nullptr, "+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 17, -62.1, 62.1, nullptr, nullptr},
    {"misrsom", nullptr, "+vorn=misrsom +ellps=WGS84 +path=1", 17, -62.1, 62.1, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace satellite
}  // namespace vorn_bench
