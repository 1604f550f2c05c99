// An in-memory file-access table for tests: named byte strings stand in for files, and every call
// of the table is counted, so a test can show that all reads went through it.
#ifndef VORN_TEST_MEMORY_FILES_H
#define VORN_TEST_MEMORY_FILES_H

#include "vorn4/core.h"

#include <map>
#include <string>
#include <vector>

namespace vorn_test {

// Only one store is active at a time (the table's functions find it through a process-wide
// pointer); constructing one makes it active, destroying it deactivates it.
class MemoryFiles {
public:
    MemoryFiles();
    ~MemoryFiles();
    MemoryFiles(const MemoryFiles &) = delete;
    MemoryFiles &operator=(const MemoryFiles &) = delete;

    // Adds or replaces a file; an open takes a snapshot, so later changes do not reach open handles.
    void add(const std::string &name, const std::string &contents) { files_[name] = contents; }
    void remove(const std::string &name) { files_.erase(name); }
    vornFileAPI_t *api() { return &api_; }

    // Every name passed to FOpen, in order, whether or not it opened.
    const std::vector<std::string> &open_requests() const { return open_requests_; }
    int opens() const { return opens_; }  // successful opens
    int closes() const { return closes_; }
    int reads() const { return reads_; }
    int seeks() const { return seeks_; }
    int tells() const { return tells_; }
    void reset_counts();

private:
    struct Handle;
    static MemoryFiles *active_;
    static PAFile open(vornCtx, const char *name, const char *access);
    static size_t read(void *buffer, size_t size, size_t nmemb, PAFile file);
    static int seek(PAFile file, long offset, int whence);
    static long tell(PAFile file);
    static void close(PAFile file);

    std::map<std::string, std::string> files_;
    std::vector<std::string> open_requests_;
    int opens_ = 0, closes_ = 0, reads_ = 0, seeks_ = 0, tells_ = 0;
    vornFileAPI_t api_;
};

}  // namespace vorn_test

#endif
