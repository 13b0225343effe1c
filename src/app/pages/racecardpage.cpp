#include "pages/racecardpage.h"

#include "fonts.h"
#include "racecardview.h"

#include "presentation/shownrace.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvex::app {

RaceCardPage::RaceCardPage(QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("ShutubaTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("StringGrid6"));
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->hide();
    m_grid->setFont(gothicPixelFont(13));
    layout->addWidget(m_grid);
    m_model = new RaceCardModel(this);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new RaceCardDelegate(m_model, m_grid));
}

void RaceCardPage::showRace(const RaceView &view)
{
    m_model->setCard(shownRaceCard(view));
    applyRaceCardGeometry(m_grid, m_model->card());
    m_grid->clearSelection();
    m_grid->show();
}

void RaceCardPage::clearRace()
{
    m_grid->hide();
    m_model->clear();
}

} // namespace quorvex::app
