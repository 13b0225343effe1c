/*
 * Draws up to kMaxHorses line series on one chart view, with a fixed-range value axis on the left
 * and a category axis of snapshot times along the bottom. The constructor creates every series
 * once, colours it and attaches it to both axes. setLines later only swaps their points, their
 * legend entries and the bottom labels, so the series objects live as long as the widget. The
 * context menu and the argument-less saveImage both end in saveImage(path), which renders the
 * widget itself to a PNG file.
 */
#include "timeseries/timeserieschart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPen>
#include <QValueAxis>

namespace quorvex::app {

namespace {

// At most this many time labels along the bottom axis; the others are left
// out so that the upright labels stay readable.
constexpr int kMaxTimeLabels = 40;

// One colour per line, so that 18 lines stay apart (the chart theme repeats
// its five colours).
constexpr QRgb kLineColours[kMaxHorses] = {
    0xE6194B, 0x3CB44B, 0x4363D8, 0xF58231, 0x911EB4, 0x42D4F4, 0xF032E6, 0x9A6324, 0x469990,
    0x800000, 0x808000, 0x000075, 0xA9A9A9, 0xBFEF45, 0xFFD8B1, 0xDCBEFF, 0xFABED4, 0x000000};

} // namespace

// lines is clamped to kMaxHorses, so m_lines and kLineColours are never indexed past their end;
// asking for more lines yields kMaxHorses of them.
TimeSeriesChart::TimeSeriesChart(int lines, const QString &axisTitle, const QString &labelFormat,
                                 int maximum, QWidget *parent)
    : QChartView(parent), m_count(std::min(lines, kMaxHorses)), m_left(new QValueAxis),
      m_bottom(new QCategoryAxis)
{
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    m_left->setRange(0, maximum);
    m_left->setLabelFormat(labelFormat);
    m_left->setTitleText(axisTitle);
    m_bottom->setLabelsAngle(-90);
    m_bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(m_left, Qt::AlignLeft);
    chart->addAxis(m_bottom, Qt::AlignBottom);
    // Units count from 1, so each series' name is the number shown in the legend, while u - 1
    // picks its colour and its slot in m_lines.
    for (int u = 1; u <= m_count; ++u) {
        auto *series = new QLineSeries;
        series->setName(QString::number(u));
        series->setPointsVisible(true);
        QPen pen(QColor::fromRgb(kLineColours[u - 1]));
        pen.setWidth(2);
        series->setPen(pen);
        chart->addSeries(series);
        series->attachAxis(m_left);
        series->attachAxis(m_bottom);
        m_lines[size_t(u - 1)] = series;
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    // Starting with no points, no legend entries and no time labels leaves a valid empty chart
    // until the first result arrives.
    setLines({}, 0, {});
}

void TimeSeriesChart::setLines(const ChartSeries &points, int shownUnits, const QStringList &times)
{
    for (int u = 1; u <= m_count; ++u) {
        QLineSeries *series = m_lines[size_t(u - 1)];
        QList<QPointF> xy;
        for (const ChartPoint &p : points[size_t(u - 1)])
            xy << QPointF(p.x, p.y);
        series->replace(xy);
        // Only the legend marker is hidden; the series stays in the chart and still draws whatever
        // points it was given.
        for (QLegendMarker *marker : chart()->legend()->markers(series))
            marker->setVisible(u <= shownUnits);
    }
    // Every old label is removed first, because a category axis tells its categories apart by
    // label and would otherwise keep the previous race's times.
    for (const QString &label : m_bottom->categoriesLabels())
        m_bottom->remove(label);
    // The step is a ceiling division, so at most kMaxTimeLabels labels remain: 100 times give (100
    // + 39) / 40 = 3, labelling positions 0, 3, ..., 99 (34 labels); 40 or fewer give 1; 0 times
    // give 0, raised to 1.
    const int step = std::max<int>(1, int((times.size() + kMaxTimeLabels - 1) / kMaxTimeLabels));
    for (int x = 0; x < times.size(); x += step) {
        // A time that repeats keeps only its first position, since a second category with the same
        // label is not allowed.
        if (!m_bottom->categoriesLabels().contains(times[x]))
            m_bottom->append(times[x], x);
    }
    m_bottom->setStartValue(0);
    // The upper bound is at least 1, so with zero or one snapshot the axis still spans a non-empty
    // range.
    m_bottom->setRange(0, std::max<qsizetype>(1, times.size() - 1));
}

void TimeSeriesChart::setMaximum(int maximum)
{
    m_left->setMax(maximum);
}

int TimeSeriesChart::maximum() const
{
    return int(m_left->max());
}

void TimeSeriesChart::saveImage()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("画像として保存"), QString(),
                                                      QStringLiteral("PNG (*.png)"));
    // An empty path means the dialog was cancelled, which writes nothing and reports nothing.
    if (path.isEmpty())
        return;
    if (!saveImage(path))
        QMessageBox::critical(this, QString(), QStringLiteral("画像を保存できません: %1").arg(path));
}

bool TimeSeriesChart::saveImage(const QString &path)
{
    // grab() renders the view at its current on-screen size, so the image matches what is shown.
    return grab().save(path, "PNG");
}

void TimeSeriesChart::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The menu lives on the stack for this one event; exec blocks until an action is chosen or the
    // menu is dismissed.
    menu.addAction(QStringLiteral("画像として保存..."), this, [this] { saveImage(); });
    menu.exec(event->globalPos());
}

} // namespace quorvex::app
