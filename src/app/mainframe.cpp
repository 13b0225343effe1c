/*
 * Builds the main window's widget tree: two tool bar rows, then a horizontal splitter with the
 * left panel (download status, race list, snapshot panel) on one side and, on the other, the
 * header panel above the tab widget. Every widget gets a parent, either when it is created or when
 * a layout, tab or scroll area takes it, and setCentralWidget hands the whole tree to the window.
 * The public members only point into that tree. The constructor must run before insertTab or
 * followRaceChanges, because both use `tabs` and the settings path and prompter it stores.
 * followRaceChanges keeps the last (day, race) pair in m_raceShown, so that only a real change
 * resets the scroll positions.
 */
#include "mainframe.h"

#include "fonts.h"
#include "pages/headerpanel.h"
#include "pages/keptsplitter.h"
#include "pages/racecardpage.h"
#include "pages/resultspage.h"
#include "pages/snapshotpanel.h"
#include "tablemenu.h"

#include "raceview/raceview.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace quorvex::app {

namespace {

// Sets the objectName from a Latin-1 literal and returns the same pointer with its own type, so a
// widget can be created, named and assigned in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The race stepper: its value is the race list index; it shows the item's
// place in the list, counted from 1.
class RaceStepper final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // The value is the zero-based index and the text is one-based: value 0 shows "1" and value 9
    // shows "10".
    QString textFromValue(int value) const override { return QString::number(value + 1); }
    // The inverse of textFromValue: a typed "3" becomes index 2.
    int valueFromText(const QString &text) const override { return text.toInt() - 1; }
};

// A sunken, centred panel label with a minimum width, used for the time, venue, race and results
// fields of both tool bars.
QLabel *boxedLabel(QWidget *parent, const char *name, int minWidth)
{
    auto *label = named(new QLabel(parent), name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(minWidth);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A caption that is shown and hidden with the widget it names.
class Caption final : public QLabel
{
public:
    Caption(const QString &text, QWidget *captioned, QWidget *parent) : QLabel(text, parent)
    {
        // The buddy is the captioned widget; eventFilter compares against buddy() so that events
        // from other watched objects are ignored.
        setBuddy(captioned);
        captioned->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // ShowToParent and HideToParent follow the captioned widget's own show() and hide(), so
        // the caption copies exactly that visibility.
        if (watched == buddy() && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            setVisible(event->type() == QEvent::ShowToParent);
        // The event is passed on, not eaten, so the captioned widget still handles its own showing
        // and hiding.
        return QLabel::eventFilter(watched, event);
    }
};

} // namespace

MainFrame::MainFrame(QMainWindow &window, Prompter &prompter, const QString &settingsPath)
    : m_settingsPath(settingsPath), m_prompter(prompter)
{
    auto *central = named(new QWidget(&window), "MainPanel");
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // Upper tool bar row.
    auto *row1 = named(new QFrame(central), "ToolPanel1");
    row1->setFrameShape(QFrame::StyledPanel);
    auto *r1 = new QHBoxLayout(row1);
    r1->setContentsMargins(4, 2, 4, 2);
    showMainButton = named(new QPushButton(QStringLiteral("時系列画面"), row1), "ShowMainBtn");
    nowTime = boxedLabel(row1, "NowTimeLabel", 80);
    nowTime->setFont(gothicPixelFont(16, true));
    postTime = boxedLabel(row1, "HassoLabel", 90);
    postTime->setFont(gothicPixelFont(16, true));
    nextRaceButton = named(new QPushButton(QStringLiteral("直前 ﾚｰｽ"), row1), "NextRaceBtn");
    // This button has no member, so other code can reach it only through its objectName KekkaBtn.
    auto *kekka = named(new QPushButton(QStringLiteral("結果情報"), row1), "KekkaBtn");
    kekka->setToolTip(QStringLiteral("レース結果データを取得します"));
    dataGetButton = named(new QPushButton(QStringLiteral("データ取得"), row1), "DataGetBtn");
    dateCombo = named(new QComboBox(row1), "DateCombo");
    dateCombo->setMinimumWidth(150);
    dateCombo->setFont(gothicPixelFont(14));
    printButton = named(new QPushButton(QStringLiteral("印刷"), row1), "PrintBtn");
    pdfButton = named(new QPushButton(QStringLiteral("PDFに保存..."), row1), "PdfBtn");
    r1->addWidget(showMainButton);
    r1->addWidget(nowTime);
    r1->addWidget(postTime);
    r1->addWidget(nextRaceButton);
    r1->addWidget(kekka);
    r1->addSpacing(12);
    r1->addWidget(dataGetButton);
    r1->addSpacing(8);
    // The date caption appears and disappears with dateCombo.
    r1->addWidget(named(new Caption(QStringLiteral("開催日"), dateCombo, row1), "DateCaption"));
    r1->addWidget(dateCombo);
    r1->addWidget(printButton);
    r1->addWidget(pdfButton);
    r1->addStretch(1);

    // Lower tool bar row: what is shown now, and the race stepper.
    auto *row2 = named(new QFrame(central), "ToolPanel2");
    row2->setFrameShape(QFrame::StyledPanel);
    auto *r2 = new QHBoxLayout(row2);
    r2->setContentsMargins(4, 2, 4, 2);
    restTime = boxedLabel(row2, "RestTimeLabel", 90);
    restTime->setFont(gothicPixelFont(16, true));
    venue = boxedLabel(row2, "BashoLabel", 70);
    venue->setFont(gothicPixelFont(16, true));
    raceNumber = boxedLabel(row2, "RaceLabel", 40);
    raceNumber->setFont(gothicPixelFont(16, true));
    raceNumber->setAutoFillBackground(true);
    raceStepper = named(new RaceStepper(row2), "UpDown1");
    // The range is 0 to 0 until races are known, and with wrapping off the stepper stops at both
    // ends instead of jumping from last to first.
    raceStepper->setRange(0, 0);
    raceStepper->setWrapping(false);
    raceStepper->setFixedWidth(56);
    resultsState = boxedLabel(row2, "SeiRecLabel", 80);
    resultsState->setAutoFillBackground(true);
    // resultsState starts hidden and takes no room in the row until it is shown.
    resultsState->hide();
    r2->addWidget(named(new Caption(QStringLiteral("発走まで"), restTime, row2), "RestTimeCaption"));
    r2->addWidget(restTime);
    r2->addWidget(venue);
    r2->addWidget(raceNumber);
    r2->addWidget(raceStepper);
    r2->addWidget(resultsState);
    r2->addStretch(1);

    // Left panel: download status, race list, snapshot times, latest time.
    auto *left = named(new QWidget(central), "LeftPanel");
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    downloadStatus = named(new QLabel(left), "DlStatusLabel");
    downloadStatus->setWordWrap(true);
    downloadStatus->setFrameShape(QFrame::Panel);
    downloadStatus->setFrameShadow(QFrame::Sunken);
    downloadStatus->setMinimumHeight(40);
    downloadStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    raceList = named(new QListWidget(left), "DatList");
    raceList->setFont(gothicPixelFont(14));
    snapshotPanel = new SnapshotPanel(left);
    lv->addWidget(downloadStatus);
    // With stretch 3 and 2, the race list gets three fifths of the spare height and the snapshot
    // panel two fifths.
    lv->addWidget(raceList, 3);
    lv->addWidget(snapshotPanel, 2);
    // The race list's items ("大井 10R") and the snapshot times are short: the
    // tabs take the width, so that the race card's bet types all show at the
    // window's default size.
    left->setMinimumWidth(100);

    // Right side: the race header above the tabs.
    auto *right = named(new QWidget(central), "RightPanel");
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    headerPanel = new HeaderPanel(right);

    tabs = named(new QTabWidget(right), "PageControl1");
    raceCardPage = new RaceCardPage;
    // The race card grid gets the shared table context menu, which reports through the same
    // prompter.
    installTableMenu(raceCardPage->grid(), prompter);
    tabs->addTab(raceCardPage, QStringLiteral("出馬表"));
    // The analysis pages' tabs go between these when they are installed.
    auto *analysis = named(new QWidget, "BunsekiTab");
    auto *av = new QVBoxLayout(analysis);
    analysisTabs = named(new QTabWidget(analysis), "PageControl3");
    av->addWidget(analysisTabs);
    tabs->addTab(analysis, QStringLiteral("分析諸表"));
    resultsPage = new ResultsPage;
    auto *kekkaScroll = named(new QScrollArea, "KekkaTab");
    kekkaScroll->setWidget(resultsPage);
    // widgetResizable lets the results page grow to fill the tab; it scrolls only when it is
    // larger than the viewport.
    kekkaScroll->setWidgetResizable(true);
    kekkaScroll->setFrameShape(QFrame::NoFrame);
    tabs->addTab(kekkaScroll, QStringLiteral("結果"));
    rv->addWidget(headerPanel);
    rv->addWidget(tabs, 1);

    auto *split = named(new QSplitter(Qt::Horizontal, central), "MainSplitter");
    split->addWidget(left);
    split->addWidget(right);
    // The right side (index 1) takes all extra width when the window grows; the left panel keeps
    // its size.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // These starting sizes, 110 and 890, are set before keepSplitterSizes so that kept sizes, when
    // there are any, come last.
    split->setSizes({110, 890});
    keepSplitterSizes(*split, m_settingsPath, m_prompter);

    outer->addWidget(row1);
    outer->addWidget(row2);
    outer->addWidget(split, 1);
    // From here the window owns `central` and everything under it.
    window.setCentralWidget(central);

    raceCardPage->clearRace();
    analysisTabs->hide();
    // setTabVisible keeps the tab at index 1, so tab positions still count it: 出馬表 is 0, the
    // hidden analysis tab is 1 and 結果 is 2.
    tabs->setTabVisible(tabs->indexOf(analysis), false);
}

// The position goes straight to QTabWidget::insertTab, which appends when it is out of range;
// inserting at 2 puts a page just before 結果.
void MainFrame::insertTab(int position, const QString &name, const QString &caption, QWidget *page)
{
    // An objectName the page already has is kept; `name` is only used when it has none.
    if (page->objectName().isEmpty())
        page->setObjectName(name);
    tabs->insertTab(position, page, caption);
    // The same settings path and prompter as MainSplitter, so the page's sizes go to the same
    // settings file.
    keepSplitterSizes(*page, m_settingsPath, m_prompter);
}

void MainFrame::followRaceChanges(const RaceView &view)
{
    // `tabs` is the connection's context, so the slot stops with the tab widget; the lambda reads
    // the view's day and race afresh at each signal.
    QObject::connect(&view, &RaceView::raceShown, tabs, [this, &view] {
        const std::pair shown{view.dayName(), view.currentRace()};
        // The day and the race index are compared together, so another day with the same race
        // number still counts as a change; the starting pair (empty, -1) lets the first real race
        // through.
        if (shown == m_raceShown)
            return;
        m_raceShown = shown;
        // findChildren searches recursively, so it reaches every table view and scroll area under
        // the tabs, including those of inserted pages and of hidden tabs.
        for (QAbstractScrollArea *area : tabs->findChildren<QAbstractScrollArea *>()) {
            area->horizontalScrollBar()->setValue(0);
            area->verticalScrollBar()->setValue(0);
        }
    });
}

} // namespace quorvex::app
