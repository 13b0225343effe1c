#include "pages/resultspage.h"

#include "fonts.h"

#include "raceview/raceview.h"
#include "vocabulary/bettypes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace quorvex::app {

namespace {

// Where each group sits on the page (row, column): the types filled together
// (単勝, 枠連, 馬連) across the top, the longer lists below them.
constexpr std::array<std::array<int, 2>, ResultsPage::kGroups> kPlaces{{
    {0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2},
}};

// Digits of each type's popularity field in the payout record, the widest
// popularity a row can show.
constexpr std::array<int, ResultsPage::kGroups> kPopularityDigits{2, 2, 2, 3, 3, 3, 3, 4, 2};
// Payouts take nine digits at most.
constexpr int kPayoutDigits = 9;

} // namespace

ResultsPage::ResultsPage(QWidget *parent) : RacePage(parent)
{
    setObjectName(QStringLiteral("KekkaPage"));
    auto *page = new QGridLayout(this);
    const QFont valueFont = gothicPixelFont(14);
    const QFontMetrics metrics(valueFont);
    // The value texts are fixed-width and carry their own leading blanks; the
    // columns are as wide as the widest text the type can have and two
    // characters apart, popularity and payout flush right, so the digits of
    // every row line up and no combination runs into its popularity.
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    for (int g = 0; g < kGroups; ++g) {
        const BetType type = kBetTypes[size_t(g)];
        auto *box = new QGroupBox(resultHeading(type), this);
        box->setObjectName(QStringLiteral("KekkaGroup%1").arg(g + 1));
        auto *grid = new QGridLayout(box);
        grid->setHorizontalSpacing(2 * digit);
        const std::array<int, 3> widths{(3 * membersOf(type) - 1) * digit, kPopularityDigits[size_t(g)] * digit,
                                        kPayoutDigits * digit};
        const std::array<Qt::Alignment, 3> alignments{Qt::AlignLeft | Qt::AlignVCenter,
                                                      Qt::AlignRight | Qt::AlignVCenter,
                                                      Qt::AlignRight | Qt::AlignVCenter};
        const std::array<QString, 3> captions{QStringLiteral("結果："), QStringLiteral("人気："),
                                              QStringLiteral("配当：")};
        for (int c = 0; c < 3; ++c) {
            auto *caption = new QLabel(captions[c], box);
            caption->setAlignment(alignments[c]);
            grid->addWidget(caption, 0, c);
            grid->setColumnMinimumWidth(c, widths[c]);
        }
        m_labels[g].resize(kEntries[g]);
        for (int e = 0; e < kEntries[g]; ++e) {
            for (int c = 0; c < 3; ++c) {
                auto *label = new QLabel(box);
                label->setObjectName(QStringLiteral("Kekka%1_%2_%3").arg(g + 1).arg(e + 1).arg(c + 1));
                label->setFont(valueFont);
                label->setAlignment(alignments[c]);
                grid->addWidget(label, e + 1, c);
                m_labels[g][e][c] = label;
            }
        }
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(kEntries[g] + 1, 1);
        page->addWidget(box, kPlaces[g][0], kPlaces[g][1]);
    }
    page->setRowStretch(3, 1);
    page->setColumnStretch(3, 1);
}

void ResultsPage::showRace(const RaceView &view)
{
    clear();
    for (const ResultRow &row : view.shownResults())
        setEntry(int(row.type), row.entry, row.result, row.popularity, row.payout);
}

void ResultsPage::clear()
{
    for (auto &group : m_labels)
        for (auto &row : group)
            for (QLabel *label : row)
                label->clear();
}

void ResultsPage::setEntry(int group, int entry, const QString &result, const QString &popularity,
                         const QString &payout)
{
    if (group < 0 || group >= kGroups || entry < 0 || entry >= kEntries[group])
        return;
    auto &row = m_labels[group][entry];
    row[0]->setText(result);
    row[1]->setText(popularity);
    row[2]->setText(payout);
}

QLabel *ResultsPage::label(int group, int entry, int column) const
{
    if (group < 0 || group >= kGroups || entry < 0 || entry >= kEntries[group] || column < 0
        || column > 2)
        return nullptr;
    return m_labels[group][entry][column];
}

} // namespace quorvex::app
