/*
 * A plain time-series window holding only a race list, which follow keeps equal to a race view's
 * list by clearing it on dayLoading and refilling it on dayLoaded.
 */
#include "tjikeform.h"

#include "raceview/raceview.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace quorvex::app {

TJikeForm::TJikeForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("JikeForm"));
    setWindowTitle(QStringLiteral("時系列表示"));
    m_datList = new QListWidget(this);
    m_datList->setObjectName(QStringLiteral("DatList"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_datList);
    resize(800, 600);
}

void TJikeForm::follow(const RaceView &view)
{
    connect(&view, &RaceView::dayLoading, this, [this] { setRaceItems({}); });
    connect(&view, &RaceView::dayLoaded, this, [this, &view] { setRaceItems(view.raceList()); });
}

void TJikeForm::setRaceItems(const QStringList &items)
{
    // Clearing first means the list holds exactly items, in their order.
    m_datList->clear();
    m_datList->addItems(items);
}

} // namespace quorvex::app
