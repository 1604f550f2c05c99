/* Resource files: finding them by name, reading them through the context's file-access table,
 * and the process-wide cache of init-file sections. */
#ifndef VORN4_RESOURCES_H
#define VORN4_RESOURCES_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Maps a resource name to a file name, or gives null to let the other naming rules apply. */
typedef const char *(*vorn_finder_fn)(const char *name);

VORN_API PAFile vorn_open_lib(vornCtx ctx, const char *name, const char *mode); /* open a resource by name ("~/", absolute, finder, VORN_LIB, search path); null on failure with the errno on ctx */
VORN_API void vorn_set_finder(vorn_finder_fn new_finder);                       /* install the finder callback; null removes it */
VORN_API void vorn_set_searchpath(int count, const char **path);                /* replace the search path by copies of count directories; count <= 0 empties it */

VORN_API PAFile vorn_ctx_fopen(vornCtx ctx, const char *filename, const char *access); /* FOpen of the context's table */
VORN_API size_t vorn_ctx_fread(vornCtx ctx, void *buffer, size_t size, size_t nmemb, PAFile file); /* FRead: number of items read */
VORN_API int vorn_ctx_fseek(vornCtx ctx, PAFile file, long offset, int whence);  /* FSeek, like fseek */
VORN_API long vorn_ctx_ftell(vornCtx ctx, PAFile file);                          /* FTell, like ftell */
VORN_API void vorn_ctx_fclose(vornCtx ctx, PAFile file);                         /* FClose: close and release the handle */
VORN_API char *vorn_ctx_fgets(vornCtx ctx, char *line, int size, PAFile file);   /* next line (newline kept) of at most size-1 bytes; null at the end */

VORN_API paralist *vorn_search_initcache(const char *filekey);                   /* fresh copy of the cached section of an "init=" value, or null */
VORN_API void vorn_insert_initcache(const char *filekey, const paralist *list);  /* cache a copy of list under filekey */
VORN_API void vorn_clear_initcache(void);                                       /* release every cached section */
VORN_API paralist *vorn_clone_paralist(const paralist *list);                    /* copy of a list with every used flag cleared; null for null */

#ifdef __cplusplus
}
#endif

#endif
