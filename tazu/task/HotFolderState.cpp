/*
 * Keeps, across passes over one hot folder, each file's last facts and whether its job was built,
 * plus the names already told of. A pass runs BeginPass, then Look, RecordFile and TellOnce per
 * file, then EndPass, which drops every entry the pass did not mark seen. A file is built only
 * once its facts hold still between two passes.
 */
#include "tazu/task/HotTaskThread.h"

void CHotTask::CState::BeginPass(bool reset)
{
    for (auto& [name, entry] : m_files) {
        entry.seen = false;
        // A reset lets every file still there be built again at its next unchanged look.
        if (reset)
            entry.built = false;
    }
    for (auto& [name, told] : m_told)
        told.seen = false;
}

CHotTask::CState::Verdict CHotTask::CState::Look(const CString& name, const FILE_FACTS& facts)
{
    // Seeing the file keeps only a WhileThere notice alive; any other is dropped at EndPass unless
    // TellOnce marks it seen in that pass.
    if (!m_told.empty())
        if (const auto told = m_told.find(name.ToUtf8()); told != m_told.end() && told->second.holds == Told::WhileThere)
            told->second.seen = true;
    const auto [at, added] = m_files.try_emplace(name);
    ENTRY& entry = at->second;
    entry.seen = true;
    if (added) {
        entry.facts = facts;
        return Verdict::Wait;
    }
    if (entry.built)
        return Verdict::Known;
    if (entry.facts == facts)
        return Verdict::Build;
    // Still being written, or rewritten: it must hold still for a pass.
    entry.facts = facts;
    return Verdict::Wait;
}

void CHotTask::CState::RecordFile(const CString& name, const FILE_FACTS& facts)
{
    ENTRY& entry = m_files[name];
    entry.seen = true;
    entry.built = true;
    entry.facts = facts;
}

void CHotTask::CState::Forget(const CString& name)
{
    m_files.erase(name);
}

std::vector<std::string> CHotTask::CState::EndPass()
{
    std::erase_if(m_files, [](const auto& item) { return !item.second.seen; });
    // A file that went and comes again is told of again.
    std::vector<std::string> ended;
    for (const auto& [name, told] : m_told)
        if (!told.seen)
            ended.push_back(name);
    std::erase_if(m_told, [](const auto& item) { return !item.second.seen; });
    return ended;
}

bool CHotTask::CState::TellOnce(const std::string& name, Told holds)
{
    // An existing name is only marked seen, so this returns true just the first time while the
    // name stays told.
    const auto [at, added] = m_told.try_emplace(name, TOLD{true, holds});
    at->second.seen = true;
    return added;
}

std::vector<std::string> CHotTask::CState::ToldNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, told] : m_told)
        names.push_back(name);
    return names;
}
