// Strips: six cards that between them hold every number from 1 to 90 once, drawn exactly
// uniformly among all such strips, written as card file text and checked when read back.
//
// Why the draw is uniform. A strip is three choices, and every strip comes from exactly one
// choice of each:
// 1. its shape: which columns of which card hold two numbers, a 6 x 9 table of yes and no
//    with six yes in every card (15 numbers in 9 columns of one or two) and
//    TWO_NUMBER_CARDS[c] in column c;
// 2. each card's row layout: which cells hold numbers, one in each one-number column, two in
//    each two-number column and five in each row;
// 3. the deal: which of a column's numbers go to which card, one or two each as the shape
//    says, placed in ascending order down the card's cells of that column.
// The rows see only how many columns of a card hold two numbers, always six, so every card
// of every shape has the same number of layouts (LAYOUTS_PER_CARD); a column's deal has
// n! / 2^t ways (n numbers, t cards with two) whatever the shape. So every shape completes
// to the same number of strips, and a uniform strip is a uniform shape, then a uniform
// layout for each card, then a uniform deal of each column.
//
// The shape is drawn column by column. Before column c the state is how many two-number
// columns each card still needs, and f(c, state) counts the ways to fill columns c to 8 from
// it. The cards that get two numbers in column c are drawn with weight f(c + 1, the state
// after them); the weights of one column sum to f(c, state), so the product of the drawn
// weights' shares telescopes to 1 / f(0, six each) for every shape. f depends on the state
// only as a multiset, so the table holds the 123 sorted states, counted once on first use in
// exact 64-bit integers (f(0, six each) is 51,672,600 shapes). Every weighted choice is one
// boundedDraw below the column's total, a layout one boundedDraw below LAYOUTS_PER_CARD, and a
// deal a Fisher-Yates shuffle of the column's numbers by boundedDraw, so no probability is
// ever rounded: from a source of independent uniform 64-bit values every strip is exactly
// equally likely, and no draw is ever retried but boundedDraw's own rejection.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "card_file.h"
#include "card_shape.h"

namespace tombala::strips {

inline constexpr int CARDS_PER_STRIP = 6;

// The cards of one strip, in the order they are written.
using Strip = std::array<cardfile::Card, CARDS_PER_STRIP>;

// How many of a strip's cards hold two numbers in each column: a column of n numbers over
// six cards of one or two each has n - 6 such cards.
inline constexpr std::array<int, cardfile::COLUMNS> TWO_NUMBER_CARDS = {3, 4, 4, 4, 4, 4, 4, 4, 5};

// How many row layouts fit any card's choice of six two-number columns.
inline constexpr int LAYOUTS_PER_CARD = 1710;

// Draws one strip from `engine`, every strip exactly equally likely (see above): 9 draws for
// the shape, 6 for the layouts and 81 for the deals, each a boundedDraw. The same engine state
// gives the same strip with every compiler and standard library. Cards are ordered as drawn;
// every card obeys every rule of cardfile::brokenRule.
Strip drawStrip(std::mt19937_64& engine);

// Appends the strip's six cards to `text` as card file text (cardfile::appendCardText), the
// bytes tombala writes for the same cards.
void appendStrip(const Strip& strip, std::string& text);

// The first number from 1 to 90 that the cards do not hold exactly once, as a sentence:
// "45 is on none of them" or "45 is on cards 8 and 11" (cards numbered from `firstCard`); the
// empty text when they hold every number once. Cells outside 1-90 are left out of the count.
// Precondition: at most 64 cards; more end the process through failFast.
std::string stripFault(std::span<const cardfile::Card> cards, long long firstCard);

}  // namespace tombala::strips
