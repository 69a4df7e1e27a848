/*
 * Tests TLockedListExt<T>, a list of item pointers behind a re-entrant lock: Item checks its
 * bounds and throws Exception with a fixed text, RemoveItem removes one occurrence searched from
 * either end, Remove and Clear shrink the list, and LockList hands out the underlying vector while
 * holding the lock until UnlockList. The last test checks that concurrent Add and Remove from four
 * threads lose no update.
 */
#include "framework/LockedListExt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tunesorter {
namespace {

struct Item {
  int fId;
};

TEST(LockedListExtTest, ItemOutsideTheListFailsWithItsText) {
  Item a{1}, b{2};
  TLockedListExt<Item> list;
  // On an empty list -1, 0 and 1 are all out of range.
  for (int index : {-1, 0, 1}) {
    try {
      list.Item(index);
      ADD_FAILURE() << "empty list, index " << index;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "TLockedListExt<T>.Item Index out of range");
    }
  }
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.Item(1), &b);
  EXPECT_THROW(list.Item(-1), Exception);
  EXPECT_THROW(list.Item(2), Exception);
}

TEST(LockedListExtTest, RemoveTakesFirstOrLastOccurrence) {
  Item a{1}, b{2}, absent{3};
  struct Case {
    TDirection fDirection;
    std::vector<Item*> fExpected;
  };
  for (const Case& c :
       {Case{TDirection::FromBeginning, {&b, &a}}, Case{TDirection::FromEnd, {&a, &b}}}) {
    TLockedListExt<Item> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.RemoveItem(&absent, c.fDirection);  // absent: nothing happens
    list.RemoveItem(&a, c.fDirection);
    EXPECT_EQ(list.LockList(), c.fExpected);
    list.UnlockList();
  }
  TLockedListExt<Item> list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);
  // Remove drops one occurrence, the first, leaving b, a.
  list.Remove(&a);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0), &b);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(LockedListExtTest, HolderOfTheLockMayCallOperationsAndExcludesOthers) {
  Item a{1};
  TLockedListExt<Item> list;
  std::atomic<bool> otherAdded{false};
  // Holds the lock until UnlockList; every LockList must be paired with one.
  auto& inner = list.LockList();
  list.Add(&a);  // re-entrant: does not block this thread
  EXPECT_EQ(list.Count(), 1);
  std::thread other([&] {
    list.Add(&a);
    otherAdded = true;
  });
  // Gives the other thread time to block inside Add.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherAdded);  // blocked until UnlockList
  EXPECT_EQ(inner.size(), 1u);
  list.UnlockList();
  other.join();
  EXPECT_EQ(list.Count(), 2);
}

TEST(LockedListExtTest, ConcurrentAddAndRemoveKeepTheCount) {
  std::vector<Item> items(200);
  TLockedListExt<Item> list;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread adds its 50 items at t, t+4 and so on, then removes 25 of them at t, t+8 and
      // so on; each removed item was added earlier by the same thread, so 200 added minus 100
      // removed leaves 100.
      for (int i = t; i < 200; i += 4) list.Add(&items[i]);
      for (int i = t; i < 200; i += 8) list.Remove(&items[i]);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(list.Count(), 200 - 100);
}

}  // namespace
}  // namespace tunesorter
