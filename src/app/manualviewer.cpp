/*
 * Opens the manual. openManual uses env.openUrl when it is set; otherwise it uses the desktop, but
 * only when xdg-mime names a handler for PDF files. If neither opens the file, it falls back to
 * ManualViewer, a window that lays the pages one under another in a QPdfView. The viewer is looked
 * up among the parent's direct children by the objectName ManualViewer, so repeated calls reuse
 * one window.
 */
#include "manualviewer.h"

#include "prompter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvex::app {

ManualViewer::ManualViewer(QWidget *parent)
    : QWidget(parent, Qt::Window), m_document(new QPdfDocument(this)), m_view(new QPdfView(this))
{
    setObjectName(QStringLiteral("ManualViewer"));
    setWindowTitle(QStringLiteral("使用解説書"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 0);
    auto *smaller = new QPushButton(QStringLiteral("縮小"), this);
    auto *fit = new QPushButton(QStringLiteral("幅に合わせる"), this);
    auto *larger = new QPushButton(QStringLiteral("拡大"), this);
    bar->addWidget(smaller);
    bar->addWidget(fit);
    bar->addWidget(larger);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    layout->addWidget(m_view, 1);
    // The mode switches to Custom so that the factor takes effect, and the result is clamped to
    // 0.25–4.0: 1.0 becomes 1.25, then 1.5625; at 0.25, "smaller" gives 0.2, which is clamped back
    // to 0.25.
    const auto zoomBy = [this](double factor) {
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(std::clamp(m_view->zoomFactor() * factor, 0.25, 4.0));
    };
    connect(smaller, &QPushButton::clicked, this, [zoomBy] { zoomBy(1 / 1.25); });
    connect(larger, &QPushButton::clicked, this, [zoomBy] { zoomBy(1.25); });
    // 幅に合わせる returns to FitToWidth, which then follows the window's width again.
    connect(fit, &QPushButton::clicked, this, [this] { m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    resize(820, 900);
}

ManualViewer::~ManualViewer() = default;

bool ManualViewer::open(const QString &path)
{
    // A file that loads but has no pages also counts as a failure.
    return m_document->load(path) == QPdfDocument::Error::None && m_document->pageCount() > 0;
}

int ManualViewer::pageCount() const
{
    return m_document->pageCount();
}

bool systemPdfViewerAvailable()
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    // The query may take at most three seconds; on timeout the process is killed and waited for
    // before the QProcess goes out of scope.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The query counts only when it exits with 0 and prints a non-blank application name.
    return process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty();
}

void openManual(const AppEnvironment &env, QWidget *parent)
{
    const QString manual = env.manualPath();
    if (!QFileInfo::exists(manual)) {
        env.prompter->beep();
        env.prompter->information(parent, QStringLiteral("使用解説書[Quorvex.pdf]が見つかりません。"));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(manual);
    // When env.openUrl is set, the desktop check is not made at all.
    const bool opened = env.openUrl ? env.openUrl(url) : systemPdfViewerAvailable() && QDesktopServices::openUrl(url);
    if (opened)
        return;
    auto *viewer = parent->findChild<ManualViewer *>(QStringLiteral("ManualViewer"), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new ManualViewer(parent);
    // A viewer that fails to load stays hidden, and the user gets a box.
    if (viewer->open(manual)) {
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
        return;
    }
    env.prompter->beep();
    env.prompter->information(parent, QStringLiteral("使用解説書[Quorvex.pdf]を開けませんでした。"));
}

} // namespace quorvex::app
