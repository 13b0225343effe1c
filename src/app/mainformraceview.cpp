// The main window's side of the race view: choosing a day, a race and a
// snapshot time, and showing what the race view holds (race list, header,
// snapshot list, race card, results).

#include "tmainform.h"

#include "acquisition/schedule.h"
#include "kekkapage.h"
#include "pages/anomalypage.h"
#include "pages/changepage.h"
#include "pages/chartpage.h"
#include "pages/gappage.h"
#include "pages/simulationpage.h"
#include "presentation/racecard.h"
#include "racecardview.h"
#include "raceview/payouts.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "tablemodel.h"
#include "tjikeform.h"
#include "vocabulary/record.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

#include <exception>
#include <functional>

namespace quorvex::app {

namespace {

// The snapshot list: the latest item on azure, the chosen one on red, the
// others on white, the text 2 pixels from the left.
class SnapshotItemDelegate final : public QStyledItemDelegate
{
public:
    SnapshotItemDelegate(std::function<BgrColor(int)> colourOf, QObject *parent)
        : QStyledItemDelegate(parent), m_colourOf(std::move(colourOf))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        painter->fillRect(option.rect, toQColor(m_colourOf(index.row())));
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    std::function<BgrColor(int)> m_colourOf;
};

// Holds the day, race and snapshot lists disabled while a day or a race is
// being loaded (the loops let events through), and the hourglass cursor.
class BusyLists
{
public:
    BusyLists(std::initializer_list<QWidget *> lists, bool hourglass) : m_lists(lists), m_cursor(hourglass)
    {
        for (QWidget *w : m_lists)
            w->setEnabled(false);
        if (m_cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyLists()
    {
        for (QWidget *w : m_lists)
            w->setEnabled(true);
        if (m_cursor)
            QApplication::restoreOverrideCursor();
    }
    Q_DISABLE_COPY_MOVE(BusyLists)

private:
    QList<QWidget *> m_lists;
    bool m_cursor;
};

void setBackground(QWidget *widget, BgrColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(palette);
}

void setItems(QListWidget *list, const QStringList &items)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(items);
}

} // namespace

void TMainForm::connectRaceView()
{
    m_cardModel = new RaceCardModel(this);
    m_stringGrid6->setModel(m_cardModel);
    m_stringGrid6->setItemDelegate(new RaceCardDelegate(m_cardModel, m_stringGrid6));
    m_jikokuList->setItemDelegate(new SnapshotItemDelegate(
        [this](int item) { return m_view->snapshotItemColor(item); }, m_jikokuList));

    connect(m_view, &RaceView::changed, this, [this] { runGuarded([this] { renderView(); }); });
    connect(m_dateCombo, &QComboBox::activated, this, [this] { runGuarded([this] { DateComboChange(); }); });
    connect(m_datList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        runGuarded([&] { DatListClick(m_datList->row(item)); });
    });
    connect(m_jikokuList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        runGuarded([&] { JikokuListClick(m_jikokuList->row(item)); });
    });
    connect(m_upDown1, &QSpinBox::valueChanged, this, [this] { runGuarded([this] { UpDown1Click(); }); });
    const auto button = [this](const char *name) {
        return findChild<QPushButton *>(QString::fromLatin1(name));
    };
    connect(button("NextRaceBtn"), &QPushButton::clicked, this,
            [this] { runGuarded([this] { NextRaceBtnClick(); }); });
    connect(button("ShowMainBtn"), &QPushButton::clicked, this,
            [this] { runGuarded([this] { ShowMainBtnClick(); }); });
    connect(command(QStringLiteral("HrReadBtn")), &QAction::triggered, this,
            [this] { runGuarded([this] { HrReadBtnClick(); }); });
    connect(command(QStringLiteral("OzReadBtn")), &QAction::triggered, this,
            [this] { runGuarded([this] { OzReadBtnClick(); }); });
    connect(command(QStringLiteral("POzBtn")), &QAction::triggered, this,
            [this] { runGuarded([this] { POzBtnClick(); }); });
}

void TMainForm::inform(const QString &text)
{
    m_env.prompter->beep();
    m_env.prompter->information(this, text);
}

void TMainForm::MakeDataListBtnClick()
{
    const QStringList days = m_view->BuildDayList();
    const QSignalBlocker blocker(m_dateCombo);
    m_dateCombo->clear();
    m_dateCombo->addItems(days);
    m_dateCombo->setCurrentIndex(-1);
}

void TMainForm::DateComboChange()
{
    const QString day = m_dateCombo->currentText();
    if (day.trimmed().isEmpty())
        return;
    const QString today = m_env.clock->now().toString(QStringLiteral("yyyy年MM月dd日"));
    m_restTimeLabel->setVisible(day == today);
    m_restTimeLabel->clear();
    m_stringGrid6->hide();
    m_pageControl3->hide();
    m_panel8->hide();
    m_pageControl1->hide();
    setItems(m_datList, {});
    if (m_windows.jike)
        m_windows.jike->setRaceItems({});
    Q_EMIT dayLoading();

    Notice notice;
    // Unreadable odds of race 0 end only that race's selection: the day is
    // loaded and its race list published, so the steps below still run and
    // the error is reported last, leaving the other races selectable.
    std::exception_ptr raceZeroFailure;
    {
        BusyLists busy({m_dateCombo, m_datList, m_jikokuList}, true);
        try {
            notice = m_view->LoadDay(day, [] { QCoreApplication::processEvents(); });
        } catch (const OddsLoadError &) {
            raceZeroFailure = std::current_exception();
        }
        renderView();
    }
    const int races = int(m_view->raceList().size());
    {
        const QSignalBlocker blocker(m_upDown1);
        m_upDown1->setRange(0, std::max(0, races - 1));
        m_upDown1->setValue(std::max(0, m_view->currentRace()));
    }
    if (command(QStringLiteral("hidelist"))->isChecked())
        m_datList->hide();
    Q_EMIT dayLoaded();
    if (raceZeroFailure)
        std::rethrow_exception(raceZeroFailure);
    if (notice)
        inform(notice.text);
}

void TMainForm::DatListClick(int index)
{
    if (index < 0)
        return;
    Notice notice;
    {
        BusyLists busy({m_dateCombo, m_datList, m_jikokuList}, false);
        notice = m_view->SelectRace(index);
    }
    if (notice) {
        // The race shown stays as it was; so does its highlight in the list.
        renderView();
        inform(notice.text);
    }
}

void TMainForm::UpDown1Click()
{
    if (m_view->raceList().isEmpty())
        return;
    Notice notice;
    {
        BusyLists busy({m_dateCombo, m_datList, m_jikokuList}, false);
        notice = m_view->StepRace(m_upDown1->value());
    }
    if (notice) {
        renderView();
        inform(notice.text);
    }
}

void TMainForm::NextRaceBtnClick()
{
    if (m_dateCombo->currentText().trimmed().isEmpty() || m_view->raceList().isEmpty())
        return;
    const Notice notice = m_view->NextRace();
    if (notice)
        inform(notice.text);
}

void TMainForm::JikokuListClick(int index)
{
    if (index < 0 || m_view->currentRace() < 0)
        return;
    Notice notice;
    {
        BusyLists busy({m_dateCombo, m_datList, m_jikokuList}, false);
        notice = m_view->ApplySelectedTime(index);
    }
    m_jikokuList->viewport()->update();
    if (notice)
        inform(notice.text);
}

void TMainForm::ShowMainBtnClick()
{
    if (m_dateCombo->currentIndex() < 0) {
        inform(QStringLiteral("開催日を選択してください。"));
        return;
    }
    if (m_datList->currentRow() < 0) {
        inform(QStringLiteral("ﾚｰｽを選択してください。"));
        return;
    }
    if (!m_windows.jike)
        return;
    m_windows.jike->raceList()->setCurrentRow(m_datList->currentRow());
    m_windows.jike->show();
    m_windows.jike->raise();
}

void TMainForm::HrReadBtnClick()
{
    if (m_view->isDayLoaded())
        m_view->reloadResults([] { QCoreApplication::processEvents(); });
}

void TMainForm::OzReadBtnClick()
{
    if (m_view->currentRace() >= 0)
        m_view->reloadLatest(m_view->currentRace());
}

void TMainForm::POzBtnClick()
{
    if (m_view->currentRace() >= 0 && m_view->selectedItem() >= 0)
        JikokuListClick(m_view->selectedItem());
}

void TMainForm::CountdownTimerTimer()
{
    const QDateTime now = m_env.clock->now();
    m_nowTimeLabel->setText(now.toString(QStringLiteral("hh:mm:ss")));
    const int race = m_view->currentRace();
    if (race < 0 || m_datList->currentRow() < 0) {
        m_restTimeLabel->clear();
        return;
    }
    m_restTimeLabel->setText(countdownText(now, m_view->slot(race).race));
}

void TMainForm::renderView()
{
    const QStringList &races = m_view->raceList();
    QStringList shown;
    for (int i = 0; i < m_datList->count(); ++i)
        shown << m_datList->item(i)->text();
    if (shown != races) {
        setItems(m_datList, races);
        if (m_windows.jike)
            m_windows.jike->setRaceItems(races);
    }
    if (m_view->isDayLoaded()) {
        const RaceHeader &header = m_view->header();
        m_seiRecLabel->setText(header.seiRec);
        setBackground(m_seiRecLabel, header.seiRecColor);
    }
    const int race = m_view->currentRace();
    if (race < 0 || race >= races.size()) {
        m_cardModel->clear();
        showAnalysisPages();
        return;
    }
    renderRace(race);
    showAnalysisPages();
}

// In the order a time selection reruns them: the selected-time charts, the
// odds simulation, the anomaly searches, the gap tables, the change table.
void TMainForm::showAnalysisPages()
{
    m_chartPage->showRace(*m_view);
    m_simulationPage->showRace(*m_view);
    m_anomalyPage->showRace(*m_view);
    m_gapPage->showRace(*m_view);
    m_changePage->showRace(*m_view);
}

void TMainForm::renderRace(int index)
{
    {
        const QSignalBlocker blocker(m_datList);
        m_datList->setCurrentRow(index);
    }
    {
        const QSignalBlocker blocker(m_upDown1);
        m_upDown1->setRange(0, std::max(0, int(m_view->raceList().size()) - 1));
        m_upDown1->setValue(index);
    }

    const RaceHeader &header = m_view->header();
    m_label1->setText(header.label1);
    m_label2->setText(header.label2);
    m_label3->setText(header.label3);
    m_label4->setText(header.label4);
    if (header.panel3)
        setBackground(m_panel3, *header.panel3);
    m_bashoLabel->setText(header.basho);
    m_raceLabel->setText(header.race);
    const QByteArray post = m_view->postTime(index);
    m_hassoLabel->setText(isBlank(post) ? QString()
                                        : QStringLiteral("発走 %1:%2").arg(QString::fromLatin1(post.left(2)),
                                                                           QString::fromLatin1(post.mid(2, 2))));

    setItems(m_jikokuList, m_view->snapshotList());
    if (m_view->selectedItem() >= 0) {
        const QSignalBlocker blocker(m_jikokuList);
        m_jikokuList->setCurrentRow(m_view->selectedItem());
    }
    m_jikokuList->viewport()->update();
    m_tfwTimeLabel->setText(m_view->latestTime());

    const RaceSlot &slot = m_view->slot(index);
    const int runners = std::clamp(fieldInt(slot.race, 882, 2), 0, int(kRunnerSlots));
    RaceCard card = buildRaceCard(std::span<const QByteArray>(slot.runners.data(), size_t(runners)),
                                  field(slot.race, 20, 2), slot.selected, slot.latest,
                                  m_view->trifectaColumnVisible());
    m_cardModel->setCard(std::move(card));
    applyRaceCardGeometry(m_stringGrid6, m_cardModel->card());
    m_stringGrid6->clearSelection();

    m_kekkaPage->clear();
    for (const ResultRow &row : resultRows(slot.payouts))
        m_kekkaPage->setEntry(int(row.type), row.entry, row.result, row.popularity, row.payout);

    m_pageControl1->show();
    m_stringGrid6->show();
    m_panel8->show();
}

} // namespace quorvex::app
