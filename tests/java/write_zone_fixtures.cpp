// Writes the zone shapefile fixtures into the directory given as the only argument.
#include <stdio.h>

#include "support/shapefile_writer.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    if (!vorn_test::write_zone_fixtures(argv[1])) {
        fprintf(stderr, "%s: cannot write the fixtures into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
