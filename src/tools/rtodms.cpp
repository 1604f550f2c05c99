// Angle text output in degrees, minutes and seconds, in the notation dmstor reads back.
#include "core/vorn_internal.h"

#include "vorn4/tools.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {
// One set for the whole process; copied under the lock so that a concurrent set_rtodms never
// hands rtodms a half-written format.
struct RtodmsSettings {
    double RES;    // 10 to the number of decimals of the seconds
    double RES60;  // RES * 60
    double CONV;   // RES * 648000 / pi: units of 1/RES arc second per radian
    char format[50];
    int dolong;  // fixed-width output
};

RtodmsSettings settings = {1000., 60000., 206264806.24709636, "%dd%d'%.3f\"%c", 0};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Rewrites the seconds of s (between the minutes mark and the seconds mark) with '.' as the
// decimal point, whatever the locale wrote; with strip, drops trailing zeros of the decimals and
// the point itself when no decimal is left. The letter after the seconds mark is kept.
void tidy_seconds(char *s, bool strip) {
    char *sec = strchr(s, '\'');
    if (!sec) return;
    ++sec;
    char *mark = strchr(sec, '"');
    if (!mark) return;
    char *point = sec;
    while (point < mark && is_digit(*point)) ++point;
    if (point == mark) return;  // no decimals: nothing to rewrite or strip
    char *frac = point;
    while (frac < mark && !is_digit(*frac)) ++frac;
    *point = '.';
    if (frac != point + 1) {
        memmove(point + 1, frac, strlen(frac) + 1);
        mark -= frac - (point + 1);
    }
    if (!strip) return;
    char *end = mark;
    while (end > point + 1 && end[-1] == '0') --end;
    if (end == point + 1) end = point;
    if (end != mark) memmove(end, mark, strlen(mark) + 1);
}
}  // namespace

extern "C" VORN_API void set_rtodms(int fract, int con_w) {
    if (fract < 0 || fract > 8) return;
    RtodmsSettings next;
    next.RES = 1.;
    for (int i = 0; i < fract; ++i) next.RES *= 10.;
    next.RES60 = next.RES * 60.;
    next.CONV = next.RES * 648000. / M_PI;
    if (con_w)
        snprintf(next.format, sizeof next.format, "%%dd%%02d'%%0%d.%df\"%%c", fract + 2 + (fract > 0), fract);
    else
        snprintf(next.format, sizeof next.format, "%%dd%%d'%%.%df\"%%c", fract);
    next.dolong = con_w;
    vorn_acquire_lock();
    settings = next;
    vorn_release_lock();
}

extern "C" VORN_API char *rtodms(char *s, double r, int pos, int neg) {
    vorn_acquire_lock();
    const RtodmsSettings cur = settings;
    vorn_release_lock();

    char *ss = s;
    int sign = pos;
    if (r < 0) {
        r = -r;
        if (!pos) {
            *ss++ = '-';
            sign = 0;
        } else {
            sign = neg;
        }
    }
    if (isnan(r)) {
        sprintf(ss, "nan%c", sign);
        return s;
    }

    double u = floor(r * cur.CONV + 0.5);
    const double sec = fmod(u / cur.RES, 60.);
    u = floor(u / cur.RES60);
    const double deg = floor(u / 60.);
    // Degrees must fit the format's int (an infinite angle fails this test too).
    if (!(deg <= INT_MAX)) {
        sprintf(ss, "inf%c", sign);
        return s;
    }
    const int min = static_cast<int>(fmod(u, 60.));
    const int d = static_cast<int>(deg);

    if (cur.dolong) {
        sprintf(ss, cur.format, d, min, sec, sign);
        tidy_seconds(ss, false);
    } else if (sec != 0.) {
        sprintf(ss, cur.format, d, min, sec, sign);
        tidy_seconds(ss, true);
    } else if (min) {
        sprintf(ss, "%dd%d'%c", d, min, sign);
    } else {
        sprintf(ss, "%dd%c", d, sign);
    }
    return s;
}
