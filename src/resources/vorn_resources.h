// Internal entry points of the resource-file layer used by initialisation.
#ifndef VORN_RESOURCES_H
#define VORN_RESOURCES_H

#include "core/vorn_internal.h"

// Appends the tokens of section `name` of the open file `fid` after `next` (skipping tokens already
// in the list from *start, and a default ellipsoid where the figure is already described).
// Sets *found_def (when given) to 1 if the section exists. Gives the last node appended, or `next`;
// when memory runs out part way, ENOMEM is set on ctx.
paralist *get_opt(vornCtx ctx, paralist **start, PAFile fid, const char *name, paralist *next, int *found_def);

// Expands one "init=" value (file:section), through the init cache, appending after `next`.
// Gives the last node (`next` when nothing was appended), or null when the value has no ':' (-3),
// the file does not open (the code set by vorn_open_lib) or memory ran out (ENOMEM). Sets
// *found_def to 1 when the section was found or served from the cache.
paralist *get_init(vornCtx ctx, paralist **start, paralist *next, const char *name, int *found_def);

// Appends the "general" section of "vorn_def.dat" and then the section of projection id `name`
// after `next`; gives the last node. A missing file is no failure; an exhausted heap leaves ENOMEM on ctx.
// *opened (when given) tells whether the file was found.
paralist *get_defaults(vornCtx ctx, paralist **start, paralist *next, const char *name, bool *opened = nullptr);
// Whether filekey's section is cached; if so *copy receives a copy of it, null when memory ran out
// (so a failed copy is not mistaken for a miss that would read the file and cache it again).
bool vorn_initcache_lookup(const char *filekey, paralist **copy);

// Room for the list of places a resource name is looked up in, as vorn_places_tried writes it.
constexpr size_t places_text_size = 2048;

// Writes the files the name is looked up as, in order and separated by ", ", into out (cut with
// "..." when it does not fit); gives how many there are (0 for "~/" without HOME).
size_t vorn_places_tried(const char *name, char *out, size_t size);

// Logs at the error level that the `what` (such as "init file") called name could not be opened,
// with the reason (a C errno, 0 for none) and every file tried.
void vorn_log_unopened(vornCtx ctx, const char *what, const char *name, int err);

#endif
