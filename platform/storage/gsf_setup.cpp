/*
 * Initialises libgsf once per process and silences the warnings and critical messages of its
 * compound-file reader's log domain.
 */
#include "platform/storage/gsf_setup.h"

#include <mutex>

#include <gsf/gsf-utils.h>

namespace storage {
namespace {

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

void EnsureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL), Quiet, nullptr);
    });
}

} // namespace storage
