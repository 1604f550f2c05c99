// Host bridge: the process-wide handle table, projection through handles, and zone selection from a
// zone shapefile. Nothing here may throw across the C boundary.
#include "hostbridge/vorn4Control.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "vorn4/definitions.h"
#include "core/vorn_internal.h"

VORN vorn4List[VORN4_HANDLE_SLOTS];
int vorn4Initialized = 0;
std::vector<ShpPerim> vornPerims;

namespace {
// The context each object built by InitVorn4Control owns, beside its slot, so that threads
// converting through different handles never share an error slot; null for objects stored by
// saveVorn4Ptr, whose contexts are their callers'. Read and written under the lock.
vornCtx handle_ctx[VORN4_HANDLE_SLOTS];

inline bool handle_in_table(int cl_ptr) { return cl_ptr >= 0 && cl_ptr < VORN4_HANDLE_SLOTS; }

// Slots are written under the lock and read without it (every projected point looks one up), so
// both sides are atomic: a reader sees an empty slot or a fully built object.
inline VORN slot_load(int i) { return __atomic_load_n(&vorn4List[i], __ATOMIC_ACQUIRE); }
inline void slot_store(int i, VORN P) { __atomic_store_n(&vorn4List[i], P, __ATOMIC_RELEASE); }

// Empties every slot; under the lock.
void clear_table_locked() {
    for (int i = 0; i < VORN4_HANDLE_SLOTS; ++i) {
        slot_store(i, nullptr);
        handle_ctx[i] = nullptr;
    }
}

// First use of the table, under the lock: a clear while anything is stored would lose objects, so
// every path that stores sets the flag first.
void table_first_use_locked() {
    if (!vorn4Initialized) {
        clear_table_locked();
        vorn4Initialized = 1;
    }
}

// What a slot held: its object and the context the bridge made for it (null when none).
struct Held {
    VORN P;
    vornCtx ctx;
};

// Takes the object out of its slot, under the lock, so the slot never names a freed object.
Held take_handle_locked(int cl_ptr) {
    Held h = {nullptr, nullptr};
    if (!handle_in_table(cl_ptr) || !slot_load(cl_ptr)) return h;
    h.P = slot_load(cl_ptr);
    h.ctx = handle_ctx[cl_ptr];
    slot_store(cl_ptr, nullptr);
    handle_ctx[cl_ptr] = nullptr;
    return h;
}

// Releases what take_handle_locked gave, outside the lock: the object first, then its context.
void release_held(Held h) {
    vorn_free(h.P);
    vorn_ctx_free(h.ctx);
}

void release_handle(int cl_ptr) {
    vorn_acquire_lock();
    const Held h = take_handle_locked(cl_ptr);
    vorn_release_lock();
    release_held(h);
}

// Stores P (owning ctx, or null) in the first free slot of 1 to 1023 and gives its index; 1024 and
// nothing stored when the table is full.
int store_handle(VORN P, vornCtx ctx) {
    vorn_acquire_lock();
    table_first_use_locked();
    int slot = VORN4_HANDLE_SLOTS;
    for (int i = 1; i < VORN4_HANDLE_SLOTS; ++i) {
        if (!slot_load(i)) {
            handle_ctx[i] = P ? ctx : nullptr;
            slot_store(i, P);
            slot = i;
            break;
        }
    }
    vorn_release_lock();
    return slot;
}

// A code for the default context, where callers of the bridge look for a failed definition's code;
// under the lock, since threads creating handles at the same time may all fail.
void report_on_default(int code) {
    vornCtx def = vorn_get_default_ctx();
    vorn_acquire_lock();
    vorn_ctx_set_errno(def, code);
    vorn_release_lock();
}
}  // namespace

VORN_API VORN setVorn4Ptr(int cl_ptr) { return handle_in_table(cl_ptr) ? slot_load(cl_ptr) : nullptr; }

VORN_API int saveVorn4Ptr(VORN ptr) { return store_handle(ptr, nullptr); }

extern "C" VORN_API int InitVorn4Control(int cl_ptr, int stringCount, char **array) {
    vorn_acquire_lock();
    table_first_use_locked();
    const Held old = take_handle_locked(cl_ptr);
    vorn_release_lock();
    release_held(old);
    // Each object gets a context of its own; a failed definition's code goes to the default context
    // as well, where callers of the bridge read it.
    vornCtx ctx = vorn_ctx_alloc();
    VORN P = nullptr;
    if (!ctx) {
        report_on_default(ENOMEM);
    } else {
        // A missing vector or token is a failed definition with its code, reported by vorn_init_ctx.
        P = vorn_init_ctx(ctx, stringCount, array);
        if (!P) {
            report_on_default(vorn_ctx_get_errno(ctx));
            vorn_ctx_free(ctx);
            ctx = nullptr;
        }
    }
    const int slot = store_handle(P, ctx);
    // Nothing else holds the object, so with the table full it is released rather than lost.
    if (slot == VORN4_HANDLE_SLOTS) release_held(Held{P, ctx});
    return slot;
}

extern "C" VORN_API void ClearVorn4Control(int cl_ptr) { release_handle(cl_ptr); }

extern "C" VORN_API void LatLonToNorthEast(int cl_ptr, double lat, double lon, double *north, double *east) {
    XY xy;
    xy.x = xy.y = HUGE_VAL;
    if (VORN P = setVorn4Ptr(cl_ptr)) {
        LP lp;
        lp.lam = lon;
        lp.phi = lat;
        xy = vorn_fwd(lp, P);
    }
    if (east) *east = xy.x;
    if (north) *north = xy.y;
}

extern "C" VORN_API void LatLonToNorthEast3D(int cl_ptr, double lat, double lon, double alt, double *north,
                                             double *east, double *elev) {
    XYZ xyz;
    xyz.x = xyz.y = xyz.z = HUGE_VAL;
    if (VORN P = setVorn4Ptr(cl_ptr)) {
        LPZ lpz;
        lpz.lam = lon;
        lpz.phi = lat;
        lpz.z = alt;
        xyz = vorn_fwd3d(lpz, P);
    }
    if (east) *east = xyz.x;
    if (north) *north = xyz.y;
    if (elev) *elev = xyz.z;
}

int CrossingsTest(const std::vector<Vertex> &pts, double lat, double lon) {
    const size_t n = pts.size();
    if (n >= 2) {
        for (size_t i = 1; i < n; ++i)
            if (pts[i].x == lon && pts[i].y == lat) return i > INT_MAX ? INT_MAX : static_cast<int>(i);
    }
    if (n <= 1) return 0;
    bool inside = false;
    for (size_t k = 0; k < n; ++k) {
        const Vertex &a = pts[k];
        const Vertex &b = pts[k + 1 < n ? k + 1 : 0];
        if (lat > (a.y < b.y ? a.y : b.y) && lat <= (a.y > b.y ? a.y : b.y) && lon <= (a.x > b.x ? a.x : b.x)) {
            if (a.x == b.x) {
                inside = !inside;
            } else {
                const double xints = (lat - b.y) * (b.x - a.x) / (b.y - a.y) + b.x;
                if (lon <= xints) inside = !inside;
            }
        }
    }
    return inside ? -1 : 0;
}

CFieldList BuildFieldList(CShpImporter &reader) {
    CFieldList fields;
    const int count = reader.GetDBFieldCount();
    for (int j = 0; j < count; ++j) {
        // shapelib writes at most 11 characters and the terminator.
        char name[16] = {0};
        int width = 0, decimals = 0;
        FieldRecord rec;
        rec.m_nFieldType = reader.GetDBFieldInfo(j, name, width, decimals);
        rec.m_FieldName = string_format("%s", name);
        switch (rec.m_nFieldType) {
        // A zero width would leave a '0' flag on %s, which printf does not define.
        case 1: rec.m_Format = width > 0 ? string_format("%%-%ds", width) : std::string("%s"); break;
        case 2: rec.m_Format = string_format("%%%dd", width); break;
        case 3: rec.m_Format = string_format("%%%d.%dlf", width, decimals); break;
        default: break;
        }
        fields.push_back(rec);
    }
    return fields;
}

std::string BuildLabel(CShpImporter &reader, const CFieldList &fields, int nRecord) {
    std::string label;
    const int count = static_cast<int>(fields.size());
    for (int j = 0; j < count; ++j) {
        if (reader.IsDBAttributeNULL(nRecord, j)) continue;
        if (!label.empty()) label += '\n';
        const FieldRecord &f = fields[j];
        switch (f.m_nFieldType) {
        case 1: {
            const char *s = reader.GetDBString(nRecord, j);
            label += string_format(f.m_Format, s ? s : "");
            break;
        }
        case 2: label += string_format(f.m_Format, reader.GetDBInteger(nRecord, j)); break;
        case 3: label += string_format(f.m_Format, reader.GetDBDouble(nRecord, j)); break;
        default: break;
        }
    }
    return label;
}

int ZoneFromLabel(const std::string &label) {
    if (label.empty()) return -1;
    const size_t nl = label.find('\n');
    const char *text = label.c_str() + (nl == std::string::npos ? 0 : nl + 1);
    char *end = nullptr;
    const int saved = errno;
    errno = 0;
    const long value = strtol(text, &end, 10);
    const bool failed = end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX;
    errno = saved;
    return failed ? -1 : static_cast<int>(value);
}

namespace {
int select_zone(double lat, double lon, char *pathName) {
    if (!pathName) return 0;
    CShpImporter reader;
    if (!reader.OpenReader(pathName)) return 0;
    const int count = reader.GetNumEntities();
    const CFieldList fields = BuildFieldList(reader);
    ShpPerim perim;
    int accepted = -1;
    for (int i = 0; i < count && accepted < 0; ++i) {
        if (!reader.LoadEntity(i)) continue;
        perim.pts.clear();
        double minx = 1.79769e308, miny = 1.79769e308, maxx = -1.79769e308, maxy = -1.79769e308;
        const int nv = reader.GetNumVertices();
        for (int k = 0; k < nv; ++k) {
            Vertex v = {0.0, 0.0, 0.0};
            reader.GetVertex(k, v.x, v.y, v.z);
            perim.pts.push_back(v);
            if (v.x < minx) minx = v.x;
            if (v.x > maxx) maxx = v.x;
            if (v.y < miny) miny = v.y;
            if (v.y > maxy) maxy = v.y;
        }
        if (perim.pts.size() >= 3 && lat >= miny && lat <= maxy && lon >= minx && lon <= maxx &&
            CrossingsTest(perim.pts, lat, lon) != 0)
            accepted = i;
        reader.ReleaseEntity();
    }
    // Attributes do not affect the geometry, so only the accepted shape's label is built.
    if (accepted >= 0) perim.label = BuildLabel(reader, fields, accepted);
    const int result = accepted >= 0 ? ZoneFromLabel(perim.label) : -1;
    reader.CloseReader();
    return result;
}
}  // namespace

extern "C" VORN_API int Initialize(int cl_ptr, double lat, double lon, char *pathName) {
    vorn_acquire_lock();
    if (!vorn4Initialized) clear_table_locked();
    const Held old = take_handle_locked(cl_ptr);
    vorn_release_lock();
    release_held(old);
    try {
        return select_zone(lat, lon, pathName);
    } catch (...) {
        // Out of memory while reading the file: reported like a file that cannot be read.
        return 0;
    }
}
