#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QSpinBox;

namespace quorvex {
class RaceView;
} // namespace quorvex

namespace quorvex::app {

class BetChartView;

// The tab "グラフ": the favourable bet-type charts. Sub-tab "得票別有利賭式"
// holds the share charts (Chart1 latest, Chart3 selected), "人気別有利賭式"
// the rank charts (Chart2 latest, Chart4 selected). SpinEdit1 sets the top
// of the share charts' left axis and is kept in the settings file.
class ChartPage final : public QWidget
{
    Q_OBJECT

public:
    explicit ChartPage(QString settingsPath, QWidget *parent = nullptr);

    void showRace(const RaceView &view);

private:
    void SpinEdit1Change(int value);

    QString m_settingsPath;
    QSpinBox *m_spinEdit1 = nullptr;
    std::array<BetChartView *, 4> m_charts{};   // Chart1..Chart4
};

} // namespace quorvex::app
