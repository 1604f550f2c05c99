// The gallery page (scripts/gallery.sh): one map per registered projection, each well-formed XML
// with no line across it and indicatrices true to its property, each rendered by a real headless
// browser (Debian's chromium), and a failed map reported on the page and in the script's exit
// status. The page's screenshot stays in the build dir.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorn4/vorn4.h"

#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuild = VORN_BINARY_DIR;
const std::string kGallery = kBuild + "/gallery";

struct Outcome {
    int status = -1;     // exit status, or -1 when the program could not run or was killed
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

// The text from `at` up to the next `stop` (or the end).
std::string text_until(const std::string &text, size_t at, char stop) {
    const size_t end = text.find(stop, at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The first of the names that is an executable file, looked up on PATH unless it holds a '/'.
std::string find_program(const std::vector<std::string> &names) {
    const char *path = getenv("PATH");
    for (const std::string &name : names) {
        if (name.empty()) continue;
        if (name.find('/') != std::string::npos) {
            if (access(name.c_str(), X_OK) == 0) return name;
            continue;
        }
        std::stringstream dirs(path ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':'))
            if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    }
    return "";
}

// How often `what` occurs in `text`.
int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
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

std::string chromium_command() {
    const char *setting = getenv("VORN_CHROMIUM");
    return find_program({setting ? setting : "", "chromium-headless-shell", "chromium"});
}

// Runs headless chromium on a page with one action (--dump-dom, --screenshot=FILE).
Outcome browse(const std::string &chromium, const std::string &action, const std::string &page) {
    vorn_test::TempDir profile;
    std::vector<std::string> argv = {"timeout", "120", chromium, "--headless", "--disable-gpu", "--disable-quic",
                                     "--no-first-run", "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync",
                                     "--user-data-dir=" + profile.path(), "--window-size=1400,2400"};
    if (geteuid() == 0) argv.push_back("--no-sandbox");  // chromium refuses to run as root otherwise
    argv.push_back(action);
    argv.push_back("file://" + fs::absolute(page).string());
    return run(argv);
}

// The gallery of the built tool: every map well formed and rendered by the browser. A missing
// xmllint or chromium skips those checks on a developer's machine and fails them under CI, where
// scripts/deps.sh --ci installs both.
TEST(Gallery, EveryIdDrawsAMapThatRendersInTheBrowser) {
    ASSERT_EQ(access((kBuild + "/vorn").c_str(), X_OK), 0) << "the vorn tool is not built";
    fs::remove_all(kGallery);
    const Outcome drawn = run({"bash", VORN_SOURCE_DIR "/scripts/gallery.sh", "--vorn", kBuild + "/vorn", "--out",
                               kGallery, "-j", jobs()});
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    // Every id has its figure; all but those that are no map of the plane have their SVG.
    const std::string page = read_file(kGallery + "/index.html");
    EXPECT_EQ(count(page, "<figure "), registered_count());
    EXPECT_EQ(count(page, "class=\"failed\""), 0);
    EXPECT_LE(count(page, "class=\"nomap\""), 2);
    std::vector<std::string> svgs;
    for (const fs::directory_entry &e : fs::directory_iterator(kGallery))
        if (e.path().extension() == ".svg") svgs.push_back(e.path().string());
    ASSERT_EQ(static_cast<int>(svgs.size()), count(page, "<img "));
    for (const std::string &svg : svgs) {
        const std::string id = fs::path(svg).stem().string();
        EXPECT_NE(page.find("<img src=\"" + id + ".svg\""), std::string::npos) << id;
    }

    // Each map holds graticule, land and edge with no line across it (no segment over a tenth of
    // the width), and its indicatrices show its property: the drawing tests' checker, on the
    // SVG's own numbers, run for every map in one interpreter.
    const char *driver =
        "import importlib.util, sys\n"
        "spec = importlib.util.spec_from_file_location('draw_check', sys.argv[1])\n"
        "dc = importlib.util.module_from_spec(spec)\n"
        "spec.loader.exec_module(dc)\n"
        "bad = 0\n"
        "for i in range(2, len(sys.argv), 3):\n"
        "    try:\n"
        "        dc.main(['draw_check.py'] + sys.argv[i:i + 3])\n"
        "    except SystemExit as e:\n"
        "        if e.code:\n"
        "            bad += 1\n"
        "            print('  in', *sys.argv[i:i + 3], file=sys.stderr)\n"
        "sys.exit(1 if bad else 0)\n";
    std::vector<std::string> checks = {"python3", "-c", driver, VORN_SOURCE_DIR "/tests/cli/draw_check.py"};
    // Figures with a map are written as <figure id="ID" data-properties="...">.
    const std::string open = "<figure id=\"", with_properties = "\" data-properties=\"";
    size_t checked = 0;
    for (size_t at = 0; (at = page.find(open, at)) != std::string::npos;) {
        at += open.size();
        const std::string id = text_until(page, at, '"');
        if (page.compare(at + id.size(), with_properties.size(), with_properties) != 0) continue;
        ++checked;
        const std::string properties = text_until(page, at + id.size() + with_properties.size(), '"');
        const std::string svg = kGallery + "/" + id + ".svg";
        checks.insert(checks.end(), {"lines", svg, "0.1"});
        for (const char *property : {"conformal", "equal-area"})
            if (properties.find(property) != std::string::npos) checks.insert(checks.end(), {"tissot", svg, property});
    }
    EXPECT_EQ(checked, svgs.size());
    const Outcome drawn_right = run(checks);
    EXPECT_EQ(drawn_right.status, 0) << drawn_right.output;

    std::string missing;
    const std::string xmllint = find_program({"xmllint"});
    if (xmllint.empty()) {
        missing += " xmllint (Debian package libxml2-utils)";
    } else {
        std::vector<std::string> argv = {xmllint, "--noout"};
        argv.insert(argv.end(), svgs.begin(), svgs.end());
        const Outcome lint = run(argv);
        EXPECT_EQ(lint.status, 0) << lint.output;
    }

    const std::string chromium = chromium_command();
    if (chromium.empty()) {
        missing += " chromium (Debian package chromium-headless-shell or chromium, or VORN_CHROMIUM)";
    } else {
        // The page's own script writes whether every <img> loaded with a width into this line.
        const Outcome dom = browse(chromium, "--dump-dom", kGallery + "/index.html");
        ASSERT_EQ(dom.status, 0) << dom.output;
        const std::string marker = "id=\"render-status\">";
        const size_t status = dom.output.find(marker);
        ASSERT_NE(status, std::string::npos) << dom.output;
        const std::string all = std::to_string(svgs.size());
        EXPECT_EQ(text_until(dom.output, status + marker.size(), '<'), "rendered " + all + " of " + all);

        const std::string screenshot = kBuild + "/gallery-page.png";
        fs::remove(screenshot);
        const Outcome shot = browse(chromium, "--screenshot=" + screenshot, kGallery + "/index.html");
        EXPECT_EQ(shot.status, 0) << shot.output;
        EXPECT_GT(fs::exists(screenshot) ? fs::file_size(screenshot) : 0, 10000u) << shot.output;
    }
    if (!missing.empty()) {
        if (getenv("CI")) FAIL() << "not found:" << missing << "; scripts/deps.sh --ci installs them";
        GTEST_SKIP() << "not found:" << missing << " (scripts/deps.sh --ci installs them)";
    }
}

// A tool that draws every id with a blank map but two: a map that fails, and an id that is no map
// of the plane, to see how the script reports each.
TEST(GalleryScript, ReportsAMapThatFailsToDraw) {
    vorn_test::TempDir dir;
    const std::string fake = dir.write("vorn",
                                       "#!/bin/sh\n"
                                       "if [ \"$1\" != draw ]; then exec '" +
                                           kBuild +
                                           "/vorn' \"$@\"; fi\n"
                                           "case \"$2\" in *+vorn=robin*|*+vorn=sch*) echo 'vorn draw: <no> map & no luck' >&2; exit 1;; esac\n"
                                           "echo '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\"/>' > \"$4\"\n");
    ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    const Outcome r = run({"bash", VORN_SOURCE_DIR "/scripts/gallery.sh", "--vorn", fake, "--out", dir.file("out"),
                           "-j", jobs()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("robin: vorn draw exit status 1: vorn draw: <no> map & no luck"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("sch:"), std::string::npos) << r.output;
    const std::string page = read_file(dir.file("out/index.html"));
    const std::string message = "vorn draw exit status 1: vorn draw: &lt;no&gt; map &amp; no luck";
    EXPECT_NE(page.find("<figure id=\"robin\" class=\"failed\"><p class=\"error\">" + message + "</p>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<figure id=\"sch\" class=\"nomap\"><p class=\"note\">No map: "), std::string::npos);
    EXPECT_NE(page.find("1 of " + std::to_string(registered_count()) + " are no map of the plane; 1 failed to draw"),
              std::string::npos);
    EXPECT_EQ(count(page, "<img "), registered_count() - 2);
}

}  // namespace
