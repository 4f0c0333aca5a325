#include "devtools/DevGitTracked.h"

#include "devtools/DevProc.h"
#include "platform/files/FS.h"
#include "platform/processes/ToolRunner.h"

#include <QDir>
#include <QSet>

#include <memory>

namespace DevGitTracked {

namespace {

constexpr qint64 kMaxOutputBytes = 1 << 20;

// Git reads no repository, index or work tree named by our own environment, takes
// no lock and asks no questions.
QProcessEnvironment quietEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("GIT_")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    return environment;
}

// Reads ls-files' NUL-separated paths as they come and notes the folder each lies in.
class Listing
{
public:
    explicit Listing(const QStringList& folders)
        : m_folders(folders.begin(), folders.end())
    {
    }

    // False once the answer is complete (every folder seen) or too long to read on.
    bool read(const QString& chunk)
    {
        m_bytes += chunk.size();
        for (const QChar c : chunk) {
            if (c == QChar(u'\0')) {
                note();
            } else if (!m_recordDone) {
                if (c == u'/')
                    m_recordDone = true;
                else
                    m_first += c;
            }
        }
        return m_seen.size() < m_folders.size() && m_bytes <= kMaxOutputBytes;
    }

    bool seen(const QString& folder) const { return m_seen.contains(folder); }

private:
    // A path with no "/" that names the folder itself is a submodule checked out
    // there: its files are tracked too, by the submodule.
    void note()
    {
        if (m_folders.contains(m_first))
            m_seen.insert(m_first);
        m_first.clear();
        m_recordDone = false;
    }

    const QSet<QString> m_folders;
    QSet<QString> m_seen;
    QString m_first; // the first part of the path being read
    bool m_recordDone = false;
    qint64 m_bytes = 0;
};

} // namespace

Git Git::installed()
{
    return {DevProc::firstExecutable({QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/local/bin/git"),
                                      QStringLiteral("/opt/homebrew/bin/git")})};
}

bool inWorkTree(const QString& project, const QString& home)
{
    const QString top = QDir::cleanPath(home);
    for (QString folder = QDir::cleanPath(project);; folder = QDir::cleanPath(folder + QStringLiteral("/.."))) {
        if (FS::exists(folder + QStringLiteral("/.git")))
            return true;
        if (folder == top || !folder.startsWith(top + u'/'))
            return false;
    }
}

QHash<QString, Tracked> ask(const Git& git, const QString& project, const QStringList& folders, std::stop_token stop)
{
    QHash<QString, Tracked> tracked;
    for (const QString& folder : folders)
        tracked.insert(folder, Tracked::unknown);
    if (!git.program || folders.isEmpty())
        return tracked;

    auto enough = std::make_shared<ToolStop>();
    const std::stop_callback stopped(stop, [&] { enough->request(); });
    Listing listing(folders);
    ToolRunner::Command command{
        .program = *git.program,
        .arguments = QStringList{QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"), QStringLiteral("-C"),
                                 project, QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--")} +
                     folders,
        .timeout = ToolRunner::Timeout::after(git.limit),
        .environment = quietEnvironment(),
        .stop = enough,
    };
    command.keepOutput = false;
    command.onOutput = [&](const QString& chunk) {
        if (!listing.read(chunk))
            enough->request();
    };
    const ToolRunner::Result ran = ToolRunner::run(command);
    const bool answered = ran.succeeded(); // it listed everything: a folder not seen holds nothing tracked
    for (const QString& folder : folders) {
        if (listing.seen(folder))
            tracked[folder] = Tracked::some;
        else if (answered)
            tracked[folder] = Tracked::none;
    }
    return tracked;
}

} // namespace DevGitTracked
