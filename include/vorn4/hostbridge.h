/** @file
 * libvorn4 host bridge: numbered coordinate-system handles for the host application and zone
 * selection from a zone shapefile. Handles are indices 1 to 1023 of one process-wide table; 0 means
 * no object. Latitudes and longitudes are radians for projection and the shapefile's own unit for
 * zone selection. Threads may create, use and release handles at the same time: the table is kept
 * under the lock hooks, and each object InitVorn4Control builds converts on a context of its own
 * (vorn_get_ctx gives it), so a failed point's code stays with its handle (and in vorn_errno). One
 * handle is used by one thread at a time and is not released while another thread projects through
 * it. A failed definition's code is also left in the default context. */
#ifndef VORN4_HOSTBRIDGE_H
#define VORN4_HOSTBRIDGE_H

#include "vorn4/core.h"

/** Slots of the handle table: handles are 1 to VORN4_HANDLE_SLOTS - 1, 0 means no object. */
#define VORN4_HANDLE_SLOTS 1024

#ifdef __cplusplus
extern "C" {
#endif

/** Releases cl_ptr's object, builds one from the tokens (leading '+' optional) and gives the first free
 * slot it was stored in; after a failed definition that slot is empty (code in the default context);
 * 1024 when the table is full (the object is released). */
VORN_API int InitVorn4Control(int cl_ptr, int stringCount, char **array);
/** Releases cl_ptr's object and empties its slot; other handles are ignored. */
VORN_API void ClearVorn4Control(int cl_ptr);
/** Forward projection of (lat, lon) radians through cl_ptr's object; HUGE_VAL outputs on failure or for
 * a handle without an object. */
VORN_API void LatLonToNorthEast(int cl_ptr, double lat, double lon, double *north, double *east);
/** The same with a height, through the three-dimensional frame. */
VORN_API void LatLonToNorthEast3D(int cl_ptr, double lat, double lon, double alt, double *north, double *east,
                                  double *elev);
/** Releases cl_ptr's object, then gives the zone number of the first polygon of the shapefile containing
 * (lon, lat): -1 when none contains it or its number cannot be read, 0 when the file cannot be opened. */
VORN_API int Initialize(int cl_ptr, double lat, double lon, char *pathName);

#ifdef __cplusplus
}

/** The object of a handle, null for a handle outside 0 to 1023 or an empty slot. */
VORN_API VORN setVorn4Ptr(int cl_ptr);
/** Stores ptr in the first free slot of 1 to 1023 and gives its index; 1024 (nothing stored) when full.
 * The object keeps its context, which stays the caller's. */
VORN_API int saveVorn4Ptr(VORN ptr);
#endif

#endif
