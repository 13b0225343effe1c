/*
 * Hosts the race card grid on a margin-free page. showRace loads the card for the race view into
 * the model and then shows the grid; clearRace hides the grid before emptying the model.
 */
#include "pages/racecardpage.h"

#include "pages/racecardgrid.h"
#include "racecardview.h"

#include "presentation/shownrace.h"

#include <QVBoxLayout>

namespace quorvex::app {

RaceCardPage::RaceCardPage(QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("ShutubaTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new RaceCardModel(this);
    m_grid = new RaceCardGrid(m_model, this);
    layout->addWidget(m_grid);
}

void RaceCardPage::showRace(const RaceView &view)
{
    m_model->setCard(shownRaceCard(view));
    // Must follow setCard, because it reads the new card's row height and widths from the model.
    m_grid->applyCard();
    m_grid->clearSelection();
    m_grid->show();
}

void RaceCardPage::clearRace()
{
    m_grid->hide();
    m_model->clear();
}

} // namespace quorvex::app
