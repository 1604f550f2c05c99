// Benchmark rows of the interrupted world family.
namespace vorn_bench {
namespace interrupted {

const ProjectionRow rows[] = {
    {"goode", nullptr, "+vorn=goode +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"igh", nullptr, "+vorn=igh +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"natearth", nullptr, "+vorn=natearth +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"natearth2", nullptr, "+vorn=natearth2 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"patterson", nullptr, "+vorn=patterson +R=6371000", 180, -80.1, 80.1, nullptr, nullptr},
    {"robin", nullptr, "+vorn=robin +R=6371000", 180, -81, 81, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace interrupted
}  // namespace vorn_bench
