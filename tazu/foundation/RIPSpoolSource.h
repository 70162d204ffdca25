// CRIPSpoolSource: something that hands out two blocks of raw spool bytes
// for the RIP job file to copy.
#pragma once

class CRIPSpoolSource {
public:
    // The length of the first block; the block is copied into buffer only
    // when size is at least that length. (nullptr, 0) asks for the length.
    virtual int GetFirstBlock(void* buffer, int size) = 0;
    // The same for the second block.
    virtual int GetSecondBlock(void* buffer, int size) = 0;

protected:
    CRIPSpoolSource() = default;
    CRIPSpoolSource(const CRIPSpoolSource&) = default;
    CRIPSpoolSource& operator=(const CRIPSpoolSource&) = default;
    // Never deleted through this base.
    ~CRIPSpoolSource() = default;
};
