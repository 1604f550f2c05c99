// The tool's commands in the order `vorn --help` lists them: VORN_CLI_COMMAND(name, summary).
// A command is a file NAME.cpp defining cli::cmd_NAME(argc, argv) and one line here.
VORN_CLI_COMMAND(project, "convert points with a coordinate-system definition (forward or inverse)")
VORN_CLI_COMMAND(transform, "transform points between coordinate systems, datum change included")
VORN_CLI_COMMAND(list, "list projections, ellipsoids, datums, units or prime meridians")
VORN_CLI_COMMAND(params, "the facts of a projection id: family, properties, forms, its keys")
VORN_CLI_COMMAND(info, "show what a definition becomes: parameters, definition text, figure, kind")
VORN_CLI_COMMAND(geodesic, "direct and inverse geodesic problems on an ellipsoid")
VORN_CLI_COMMAND(area, "perimeter and area of geodesic polygons")
VORN_CLI_COMMAND(factors, "scale factors, angular distortion and convergence at points")
VORN_CLI_COMMAND(approx, "Chebyshev or power series of a projection over a rectangle")
VORN_CLI_COMMAND(grid, "describe grid shift files: format, extent, cell size, sub-grids")
VORN_CLI_COMMAND(draw, "draw a map as an SVG picture: graticule, land outline, Tissot indicatrices")
