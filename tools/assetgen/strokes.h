// Stroke notation: readable line drawings for glyphs and shapes.
//
// A drawing is a list of items separated by blanks:
//   x,y                      a point; neighbouring points of a polyline are
//                            joined by one segment each
//   |                        ends the polyline, the next point starts anew
//   o(cx,cy,rx,ry,n,a0)      a closed ellipse of n segments, first corner at
//                            angle a0 (degrees, 0 right, 90 down)
//   a(cx,cy,rx,ry,n,a0,a1)   an arc of n segments from a0 to a1, continuing
//                            the current polyline
//   r(cx,cy,r0,r1,n,a0)      n rays from radius r0 to r1, first at a0
//   p(cx,cy,r0,r1,n,a0)      a closed ring of n petals (3 segments each)
//                            between radii r0 and r1, first petal at a0
//   t(cx,cy,r0,r1,n,a0)      a closed star of n points, tips at r0, notches
//                            at r1 (2n segments), first tip at a0
//   s(cx,cy,r,turns,n,a0)    a spiral of n segments from the centre out to
//                            radius r after `turns` turns
// Centres and radii may be fractional; every corner is rounded to the
// nearest whole coordinate. o, r, p and t stand alone (they end the polyline).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct STROKE_SEGMENT {
    int x0, y0, x1, y1;
};

struct STROKE_PEN {
    std::vector<STROKE_SEGMENT>* out;
    bool open;  // a previous point exists in the current polyline
    int x, y;
};

static void stroke_point(STROKE_PEN* pen, double fx, double fy)
{
    int x = int(std::lround(fx)), y = int(std::lround(fy));
    if (pen->open) pen->out->push_back({pen->x, pen->y, x, y});
    pen->open = true;
    pen->x = x;
    pen->y = y;
}

static void stroke_polar(STROKE_PEN* pen, double cx, double cy, double rx, double ry, double degrees)
{
    double t = degrees * M_PI / 180.0;
    stroke_point(pen, cx + rx * std::cos(t), cy + ry * std::sin(t));
}

// Reads the numbers of one macro call "name(a,b,...)"; false on a bad call.
static bool stroke_args(const std::string& item, std::vector<double>* args)
{
    size_t open = item.find('('), close = item.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    std::string inner = item.substr(open + 1, close - open - 1);
    const char* p = inner.c_str();
    while (*p) {
        char* end = nullptr;
        double value = std::strtod(p, &end);
        if (end == p) return false;
        args->push_back(value);
        p = end;
        if (*p == ',') p++;
    }
    return true;
}

// Expands one macro; false when its name or argument count is unknown.
static bool stroke_macro(STROKE_PEN* pen, char name, const std::vector<double>& v)
{
    size_t n = v.size() > 4 ? size_t(v[4]) : 0;
    switch (name) {
    case 'o':
        if (v.size() != 6) return false;
        pen->open = false;
        for (size_t k = 0; k <= n; k++) stroke_polar(pen, v[0], v[1], v[2], v[3], v[5] + 360.0 * k / n);
        pen->open = false;
        return true;
    case 'a':
        if (v.size() != 7) return false;
        for (size_t k = 0; k <= n; k++) stroke_polar(pen, v[0], v[1], v[2], v[3], v[5] + (v[6] - v[5]) * k / n);
        return true;
    case 'r':
        if (v.size() != 6) return false;
        for (size_t k = 0; k < n; k++) {
            double a = v[5] + 360.0 * k / n;
            pen->open = false;
            stroke_polar(pen, v[0], v[1], v[2], v[2], a);
            stroke_polar(pen, v[0], v[1], v[3], v[3], a);
        }
        pen->open = false;
        return true;
    case 'p':
        if (v.size() != 6) return false;
        pen->open = false;
        for (size_t k = 0; k < n; k++) {
            double a = v[5] + 360.0 * k / n, w = 180.0 / n;
            stroke_polar(pen, v[0], v[1], v[2], v[2], a - w);
            stroke_polar(pen, v[0], v[1], v[3], v[3], a - w / 2);
            stroke_polar(pen, v[0], v[1], v[3], v[3], a + w / 2);
        }
        stroke_polar(pen, v[0], v[1], v[2], v[2], v[5] - 180.0 / n);
        pen->open = false;
        return true;
    case 't':
        if (v.size() != 6) return false;
        pen->open = false;
        for (size_t k = 0; k <= 2 * n; k++) {
            double r = k % 2 ? v[3] : v[2];
            stroke_polar(pen, v[0], v[1], r, r, v[5] + 180.0 * k / n);
        }
        pen->open = false;
        return true;
    case 's':
        if (v.size() != 6) return false;
        for (size_t k = 0; k <= n; k++) {
            double f = double(k) / n, r = v[2] * f;
            stroke_polar(pen, v[0], v[1], r, r, v[5] + 360.0 * v[3] * f);
        }
        return true;
    }
    return false;
}

// Turns a drawing into its segments, in the order written. On a bad item
// it prints the item and returns false.
static bool stroke_parse(const char* drawing, std::vector<STROKE_SEGMENT>* out)
{
    STROKE_PEN pen = {out, false, 0, 0};
    const char* p = drawing;
    while (*p) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ' ') p++;
        std::string item(start, size_t(p - start));
        if (item == "|") { pen.open = false; continue; }
        if (item.find('(') != std::string::npos) {
            std::vector<double> args;
            if (stroke_args(item, &args) && stroke_macro(&pen, item[0], args)) continue;
        } else {
            double x = 0, y = 0;
            if (std::sscanf(item.c_str(), "%lf,%lf", &x, &y) == 2) { stroke_point(&pen, x, y); continue; }
        }
        std::fprintf(stderr, "bad stroke item \"%s\" in \"%s\"\n", item.c_str(), drawing);
        return false;
    }
    return true;
}
