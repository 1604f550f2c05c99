// Malformed shapefiles through the reader and zone selection: any answer is fine, a crash, overrun or
// leak is not. Input: two little-endian 16-bit lengths, then that many bytes of .shp and of .shx, then
// the .dbf (an empty part leaves that file out).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "ShpImporter.h"
#include "vorn4/hostbridge.h"

namespace {

const std::string &work_dir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/vorn_shapefile_fuzz_XXXXXX";
        const char *d = mkdtemp(tmpl);
        if (!d) abort();
        return std::string(d);
    }();
    return dir;
}

void put(const std::string &name, const uint8_t *data, size_t size) {
    if (size == 0) {
        unlink(name.c_str());
        return;
    }
    FILE *f = fopen(name.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
}

// Bounded walk over everything the reader hands out.
double walk(CShpImporter &r) {
    double sum = 0;
    const int shapes = r.GetNumEntities();
    const int fields = r.GetDBFieldCount();
    for (int i = 0; i < shapes && i < 32; ++i) {
        if (r.LoadEntity(i)) {
            for (int p = 0; p <= r.GetNumParts() && p < 64; ++p) sum += r.GetPartStart(p);
            const int nv = r.GetNumVertices();
            for (int k = -1; k <= nv && k < 4096; ++k) {
                double x = 0, y = 0, z = 0;
                r.GetVertex(k, x, y, z);
                if (std::isfinite(x + y + z)) sum += x + y + z;
            }
            r.ReleaseEntity();
        }
        for (int j = -1; j <= fields && j < 64; ++j) {
            char name[16];
            int width = 0, decimals = 0;
            sum += r.GetDBFieldInfo(j, name, width, decimals);
            if (!r.IsDBAttributeNULL(i, j)) {
                if (const char *s = r.GetDBString(i, j)) sum += s[0];
                sum += r.GetDBInteger(i, j);
                const double d = r.GetDBDouble(i, j);
                if (std::isfinite(d)) sum += d;
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    size_t shp = data[0] | (data[1] << 8), shx = data[2] | (data[3] << 8);
    data += 4;
    size -= 4;
    if (shp > size) shp = size;
    if (shx > size - shp) shx = size - shp;
    const std::string base = work_dir() + "/zones";
    put(base + ".shp", data, shp);
    put(base + ".shx", data + shp, shx);
    put(base + ".dbf", data + shp + shx, size - shp - shx);

    {
        CShpImporter r;
        std::string p = base;
        if (r.OpenReader(&p[0])) {
            volatile double sink = walk(r);
            (void)sink;
        }
        // A shape left loaded and files left open are the destructor's to release.
        if (r.OpenReader(&p[0])) r.LoadEntity(0);
    }
    std::string p = base;
    const double points[][2] = {{5, 5}, {0, 0}, {-1e300, 1e300}, {NAN, 1}};
    for (const auto &pt : points) Initialize(0, pt[1], pt[0], &p[0]);
    return 0;
}
