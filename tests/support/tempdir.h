// Fixture helpers for tests that read files: a temporary directory that removes itself, and an
// environment variable set for the lifetime of a scope.
#ifndef VORN_TEST_TEMPDIR_H
#define VORN_TEST_TEMPDIR_H

#include <string>

namespace vorn_test {

// A fresh, empty directory under the system temp directory; removed with everything in it when
// the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // Full name of `relative` inside the directory.
    std::string file(const std::string &relative) const { return path_ + "/" + relative; }
    // Writes `contents` to `relative` (creating subdirectories) and gives the full name.
    std::string write(const std::string &relative, const std::string &contents) const;
    // Creates the subdirectory `relative` and gives its full name.
    std::string mkdir(const std::string &relative) const;

private:
    std::string path_;
};

// Sets (or, with a null value, unsets) an environment variable; restores the old state on exit.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::string old_value_;
    bool had_value_;
};

}  // namespace vorn_test

#endif
