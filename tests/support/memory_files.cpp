/*
 * Serves byte strings as files through the library's table of file callbacks. The callbacks are
 * plain functions, so an open finds its store by the address of the context's table in a locked
 * list of live stores. It then makes a handle that carries all that the later reads, seeks and
 * closes need, and these never look the store up again.
 */
#include "support/memory_files.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <mutex>

namespace vorn_test {

namespace {

// The live stores, newest last: an open finds its own by the context's table.
std::mutex stores_lock;
std::vector<MemoryFiles *> &stores() {
    static std::vector<MemoryFiles *> v;
    return v;
}

std::string base_name(const std::string &name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Shares the counts and bytes and copies the faults, so an open file outlives its store and keeps
// its old content when add() replaces the name.
struct MemoryFiles::Handle {
    std::shared_ptr<Counts> counts;
    std::shared_ptr<const std::string> bytes;
    FileFaults faults;
    size_t pos;
};

MemoryFiles::MemoryFiles() : api_{open, read, seek, tell, close} {
    std::lock_guard<std::mutex> hold(stores_lock);
    stores().push_back(this);
}

MemoryFiles::~MemoryFiles() {
    std::lock_guard<std::mutex> hold(stores_lock);
    auto &v = stores();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void MemoryFiles::add(const std::string &name, const std::string &bytes, FileFaults faults) {
    files_[name] = File{std::make_shared<const std::string>(bytes), faults};
}

void MemoryFiles::serve_every_name(const std::string &bytes, FileFaults faults) {
    every_name_.reset(new File{std::make_shared<const std::string>(bytes), faults});
}

void MemoryFiles::reset_counts() {
    // The counts are cleared in place because open handles share them: closing a file opened
    // before the reset gives one close and no opens.
    open_requests_.clear();
    *counts_ = Counts{};
}

const MemoryFiles::File *MemoryFiles::find(const std::string &name) const {
    // With base_names_ set, directories are cut from the request only, so files must be added
    // under their bare names. A named file wins over the one served for every name.
    auto it = files_.find(base_names_ ? base_name(name) : name);
    if (it != files_.end()) return &it->second;
    return every_name_.get();
}

PAFile MemoryFiles::open(vornCtx ctx, const char *name, const char *) {
    MemoryFiles *self = nullptr;
    {
        std::lock_guard<std::mutex> hold(stores_lock);
        const vornFileAPI_t *table = vorn_ctx_get_fileapi(ctx);
        for (MemoryFiles *s : stores())
            if (&s->api_ == table) self = s;
        // Without an address match the newest live store answers.
        if (!self && !stores().empty()) self = stores().back();
    }
    if (!self) {
        errno = ENOENT;
        return nullptr;
    }
    // Logged before the lookup, so failed opens are listed here too, while opens counts successes
    // only.
    self->open_requests_.push_back(name);
    const File *f = self->find(name);
    if (!f) {
        errno = ENOENT;
        return nullptr;
    }
    if (f->faults.open_errno) {
        errno = f->faults.open_errno;
        return nullptr;
    }
    ++self->counts_->opens;
    return reinterpret_cast<PAFile>(new Handle{self->counts_, f->bytes, f->faults, 0});
}

size_t MemoryFiles::read(void *buffer, size_t size, size_t nmemb, PAFile file) {
    auto *h = reinterpret_cast<Handle *>(file);
    ++h->counts->reads;
    const size_t end = std::min(h->bytes->size(), h->faults.readable);
    // A seek may leave pos past the end; this test also keeps end - pos below from wrapping.
    if (size == 0 || h->pos >= end) return 0;
    // Whole items only: with 10 bytes left and size 4, two items are copied and pos moves by 8.
    size_t items = std::min((end - h->pos) / size, nmemb);
    if (h->faults.items_per_read) items = std::min(items, h->faults.items_per_read);
    memcpy(buffer, h->bytes->data() + h->pos, items * size);
    h->pos += items * size;
    return items;
}

int MemoryFiles::seek(PAFile file, long offset, int whence) {
    auto *h = reinterpret_cast<Handle *>(file);
    ++h->counts->seeks;
    const long base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? static_cast<long>(h->pos)
                      : whence == SEEK_END ? static_cast<long>(h->bytes->size())
                                           : -1;
    // Tested without forming a sum that overflows; an unknown whence arrives as base -1. From pos
    // 10, offset -11 fails and pos stays at 10.
    if (base < 0 || (offset < 0 ? base + offset < 0 : offset > LONG_MAX - base)) {
        errno = EINVAL;
        return -1;
    }
    h->pos = static_cast<size_t>(base + offset);
    return 0;
}

long MemoryFiles::tell(PAFile file) {
    auto *h = reinterpret_cast<Handle *>(file);
    ++h->counts->tells;
    return static_cast<long>(h->pos);
}

void MemoryFiles::close(PAFile file) {
    auto *h = reinterpret_cast<Handle *>(file);
    ++h->counts->closes;
    delete h;
}

}  // namespace vorn_test
