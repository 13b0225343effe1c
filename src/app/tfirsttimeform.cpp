/*
 * Edits the automatic-fetch times, the default selected time and the default latest snapshot in a
 * three-tab modal dialog backed by the settings file at m_settingsPath. The caller runs Load()
 * before showing it: Load opens a TIniGT on the path, converts the two stored time texts, then
 * copies every stored value into the spin boxes and the radio group, and it throws before touching
 * any control if a time text is not numeric. OK runs Confirm() under guarded(), which writes each
 * control back through a fresh TIniGT, triggers the rebuild action if one was given, and only then
 * accepts. The radio group decides which of the two time group boxes is enabled, both after
 * loading and on each click.
 */
#include "tfirsttimeform.h"

#include "guard.h"

#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <variant>

namespace quorvex::app {

namespace {

// QSpinBox::setValue clamps to this range, which is how Load() brings an out-of-range stored value
// to the nearest bound.
QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setMinimumWidth(56);
    return box;
}

// Takes the range from the settings key itself, so the box and the key it is stored under share
// one minimum and maximum.
QSpinBox *spin(QWidget *parent, const char *name, const IntKey &key)
{
    return spin(parent, name, key.minimum, key.maximum);
}

// Word wrap lets the long explanatory texts break inside their group box instead of setting the
// dialog's width.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A row of widgets and label texts, left-aligned.
QHBoxLayout *row(QWidget *parent, std::initializer_list<std::variant<QWidget *, const char16_t *>> items)
{
    // Each item is either an existing widget, added as it is, or a UTF-16 text that becomes a new
    // QLabel owned by parent; items appear left to right in list order.
    auto *layout = new QHBoxLayout;
    for (const auto &item : items) {
        if (std::holds_alternative<QWidget *>(item))
            layout->addWidget(std::get<QWidget *>(item));
        else
            layout->addWidget(new QLabel(QString::fromUtf16(std::get<const char16_t *>(item)), parent));
    }
    // The trailing stretch takes the spare width, so the items stay packed at the left.
    layout->addStretch(1);
    return layout;
}

// Characters from..from+1 (1-based) of a stored time text as an integer. The
// text must start with digits there; anything else is a conversion error that
// keeps the dialog from opening.
int twoDigits(const QString &text, int from, const TextKey &key)
{
    // from is 1-based, so it is shifted by one for QString::mid: for "0930" and from 3 the part is
    // "30", giving 30. A short text such as "9" gives "9", and an empty part fails toInt and
    // throws.
    const QString part = text.mid(from - 1, 2).trimmed();
    bool ok = false;
    const int value = part.toInt(&ok);
    // toInt accepts a leading sign, so "+5" or "-5" would pass as numbers; signs are rejected
    // here. The message names the key's section and key and the rejected text, and the throw
    // leaves Load() before any control has changed.
    if (!ok || part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
        throw std::runtime_error(
            QStringLiteral("設定ファイルの %1/%2 の値「%3」は有効な整数ではありません。")
                .arg(QString::fromLatin1(key.section), QString::fromLatin1(key.key), part)
                .toStdString());
    return value;
}

} // namespace

// Only the path is kept, so each Load() and Confirm() opens the file as it is at that moment.
// rebuildSchedule may be null, and the prompter is held by reference, so it must outlive the
// dialog.
TFirstTimeForm::TFirstTimeForm(QString settingsPath, QAction *rebuildSchedule, Prompter &prompter,
                               QWidget *parent)
    : QDialog(parent),
      m_settingsPath(std::move(settingsPath)),
      m_rebuildSchedule(rebuildSchedule),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("FirstTimeForm"));
    setWindowTitle(QStringLiteral("諸設定"));
    setModal(true);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));

    // Tab 1: automatic fetch times.
    auto *fetch = new QWidget;
    auto *fv = new QVBoxLayout(fetch);
    auto *firstBox = new QGroupBox(QStringLiteral("初回オッズ取得時刻指定"), fetch);
    auto *f1 = new QVBoxLayout(firstBox);
    // Time/First and Time/Second are text keys, so their boxes take ranges from separate
    // constants; the first-fetch minute is fixed at 0 to 59.
    m_firstHour = spin(firstBox, "FirstHourEdit", kTimeFirstHourMin, kTimeFirstHourMax);
    m_firstMinute = spin(firstBox, "FirstMinuteEdit", 0, 59);
    f1->addWidget(note(QStringLiteral("朝何時のオッズから自動取得を始めるかを指定します。"), firstBox));
    f1->addWidget(note(QStringLiteral("（午前7時～12時分までの任意の時刻を指定）"), firstBox));
    f1->addLayout(row(firstBox, {u"午前", m_firstHour, u"時", m_firstMinute, u"分"}));
    auto *intervalBox = new QGroupBox(QStringLiteral("オッズ取得間隔指定"), fetch);
    auto *f2 = new QVBoxLayout(intervalBox);
    m_second = spin(intervalBox, "SecondEdit", kTimeSecondMin, kTimeSecondMax);
    m_hasso = spin(intervalBox, "HassoEdit", kAutoRdataGet2hasso);
    m_get2 = spin(intervalBox, "Get2Edit", kAutoRdataGet2Schedule);
    f2->addWidget(note(QStringLiteral("オッズを取得する間隔を指定してください。あまり短い間隔で取得を"
                                      "行うとデータ量が巨大になりますので、必要十分な値を設定してください。"),
                       intervalBox));
    f2->addLayout(row(intervalBox, {m_second, u"分間隔"}));
    f2->addWidget(note(QStringLiteral("発走直前の取得間隔を変更するときは以下の値を指定してください。"
                                      "取得間隔を一定にしたい場合は上記と同じ値を指定してください。"),
                       intervalBox));
    f2->addLayout(row(intervalBox, {u"発走", m_hasso, u"分前から", m_get2, u"分間隔で取得する"}));
    auto *resultBox = new QGroupBox(QStringLiteral("結果情報自動取得間隔指定"), fetch);
    auto *f3 = new QVBoxLayout(resultBox);
    m_autoRdataGet = spin(resultBox, "KekkaEdit", kAutoRdataGet);
    f3->addWidget(note(QStringLiteral("随時更新されるﾚｰｽ結果情報を何分おきに自動取得するか指定します。"),
                       resultBox));
    f3->addLayout(row(resultBox, {m_autoRdataGet, u"分間隔"}));
    fv->addWidget(firstBox);
    fv->addWidget(intervalBox);
    fv->addWidget(resultBox);
    fv->addStretch(1);
    tabs->addTab(fetch, QStringLiteral("データ自動取得時刻設定"));

    // Tab 2: the default selected time.
    auto *select = new QWidget;
    auto *sv = new QVBoxLayout(select);
    sv->addWidget(note(QStringLiteral("レースを選択したとき、最初に選択される時刻を設定します。"), select));
    auto *howBox = new QGroupBox(QStringLiteral("指定の仕方"), select);
    howBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto *hv = new QHBoxLayout(howBox);
    // Button ids 0 and 1 are the values stored under kSelectTimeDefault: 0 for the clock option, 1
    // for the time before the post. The group is parented to the dialog because a QButtonGroup is
    // not a widget.
    m_howGroup = new QButtonGroup(this);
    auto *byClock = new QRadioButton(QStringLiteral("時刻で指定"), howBox);
    auto *byPost = new QRadioButton(QStringLiteral("発走前時間で指定"), howBox);
    byClock->setObjectName(QStringLiteral("ByClockRadio"));
    byPost->setObjectName(QStringLiteral("ByPostRadio"));
    m_howGroup->addButton(byClock, 0);
    m_howGroup->addButton(byPost, 1);
    hv->addWidget(byClock);
    hv->addWidget(byPost);
    hv->addStretch(1);
    // Both option group boxes are kept as members because applyRadioRule enables one and disables
    // the other.
    m_byClockGroup = new QGroupBox(QStringLiteral("「時刻で指定」選択時の設定"), select);
    m_byClockGroup->setObjectName(QStringLiteral("ByClockGroup"));
    auto *cv = new QVBoxLayout(m_byClockGroup);
    m_selectHour = spin(m_byClockGroup, "SelectHourEdit", kSelectTimeHour);
    m_selectMinute = spin(m_byClockGroup, "SelectMinuteEdit", kSelectTimeMinute);
    cv->addWidget(note(QStringLiteral("特定時刻を指定します。主に朝の時刻を指定する際に使いします。"),
                       m_byClockGroup));
    cv->addWidget(note(QStringLiteral("（午前9時～12時までの任意の時刻を指定）"), m_byClockGroup));
    cv->addLayout(row(m_byClockGroup, {m_selectHour, u"時", m_selectMinute, u"分"}));
    m_byPostGroup = new QGroupBox(QStringLiteral("「発走前時間」選択時の設定"), select);
    m_byPostGroup->setObjectName(QStringLiteral("ByPostGroup"));
    auto *pv = new QVBoxLayout(m_byPostGroup);
    m_beforeMin = spin(m_byPostGroup, "BeforeMinEdit", kSelectTimeBeforeMin);
    pv->addWidget(note(QStringLiteral("発走何分前というように時刻を指定します。主にパドック前など"
                                      "発走前のオッズ変化を見たい場合に使います。"),
                       m_byPostGroup));
    pv->addLayout(row(m_byPostGroup, {u"発走", m_beforeMin, u"分前"}));
    sv->addWidget(howBox);
    sv->addWidget(m_byClockGroup);
    sv->addWidget(m_byPostGroup);
    sv->addStretch(1);
    tabs->addTab(select, QStringLiteral("デフォルト選択時刻"));

    // Tab 3: the default latest snapshot.
    auto *latest = new QWidget;
    auto *lv = new QVBoxLayout(latest);
    m_howB4newest = spin(latest, "HowB4newestEdit", kSelectTimeHowB4newest);
    lv->addWidget(note(QStringLiteral("最新ｵｯｽﾞは原則として取得されたｵｯｽﾞで最も新しいｵｯｽﾞを自動採用"
                                      "しますが、事後検証の場合は１，２系列前を指定した場合の方が実践的な"
                                      "検証ができる場合があります。"),
                       latest));
    lv->addWidget(note(QStringLiteral("ここでは実際の最新ｵｯｽﾞより何系列前を最新ｵｯｽﾞとして読み込むか、"
                                      "ﾃﾞﾌｫﾙﾄの系列を指定します。"),
                       latest));
    lv->addLayout(row(latest, {u"実際の最新ｵｯｽﾞの", m_howB4newest, u"系列前を採用する。"}));
    lv->addWidget(note(QStringLiteral("※0系列前とは実際の最新ｵｯｽﾞを意味します。"
                                      "通常実践では0系列前のままご使用ください。"),
                       latest));
    lv->addStretch(1);
    tabs->addTab(latest, QStringLiteral("ﾃﾞﾌｫﾙﾄ最新時刻"));

    // OK writes; Cancel (like closing the window) writes nothing.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("OKBtn"));
    // Confirm runs through guarded() with the prompter; accept() sits at the end of Confirm, so if
    // a write throws, the dialog is not accepted.
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { guarded(m_prompter, this, [this] { Confirm(); }); });
    // Cancel, Esc and the close button all end in reject(), and nothing is written.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked is emitted only for clicks, not for setChecked, which is why Load() calls
    // applyRadioRule itself.
    connect(m_howGroup, &QButtonGroup::idClicked, this, [this] { applyRadioRule(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(520, 460);
}

void TFirstTimeForm::Load()
{
    // A TIniGT is opened for each call and read from there.
    const TIniGT ini(m_settingsPath);
    // Convert both time texts before touching a control: a bad value leaves
    // the dialog as it was.
    const QString first = ini.read(kTimeFirstSchedule);
    // All three conversions run before any control is set: a Time/First of "0930" gives hour 9 and
    // minute 30, and a Time/Second of "05" gives 5. If one throws, the controls keep their
    // previous values.
    const int firstHour = twoDigits(first, 1, kTimeFirstSchedule);
    const int firstMinute = twoDigits(first, 3, kTimeFirstSchedule);
    const int second = twoDigits(ini.read(kTimeSecond), 1, kTimeSecond);

    m_firstHour->setValue(firstHour);
    m_firstMinute->setValue(firstMinute);
    m_second->setValue(second);
    // The integer keys need no check here, since setValue clamps each one to its box's range.
    m_autoRdataGet->setValue(ini.read(kAutoRdataGet));
    m_hasso->setValue(ini.read(kAutoRdataGet2hasso));
    m_get2->setValue(ini.read(kAutoRdataGet2Schedule));
    const int how = ini.read(kSelectTimeDefault);
    // Any stored value other than 1 selects the clock option, so an unexpected value falls back to
    // id 0.
    m_howGroup->button(how == 1 ? 1 : 0)->setChecked(true);
    m_selectHour->setValue(ini.read(kSelectTimeHour));
    m_selectMinute->setValue(ini.read(kSelectTimeMinute));
    m_beforeMin->setValue(ini.read(kSelectTimeBeforeMin));
    // Runs after the radio button is set because setChecked emits no idClicked; without this call
    // the group boxes would keep their previous enabled state.
    applyRadioRule();
    m_howB4newest->setValue(ini.read(kSelectTimeHowB4newest));
}

void TFirstTimeForm::Confirm()
{
    const TIniGT ini(m_settingsPath);
    // Hour and minute are packed as hour*100+minute and zero-padded to four digits: 9 and 30 give
    // 930, written as "0930", which twoDigits reads back at positions 1 and 3.
    ini.write(kTimeFirstSchedule,
              QStringLiteral("%1").arg(m_firstHour->value() * 100 + m_firstMinute->value(), 4, 10,
                                       QLatin1Char('0')));
    // Padded to at least two digits, so 5 is written as "05", the two characters twoDigits reads
    // from position 1.
    ini.write(kTimeSecond, QStringLiteral("%1").arg(m_second->value(), 2, 10, QLatin1Char('0')));
    ini.write(kAutoRdataGet, m_autoRdataGet->value());
    ini.write(kAutoRdataGet2hasso, m_hasso->value());
    ini.write(kAutoRdataGet2Schedule, m_get2->value());
    // Stores 1 only for the second button; any other state, including -1 when no button is
    // checked, stores 0.
    ini.write(kSelectTimeDefault, m_howGroup->checkedId() == 1 ? 1 : 0);
    ini.write(kSelectTimeHour, m_selectHour->value());
    ini.write(kSelectTimeMinute, m_selectMinute->value());
    ini.write(kSelectTimeBeforeMin, m_beforeMin->value());
    ini.write(kSelectTimeHowB4newest, m_howB4newest->value());
    // Triggered only after every key is written, so anything the action reads from the settings
    // file finds the new values.
    if (m_rebuildSchedule)
        m_rebuildSchedule->trigger();
    // The dialog closes as accepted only after the writes and the rebuild trigger have finished.
    accept();
}

void TFirstTimeForm::applyRadioRule()
{
    // Any id other than 1, including -1 when nothing is checked, counts as the clock option, the
    // same mapping Load and Confirm use.
    const bool byClock = m_howGroup->checkedId() != 1;
    m_byClockGroup->setEnabled(byClock);
    m_byPostGroup->setEnabled(!byClock);
}

} // namespace quorvex::app
