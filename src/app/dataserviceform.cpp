/*
 * Builds and runs the data service settings dialog, filled from the settings file at construction
 * and written back only by Confirm. The feed folder field is checked again on every edit, and
 * relative text is resolved against the base folder. SimulateClick writes a simulated race day on
 * a QThread while a half-second ticker shows the elapsed time. When the thread finishes,
 * simulationDone runs on the dialog's thread, re-enables the controls, selects the written folder
 * and emits simulationFinished. A non-null m_worker marks a running simulation and blocks both OK
 * and a second start.
 */
#include "dataserviceform.h"

#include "prompter.h"

#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "simfeed/feed.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvex::app {

namespace {

// Sets the object name so the widget can be looked up by name, and returns the same pointer so
// that creating and naming fit in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A web address the download page may open: http or https with a host.
bool isWebAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Whether the feed already holds files of `day` (a simulated day written before).
bool feedHasDay(const QString &folder, const QDate &day)
{
    // A day counts as present either as a realtime/<digits> entry or as any setup file whose name
    // ends in "-<digits>.txt".
    const QString digits = day.toString(QStringLiteral("yyyyMMdd"));
    if (QFileInfo::exists(folder + QStringLiteral("/realtime/") + digits))
        return true;
    const QDir setup(folder + QStringLiteral("/setup"));
    return !setup.entryList({QStringLiteral("*-") + digits + QStringLiteral(".txt")}, QDir::Files).isEmpty();
}

} // namespace

bool isFeedFolder(const QString &folder)
{
    const QDir dir(folder);
    // The empty check comes first because a QDir on an empty path refers to the current directory,
    // which could otherwise pass as a feed.
    return !folder.isEmpty()
           && (dir.exists(QStringLiteral("setup")) || dir.exists(QStringLiteral("realtime")));
}

DataServiceForm::DataServiceForm(QString baseFolder, Prompter &prompter, const QString &quitText, QWidget *parent)
    : QDialog(parent), m_baseFolder(std::move(baseFolder)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("DataServiceForm"));
    setWindowTitle(QStringLiteral("UmaConn設定 — データ提供サービス"));
    setModal(true);
    // Read only here for the initial values; nothing is written until Confirm.
    const TIniGT settings(TIniGT::pathIn(m_baseFolder));

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("レースデータは「データ提供フォルダ」から読み込みます。"
                                            "データ提供サービスが書き出すフォルダを選ぶか、"
                                            "練習用に模擬開催日を作成してください。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *serviceBox = new QGroupBox(QStringLiteral("データ提供サービス"), this);
    auto *form = new QFormLayout(serviceBox);
    auto *feedRow = new QHBoxLayout;
    m_feed = named(new QLineEdit(serviceBox), "FeedEdit");
    auto *choose = named(new QPushButton(QStringLiteral("参照..."), serviceBox), "ChooseFeedBtn");
    feedRow->addWidget(m_feed, 1);
    feedRow->addWidget(choose);
    form->addRow(QStringLiteral("データ提供フォルダ"), feedRow);
    m_feedCheck = named(new QLabel(serviceBox), "FeedCheckLabel");
    m_feedCheck->setWordWrap(true);
    form->addRow(QString(), m_feedCheck);
    m_softwareId = named(new QLineEdit(settings.read(kDataServiceSoftwareId), serviceBox), "SoftwareIdEdit");
    form->addRow(QStringLiteral("ソフトウェアID"), m_softwareId);
    auto *pageRow = new QHBoxLayout;
    m_page = named(new QLineEdit(settings.read(kDataServiceDownloadPage).trimmed(), serviceBox), "DownloadPageEdit");
    m_page->setPlaceholderText(QStringLiteral("https://…（データ提供サービスの入手先）"));
    m_openPage = named(new QPushButton(QStringLiteral("開く"), serviceBox), "OpenPageBtn");
    pageRow->addWidget(m_page, 1);
    pageRow->addWidget(m_openPage);
    form->addRow(QStringLiteral("入手先のページ"), pageRow);
    layout->addWidget(serviceBox);

    auto *simBox = new QGroupBox(QStringLiteral("模擬開催日"), this);
    auto *simLayout = new QVBoxLayout(simBox);
    auto *simIntro = new QLabel(QStringLiteral("選んだ日付の模擬開催日（3場）をデータ提供フォルダに作成し、"
                                               "そのフォルダを選択します。実際のサービスがなくても、"
                                               "出馬表の取込からオッズの収集まで試せます。"),
                                simBox);
    simIntro->setWordWrap(true);
    simLayout->addWidget(simIntro);
    auto *simRow = new QHBoxLayout;
    simRow->addWidget(new QLabel(QStringLiteral("開催日"), simBox));
    m_simDate = named(new QDateEdit(QDate::currentDate(), simBox), "SimDateEdit");
    m_simDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_simDate->setCalendarPopup(true);
    simRow->addWidget(m_simDate);
    m_simulate = named(new QPushButton(QStringLiteral("模擬開催日を作成"), simBox), "SimulateBtn");
    simRow->addWidget(m_simulate);
    simRow->addStretch(1);
    simLayout->addLayout(simRow);
    m_simProgress = named(new QProgressBar(simBox), "SimProgress");
    // A 0..1 range at value 0 shows an empty bar; SimulateClick switches it to 0..0 (busy) and
    // simulationDone sets it back.
    m_simProgress->setRange(0, 1);
    m_simProgress->setValue(0);
    m_simProgress->setTextVisible(false);
    simLayout->addWidget(m_simProgress);
    m_simText = named(new QLabel(simBox), "SimText");
    m_simText->setWordWrap(true);
    simLayout->addWidget(m_simText);
    layout->addWidget(simBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = named(buttons->button(QDialogButtonBox::Ok), "OkBtn");
    auto *cancel = named(buttons->button(QDialogButtonBox::Cancel), "CancelBtn");
    // An empty quitText keeps the standard Cancel caption.
    if (!quitText.isEmpty())
        cancel->setText(quitText);
    layout->addWidget(buttons);

    const QString stored = settings.read(kDataServiceFeed).trimmed();
    // An empty stored value means the default <base>/Feed; a relative stored path such as "Feed2"
    // becomes <base>/Feed2, cleaned.
    setFeedFolder(stored.isEmpty() ? m_baseFolder + QStringLiteral("/Feed")
                                   : QDir::cleanPath(QDir(m_baseFolder).absoluteFilePath(stored)));

    // Connected after setFeedFolder, which has already run the first check itself.
    connect(m_feed, &QLineEdit::textChanged, this, [this] { updateFeedCheck(); });
    connect(m_page, &QLineEdit::textChanged, this,
            [this] { m_openPage->setEnabled(isWebAddress(m_page->text())); });
    // The initial text set in the constructor emits no textChanged, so the button's enabled state
    // is set once here.
    m_openPage->setEnabled(isWebAddress(m_page->text()));
    connect(choose, &QPushButton::clicked, this, [this] { ChooseFolderClick(); });
    connect(m_openPage, &QPushButton::clicked, this, [this] { OpenPageClick(); });
    connect(m_simulate, &QPushButton::clicked, this, [this] { SimulateClick(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Width fixed at 640; the height follows the layout.
    resize(640, sizeHint().height());
}

DataServiceForm::~DataServiceForm()
{
    // The thread's function writes into this dialog's members, so it must return before they are
    // destroyed.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

QString DataServiceForm::feedFolder() const
{
    // absoluteFilePath leaves an absolute path unchanged and resolves a relative one against the
    // base folder, not the working directory; an empty field gives an empty result, which callers
    // treat as no folder.
    const QString text = m_feed->text().trimmed();
    return text.isEmpty() ? QString() : QDir::cleanPath(QDir(m_baseFolder).absoluteFilePath(text));
}

QString DataServiceForm::softwareId() const
{
    return m_softwareId->text();
}

QString DataServiceForm::downloadPage() const
{
    return m_page->text().trimmed();
}

void DataServiceForm::setFeedFolder(const QString &folder)
{
    // Shown with native separators; feedFolder cleans the text back into a path.
    m_feed->setText(QDir::toNativeSeparators(folder));
    updateFeedCheck();
}

void DataServiceForm::setSimulationDate(const QDate &day)
{
    m_simDate->setDate(day);
}

void DataServiceForm::updateFeedCheck()
{
    const QString folder = feedFolder();
    // Order of checks: empty, a feed, a folder that does not exist, then an existing folder that
    // is not a feed.
    if (folder.isEmpty())
        m_feedCheck->setText(QStringLiteral("フォルダを指定してください。"));
    else if (isFeedFolder(folder))
        m_feedCheck->setText(QStringLiteral("✔ データ提供フォルダです。"));
    else if (!QFileInfo(folder).isDir())
        m_feedCheck->setText(QStringLiteral("✘ このフォルダはありません。模擬開催日を作成するとここに作られます。"));
    else
        m_feedCheck->setText(QStringLiteral("✘ データ提供フォルダではありません（setup も realtime もありません）。"));
}

void DataServiceForm::ChooseFolderClick()
{
    // The dialog opens at the current folder; cancelling it returns an empty string, which leaves
    // the field unchanged.
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("データ提供フォルダを選択"),
                                                             feedFolder());
    if (!chosen.isEmpty())
        setFeedFolder(chosen);
}

void DataServiceForm::OpenPageClick()
{
    // The address is checked again at click time, and a message appears only when opening fails.
    if (isWebAddress(downloadPage()) && !QDesktopServices::openUrl(QUrl(downloadPage())))
        m_prompter.information(this, QStringLiteral("ページを開けませんでした: %1").arg(downloadPage()));
}

void DataServiceForm::Confirm()
{
    // Ignored while the writer thread runs, even though OK is also disabled then.
    if (simulating())
        return;
    const QString folder = feedFolder();
    if (!isFeedFolder(folder)) {
        m_prompter.beep();
        m_prompter.information(this, QStringLiteral("%1 はデータ提供フォルダではありません（setup も realtime もありません）。"
                                                    "データ提供サービスのフォルダを選ぶか、模擬開催日を作成してください。")
                                         .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // An empty download page is allowed; any other text must be an http or https address with a
    // host.
    if (!downloadPage().isEmpty() && !isWebAddress(downloadPage())) {
        m_prompter.beep();
        m_prompter.information(this, QStringLiteral("入手先のページは http:// か https:// で始まるアドレスで指定してください。"));
        return;
    }
    const TIniGT settings(TIniGT::pathIn(m_baseFolder));
    const QString defaultFeed = QDir::cleanPath(m_baseFolder + QStringLiteral("/Feed"));
    // The default folder is stored as empty, so that the next start falls back to <base>/Feed
    // again; both sides of the comparison are cleaned paths.
    settings.write(kDataServiceFeed, folder == defaultFeed ? QString() : folder);
    settings.write(kDataServiceSoftwareId, softwareId());
    settings.write(kDataServiceDownloadPage, downloadPage());
    // Accepted only after all three values are written.
    accept();
}

bool DataServiceForm::simulating() const
{
    // m_worker doubles as the running flag: it is set in SimulateClick and cleared in
    // simulationDone.
    return m_worker != nullptr;
}

void DataServiceForm::SimulateClick()
{
    if (simulating())
        return;
    QString folder = feedFolder();
    // An empty field writes to the default folder, which is then selected on success.
    if (folder.isEmpty())
        folder = m_baseFolder + QStringLiteral("/Feed");
    const QDate day = m_simDate->date();
    m_simReplace = false;
    // Replacing an existing day needs the user's consent; declining returns before any state or
    // control changes.
    if (feedHasDay(folder, day)) {
        if (!m_prompter.confirm(this, QStringLiteral("%1 の模擬開催日は既にあります。作り直しますか？")
                                          .arg(day.toString(QStringLiteral("yyyy/MM/dd")))))
            return;
        m_simReplace = true;
    }
    m_simFolder = folder;
    m_simError.clear();
    m_simSummary.clear();
    m_simulate->setEnabled(false);
    m_ok->setEnabled(false);
    m_simProgress->setRange(0, 0); // busy until the writer is done
    m_simText->setText(QStringLiteral("%1 の模擬開催日を作成中…").arg(day.toString(QStringLiteral("yyyy/MM/dd"))));

    sim::SimOptions options;
    // The seed is the date's yyyyMMdd digits read as one integer, so it depends only on the chosen
    // date.
    options.seed = std::uint64_t(day.toString(QStringLiteral("yyyyMMdd")).toULongLong());
    options.days = {day};
    const bool replace = m_simReplace;
    // The thread function gets copies of the options, folder and replace flag, and it reports back
    // only through m_simSummary and m_simError.
    m_worker = QThread::create([this, options, folder, replace] {
        try {
            const sim::FeedSummary summary = sim::writeFeed(options, folder, replace);
            const QStringList lines = sim::describe(summary, folder);
            // Only the last line of the description is kept for the status text.
            m_simSummary = lines.isEmpty() ? QString() : lines.last();
        } catch (const sim::FeedError &e) {
            m_simError = e.message();
        } catch (const std::exception &e) {
            m_simError = QString::fromUtf8(e.what());
        }
    });
    // Kept on the heap because the ticker and finished lambdas both use it; the finished handler
    // deletes it.
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    auto *ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [this, elapsed, day] {
        m_simText->setText(QStringLiteral("%1 の模擬開催日を作成中… %2 秒")
                               .arg(day.toString(QStringLiteral("yyyy/MM/dd")))
                               .arg(elapsed->elapsed() / 1000));
    });
    // QThread::finished is emitted from the worker thread, and giving `this` as the context queues
    // the handler onto the dialog's thread.
    connect(m_worker, &QThread::finished, this, [this, ticker, elapsed] {
        ticker->deleteLater();
        delete elapsed;
        simulationDone();
    });
    // Ticks every half second, and the text shows whole seconds, e.g. 2300 ms elapsed shows 2.
    ticker->start(500);
    m_worker->start();
}

void DataServiceForm::simulationDone()
{
    // finished comes just before the thread ends, so waiting here makes deleting the QThread
    // object possible.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    m_simulate->setEnabled(true);
    m_ok->setEnabled(true);
    m_simProgress->setRange(0, 1);
    const bool ok = m_simError.isEmpty();
    // The bar shows full on success and empty on failure.
    m_simProgress->setValue(ok ? 1 : 0);
    if (ok) {
        m_madeSimulatedDay = true;
        // The field now points at the written folder; it is stored only if the user then presses
        // OK.
        setFeedFolder(m_simFolder);
        m_simText->setText(QStringLiteral("作成しました。OK で、このフォルダをデータ提供フォルダにします。\n") + m_simSummary);
    } else {
        m_simText->setText(QStringLiteral("作成できませんでした: ") + m_simError);
        m_prompter.beep();
        m_prompter.information(this, QStringLiteral("模擬開催日を作成できませんでした。\n") + m_simError);
    }
    // Emitted after the controls are enabled again, so a receiver can press OK or start another
    // day at once.
    Q_EMIT simulationFinished(ok);
}

} // namespace quorvex::app
