// The far heap: blocks, the failure hook the out-of-memory tests use, and a
// free-memory count that follows the process's limits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>

#include "assets/far_heap.h"

namespace {

TEST(FarHeap, BlocksComeAndGo) {
    long before = far_heap_blocks_in_use();
    void* a = farmalloc(2925);
    void* b = farmalloc(64000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Filling each block to its last byte lets a sanitizer build catch one shorter than was asked
    // for.
    std::memset(a, 1, 2925);
    std::memset(b, 2, 64000);
    EXPECT_EQ(far_heap_blocks_in_use(), before + 2);
    farfree(a);
    farfree(b);
    farfree(nullptr);
    EXPECT_EQ(far_heap_blocks_in_use(), before);
}

TEST(FarHeap, FailAfterLetsThatManyThrough) {
    far_heap_fail_after(2);
    void* a = farmalloc(10);
    void* b = farmalloc(10);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    // Once the two allowed calls are spent, requests fail whatever their size until
    // far_heap_reset().
    EXPECT_EQ(farmalloc(10), nullptr);
    EXPECT_EQ(farmalloc(1), nullptr);
    far_heap_reset();
    void* c = farmalloc(10);
    EXPECT_NE(c, nullptr);
    farfree(a);
    farfree(b);
    farfree(c);

    far_heap_fail_after(0);
    EXPECT_EQ(farmalloc(1), nullptr);
    // The hook outlives the test body: left set, it would fail the allocations of later tests.
    far_heap_reset();
}

TEST(FarHeap, CoreLeftIsBoundByTheAddressSpaceLimit) {
    EXPECT_GT(farcoreleft(), 0ul);
    EXPECT_LE(farcoreleft(), 0xFFFFFFFFul);

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    if (saved.rlim_cur != RLIM_INFINITY) GTEST_SKIP() << "the address space is limited already";
    // Room for 64 MiB more than the process holds now.
    unsigned long long vm_pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fscanf(f, "%llu", &vm_pages), 1);
    std::fclose(f);
    const unsigned long long room = 64ull << 20;
    rlimit tight = saved;
    // The first number in statm is the process's size in pages: 10,000 pages of 4096 bytes give
    // 40,960,000 + 67,108,864 = 108,068,864 bytes. Only the soft limit is lowered, so it can be
    // raised again without privileges.
    tight.rlim_cur = vm_pages * static_cast<unsigned long long>(getpagesize()) + room;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    unsigned long left = farcoreleft();
    // Restored before the result is checked, so gtest's own allocations do not run under the tight
    // limit.
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    EXPECT_LE(left, room);
}

}   // namespace
