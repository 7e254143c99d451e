// Block letters V, O, R and N as filled outlines, for the logo and the four
// letter pictures.
//
// Each letter answers "is this point inside?" for a box and a stroke width,
// so the same design serves the 28 x 56 letters of the logo and the large
// letter pictures. Points are pixel centres; edges are therefore crisp,
// with no in-between shades (black must stay the only transparent level).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

struct LETTER_BOX {
    double x0, y0, x1, y1;  // the letter fills this rectangle
    double stroke;          // width of its strokes
};

struct LETTER_POINT {
    double x, y;
};

// Even-odd test against a closed polygon.
static bool inside_polygon(double px, double py, const std::vector<LETTER_POINT>& polygon)
{
    bool inside = false;
    size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const LETTER_POINT& a = polygon[i];
        const LETTER_POINT& b = polygon[j];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// A rectangle whose right corners are rounded with radius r_right and left
// corners with r_left.
static bool inside_rounded(double px, double py, double x0, double y0, double x1, double y1, double r_left,
                           double r_right)
{
    if (px < x0 || px > x1 || py < y0 || py > y1) return false;
    double r = px < (x0 + x1) / 2 ? r_left : r_right;
    if (r <= 0) return true;
    double cx = std::clamp(px, x0 + r, x1 - r);
    double cy = std::clamp(py, y0 + r, y1 - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

static bool inside_rect(double px, double py, double x0, double y0, double x1, double y1)
{
    return px >= x0 && px <= x1 && py >= y0 && py <= y1;
}

// V: two arms meeting in a flat foot.
static bool letter_v(const LETTER_BOX& b, double px, double py)
{
    double t = b.stroke, cx = (b.x0 + b.x1) / 2, foot = t * 0.62;
    std::vector<LETTER_POINT> outline = {
        {b.x0, b.y0}, {b.x0 + t * 1.12, b.y0}, {cx, b.y1 - t * 1.45}, {b.x1 - t * 1.12, b.y0},
        {b.x1, b.y0}, {cx + foot, b.y1},       {cx - foot, b.y1},
    };
    return inside_polygon(px, py, outline);
}

// O: a ring with well rounded corners.
static bool letter_o(const LETTER_BOX& b, double px, double py)
{
    double t = b.stroke, w = b.x1 - b.x0;
    double r = w * 0.48, ri = std::max(r - t, t * 0.35);
    return inside_rounded(px, py, b.x0, b.y0, b.x1, b.y1, r, r) &&
           !inside_rounded(px, py, b.x0 + t, b.y0 + t * 0.92, b.x1 - t, b.y1 - t * 0.92, ri, ri);
}

// R: a stem, a round bowl on the upper half and a straight leg.
static bool letter_r(const LETTER_BOX& b, double px, double py)
{
    double t = b.stroke, h = b.y1 - b.y0, w = b.x1 - b.x0;
    double bowl_bottom = b.y0 + h * 0.56, r = (bowl_bottom - b.y0) / 2;
    if (inside_rect(px, py, b.x0, b.y0, b.x0 + t, b.y1)) return true;
    if (inside_rounded(px, py, b.x0, b.y0, b.x1, bowl_bottom, 0, r) &&
        !inside_rounded(px, py, b.x0 + t, b.y0 + t * 0.92, b.x1 - t, bowl_bottom - t * 0.92, 0,
                        std::max(r - t, t * 0.3)))
        return true;
    double leg_x = b.x0 + w * 0.42;
    std::vector<LETTER_POINT> leg = {
        {leg_x, bowl_bottom - t * 0.9}, {leg_x + t * 1.15, bowl_bottom - t * 0.9}, {b.x1, b.y1}, {b.x1 - t * 1.15, b.y1}};
    return inside_polygon(px, py, leg);
}

// N: two stems and the diagonal between them.
static bool letter_n(const LETTER_BOX& b, double px, double py)
{
    double t = b.stroke;
    if (inside_rect(px, py, b.x0, b.y0, b.x0 + t, b.y1)) return true;
    if (inside_rect(px, py, b.x1 - t, b.y0, b.x1, b.y1)) return true;
    std::vector<LETTER_POINT> diagonal = {{b.x0, b.y0}, {b.x0 + t * 1.2, b.y0}, {b.x1, b.y1}, {b.x1 - t * 1.2, b.y1}};
    return inside_polygon(px, py, diagonal);
}

typedef bool (*LETTER_TEST)(const LETTER_BOX&, double, double);

// The word, in order.
static const LETTER_TEST vorn_letters[4] = {letter_v, letter_o, letter_r, letter_n};
