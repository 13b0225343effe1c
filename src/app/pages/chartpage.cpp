/*
 * Builds the chart tab: four bar charts, paired in two sub-tabs, and a spin box for the top of the
 * share charts' left axis. showRace asks the shared analysis for the view's input, and each chart
 * redraws from betChart, keyed by the chart's own object name. clearRace redraws every chart from
 * noRace() with zero runners. The spin box value is read from the settings file at construction
 * and passed to betChart on every redraw. Each change is written back at once and applied in place
 * to Chart1 and Chart3 only.
 */
#include "pages/chartpage.h"

#include "analytics/betcharts.h"
#include "analytics/shownanalysis.h"
#include "raceview/raceview.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "tablemodel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace quorvex::app {

using namespace quorvex::analytics;

// One bar chart: a bar set per series of the core's chart (named as the
// series), the horses as categories. A bar the core does not draw stays 0.
class BetChartView final : public QChartView
{
public:
    // The view takes the chart it is given with setChart, so the chart lives and dies with the
    // view.
    explicit BetChartView(const char *name, QWidget *parent) : QChartView(parent)
    {
        setObjectName(QString::fromLatin1(name));
        setRenderHint(QPainter::Antialiasing, false);
        auto *chart = new QChart;
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setBackgroundBrush(QColor(0xF0, 0xF0, 0xF0));
        setChart(chart);
    }

    // Rebuilds the chart whole on every call: old series and axes go, then one bar series gets a
    // set per core series, over the categories 1..runners.
    void display(const BetChart &data, int runners)
    {
        QChart *c = chart();
        c->removeAllSeries();
        // The chart gives up a removed axis: delete it, or every race and
        // time shown leaves two axes behind.
        for (QAbstractAxis *axis : c->axes()) {
            c->removeAxis(axis);
            delete axis;
        }
        c->setTitle(data.title);

        QStringList categories;
        // "%2d" pads one-digit numbers: three runners give " 1", " 2", " 3".
        for (int h = 1; h <= runners; ++h)
            categories << QString::asprintf("%2d", h);
        auto *series = new QBarSeries;
        for (const ChartSeries &s : data.series) {
            auto *set = new QBarSet(s.title);
            set->setObjectName(s.name);
            set->setColor(toQColor(s.colour));
            set->setBorderColor(QColor(0x40, 0x40, 0x40));
            // Every horse starts at 0, so a horse the core leaves out shows no bar rather than
            // shifting the others.
            QList<qreal> values(runners, 0.0);
            for (const ChartBar &bar : s.bars) {
                // A label " 7" trims to 7 and fills slot 6. A label that is not a number gives 0,
                // and any value outside 1..runners is dropped.
                const int h = bar.label.trimmed().toInt();
                if (h >= 1 && h <= runners)
                    values[h - 1] = bar.value;
            }
            set->append(values);
            series->append(set);
        }
        // The series and both axes must be in the chart before attachAxis can tie them together.
        c->addSeries(series);
        auto *bottom = new QBarCategoryAxis;
        bottom->append(categories);
        bottom->setTitleText(data.bottomTitle);
        auto *left = new QValueAxis;
        left->setRange(0, data.leftMax);
        left->setTitleText(data.leftTitle);
        c->addAxis(bottom, Qt::AlignBottom);
        c->addAxis(left, Qt::AlignLeft);
        series->attachAxis(bottom);
        series->attachAxis(left);
    }

    // Changes only the axes the chart has now; the next display replaces them with data.leftMax.
    void setLeftMax(double max)
    {
        for (QAbstractAxis *axis : chart()->axes(Qt::Vertical))
            axis->setRange(0.0, max);
    }
};

namespace {

// addTab reparents both views to the tab widget.
QWidget *twoCharts(BetChartView *latest, BetChartView *selected)
{
    auto *tabs = new QTabWidget;
    tabs->addTab(latest, QStringLiteral("最新オッズ"));
    tabs->addTab(selected, QStringLiteral("選択時刻オッズ"));
    return tabs;
}

} // namespace

const PageTab ChartPage::kTab{"GraphTab", "グラフ", 6, kFollows, [](const PageContext &context) -> RacePage * {
                                  return new ChartPage(context);
                              }};

ChartPage::ChartPage(const PageContext &context, QWidget *parent)
    : RacePage(parent), m_settingsPath(context.settingsPath), m_analysis(context.analysis)
{
    setObjectName(kTab.objectName());
    // The order matters: m_charts[i] becomes Chart(i+1), and that name is what betChart receives.
    static const char *const names[] = {"Chart1", "Chart2", "Chart3", "Chart4"};
    for (size_t i = 0; i < m_charts.size(); ++i)
        m_charts[i] = new BetChartView(names[i], this);

    m_spinEdit1 = new QSpinBox(this);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range is set before the value so a stored value above QSpinBox's default 0..99 is not
    // clamped.
    m_spinEdit1->setRange(kLeftAsixMax.minimum, kLeftAsixMax.maximum);
    m_spinEdit1->setSingleStep(10);
    m_spinEdit1->setValue(TIniGT(m_settingsPath).read(kLeftAsixMax));
    // The signal is connected only after the stored value is set, so loading it does not write it
    // back.
    connect(m_spinEdit1, &QSpinBox::valueChanged, this, &ChartPage::SpinEdit1Change);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("得票率ｸﾞﾗﾌの最大値"), this));
    top->addWidget(m_spinEdit1);
    top->addStretch(1);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("GraphPageControl"));
    // The share charts Chart1 and Chart3 share a sub-tab, which is why SpinEdit1Change adjusts
    // indexes 0 and 2.
    tabs->addTab(twoCharts(m_charts[0], m_charts[2]), QStringLiteral("得票別有利賭式"));
    tabs->addTab(twoCharts(m_charts[1], m_charts[3]), QStringLiteral("人気別有利賭式"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addLayout(top);
    v->addWidget(tabs, 1);
}

void ChartPage::showRace(const RaceView &view)
{
    const int race = view.currentRace();
    if (race < 0) {
        clearRace();
        return;
    }
    const std::shared_ptr<const AnalysisInput> input = m_analysis.of(view);
    const int shareMax = m_spinEdit1->value();
    for (BetChartView *chart : m_charts)
        chart->display(betChart(chart->objectName(), *input, shareMax), input->runners);
}

void ChartPage::clearRace()
{
    const int shareMax = m_spinEdit1->value();
    for (BetChartView *chart : m_charts)
        chart->display(betChart(chart->objectName(), noRace(), shareMax), 0);
}

void ChartPage::SpinEdit1Change(int value)
{
    TIniGT(m_settingsPath).write(kLeftAsixMax, value);
    m_charts[0]->setLeftMax(value);
    m_charts[2]->setLeftMax(value);
}

} // namespace quorvex::app
