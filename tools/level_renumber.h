// SPDX-License-Identifier: MIT
#pragma once
// Renumbering the game's levels in one step: the new order is a list of old
// numbers (new Level 1 is the first one named, and so on), and every place
// that knows a level by its number follows: file names, "Level N" and
// "LevelN" in texts, the rows of the README's tables, the names array of
// level_sequence.cpp and the level tests' lists of known faults.

#include <string>
#include <vector>

namespace pw {

constexpr int kRenumberedLevels = 20;

// "3,1,2,..." naming each of 1..20 once. Out: oldToNew[old] = new (index 0 unused).
bool parseLevelOrder(const std::string& text, std::vector<int>& oldToNew, std::string& error);

// "Level7" and "Level 7" (1..20, not followed by another digit) become the
// new numbers, all in one pass, so a swap does not undo itself.
std::string renumberMentions(const std::string& text, const std::vector<int>& oldToNew);

// Markdown rows starting "| N |" take their new numbers, and each run of such
// rows is sorted by them; everything else as renumberMentions.
std::string renumberMarkdown(const std::string& text, const std::vector<int>& oldToNew);

// The first 20 quoted names between "kLevelNames" and the next "};" move to
// their new places (the closing level's name stays last). False with a
// reason when the array is not found or holds too few names.
bool renumberNameArray(std::string& source, const std::vector<int>& oldToNew, std::string& error);

// Entries "{N, " of the array `listName`[] (up to its "};") take the new
// numbers: the tests' lists of known faults (kOpenShortcuts, kKnownUnreadable).
bool renumberLevelList(std::string& source, const std::string& listName, const std::vector<int>& oldToNew,
                       std::string& error);

// Applies the new order to the checkout at `root` (see renumber_levels.cpp).
// Everything is read and checked before the first write.
bool renumberCheckout(const std::string& root, const std::vector<int>& oldToNew, std::string& error);

}  // namespace pw
