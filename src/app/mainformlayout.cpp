// The widgets of the main window: both tool bar rows, the left panel, the race
// header and the eight tabs. Control names become objectNames.

#include "tmainform.h"

#include "fonts.h"
#include "pages/headerpanel.h"
#include "pages/racecardpage.h"
#include "pages/resultspage.h"
#include "pages/snapshotpanel.h"
#include "tablemenu.h"

#include "raceview/raceview.h"
#include "shell/tinigt.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace quorvex::app {

namespace {

// Returns the same pointer with its type kept, so creating and naming fit in one expression. Later
// lookups by name (installPage(), connectRaceView()'s button()) depend on these names.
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
    // The value is a 0-based index, but the text is 1-based. Value 0 shows "1", and typing "3"
    // gives value 2.
    QString textFromValue(int value) const override { return QString::number(value + 1); }
    int valueFromText(const QString &text) const override { return text.toInt() - 1; }
};

// A sunken, centred label with a minimum width. The tool bars' time and race fields are built this
// way.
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
    // The caption filters its buddy's events. This keeps the two in step whichever code shows or
    // hides the buddy.
    Caption(const QString &text, QWidget *captioned, QWidget *parent) : QLabel(text, parent)
    {
        setBuddy(captioned);
        captioned->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // ShowToParent and HideToParent come with explicit show and hide calls. For example,
        // DateComboChange() calling m_restTimeLabel->setVisible(false) for a day other than today
        // also hides "発走まで".
        if (watched == buddy() && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            setVisible(event->type() == QEvent::ShowToParent);
        // The event is passed on unconsumed, so the captioned widget still handles it.
        return QLabel::eventFilter(watched, event);
    }
};

} // namespace

// The window is built as two tool bar rows above a splitter. The splitter holds the left panel and
// the right panel, and the right panel holds the header and the tab widget. The member pointers
// set here are the ones the race-view handlers use.
void TMainForm::buildLayout()
{
    auto *central = named(new QWidget(this), "MainPanel");
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // Upper tool bar row.
    auto *row1 = named(new QFrame(central), "ToolPanel1");
    row1->setFrameShape(QFrame::StyledPanel);
    auto *r1 = new QHBoxLayout(row1);
    r1->setContentsMargins(4, 2, 4, 2);
    auto *showMain = named(new QPushButton(QStringLiteral("時系列画面"), row1), "ShowMainBtn");
    m_nowTimeLabel = boxedLabel(row1, "NowTimeLabel", 80);
    // The time and race fields use the 16-pixel bold fixed Gothic; the lists and the date combo
    // use the 14-pixel face.
    m_nowTimeLabel->setFont(gothicPixelFont(16, true));
    m_hassoLabel = boxedLabel(row1, "HassoLabel", 90);
    m_hassoLabel->setFont(gothicPixelFont(16, true));
    auto *nextRace = named(new QPushButton(QStringLiteral("直前 ﾚｰｽ"), row1), "NextRaceBtn");
    auto *kekka = named(new QPushButton(QStringLiteral("結果情報"), row1), "KekkaBtn");
    kekka->setToolTip(QStringLiteral("レース結果データを取得します"));
    auto *dataGet = named(new QPushButton(QStringLiteral("データ取得"), row1), "DataGetBtn");
    m_dateCombo = named(new QComboBox(row1), "DateCombo");
    m_dateCombo->setMinimumWidth(150);
    m_dateCombo->setFont(gothicPixelFont(14));
    auto *print = named(new QPushButton(QStringLiteral("印刷"), row1), "PrintBtn");
    auto *pdf = named(new QPushButton(QStringLiteral("PDFに保存..."), row1), "PdfBtn");
    r1->addWidget(showMain);
    r1->addWidget(m_nowTimeLabel);
    r1->addWidget(m_hassoLabel);
    r1->addWidget(nextRace);
    r1->addWidget(kekka);
    r1->addSpacing(12);
    r1->addWidget(dataGet);
    r1->addSpacing(8);
    // The caption of the date combo appears and disappears with it.
    r1->addWidget(named(new Caption(QStringLiteral("開催日"), m_dateCombo, row1), "DateCaption"));
    r1->addWidget(m_dateCombo);
    r1->addWidget(print);
    r1->addWidget(pdf);
    r1->addStretch(1);

    // Lower tool bar row: what is shown now, and the race stepper.
    auto *row2 = named(new QFrame(central), "ToolPanel2");
    row2->setFrameShape(QFrame::StyledPanel);
    auto *r2 = new QHBoxLayout(row2);
    r2->setContentsMargins(4, 2, 4, 2);
    m_restTimeLabel = boxedLabel(row2, "RestTimeLabel", 90);
    m_restTimeLabel->setFont(gothicPixelFont(16, true));
    m_bashoLabel = boxedLabel(row2, "BashoLabel", 70);
    m_bashoLabel->setFont(gothicPixelFont(16, true));
    m_raceLabel = boxedLabel(row2, "RaceLabel", 40);
    m_raceLabel->setFont(gothicPixelFont(16, true));
    // Filling the background is needed for any palette background colour to be painted behind this
    // label.
    m_raceLabel->setAutoFillBackground(true);
    m_upDown1 = named(new RaceStepper(row2), "UpDown1");
    // The range stays 0..0 until a day is loaded. DateComboChange() and showRaceCaptions() then
    // widen it to the race count.
    m_upDown1->setRange(0, 0);
    m_upDown1->setWrapping(false);
    m_upDown1->setFixedWidth(56);
    m_seiRecLabel = boxedLabel(row2, "SeiRecLabel", 80);
    // setBackground() colours this label by the results state. Without auto-fill, that colour
    // would not be drawn.
    m_seiRecLabel->setAutoFillBackground(true);
    m_seiRecLabel->hide();
    r2->addWidget(named(new Caption(QStringLiteral("発走まで"), m_restTimeLabel, row2), "RestTimeCaption"));
    r2->addWidget(m_restTimeLabel);
    r2->addWidget(m_bashoLabel);
    r2->addWidget(m_raceLabel);
    r2->addWidget(m_upDown1);
    r2->addWidget(m_seiRecLabel);
    r2->addStretch(1);

    // Left panel: download status, race list, snapshot times, latest time.
    auto *left = named(new QWidget(central), "LeftPanel");
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    m_dlStatusLabel = named(new QLabel(left), "DlStatusLabel");
    m_dlStatusLabel->setWordWrap(true);
    m_dlStatusLabel->setFrameShape(QFrame::Panel);
    m_dlStatusLabel->setFrameShadow(QFrame::Sunken);
    m_dlStatusLabel->setMinimumHeight(40);
    m_dlStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_datList = named(new QListWidget(left), "DatList");
    m_datList->setFont(gothicPixelFont(14));
    m_snapshotPanel = new SnapshotPanel(left);
    lv->addWidget(m_dlStatusLabel);
    // The race list gets three parts and the snapshot panel two parts of the height left by the
    // status label.
    lv->addWidget(m_datList, 3);
    lv->addWidget(m_snapshotPanel, 2);
    left->setMinimumWidth(150);

    // Right side: the race header above the tabs.
    auto *right = named(new QWidget(central), "RightPanel");
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_headerPanel = new HeaderPanel(right);

    m_pageControl1 = named(new QTabWidget(right), "PageControl1");
    m_raceCardPage = new RaceCardPage;
    // The context menu is installed on the race card's grid, and its errors go to the same
    // prompter.
    installTableMenu(m_raceCardPage->grid(), *m_env.prompter);
    m_pageControl1->addTab(m_raceCardPage, QStringLiteral("出馬表"));
    // The analysis tabs are placeholders until their pages are installed.
    const auto placeholder = [this](const char *name, const QString &caption) {
        m_pageControl1->addTab(named(new QWidget, name), caption);
    };
    placeholder("IjoTab", QStringLiteral("異常ｵｯｽﾞ発見"));
    placeholder("DansoTab", QStringLiteral("断層発見"));
    placeholder("HendoTab", QStringLiteral("ｵｯｽﾞ変動表"));
    placeholder("SimTab", QStringLiteral("ｵｯｽﾞｼﾐｭﾚｰｼｮﾝ"));
    // This tab holds the nested tab widget PageControl3. DateComboChange() hides PageControl3 when
    // a day is chosen.
    auto *analysis = named(new QWidget, "BunsekiTab");
    auto *av = new QVBoxLayout(analysis);
    m_pageControl3 = named(new QTabWidget(analysis), "PageControl3");
    av->addWidget(m_pageControl3);
    m_pageControl1->addTab(analysis, QStringLiteral("分析諸表"));
    placeholder("GraphTab", QStringLiteral("グラフ"));
    m_resultsPage = new ResultsPage;
    // The results page sits in a scroll area. widgetResizable lets it take the full width and
    // scroll only vertically.
    auto *kekkaScroll = named(new QScrollArea, "KekkaTab");
    kekkaScroll->setWidget(m_resultsPage);
    kekkaScroll->setWidgetResizable(true);
    kekkaScroll->setFrameShape(QFrame::NoFrame);
    m_pageControl1->addTab(kekkaScroll, QStringLiteral("結果"));
    rv->addWidget(m_headerPanel);
    rv->addWidget(m_pageControl1, 1);

    auto *split = named(new QSplitter(Qt::Horizontal, central), "MainSplitter");
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // The splitter starts at 170 and 830 pixels. The stretch factor gives any extra width to the
    // right side, and neither side can be collapsed.
    split->setSizes({170, 830});

    outer->addWidget(row1);
    outer->addWidget(row2);
    outer->addWidget(split, 1);
    setCentralWidget(central);
}

// Replaces a placeholder tab with a real page at the same position and with the same title. It
// throws logic_error when no widget has that name, or when the widget found is not itself a tab.
void TMainForm::installPage(const QString &tabName, RacePage *page, unsigned changes)
{
    // findChild searches every descendant, so the name can match a widget nested inside a tab. In
    // that case indexOf gives -1.
    QWidget *placeholder = m_pageControl1->findChild<QWidget *>(tabName);
    const int index = placeholder ? m_pageControl1->indexOf(placeholder) : -1;
    if (index < 0)
        throw std::logic_error("installPage: no tab named " + tabName.toStdString());
    const QString title = m_pageControl1->tabText(index);
    m_pageControl1->removeTab(index);
    // removeTab() only detaches the widget, so the placeholder is deleted here.
    delete placeholder;
    if (page->objectName().isEmpty())
        page->setObjectName(tabName);
    m_pageControl1->insertTab(index, page, title);
    // A page installed after a race is already shown draws that race at once, instead of waiting
    // for the next change.
    page->follow(*m_view, changes);
    if (m_view->currentRace() >= 0)
        page->showRace(*m_view);
}

} // namespace quorvex::app
