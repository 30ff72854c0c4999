/*
 * Holds a line chart's data and style. The data setters call ShowChange only when the new value
 * differs, while the style fields are bound straight to their members and pass through no setter
 * here.
 */
#include "platform/scene/LineChart.h"

#include "platform/scene/Binder.h"

namespace velto {

void LineChart::Bind(Binder<LineChart>& b)
{
    b.Field("lineColor", &LineChart::mLineColor);
    b.Field("referenceColor", &LineChart::mReferenceColor);
    b.Field("highColor", &LineChart::mHighColor);
    b.Field("lowColor", &LineChart::mLowColor);
    b.Field("lineWidth", &LineChart::mLineWidth);
    b.Field("referenceWidth", &LineChart::mReferenceWidth);
    b.Field("dotSize", &LineChart::mDotSize);
}

void LineChart::SetRange(Range range)
{
    if (range == mRange)
        return;
    mRange = range;
    ShowChange();
}

void LineChart::SetReference(std::optional<float> y)
{
    // Two empty optionals compare equal, so clearing a reference that is not set changes nothing.
    if (y == mReference)
        return;
    mReference = y;
    ShowChange();
}

void LineChart::SetPoints(const std::vector<Point>& points)
{
    if (points == mPoints)
        return;
    mPoints = points;
    ShowChange();
}

} // namespace velto
