/*
 * Restores and saves splitter sizes through the settings file. keepSplitterSizes walks the root
 * and its descendant splitters and matches each objectName against kSplitterKeys. It applies the
 * stored sizes when storedSplitterSizes accepts them and attaches a SizesWriter. The writer is
 * parented to its splitter and filters mouse releases on the handles; it rewrites the key only
 * when splitterSizesText differs from what is stored. Written and read text share one
 * comma-separated format, so a saved value restores as is.
 */
#include "pages/keptsplitter.h"

#include "guard.h"

#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QEvent>
#include <QSplitter>

namespace quorvex::app {

namespace {

// Linear search by exact key text; nullptr for a splitter without a key, which keepSplitterSizes
// then skips entirely.
const TextKey *splitterKey(const QString &name)
{
    for (const TextKey *key : kSplitterKeys)
        if (name == QLatin1String(key->key))
            return key;
    return nullptr;
}

// Writes the splitter's sizes when a handle is let go: a drag moves the
// handle many times, the file is written once.
class SizesWriter final : public QObject
{
public:
    // Parented to the splitter, so the writer dies with it. QSplitter never shows handle 0, so
    // handles 1..count-1 are watched. Only handles that exist now get the filter, hence the rule
    // to call once the splitter holds its parts.
    SizesWriter(QSplitter &splitter, const TextKey &key, QString settingsPath, Prompter &prompter)
        : QObject(&splitter), m_splitter(splitter), m_key(key), m_settingsPath(std::move(settingsPath)),
          m_prompter(prompter)
    {
        for (int i = 1; i < splitter.count(); ++i)
            splitter.handle(i)->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A release ends a drag; presses and moves pass straight through. The base filter returns
        // false, so the handle still receives the release.
        if (event->type() == QEvent::MouseButtonRelease) {
            guarded(m_prompter, m_splitter.window(), [this] {
                const QString sizes = splitterSizesText(m_splitter);
                // Opened per release, so the file is reread each time; the comparison skips the
                // write when a click without movement leaves the sizes as stored.
                const TIniGT ini(m_settingsPath);
                if (ini.read(m_key) != sizes)
                    ini.write(m_key, sizes);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter &m_splitter;
    const TextKey &m_key;
    QString m_settingsPath;
    Prompter &m_prompter;
};

} // namespace

// Sizes joined by commas: sizes 170 and 830 give "170,830".
QString splitterSizesText(const QSplitter &splitter)
{
    QStringList parts;
    for (int size : splitter.sizes())
        parts << QString::number(size);
    return parts.join(QLatin1Char(','));
}

QList<int> storedSplitterSizes(const QString &text, int parts)
{
    const QStringList fields = text.split(QLatin1Char(','));
    // Any field count other than `parts` rejects the text. An empty text splits into one empty
    // field, which then fails toInt even when parts is 1.
    if (fields.size() != parts)
        return {};
    QList<int> sizes;
    for (const QString &field : fields) {
        bool ok = false;
        const int size = field.trimmed().toInt(&ok);
        // "170, 830" with 2 parts gives {170, 830} after trimming; "170,0" or "170,x" gives an
        // empty list.
        if (!ok || size <= 0)
            return {};
        sizes << size;
    }
    return sizes;
}

void keepSplitterSizes(QWidget &root, const QString &settingsPath, Prompter &prompter)
{
    // findChildren leaves out the root itself, so a root that is a splitter is added in front.
    QList<QSplitter *> splitters = root.findChildren<QSplitter *>();
    if (auto *self = qobject_cast<QSplitter *>(&root))
        splitters.prepend(self);
    // One read of the file serves every splitter.
    const TIniGT ini(settingsPath);
    for (QSplitter *splitter : splitters) {
        const TextKey *key = splitterKey(splitter->objectName());
        if (!key)
            continue;
        // An unusable text yields an empty list and the splitter keeps its laid-out sizes. It
        // still gets a writer, so the first drag stores a valid value.
        const QList<int> sizes = storedSplitterSizes(ini.read(*key), splitter->count());
        if (!sizes.isEmpty())
            splitter->setSizes(sizes);
        // Not lost: the writer's constructor makes the splitter its parent.
        new SizesWriter(*splitter, *key, settingsPath, prompter);
    }
}

} // namespace quorvex::app
