#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;

namespace quorvex {
class RaceView;
}

namespace quorvex::app {

// The time-series window ("時系列表示"). Its race list mirrors the main
// window's race list item for item; its tables and charts come with the
// time-series view.
class TJikeForm final : public QWidget
{
    Q_OBJECT

public:
    explicit TJikeForm(QWidget *parent = nullptr);

    QListWidget *raceList() const { return m_datList; }
    void setRaceItems(const QStringList &items);
    // Keeps the race list in step with the race view's: emptied when a day
    // starts loading, filled when its race list is complete.
    void follow(const RaceView &view);

private:
    QListWidget *m_datList;
};

} // namespace quorvex::app
