#include "tazu/rip/JobCheckWord.h"

WORD JobCheckWord(const std::array<BYTE, 16>& jobId, DWORD jobValue)
{
    DWORD sum = 0;
    for (size_t i = 0; i < jobId.size(); i += 2)
        sum += static_cast<DWORD>(jobId[i] | (jobId[i + 1] << 8));
    return static_cast<WORD>(sum ^ jobValue ^ (jobValue >> 16));
}
