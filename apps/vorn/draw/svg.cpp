// vorn draw, SVG text: numbers, paths and escaped text.
#include "draw.h"

namespace cli {
namespace drawing {

// ---- SVG text

// v units of 1/10^digits pixel (digits 1 or 2) as a decimal number, trailing zeros dropped.
void put_fixed(std::string &s, long v, int digits) {
    const long unit = digits == 2 ? 100 : 10;
    if (v < 0) {
        s += '-';
        v = -v;
    }
    s += std::to_string(v / unit);
    long frac = v % unit;
    if (!frac) return;
    s += '.';
    if (digits == 2 && frac < 10) s += '0';
    if (digits == 2 && frac % 10 == 0) frac /= 10;
    s += std::to_string(frac);
}

// The run as path data: an absolute move, then relative lines, all rounded to 1/10^digits of a
// pixel; nothing when it rounds to one point.
void put_run(std::string &d, const Run &run, bool closed, int digits) {
    const double unit = digits == 2 ? 100 : 10;
    long x = lround(run[0].x * unit), y = lround(run[0].y * unit);
    std::string s = "M";
    put_fixed(s, x, digits);
    s += ' ';
    put_fixed(s, y, digits);
    s += 'l';
    bool moved = false;
    for (size_t i = 1; i < run.size(); ++i) {
        const long nx = lround(run[i].x * unit), ny = lround(run[i].y * unit);
        if (nx == x && ny == y) continue;
        if (moved) s += ' ';
        put_fixed(s, nx - x, digits);
        s += ' ';
        put_fixed(s, ny - y, digits);
        x = nx;
        y = ny;
        moved = true;
    }
    if (!moved) return;
    if (closed) s += 'z';
    d += s;
}

// s as XML character data, with control characters and invalid UTF-8 escaped.
std::string xml_text(const std::string &s) {
    std::string out;
    for (char c : escaped(s)) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += c;
        }
    }
    return out;
}

// A <path> of the simplified runs, with id and class name.
std::string path_element(const char *name, const char *style, const std::vector<Run> &runs, double max_len) {
    std::string d;
    for (const Run &r : runs) put_run(d, simplified(r, simplify_px, max_len), false);
    return std::string("<path id=\"") + name + "\" class=\"" + name + "\" " + style + " d=\"" + d + "\"/>\n";
}

}  // namespace drawing
}  // namespace cli
