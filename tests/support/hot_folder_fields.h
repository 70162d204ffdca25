// Hot-folder records compared field by field, so that a failure names the
// field that differs.
#pragma once

#include <gtest/gtest.h>

#include "tazu/foundation/Hot.h"

namespace test_support {

// Every field but the id.
inline void ExpectSameFields(const CHotFolder& a, const CHotFolder& b)
{
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.includeSubfolders, b.includeSubfolders);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.batchPrinting, b.batchPrinting);
    EXPECT_EQ(a.batchWhenIdle, b.batchWhenIdle);
    EXPECT_EQ(a.idleMinutes, b.idleMinutes);
    EXPECT_EQ(a.batchOnTriggerFile, b.batchOnTriggerFile);
    EXPECT_EQ(a.triggerFile, b.triggerFile);
    EXPECT_EQ(a.batchSort, b.batchSort);
    EXPECT_EQ(a.sortNumerically, b.sortNumerically);
    EXPECT_EQ(a.sortReverse, b.sortReverse);
    EXPECT_EQ(a.packId, b.packId);
    EXPECT_EQ(a.cropScale, b.cropScale);
    EXPECT_EQ(a.corrections, b.corrections);
    EXPECT_EQ(a.copies, b.copies);
    EXPECT_EQ(a.copiesFromFileName, b.copiesFromFileName);
    EXPECT_EQ(a.afterPrinting, b.afterPrinting);
    EXPECT_EQ(a.prefix, b.prefix);
    EXPECT_EQ(a.subfolder, b.subfolder);
}

// Every archived field.
inline void ExpectSameRecord(const CHotFolder& a, const CHotFolder& b)
{
    EXPECT_EQ(a.id, b.id);
    ExpectSameFields(a, b);
}

} // namespace test_support
