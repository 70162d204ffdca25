// Files of a hot folder the scan cannot take: by their names, or because
// what they hold will not print. They are left where they are, and the
// operator is told of each once, so that a job does not vanish without a
// word.
#include <climits>

#include "Almek/FileHelpers.h"
#include "Almek/FileObstacle.h"
#include "platform/win32/find_file.h"
#include "platform/win32/unicode.h"
#include "tazu/task/HotTaskThread.h"
#include "tazu/task/NoticeKey.h"

namespace {

// Whether the name, as the file system holds it, is one the scan looks for
// ("@*.kpj" in any case).
bool LooksLikeJob(const std::string& name)
{
    if (name.size() < 5 || name[0] != '@')
        return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ending == ".kpj";
}

} // namespace

QString CHotTask::CMyThread::UntakableKey(const CState& state, const std::string& name)
{
    // By the name's bytes: names that are no valid text differ there only.
    return NoticeKey("file", AddPathSeparator(state.Key())) +
           QString::fromLatin1(QByteArray::fromStdString(name).toPercentEncoding());
}

void CHotTask::CMyThread::EndUntakable(CState& state)
{
    for (const std::string& name : state.EndPass())
        emit m_task.noticeEnded(UntakableKey(state, name));
}

void CHotTask::CMyThread::TellUnreadableNames(CState& state, const CString& folderPath)
{
    for (const std::string& name : FindUnaddressableNames(folderPath)) {
        if (!LooksLikeJob(name) || !state.TellOnce(name))
            continue;
        // Shown with what cannot be read as text replaced.
        const QString shown = QString::fromStdU16String(Utf8ToWide(name));
        const bool readable = WideToUtf8(Utf8ToWide(name)) == name;
        emit m_task.notice(
            UntakableKey(state, name),
            QStringLiteral("The file \"%1\" in %2 is not taken: its name %3. Rename it to have it printed.")
                .arg(shown, folderPath.ToQString(),
                     readable ? QStringLiteral("holds a backslash") : QStringLiteral("is not valid UTF-8")));
    }
}

bool CHotTask::CMyThread::CanClaim(CState& state, const CString& folderPath, const CString& name)
{
    const CString& prefix = GetClaimPrefix();
    // Without a claim prefix nothing is claimed at all.
    if (prefix.IsEmpty() || (prefix + name).ToUtf8().size() <= NAME_MAX)
        return true;
    const std::string key = name.ToUtf8();
    if (state.TellOnce(key))
        emit m_task.notice(UntakableKey(state, key),
                           QStringLiteral("The file \"%1\" in %2 is not taken: its name is too long to be "
                                          "claimed (%3 bytes, at most %4 here). Rename it to have it printed.")
                               .arg(name.ToQString(), folderPath.ToQString())
                               .arg(key.size())
                               .arg(NAME_MAX - prefix.ToUtf8().size()));
    return false;
}

void CHotTask::CMyThread::TellRefused(CState& state, const CString& folderPath, const CString& name,
                                      const CString& refusal)
{
    // Refused again in every pass while it stays as it is; a file that
    // changed waits a pass first and so is told of again.
    if (!state.TellOnce(name.ToUtf8()))
        return;
    emit m_task.notice(UntakableKey(state, name.ToUtf8()),
                       QStringLiteral("The file \"%1\" in %2 cannot be printed: %3. It is left where it is; "
                                      "replace it with a good file to have it printed.")
                           .arg(name.ToQString(), folderPath.ToQString(), refusal.ToQString()));
}

void CHotTask::CMyThread::TellUnclaimable(CState& state, const CString& foundPath, DWORD error)
{
    const CString name = GetPathFileName(foundPath);
    if (!state.TellOnce(name.ToUtf8(), CState::Told::WhileThere))
        return;
    const FileObstacle obstacle = DescribeFileObstacle(foundPath, error, FileAction::Rename);
    emit m_task.notice(UntakableKey(state, name.ToUtf8()),
                       QStringLiteral("The file \"%1\" in %2 cannot be claimed: %3. %4")
                           .arg(name.ToQString(), AddPathSeparator(GetPathFolder(foundPath)).ToQString(),
                                obstacle.what.ToQString(),
                                obstacle.RemedySentence(u"; the station tries again at every pass").ToQString()));
}

void CHotTask::CMyThread::TellClaimNameTaken(CState& state, const CString& foundPath, const CString& claimedPath)
{
    const CString name = GetPathFileName(foundPath);
    if (!state.TellOnce(name.ToUtf8(), CState::Told::WhileThere))
        return;
    emit m_task.notice(UntakableKey(state, name.ToUtf8()),
                       QStringLiteral("The job \"%1\" in %2 is not printed yet: it waits, as the file \"%3\" there "
                                      "holds the name this station takes it under. It is printed once \"%3\" is "
                                      "gone; rename \"%1\" to have it printed now.")
                           .arg(name.ToQString(), AddPathSeparator(GetPathFolder(foundPath)).ToQString(),
                                GetPathFileName(claimedPath).ToQString()));
}
