#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

// A small line chart the renderer draws inside its element: points over a range of x (left to
// right) and y (bottom to top), joined in their order by a line, some of them marked with a dot,
// and a horizontal reference line. Code gives the range and the points; the content gives the look.
// Points outside the range are drawn at its edge.
class LineChart : public Component {
public:
    static void Bind(Binder<LineChart>& b);

    // How a point is marked: not at all (the line passes through it), with a dot in the line's
    // colour, or with a dot in the high or the low colour.
    enum class Mark : uint8_t { None, Dot, High, Low };
    struct Point {
        float x = 0;
        float y = 0;
        Mark mark = Mark::None;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct Range {
        float xMin = 0, xMax = 1, yMin = 0, yMax = 1;
        friend bool operator==(const Range&, const Range&) = default;
    };

    const Range& GetRange() const { return mRange; }
    void SetRange(Range range);
    const std::optional<float>& Reference() const { return mReference; }
    // A horizontal line at y, or none.
    void SetReference(std::optional<float> y);
    const std::vector<Point>& Points() const { return mPoints; }
    // Replaces the points; what is drawn changes only when they differ from the ones shown.
    void SetPoints(const std::vector<Point>& points);

    Color LineColor() const { return mLineColor; }
    Color ReferenceColor() const { return mReferenceColor; }
    Color HighColor() const { return mHighColor; }
    Color LowColor() const { return mLowColor; }
    // In canvas units: the line's width, the reference line's, and a dot's diameter.
    float LineWidth() const { return mLineWidth; }
    float ReferenceWidth() const { return mReferenceWidth; }
    float DotSize() const { return mDotSize; }

private:
    Range mRange;
    std::optional<float> mReference;
    std::vector<Point> mPoints;
    Color mLineColor {0x45, 0xb4, 0xbf, 255};
    Color mReferenceColor {0xcf, 0xe3, 0xe5, 255};
    Color mHighColor {0xe5, 0x48, 0x4d, 255};
    Color mLowColor {0x2f, 0x9e, 0x44, 255};
    float mLineWidth = 4;
    float mReferenceWidth = 2;
    float mDotSize = 12;
};

} // namespace velto
