// An in-memory file-access table for tests and fuzz targets: named byte strings stand in for
// files, with the faults a reader must survive (opens that fail, reads that deliver short counts or
// stop part way), and every call of the table is counted, so a test can show that all file access
// went through it and that every handle it opened was closed.
#ifndef VORN_TEST_MEMORY_FILES_H
#define VORN_TEST_MEMORY_FILES_H

#include "vorn4/core.h"

#include <stddef.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn_test {

// How one file misbehaves.
struct FileFaults {
    int open_errno = 0;          // non-zero: opening the file fails with this errno
    size_t items_per_read = 0;   // non-zero: a read delivers at most this many items (a short count)
    size_t readable = SIZE_MAX;  // reads deliver nothing past this offset, though seek and tell see
                                 // the whole file (an I/O error part way through)
};

// A store of files served through its table. An open finds its store by the context's table; a
// context holding a copy of the table is served by the newest store alive. Several stores may be
// alive at once; each one's contents and counts are for one thread at a time.
class MemoryFiles {
public:
    MemoryFiles();
    ~MemoryFiles();
    MemoryFiles(const MemoryFiles &) = delete;
    MemoryFiles &operator=(const MemoryFiles &) = delete;

    // Adds or replaces a file of any bytes; an open takes a snapshot, so later changes do not reach
    // open handles.
    void add(const std::string &name, const std::string &bytes, FileFaults faults = {});
    void remove(const std::string &name) { files_.erase(name); }
    // A file that every name without a file of its own opens (as if the reader found one anywhere).
    void serve_every_name(const std::string &bytes, FileFaults faults = {});
    // Names are matched by their last path component, so a store need not know the directories
    // the library composes.
    void match_base_names(bool on) { base_names_ = on; }

    vornFileAPI_t *api() { return &api_; }
    // Makes ctx read through this store.
    void install(vornCtx ctx) { vorn_ctx_set_fileapi(ctx, &api_); }

    // Every name passed to FOpen, in order, whether or not it opened.
    const std::vector<std::string> &open_requests() const { return open_requests_; }
    int opens() const { return counts_->opens; }  // successful opens
    int closes() const { return counts_->closes; }
    int open_handles() const { return counts_->opens - counts_->closes; }
    int reads() const { return counts_->reads; }
    int seeks() const { return counts_->seeks; }
    int tells() const { return counts_->tells; }
    void reset_counts();

private:
    struct File {
        std::shared_ptr<const std::string> bytes;
        FileFaults faults;
    };
    // Shared with the handles, which may be closed after the store is gone (a cache holding one).
    struct Counts {
        int opens = 0, closes = 0, reads = 0, seeks = 0, tells = 0;
    };
    struct Handle;
    static PAFile open(vornCtx, const char *name, const char *access);
    static size_t read(void *buffer, size_t size, size_t nmemb, PAFile file);
    static int seek(PAFile file, long offset, int whence);
    static long tell(PAFile file);
    static void close(PAFile file);
    const File *find(const std::string &name) const;

    std::map<std::string, File> files_;
    std::unique_ptr<File> every_name_;
    bool base_names_ = false;
    std::vector<std::string> open_requests_;
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
    vornFileAPI_t api_;
};

}  // namespace vorn_test

#endif
