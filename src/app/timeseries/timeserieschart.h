#pragma once

#include "timeseries/timeseries.h"

#include <QChartView>
#include <QStringList>

#include <array>

class QCategoryAxis;
class QChart;
class QLineSeries;
class QValueAxis;

namespace quorvex::app {

// One line chart of the time-series window: 18 lines titled "1" .. "18" (8 for
// the bracket types), a fixed left axis and the snapshot times along the
// bottom, turned upright. Its context menu saves it as a PNG image.
class TimeSeriesChart final : public QChartView
{
    Q_OBJECT

public:
    // labelFormat: printf format of the left axis labels.
    TimeSeriesChart(int lines, const QString &axisTitle, const QString &labelFormat, int maximum,
                    QWidget *parent = nullptr);

    // Replaces every line: units 1..shownUnits appear in the legend, the
    // others are hidden from it. times are the snapshot times of positions
    // 0, 1, ...
    void setLines(const ChartSeries &points, int shownUnits, const QStringList &times);
    void setMaximum(int maximum);
    int maximum() const;

    QLineSeries *line(int unit) const { return m_lines[size_t(unit - 1)]; }
    // "画像として保存...": asks for a file name and writes the chart as PNG.
    void saveImage();
    bool saveImage(const QString &path);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::array<QLineSeries *, kMaxHorses> m_lines{};
    int m_count;
    QValueAxis *m_left;
    QCategoryAxis *m_bottom;
};

} // namespace quorvex::app
