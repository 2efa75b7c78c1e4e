/*
 * Checks heap_sort through the two comparison functions it is given here. Entries carry a number
 * in x that takes no part in the expected key order, so the order of those numbers after sorting
 * shows where each of several equal keys went. The first test pins that order for short lists, the
 * second compares two sorts of one random list, and the third sorts by place_order.
 */
#include "mapgen/heap_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/vector_file.h"

static std::string sorted_borders(std::vector<difference_entry> list) {
  heap_sort(list.data(), list.size(), sizeof(difference_entry), difference_order);
  std::string order;
  for (const difference_entry& e : list) order += std::to_string(e.x);
  return order;
}

static std::string sorted_keys(const std::vector<float>& keys) {
  std::vector<difference_entry> list;
  for (size_t i = 0; i < keys.size(); ++i)
    list.push_back({keys[i], static_cast<int>(i) + 1, 0, 'r'});
  // Numbers start at 1, so {0, 5, 5} gives "132": the two fives have changed places.
  return sorted_borders(list);
}

// Orders worked out by hand from the sift steps; equal keys do not keep their order. Under a
// smaller parent the sift takes the left one of two equal children.
TEST(HeapSort, ExactOrderOfEqualKeys) {
  EXPECT_EQ(sorted_borders({{1, 1, 0, 'r'}, {1, 2, 0, 'r'}, {1, 3, 0, 'r'}}), "231");
  EXPECT_EQ(sorted_borders({{1, 1, 0, 'r'}, {1, 2, 0, 'r'}, {1, 3, 0, 'r'}, {1, 4, 0, 'r'}}),
            "2341");
  EXPECT_EQ(sorted_borders({{0.5f, 1, 0, 'r'}}), "1");
  EXPECT_EQ(sorted_borders({{2, 1, 0, 'r'}, {1, 2, 0, 'r'}}), "21");
  EXPECT_EQ(sorted_keys({0, 5, 5}), "132");
  EXPECT_EQ(sorted_keys({0, 1, 1, 1, 1}), "13452");
  EXPECT_EQ(sorted_keys({1, 0, 2, 2, 0, 2}), "251364");
}

TEST(HeapSort, SortsAscendingAndRepeatably) {
  // The keys differ from run to run; the printed seed is what allows a failing list to be made
  // again.
  unsigned seed = std::random_device{}();
  std::printf("random seed %u\n", seed);
  std::mt19937 random(seed);
  std::vector<difference_entry> list;
  // With 20 possible keys for 500 entries, ties are certain, and x records the starting position.
  for (int i = 0; i < 500; ++i) list.push_back({static_cast<float>(random() % 20), i, 0, 'u'});
  std::vector<difference_entry> again = list;
  heap_sort(list.data(), list.size(), sizeof(difference_entry), difference_order);
  heap_sort(again.data(), again.size(), sizeof(difference_entry), difference_order);
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].value, list[i].value) << seed;
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].x, again[i].x);
}

TEST(HeapSort, PlaceOrderByCellThenLabelBytes) {
  char names[][4] = {"b", "a", "\xe9", "z", "c"};
  std::vector<vector_entry> table(5);
  const int cells[5][2] = {{2, 1}, {2, 1}, {1, 3}, {1, 3}, {1, 1}};
  for (int i = 0; i < 5; ++i) {
    table[i].label = names[i];
    table[i].cell_x = cells[i][0];
    table[i].cell_y = cells[i][1];
  }
  heap_sort(table.data(), table.size(), sizeof(vector_entry), place_order);
  std::string order;
  for (const vector_entry& e : table) order += std::string(e.label) + " ";
  // Cells go by x, then y. Bytes compare as unsigned: z (0x7a) comes before 0xe9, which a signed
  // char would put first.
  EXPECT_EQ(order, "c z \xe9 a b ");
}
