#include "support/memory_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace vorn_test {

struct MemoryFiles::Handle {
    std::string data;
    size_t pos;
};

MemoryFiles *MemoryFiles::active_ = nullptr;

MemoryFiles::MemoryFiles() : api_{open, read, seek, tell, close} { active_ = this; }

MemoryFiles::~MemoryFiles() {
    if (active_ == this) active_ = nullptr;
}

void MemoryFiles::reset_counts() {
    open_requests_.clear();
    opens_ = closes_ = reads_ = seeks_ = tells_ = 0;
}

PAFile MemoryFiles::open(vornCtx, const char *name, const char *) {
    MemoryFiles *self = active_;
    if (!self) {
        errno = ENOENT;
        return nullptr;
    }
    self->open_requests_.push_back(name);
    auto it = self->files_.find(name);
    if (it == self->files_.end()) {
        errno = ENOENT;
        return nullptr;
    }
    ++self->opens_;
    return reinterpret_cast<PAFile>(new Handle{it->second, 0});
}

size_t MemoryFiles::read(void *buffer, size_t size, size_t nmemb, PAFile file) {
    auto *h = reinterpret_cast<Handle *>(file);
    if (active_) ++active_->reads_;
    if (size == 0 || h->pos >= h->data.size()) return 0;
    size_t items = (h->data.size() - h->pos) / size;
    if (items > nmemb) items = nmemb;
    memcpy(buffer, h->data.data() + h->pos, items * size);
    h->pos += items * size;
    return items;
}

int MemoryFiles::seek(PAFile file, long offset, int whence) {
    auto *h = reinterpret_cast<Handle *>(file);
    if (active_) ++active_->seeks_;
    long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long>(h->pos) : static_cast<long>(h->data.size());
    if (base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    h->pos = static_cast<size_t>(base + offset);
    return 0;
}

long MemoryFiles::tell(PAFile file) {
    if (active_) ++active_->tells_;
    return static_cast<long>(reinterpret_cast<Handle *>(file)->pos);
}

void MemoryFiles::close(PAFile file) {
    if (active_) ++active_->closes_;
    delete reinterpret_cast<Handle *>(file);
}

}  // namespace vorn_test
