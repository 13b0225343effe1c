/*
 * Builds the time-series window: a race combo box kept equal to the race view's list, a refresh
 * button, caption and progress labels, the share-chart maximum spin box stored in the settings
 * file, a clipboard button with a short-lived notice, and one BetTypePage tab per bet type.
 * Choosing a race, refreshing or showRace runs compute, which locks the race controls, runs
 * TimeSeries::compute with progress and event-pumping hooks, swaps in the new result and hands it
 * to every page. The clipboard button is enabled only on a grid sub-tab and copies the visible
 * table's text.
 */
#include "timeseries/tjikeform.h"

#include "guard.h"
#include "timeseries/bettypepage.h"
#include "timeseries/timeseriesviews.h"

#include "raceview/raceview.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace quorvex::app {

namespace {

using namespace std::chrono_literals;
// How long "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰしました。" stays.
constexpr auto kCopiedNotice = 2s;

// The race list (and the "更新" button, which would start a second
// computation inside the first) disabled and the hourglass shown while a race
// is computed, however the computation ends.
class Computing
{
public:
    explicit Computing(std::initializer_list<QWidget *> controls) : m_controls(controls)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QWidget *w : m_controls)
            w->setEnabled(false);
    }
    ~Computing()
    {
        for (QWidget *w : m_controls)
            w->setEnabled(true);
        // The override cursor is a stack, so each Computing pops exactly the one cursor it pushed.
        QApplication::restoreOverrideCursor();
    }
    // Without copies or moves, the controls are re-enabled and the cursor restored exactly once
    // for each constructor run.
    Q_DISABLE_COPY_MOVE(Computing)

private:
    QList<QWidget *> m_controls;
};

} // namespace

TJikeForm::TJikeForm(RaceView &view, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window), m_view(view), m_prompter(prompter),
      m_result(std::make_unique<TimeSeriesResult>())
{
    setObjectName(QStringLiteral("JikeForm"));
    setWindowTitle(QStringLiteral("時系列表示"));

    m_datList = new QComboBox(this);
    m_datList->setObjectName(QStringLiteral("DatList"));
    m_datList->setMinimumWidth(110);
    m_reFreshBtn = new QPushButton(QStringLiteral("更新"), this);
    m_reFreshBtn->setObjectName(QStringLiteral("ReFreshBtn"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("CaptionLabel"));
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("ProgressLabel"));
    m_spinEdit1 = new QSpinBox(this);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    m_spinEdit1->setRange(kLeftAsixMax.minimum, kLeftAsixMax.maximum);
    m_spinEdit1->setSingleStep(10);
    const TIniGT ini(TIniGT::pathIn(m_view.baseFolder()));
    // The stored value is set before valueChanged is connected, so loading it neither rewrites the
    // settings file nor redraws the pages.
    m_spinEdit1->setValue(ini.read(kLeftAsixMax));
    m_clipBtn = new QPushButton(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ"), this);
    m_clipBtn->setObjectName(QStringLiteral("ClipBtn"));
    m_clipLabel = new QLabel(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰしました。"), this);
    m_clipLabel->setObjectName(QStringLiteral("ClipLabel"));
    m_clipLabel->hide();
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    // Single shot: each copy restarts the timer, so the notice stays for kCopiedNotice after the
    // last click.
    m_timer1->setInterval(kCopiedNotice);

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    // recordBetType turns the tab index into the bet-type indicator, so the tabs must follow
    // kBetTypes order and stay in place; Trifecta is therefore hidden rather than removed, and a
    // hidden tab keeps its index.
    for (BetType type : kBetTypes) {
        auto *page = new BetTypePage(type, m_spinEdit1->value(), m_prompter, m_pageControl);
        m_pages[size_t(type)] = page;
        m_pageControl->addTab(page, raceCardHeading(type));
        connect(page, &BetTypePage::subTabChanged, this, &TJikeForm::updateClipButton);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(m_datList);
    top->addWidget(m_reFreshBtn);
    top->addWidget(m_caption, 1);
    top->addWidget(new QLabel(QStringLiteral("得票率ｸﾞﾗﾌの最大値"), this));
    top->addWidget(m_spinEdit1);
    top->addWidget(m_clipBtn);
    top->addWidget(m_clipLabel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addWidget(m_pageControl, 1);
    resize(1100, 700);

    // Wraps each slot so that an exception from the handler is reported through the prompter
    // instead of leaving the slot.
    const auto guard = [this](auto handler) {
        return [this, handler] { guarded(m_prompter, this, handler); };
    };
    connect(m_datList, &QComboBox::activated, this, guard([this] { DatListChange(); }));
    connect(m_reFreshBtn, &QPushButton::clicked, this, guard([this] { ReFreshBtnClick(); }));
    connect(m_clipBtn, &QPushButton::clicked, this, guard([this] { ClipBtnClick(); }));
    connect(m_spinEdit1, &QSpinBox::valueChanged, this,
            [this](int v) { guarded(m_prompter, this, [&] { SpinEdit1Change(v); }); });
    connect(m_timer1, &QTimer::timeout, this, [this] {
        m_clipLabel->hide();
        m_timer1->stop();
    });
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        recordBetType();
        updateClipButton();
    });
    // Connecting first and then copying the view's current list means a window created after a day
    // has loaded still starts filled, and later loads keep it in step.
    follow();
    syncRaceItems();
    // Every page gets the default-constructed result, so each holds a valid pointer before any
    // race is computed.
    for (BetTypePage *page : m_pages)
        page->setResult(m_result.get());
    m_pageControl->setTabVisible(int(BetType::Trifecta), false);
}

TJikeForm::~TJikeForm() = default;

void TJikeForm::syncRaceItems()
{
    QStringList shown;
    for (int i = 0; i < m_datList->count(); ++i)
        shown << m_datList->itemText(i);
    // An unchanged list is left alone, so calls such as those from showRace do not clear the
    // current selection.
    if (shown == m_view.raceList())
        return;
    const QSignalBlocker blocker(m_datList);
    m_datList->clear();
    m_datList->addItems(m_view.raceList());
    // No race appears selected after a rebuild; DatListChange returns early until one is chosen.
    m_datList->setCurrentIndex(-1);
}

void TJikeForm::follow()
{
    // The race list changes only while a day loads: emptied when a day starts
    // loading, filled when its race list is complete.
    connect(&m_view, &RaceView::dayLoading, this, &TJikeForm::clearRaceItems);
    connect(&m_view, &RaceView::dayLoaded, this, &TJikeForm::syncRaceItems);
}

void TJikeForm::clearRaceItems()
{
    const QSignalBlocker blocker(m_datList);
    m_datList->clear();
}

void TJikeForm::showRace(int index)
{
    syncRaceItems();
    {
        const QSignalBlocker blocker(m_datList);
        // Only the index is set here; the race is computed by the explicit call below, whether or
        // not the index changed.
        m_datList->setCurrentIndex(index);
    }
    guarded(m_prompter, this, [this] { DatListChange(); });
    show();
    raise();
}

void TJikeForm::recordBetType()
{
    m_betTypeIndicator = m_pageControl->currentIndex() + 1;
}

void TJikeForm::showEvent(QShowEvent *event)
{
    recordBetType();
    updateClipButton();
    QWidget::showEvent(event);
}

void TJikeForm::DatListChange()
{
    const int race = m_datList->currentIndex();
    // An index outside the race view's list, such as -1 after a rebuild, computes nothing.
    if (race < 0 || race >= m_view.raceList().size())
        return;
    compute(race);
}

void TJikeForm::ReFreshBtnClick()
{
    // Refresh recomputes the selected race and does nothing when none is selected.
    if (m_datList->currentIndex() >= 0)
        DatListChange();
}

void TJikeForm::compute(int race)
{
    recordBetType();
    TimeSeriesHooks hooks;
    hooks.progress = [this](const QString &text) { m_progress->setText(text); };
    // Pumping events lets the progress text repaint during a long computation; Computing keeps the
    // race list and the refresh button from starting a second one meanwhile.
    hooks.yield = [] { QCoreApplication::processEvents(); };
    {
        const Computing computing({m_datList, m_reFreshBtn});
        // The result is built aside and moved in only on success, so if compute throws, m_result
        // and the pages keep the previous result.
        auto result = std::make_unique<TimeSeriesResult>(
            m_series.compute(timeSeriesInput(m_view, race), hooks));
        m_result = std::move(result);
    }
    // The scope above has ended here, so the controls are enabled and the cursor restored before
    // the pages are redrawn.
    m_progress->clear();
    m_caption->setText(m_result->caption);
    for (BetTypePage *page : m_pages)
        page->setResult(m_result.get());
    // The Trifecta tab's visibility follows each result, hiding it again for a race that lacks it.
    m_pageControl->setTabVisible(int(BetType::Trifecta), m_result->trifectaTab);
}

void TJikeForm::updateClipButton()
{
    const auto *page = qobject_cast<BetTypePage *>(m_pageControl->currentWidget());
    m_clipBtn->setEnabled(page && page->subTabs()->currentIndex() != BetTypePage::kChartSubTab);
}

void TJikeForm::ClipBtnClick()
{
    m_clipLabel->show();
    m_timer1->start();
    const auto *page = qobject_cast<BetTypePage *>(m_pageControl->currentWidget());
    // With no page, or on the chart sub-tab, the clipboard is set to an empty string; the notice
    // above is still shown.
    const std::optional<SeriesTable> table = page ? page->currentTable() : std::nullopt;
    QApplication::clipboard()->setText(table ? clipboardText(*m_result, page->type(), *table) : QString());
}

void TJikeForm::SpinEdit1Change(int value)
{
    for (BetTypePage *page : m_pages)
        page->setShareMaximum(value);
    // The settings file is rewritten on every change of the spin box, including each single step.
    TIniGT(TIniGT::pathIn(m_view.baseFolder())).write(kLeftAsixMax, value);
}

} // namespace quorvex::app
