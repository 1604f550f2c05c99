// The gallery page (scripts/gallery.sh): one map per registered projection, and a map that fails
// reported on the page and in the script's exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorn4/vorn4.h"

#include "support/tempdir.h"

namespace {

const std::string kBuild = VORN_BINARY_DIR;

struct Outcome {
    int status = -1;  // exit status, or -1 when the program could not run or was killed
    std::string output;  // standard output and standard error together
};

// Runs argv (no shell) and collects its output.
Outcome run(const std::vector<std::string> &argv) {
    Outcome r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) r.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
}

std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int registered_count() {
    int n = 0;
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row) ++n;
    return n;
}

std::string jobs() {
    const char *j = getenv("VORN_JOBS");
    return j && *j ? j : "2";
}

// A tool that draws every id but one with a blank map, to see how the script reports a failure.
TEST(GalleryScript, ReportsAMapThatFailsToDraw) {
    vorn_test::TempDir dir;
    const std::string fake = dir.write("vorn",
        "#!/bin/sh\n"
        "if [ \"$1\" != draw ]; then exec '" + kBuild + "/vorn' \"$@\"; fi\n"
        "case \"$2\" in *+vorn=robin*) echo 'vorn draw: <no> map & no luck' >&2; exit 1;; esac\n"
        "echo '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\"/>' > \"$4\"\n");
    ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    const Outcome r = run({"bash", VORN_SOURCE_DIR "/scripts/gallery.sh", "--vorn", fake, "--out", dir.file("out"),
                       "-j", jobs()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("robin: vorn draw exit status 1: vorn draw: <no> map & no luck"), std::string::npos)
        << r.output;
    const std::string page = read_file(dir.file("out/index.html"));
    EXPECT_NE(page.find("<figure id=\"robin\" class=\"failed\"><p class=\"error\">vorn draw exit status 1: "
                        "vorn draw: &lt;no&gt; map &amp; no luck</p>"),
              std::string::npos)
        << page;
    const std::string all = std::to_string(registered_count());
    EXPECT_NE(page.find("1 of " + all + " failed to draw"), std::string::npos);
    int imgs = 0;
    for (size_t at = 0; (at = page.find("<img ", at)) != std::string::npos; ++at) ++imgs;
    EXPECT_EQ(imgs, registered_count() - 1);
}

}  // namespace
