/** @file
 * Resource files: finding them by name, reading them through the context's file-access table,
 * and the process-wide cache of init-file sections. The finder, the search path and the cache are
 * process-wide and kept under the lock hooks: set the finder and the search path before threads
 * start building objects. */
#ifndef VORN4_RESOURCES_H
#define VORN4_RESOURCES_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Maps a resource name to a file name, or gives null to let the other naming rules apply. */
typedef const char *(*vorn_finder_fn)(const char *name);

/** Opens a resource by name; null on failure with the C errno on ctx. A name starting with "~/" is
 * taken from HOME; a name with a '/' that starts with '/', "./", "../" or a drive is used as it is,
 * another one is the finder's file, else VORN_LIB/name, else the name itself; each then falls back
 * to the search path. A bare name (no '/') is looked up as the finder's file or VORN_LIB/name, then
 * in each search directory, then in the installed data directory (vorn_get_installed_datadir), and
 * only last, when VORN_LIB is unset, in the working directory. */
VORN_API PAFile vorn_open_lib(vornCtx ctx, const char *name, const char *mode);
/** The data directory installed with the library (vorn_def.dat, init files), found from the library
 * file's own location so that a moved prefix keeps working; null when the library does not sit in
 * an installed tree. The text is owned by the library and never changes. Thread-safe. */
VORN_API const char *vorn_get_installed_datadir(void);
VORN_API void vorn_set_finder(vorn_finder_fn new_finder);        /**< install the finder callback; null removes it */
VORN_API void vorn_set_searchpath(int count, const char **path); /**< replace the search path by copies of count directories; count <= 0 empties it */

VORN_API PAFile vorn_ctx_fopen(vornCtx ctx, const char *filename, const char *access);             /**< FOpen of the context's table */
VORN_API size_t vorn_ctx_fread(vornCtx ctx, void *buffer, size_t size, size_t nmemb, PAFile file); /**< FRead: number of items read */
VORN_API int vorn_ctx_fseek(vornCtx ctx, PAFile file, long offset, int whence);                    /**< FSeek, like fseek */
VORN_API long vorn_ctx_ftell(vornCtx ctx, PAFile file);                                            /**< FTell, like ftell */
VORN_API void vorn_ctx_fclose(vornCtx ctx, PAFile file);                                           /**< FClose: close and release the handle */
VORN_API char *vorn_ctx_fgets(vornCtx ctx, char *line, int size, PAFile file);                     /**< next line (newline kept) of at most size-1 bytes into line, NUL-terminated; gives line, or null at the end */

VORN_API paralist *vorn_search_initcache(const char *filekey);                  /**< new copy of the cached section of an "init=" value (the caller's list: free its nodes with vorn_dalloc()), or null; thread-safe */
VORN_API void vorn_insert_initcache(const char *filekey, const paralist *list); /**< caches a copy of list under filekey (the list stays the caller's); thread-safe */
VORN_API void vorn_clear_initcache(void);                                       /**< releases every cached section; thread-safe */
VORN_API paralist *vorn_clone_paralist(const paralist *list);                   /**< new copy of a list with every used flag cleared (the caller's to free node by node with vorn_dalloc()); null for null or when memory runs out */

#ifdef __cplusplus
}
#endif

#endif
