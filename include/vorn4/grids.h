/** @file
 * libvorn4 grid shifts: grid shift files (ctable, ctable2, NTv1, NTv2, GTX), the process-wide grid
 * cache and grid lists, horizontal shifts by grid, geoid heights and grid catalogs.
 * Angles are radians; point i of an array lives at index i * point_offset of x, y and z. */
#ifndef VORN4_GRIDS_H
#define VORN4_GRIDS_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Column and row counts. */
typedef struct {
    int lam; /**< columns (along longitude) */
    int phi; /**< rows (along latitude) */
} ILP;
/** One cell's shifts (radians, longitude positive west). */
typedef struct {
    float lam; /**< longitude shift */
    float phi; /**< latitude shift */
} FLP;

/** Header and cells of one grid: row 0 is the southernmost, column 0 the westernmost; cell (c, r) is
 * element r * lim.lam + c of cvs (a float array of lim.lam * lim.phi values for vertical grids). */
typedef struct {
    char id[80]; /**< the grid's name or description from its header, NUL-terminated */
    LP ll;       /**< lower-left node */
    LP del;      /**< cell size */
    ILP lim;     /**< columns, rows */
    FLP *cvs;    /**< null until loaded */
} CTABLE;

/** Descriptor of one grid or sub-grid; owns its strings, its CTABLE and its children. */
typedef struct VORN_GRIDINFO {
    char *gridname;              /**< name as listed */
    char *filename;              /**< name the file was opened by; null when it was not found */
    const char *format;          /**< "missing", "ctable", "ctable2", "ntv1", "ntv2" or "gtx" */
    int grid_offset;             /**< file offset of the first cell */
    int must_swap;               /**< NTv2: the file is big-endian */
    CTABLE *ct;                  /**< null when the file is missing or its header was rejected */
    struct VORN_GRIDINFO *next;  /**< the next grid of the same level in the file */
    struct VORN_GRIDINFO *child; /**< the first sub-grid, null for none */
} VORN_GRIDINFO;

/** Rectangle, lower-left and upper-right corners. */
typedef struct {
    double ll_long; /**< lower-left longitude */
    double ll_lat;  /**< lower-left latitude */
    double ur_long; /**< upper-right longitude */
    double ur_lat;  /**< upper-right latitude */
} VORN_Region;

/** One grid of a catalog. */
typedef struct {
    VORN_Region region;      /**< area the grid covers (radians) */
    int priority;            /**< higher wins where areas overlap */
    double date;             /**< epoch, decimal years; 0 when none was given */
    char *definition;        /**< grid-list text */
    VORN_GRIDINFO *gridinfo; /**< resolved on first use; owned by the grid cache */
    int available;           /**< 0 until tried, -1 once its grid list gave no single grid */
} VORN_GridCatalogEntry;

/** A grid catalog read from its file (+catalog=); kept in the process-wide catalog list until
 * vorn_gc_unloadall(). */
typedef struct _VORN_GridCatalog {
    char *catalog_name;             /**< the name it was read by */
    VORN_Region region;             /**< the area of the catalog (radians) */
    int entry_count;                /**< number of entries */
    VORN_GridCatalogEntry *entries; /**< its entries in file order */
    struct _VORN_GridCatalog *next; /**< the next catalog of the list */
} VORN_GridCatalog;

/** @name Grid files
 * @{ */
VORN_API VORN_GRIDINFO *vorn_gridinfo_init(vornCtx ctx, const char *gridname); /**< new descriptor tree of a grid name (format "missing" when not found), the caller's to release with vorn_gridinfo_free(); null only without memory */
VORN_API int vorn_gridinfo_load(vornCtx ctx, VORN_GRIDINFO *gi);               /**< 1 when the cells are present afterwards, 0 (-38 on ctx, ENOMEM without memory) on failure */
VORN_API void vorn_gridinfo_free(vornCtx ctx, VORN_GRIDINFO *gi);              /**< lets go of the caller's hold on gi: frees gi and its children, not its next siblings, once no grid list holds it; null allowed */
VORN_API CTABLE *nad_ctable_init(vornCtx ctx, PAFile fid);                     /**< new header of a ctable file (release with nad_free()), or null */
VORN_API int nad_ctable_load(vornCtx ctx, CTABLE *ct, PAFile fid);             /**< cells of a ctable file: 1, or 0 with -38 (ENOMEM without memory) */
VORN_API CTABLE *nad_ctable2_init(vornCtx ctx, PAFile fid);                    /**< new header of a ctable2 file (release with nad_free()), or null */
VORN_API int nad_ctable2_load(vornCtx ctx, CTABLE *ct, PAFile fid);            /**< cells of a ctable2 file: 1, or 0 with -38 (ENOMEM without memory) */
VORN_API CTABLE *nad_init(vornCtx ctx, char *name);                            /**< new ctable record of the file name with its cells (release with nad_free()), or null */
VORN_API void nad_free(CTABLE *ct);                                            /**< frees the cells and the record; null allowed */

/** @} */

/** @name Grid lists, the grid cache and horizontal shifts
 * @{ */
VORN_API VORN_GRIDINFO **vorn_gridlist_from_nadgrids(vornCtx ctx, const char *nadgrids, int *grid_count); /**< null-terminated list of cached grids ('@' names optional), or null; the list holds its grids until vorn_gridlist_free */
VORN_API void vorn_gridlist_free(VORN_GRIDINFO **list);                                                   /**< releases a list of vorn_gridlist_from_nadgrids and its holds on the grids; null allowed; thread-safe */
/** Empties the grid cache: names asked for later are read from their files again. Grids that objects,
 * grid lists and catalogs hold stay valid until their last holder lets go (vorn_free,
 * vorn_gridlist_free, vorn_gc_unloadall), so the call may run while other threads transform with
 * objects of their own, build objects or read grid lists; it must not race with a use of a
 * descriptor that no list holds (from vorn_gridinfo_init it belongs to the caller). */
VORN_API void vorn_deallocate_grids(void);
VORN_API int vorn_apply_gridshift(vornCtx ctx, const char *nadgrids, int inverse, long point_count,
                                  int point_offset, double *x, double *y, double *z); /**< shift by a list text: 0 or a code */
VORN_API int vorn_apply_gridshift_2(VORN defn, int inverse, long point_count, int point_offset, double *x,
                                    double *y, double *z); /**< shift by the object's grid list or catalog: 0 or a code */
VORN_API int vorn_apply_gridshift_3(vornCtx ctx, VORN_GRIDINFO **tables, int grid_count, int inverse,
                                    long point_count, int point_offset, double *x, double *y); /**< shift by a list: 0, -38 or ENOMEM */
VORN_API LP nad_cvt(LP in, int inverse, CTABLE *ct);                                           /**< shifted point (radians); HUGE_VAL lam outside the grid. Notes go to the default context's log. */
VORN_API LP nad_intr(LP t, CTABLE *ct);                                                        /**< shifts at offset t from the lower-left node; HUGE_VAL outside */

/** Geoid heights: z += (inverse 0) or -= (1) the interpolated value of the grids listed under listname. */
VORN_API int vorn_apply_vgridshift(VORN defn, const char *listname, VORN_GRIDINFO ***gridlist_p,
                                   int *gridlist_count_p, int inverse, long point_count, int point_offset,
                                   double *x, double *y, double *z);

/** @} */

/** @name Grid catalogs
 * @{ */
VORN_API VORN_GridCatalog *vorn_gc_readcatalog(vornCtx ctx, const char *catalog_name); /**< new catalog read from its file, owned by the caller and in no list (vorn_gc_findcatalog() keeps catalogs for vorn_gc_unloadall()); null when the file does not open or memory runs out */
VORN_API VORN_GridCatalog *vorn_gc_findcatalog(vornCtx ctx, const char *name);         /**< the catalog of that name from the process-wide list, read on first use; owned by the list until vorn_gc_unloadall(); thread-safe */
VORN_API VORN_GRIDINFO *vorn_gc_findgrid(vornCtx ctx, VORN_GridCatalog *catalog, int after, LP location,
                                         double date, VORN_Region *optimal_region, double *grid_date); /**< first covering grid on the date's side, or null */
VORN_API int vorn_gc_apply_gridshift(VORN defn, int inverse, long point_count, int point_offset, double *x,
                                     double *y, double *z); /**< shift through the object's catalog, by date: 0 or a code */
VORN_API void vorn_gc_unloadall(vornCtx ctx);               /**< empties the list of catalogs (the grids stay cached); a catalog that objects shift through stays with them until vorn_free, so the call may race with their transforms */

/** @} */

#ifdef __cplusplus
}
#endif

#endif
