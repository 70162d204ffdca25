/*
 * Get and Set copy the whole record under one mutex, so no reader sees a half-made update.
 * GetOptions hands out a function-local static.
 */
#include "tazu/foundation/Options.h"

#include <cmath>

COptions::Values COptions::Get() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return values_;
}

void COptions::Set(const Values& values)
{
    std::lock_guard<std::mutex> hold(lock_);
    values_ = values;
}

bool COptions::Values::HasUsableViewSize() const
{
    // Written so that NaN fails too.
    return std::isfinite(ViewSizeWidth) && std::isfinite(ViewSizeHeight) && ViewSizeWidth > 0 &&
           ViewSizeHeight > 0;
}

COptions& GetOptions()
{
    static COptions options;
    return options;
}
